// wqtool card: the card tools of the program's "Эксперт" menu and main menu
// for scripts: preparing a card and writing a block of a recording onto it.
#include <cstdio>
#include <cstring>

#include "cli/args.h"
#include "cli/card_common.h"
#include "cli/commands.h"

namespace wqtool {

int RunCardInit(int argc, char** argv);
int RunCardWrite(int argc, char** argv);

namespace {

constexpr const char* kHelp =
    "Usage: wqtool card init TARGET [--layout packed|unpacked] [--unmount]\n"
    "       wqtool card write REC TARGET [--start U] [--end U] [--view V] [--unmount]\n"
    "The program's card tools: 'init' prepares a card for the recorder as\n"
    "\"Init SD-card\" does; 'write' copies a block of REC onto the start of a card\n"
    "as \"Сохранить оригинал на карту\" does. 'wqtool card init --help' and\n"
    "'wqtool card write --help' say more.\n";

int RunCard(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "init") == 0) return RunCardInit(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "write") == 0) return RunCardWrite(argc - 1, argv + 1);
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc >= 1)
    std::fprintf(stderr, "wqtool card: unknown card tool '%s' (init or write)\n", argv[0]);
  std::fputs(kHelp, stderr);
  return 1;
}

}  // namespace

WQTOOL_COMMAND("card", "prepare a card, or write a block of a recording onto a card", RunCard);

}  // namespace wqtool
