// wqtool snapshot: one frame as the main window shows it, saved as the
// frame snapshot "Сохранить кадр *.bmp" saves it.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "cli/cli_player.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "cli/qt_offscreen.h"
#include "core/export/bmp.h"
#include "core/platform/file_identity.h"
#include "text/qt_text_renderer.h"

namespace wqtool {
namespace {

// Saves one frame of a recording as a 32-bit BMP. RunSnapshot reads the shared picture options
// plus --unit and -o, and refuses an output file that is the recording itself. It then starts an
// offscreen Qt application so that titles can be drawn through a Qt text renderer, and shows the
// frame at the given Unit in a CliPlayer. After redrawing that frame with its titles, it writes
// the player's picture view (pixels, width, height and stride) to the file. Help appends the
// shared picture-option lines to the usage text.
std::string Help() {
  return std::string(
             "Usage: wqtool snapshot REC --unit U -o OUT.bmp [options]\n"
             "Shows the frame record whose first Unit is U as a freshly opened main\n"
             "window would, then saves the picture area as a 32-bit BMP, titles\n"
             "included, exactly as \"Сохранить кадр *.bmp\" does. Options:\n") +
         kPresentOptionsHelp;
}

int RunSnapshot(int argc, char** argv) {
  std::set<std::string> flags = PresentFlags();
  std::set<std::string> valued = PresentValued();
  valued.insert({"--unit", "-o"});
  const Args args(argc, argv, flags, valued);
  if (PrintHelpIfAsked(args, Help().c_str())) return 0;
  const std::string path = RecordingArgument(args);
  // Bounded at INT32_MAX so that the later cast to std::int32_t keeps the value.
  const auto unit = args.Int("--unit", 0, INT32_MAX);
  if (!unit) throw UsageError("--unit U is required");
  const auto out = args.Value("-o");
  if (!out) throw UsageError("-o OUT.bmp is required");
  if (wq::SameFile(*out, path))
    throw std::runtime_error("refusing to write over the recording itself: " + *out);
  const PresentOptions options = ParsePresentOptions(args);

  // Declared first, so it is destroyed last, after the renderer and the player that draw through
  // it.
  const GuiApplication gui;
  wq::QtTextRenderer text;
  CliPlayer player(path, options, &text);
  player.ShowFrameAt(static_cast<std::int32_t>(*unit));
  // The snapshot draws the current frame again with its titles.
  player.Redraw();
  const wq::ConstPictureView picture = player.Picture();
  wq::WriteBmp32(*out, picture.pixels, picture.width, picture.height, picture.stride);
  return 0;
}

}  // namespace

WQTOOL_COMMAND("snapshot", "one frame as the main window shows it, saved as BMP", RunSnapshot);

}  // namespace wqtool
