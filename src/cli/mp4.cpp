// wqtool mp4: the block export of the program into MP4 (H.264 with the
// titles as a subtitle track), run without its dialogs: the frames of
// `wqtool avi` on the same core path, in the other container.
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/video_export.h"
#include "core/export/mp4_settings.h"
#include "core/platform/file_identity.h"

namespace wqtool {
namespace {

std::string Help() {
  return "Usage: wqtool mp4 REC -o OUT.mp4 [options]\n"
         "Writes the frame records of the block as the main window presents them\n"
         "(camera view, adjustments, titles) as an MP4 file: H.264 video (4:2:0)\n"
         "with the index in front, so it streams, and a subtitle track (Russian)\n"
         "whose cue for each frame is the title line and the position or counter\n"
         "line the picture shows, also with --no-titles. Only the frames of the\n"
         "cameras the view shows are written. An odd width or height gets one more\n"
         "column or row. OUT.mp4 is used as given; the recording itself is refused.\n"
         "Options:\n" +
         std::string(kVideoExportOptionsHelp) +
         "  --quality Q        1..100, 1 the smallest file, 100 the best picture\n"
         "                     (default 60; constant quality factor\n"
         "                     round(51 - 0.51 Q), at least 1)\n"
         "  --force            replace OUT.mp4 when it exists (without it, an\n"
         "                     existing file is an error)\n" +
         kPresentOptionsHelp;
}

int RunMp4(int argc, char** argv) {
  std::set<std::string> flags = VideoExportFlags();
  flags.insert("--force");
  std::set<std::string> valued = VideoExportValued();
  valued.insert("--quality");
  const Args args(argc, argv, flags, valued);
  if (PrintHelpIfAsked(args, Help().c_str())) return 0;
  const VideoExportRequest request = ParseVideoExportRequest(args, "-o OUT.mp4 is required");
  const int quality = static_cast<int>(args.Int("--quality", wq::kMp4MinQuality, wq::kMp4MaxQuality)
                                           .value_or(wq::kMp4DefaultQuality));
  // The recording is never the target, --force or not; said before the
  // file is found to exist, which --force would not help.
  if (wq::SameFile(request.out, request.recording))
    throw std::runtime_error("'" + request.out + "' is the recording itself; it is left alone");
  struct stat st {};
  if (!args.Has("--force") && ::lstat(request.out.c_str(), &st) == 0)
    throw std::runtime_error("'" + request.out + "' exists; --force replaces it");

  wq::AviExportSettings settings;
  settings.container = wq::VideoContainer::Mp4;
  settings.mp4_quality = quality;
  return RunVideoExport("mp4", request, wq::AviDialogValues(), settings);
}

}  // namespace

WQTOOL_COMMAND("mp4", "the block export into MP4: H.264 with the titles as subtitles", RunMp4);

}  // namespace wqtool
