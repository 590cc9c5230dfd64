// wqtool cut: a stretch of a recording kept as a shorter recording, as
// "Сохранить в формате *.wq" keeps it.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/present_options.h"
#include "cli/stoppable_player.h"
#include "core/export/recording_export.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool cut REC -o OUT.wq [--start U] [--end U] [--view V]\n"
    "Copies the frame records of a block of REC, byte for byte, into OUT, a\n"
    "recording in the layout of REC without gaps or invalid Units, exactly as\n"
    "the player's \"Сохранить в формате *.wq\" does. OUT is written under the\n"
    "name given (no extension is added) and never over REC itself.\n"
    "\n"
    "  -o OUT          the file to write (replaced if it exists)\n"
    "  --start U       block start mark, a Unit index (0 or absent: not marked)\n"
    "  --end U         block end mark, a Unit index (0 or absent: not marked)\n"
    "  --view V        camera layout: all (default), 1, 2, 3, 4 or quad; only\n"
    "                  records of the cameras it shows are copied (all and quad\n"
    "                  copy every camera)\n"
    "\n"
    "No marks: the whole recording; a start alone: from there to the end; an\n"
    "end alone: from the start to it; an end before the start (a card written\n"
    "round): from the start mark to the end of REC, then from its beginning to\n"
    "the end mark. Ctrl+C ends the copy early; OUT keeps the records written.\n"
    "A frame record cut short by the end of REC is left out (OUT holds only\n"
    "bytes REC holds). Prints one line saying what was written, and one more\n"
    "counting the records left out, if any.\n";

// OUT is written through the same engine and progress player as the card copy. It keeps only the
// records of the cameras in the view, from the block the marks choose.
int RunCut(int argc, char** argv) {
  // cut takes no plain flags; -o and the marks take values.
  const Args args(argc, argv, {}, {"-o", "--start", "--end", "--view"});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  const auto out = args.Value("-o");
  // An empty -o value is refused like a missing one, before REC is opened.
  if (!out || out->empty()) throw UsageError("-o OUT.wq is required");
  const PresentOptions options = ParsePresentOptions(args);

  // Titles are not needed for the frames shown on the way: no text renderer.
  StoppablePlayer player("cut", path, options, nullptr);
  // The marks are range-checked against REC's Unit count, so REC must be open before they are
  // parsed.
  const std::int64_t units = player.Source().SizeInUnits();
  const std::int32_t start = BlockMarkOption(args, "--start", units);
  const std::int32_t end = BlockMarkOption(args, "--end", units);
  // result.path is the name actually written, and the summary reports that name.
  const wq::RecordingExportResult result =
      wq::ExportRecordingBlock(player.Engine(), player, *out, start, end);
  // Progress output is ended before the summary lines so they start on a fresh line.
  player.EndProgress();
  std::printf("wrote %lld frame records (%lld bytes) to %s\n",
              static_cast<long long>(result.records), static_cast<long long>(result.bytes),
              result.path.c_str());
  // Records cut short by REC's end are only counted here; they do not change the exit status.
  if (result.incomplete > 0) {
    std::printf("left out %lld frame record(s) cut short by the end of %s\n",
                static_cast<long long>(result.incomplete), path.c_str());
  }
  // An interrupted copy still prints its summary first and keeps OUT as written; only the exit
  // status shows the stop.
  if (player.Interrupted()) {
    std::fprintf(stderr, "wqtool cut: interrupted; %s keeps the records written\n",
                 result.path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Registers "cut" at static initialisation, with the summary shown by "wqtool --help".
WQTOOL_COMMAND("cut", "a block of a recording saved as a shorter recording", RunCut);

}  // namespace wqtool
