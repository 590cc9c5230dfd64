// wqtool card init: the initialisation Units written at the start of a card,
// as "Init SD-card" writes them.
#include <cstdio>
#include <string>

#include "cli/args.h"
#include "cli/card_common.h"
#include "cli/common.h"
#include "core/card/card_header.h"
#include "core/card/card_init.h"
#include "core/recording/layout.h"

namespace wqtool {

namespace {

constexpr const char* kHelp =
    "Usage: wqtool card init TARGET [--layout packed|unpacked] [--unmount]\n"
    "Prepares a card for the recorder as \"Init SD-card\" does: 17 empty Units of\n"
    "the layout, each with a frame header carrying only the layout flags and a\n"
    "valid CRC, from the card's first byte. Bytes after them are left as they\n"
    "are. A target of size 0 (a reader without a card) is left alone.\n"
    "\n"
    "  --layout L      packed (Units of 16384 bytes) or unpacked (43520 bytes,\n"
    "                  the default, as the program's default layout)\n";

}  // namespace

// The card is opened before anything is written and closed before success is reported. A close
// that fails therefore still gives exit status 1, with no success line.
int RunCardInit(int argc, char** argv) {
  const Args args(argc, argv, {"--unmount"}, {"--layout"});
  if (args.Help()) {
    std::fputs(kHelp, stdout);
    std::fputs(kCardTargetHelp, stdout);
    return 0;
  }
  if (args.Positional().size() != 1) throw UsageError("card init takes one TARGET");
  const std::string target = args.Positional()[0];
  // Without --layout the card gets unpacked Units (true).
  const bool unpacked = LayoutOption(args).value_or(true);

  // No source is given, so no recording is protected from being the target.
  const auto card = OpenCardTarget(target, args.Has("--unmount"));
  if (!card) return 1;
  wq::CardInitResult result;
  try {
    result = wq::InitialiseCard(*card, unpacked);
  } catch (const wq::CardWriteError& error) {
    PrintCardWriteError(error);
    return 1;
  }
  if (!CloseCardTarget(*card)) return 1;
  // A target of size 0 is success, not an error.
  if (result.empty) {
    std::printf("%s has size 0: nothing written\n", card->Path().c_str());
    return 0;
  }
  // Example: 3 unpacked Units print "wrote 3 initialisation Units of 43520 bytes (unpacked
  // layout)".
  std::printf("wrote %d initialisation Units of %d bytes (%s layout) to %s\n", result.units,
              wq::UnitSize(unpacked), unpacked ? "unpacked" : "packed", card->Path().c_str());
  // A target too small for the full set still keeps the Units written and gets its success line,
  // but the exit status is 1.
  if (result.units < wq::kInitialisationUnits) {
    std::fprintf(stderr, "wqtool card: %s holds only %d whole Units\n", card->Path().c_str(),
                 result.units);
    return 1;
  }
  return 0;
}

}  // namespace wqtool
