// wqtool card write: a block of a recording copied onto the start of a card,
// as "Сохранить оригинал на карту" copies it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/args.h"
#include "cli/card_common.h"
#include "cli/present_options.h"
#include "cli/stoppable_player.h"
#include "core/card/card_copy.h"

namespace wqtool {

namespace {

constexpr const char* kHelp =
    "Usage: wqtool card write REC TARGET [--start U] [--end U] [--view V] [--unmount]\n"
    "Copies the frame records of a block of REC, whole and unchanged, one after\n"
    "the other onto the start of a card, so that the card holds them as the\n"
    "recorder would have written them, as \"Сохранить оригинал на карту\" does.\n"
    "Every frame record is decoded on the way, as the program shows each one.\n"
    "REC is never written.\n"
    "\n"
    "  --start U       block start mark, a Unit index (0 or absent: not marked)\n"
    "  --end U         block end mark, a Unit index (0 or absent: not marked)\n"
    "  --view V        camera layout: all (default), 1, 2, 3, 4 or quad; only\n"
    "                  records of the cameras it shows are copied\n"
    "\n"
    "No marks: the whole recording; the marks work as for 'wqtool cut'. Ctrl+C\n"
    "ends the copy early; the card keeps the records written. A card too small\n"
    "for the block takes the records that fit (exit status 1). A target of size\n"
    "0 is left alone.\n";

}  // namespace

// REC is opened through the player and the marks are checked before the card is opened. A bad
// recording or mark therefore fails before the target is examined or unmounted.
int RunCardWrite(int argc, char** argv) {
  const Args args(argc, argv, {"--unmount"}, {"--start", "--end", "--view"});
  if (args.Help()) {
    std::fputs(kHelp, stdout);
    std::fputs(kCardTargetHelp, stdout);
    return 0;
  }
  if (args.Positional().size() != 2) throw UsageError("card write takes REC and TARGET");
  const std::string path = args.Positional()[0];
  const std::string target = args.Positional()[1];
  // --view decides which cameras' records the copy keeps.
  const PresentOptions options = ParsePresentOptions(args);

  // Titles are not needed for the frames shown on the way: no text renderer.
  StoppablePlayer player("card write", path, options, nullptr);
  // The marks are range-checked against this count, so the source must be open before they are
  // read.
  const std::int64_t units = player.Source().SizeInUnits();
  const std::int32_t start = BlockMarkOption(args, "--start", units);
  const std::int32_t end = BlockMarkOption(args, "--end", units);

  // REC's path is passed so the card target can never be the recording being copied.
  const auto card = OpenCardTarget(target, args.Has("--unmount"), path);
  if (!card) return 1;
  wq::CardCopyResult result;
  try {
    // The player goes in as well as its engine, so the copy can show progress and stop on Ctrl+C.
    result = wq::CopyBlockToCard(player.Engine(), player, *card, start, end);
  } catch (const wq::CardWriteError& error) {
    // Progress output is ended before the error is printed, so the two do not share a line.
    player.EndProgress();
    PrintCardWriteError(error);
    // Written() counts the bytes that reached the card before the failure; they are kept, not
    // undone.
    std::fprintf(stderr, "wqtool card: %s keeps the %lld bytes written before\n",
                 card->Path().c_str(), static_cast<long long>(card->Written()));
    // The card is closed so those bytes are kept. Any close failure is printed too, but the exit
    // status is already 1.
    CloseCardTarget(*card);
    return 1;
  }
  player.EndProgress();
  // Closing comes before any summary, so a write that fails only at close still gives status 1.
  if (!CloseCardTarget(*card)) return 1;
  if (result.empty) {
    std::printf("%s has size 0: nothing written\n", card->Path().c_str());
    return 0;
  }
  std::printf("wrote %lld frame records (%lld bytes) to %s\n",
              static_cast<long long>(result.records), static_cast<long long>(result.bytes),
              card->Path().c_str());
  // Records left out because REC ends inside them are reported but do not make the exit status 1.
  if (result.incomplete > 0) {
    std::printf("left out %lld frame record(s) cut short by the end of %s\n",
                static_cast<long long>(result.incomplete), path.c_str());
  }
  // A full card is checked before interruption, so a copy that filled the card reports that even
  // if Ctrl+C came too.
  if (result.full) {
    std::fprintf(stderr, "wqtool card: %s is full: the rest of the block was not written\n",
                 card->Path().c_str());
    return 1;
  }
  if (player.Interrupted()) {
    std::fprintf(stderr, "wqtool card: interrupted; %s keeps the records written\n",
                 card->Path().c_str());
    return 1;
  }
  return 0;
}

}  // namespace wqtool
