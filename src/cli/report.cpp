// wqtool report: the evidence report of a recording or of a block of it, as
// a PDF: facts, SHA-256 digests with their byte ranges, the speed timeline,
// the route, pictures of every camera and the clips table.
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "cli/cli_player.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "cli/qt_offscreen.h"
#include "core/clips/search_settings.h"
#include "core/platform/file_identity.h"
#include "core/report/report_data.h"
#include "text/qt_text_renderer.h"
#include "text/report_pdf.h"

namespace wqtool {
namespace {

// The report's own usage text, followed by the help for the shared picture options.
std::string Help() {
  return std::string(
             "Usage: wqtool report REC [--start U] [--end U] [--pictures N] [--step N]\n"
             "                     [options] -o REPORT.pdf\n"
             "Writes the evidence report of the recording, or of the block from Unit\n"
             "--start to Unit --end (end excluded; an end before the start wraps round\n"
             "the card), as a PDF: the facts, the SHA-256 of the file and of the block's\n"
             "bytes with the byte ranges they cover, the speed timeline, the route,\n"
             "--pictures pictures per camera (default 4) with their titles, and the\n"
             "clips of a search pass with step --step (default 100). The recording is\n"
             "only read. Picture options:\n") +
         kPresentOptionsHelp;
}

// copy() gives the image its own pixels. A QImage built over picture.pixels only borrows that
// buffer, and the player redraws the buffer for the next picture.
QImage ToImage(const wq::ConstPictureView& picture) {
  // Blue, green, red, 0 per pixel: Qt's RGB32 on a little-endian machine.
  return QImage(picture.pixels, picture.width, picture.height, picture.stride,
                QImage::Format_RGB32)
      .copy();
}

int RunReport(int argc, char** argv) {
  // The picture options' sets are copied and extended with the report's own options, so one Args
  // parse serves both.
  std::set<std::string> flags = PresentFlags();
  std::set<std::string> valued = PresentValued();
  valued.insert({"--start", "--end", "--pictures", "--step", "-o"});
  const Args args(argc, argv, flags, valued);
  if (PrintHelpIfAsked(args, Help().c_str())) return 0;
  const std::string path = RecordingArgument(args);
  const auto out = args.Value("-o");
  if (!out) throw UsageError("-o REPORT.pdf is required");
  // The output is compared with the recording as a file, not as a name, before anything is
  // written.
  if (wq::SameFile(*out, path))
    throw std::runtime_error("refusing to write over the recording itself: " + *out);
  const auto start = args.Int("--start", 0, INT32_MAX).value_or(0);
  const auto end = args.Int("--end", 0, INT32_MAX).value_or(0);
  // Each camera gets 0 to 16 pictures, 4 by default, and the step runs from 1 to kMaxSearchStep.
  const auto per_camera = args.Int("--pictures", 0, 16).value_or(4);
  const auto step = args.Int("--step", 1, wq::kMaxSearchStep).value_or(wq::kDefaultSearchStep);
  const PresentOptions options = ParsePresentOptions(args);

  // The Qt application is made before the text renderer, and because it is declared first it is
  // destroyed after it.
  const GuiApplication gui;
  wq::QtTextRenderer text;
  CliPlayer player(path, options, &text);
  // These bounds need the recording's size, so they are checked only after the player has opened
  // it. A value equal to the size passes.
  if (start > player.Source().SizeInUnits() || end > player.Source().SizeInUnits())
    throw UsageError("--start and --end must lie within the recording's " +
                     std::to_string(player.Source().SizeInUnits()) + " Units");
  const wq::ReportData data =
      wq::GatherReport(player.Engine(), player, static_cast<std::int32_t>(start),
                       static_cast<std::int32_t>(end), static_cast<int>(per_camera),
                       static_cast<int>(step));
  // Called once per report picture: it seeks to the picture's Unit, redraws with the picture
  // options, and hands back a copy of the result.
  wq::WriteReportPdf(QString::fromStdString(*out), data, [&](const wq::ReportPicture& picture) {
    try {
      player.ShowFrameAt(picture.unit);
      player.Redraw();
      return ToImage(player.Picture());
    } catch (const std::runtime_error&) {
      // A camera the view leaves out has no picture.
      return QImage();
    }
  });
  // Each line is the digest, two spaces, then the name, the layout sha256sum also uses. The block
  // line is printed only when the report covers a block.
  std::printf("SHA-256 %s  %s\n", data.file_sha256.c_str(), path.c_str());
  if (data.block) std::printf("SHA-256 %s  block\n", data.block_sha256.c_str());
  return 0;
}

}  // namespace

WQTOOL_COMMAND("report", "the evidence report of a recording or block, as PDF", RunReport);

}  // namespace wqtool
