#pragma once
// What `wqtool avi` and `wqtool mp4` share: the options of the block video
// export, the headless main and picture-in-picture windows it presents
// through, the run of the export itself and the words for its failures.

#include <cstdint>
#include <set>
#include <string>

#include "cli/args.h"
#include "cli/present_options.h"
#include "core/export/avi_export.h"

namespace wqtool {

/// The options both take besides the picture options: -o, --start, --end,
/// --fps, --compose, --pip-view.
struct VideoExportRequest {
  std::string recording;
  std::string out;
  PresentOptions present;
  std::int64_t start = 0;  ///< block marks, Unit indexes, 0 = not set
  std::int64_t end = 0;
  int fps = 5;
  bool compose = false;
  wq::CameraLayout pip_view = wq::CameraLayout::All;
};

/// Options without a value (the picture options' and --compose).
std::set<std::string> VideoExportFlags();
/// Options with a value (the picture options', -o, --start, --end, --fps,
/// --pip-view).
std::set<std::string> VideoExportValued();

/// Reads the shared options; UsageError names what is wrong (`out_usage`
/// is the -o hint: "-o OUT.avi is required").
VideoExportRequest ParseVideoExportRequest(const Args& args, const std::string& out_usage);

/// Help lines of --start, --end, --fps, --compose, --pip-view.
extern const char* const kVideoExportOptionsHelp;

/// Runs the block export of `request` as the program's batch mode does:
/// `values` carries what the caller's container needs (pixel format,
/// compression); the name, rate, size and compose mode are the request's;
/// `settings` carries the container and its codec choices, the rest is
/// filled here. Prints the summary line; a failure raises its reason.
/// Returns the exit status (1 when Ctrl+C stopped it).
int RunVideoExport(const std::string& command, const VideoExportRequest& request,
                   wq::AviDialogValues values, wq::AviExportSettings settings);

}  // namespace wqtool
