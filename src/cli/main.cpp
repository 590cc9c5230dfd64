// wqtool: the scriptable companion of WQplay.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/commands.h"

namespace wqtool {

// A function-local static, so registrations made while other files initialise find the vector
// already built, whatever order the files start in.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

// Sorting by name after every insertion keeps the list alphabetical for the usage text and the
// lookup in main.
CommandRegistrar::CommandRegistrar(const char* name, const char* summary, CommandFn run) {
  auto& all = Commands();
  all.push_back({name, summary, run});
  std::sort(all.begin(), all.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
}

}  // namespace wqtool

namespace {

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "Usage: wqtool SUBCOMMAND [ARGS...]\n"
               "       wqtool --version\n"
               "The command-line companion of WQplay for WQ recorder recordings.\n\n"
               "Subcommands:\n");
  for (const auto& c : wqtool::Commands()) std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(to, "\n'wqtool SUBCOMMAND --help' describes each one.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // With no subcommand, the usage goes to stderr and the exit code is 1.
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  const char* name = argv[1];
  if (!std::strcmp(name, "--version")) {
    std::printf("wqtool %s\n", WQ_VERSION);
    return 0;
  }
  if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") || !std::strcmp(name, "help")) {
    PrintUsage(stdout);
    return 0;
  }
  for (const auto& c : wqtool::Commands()) {
    if (std::strcmp(c.name, name) == 0) {
      try {
        // argv + 2 skips the program and subcommand names, so each command sees only its own
        // arguments. Any std::exception it throws is printed as "wqtool NAME: message" with exit
        // code 1.
        return c.run(argc - 2, argv + 2);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "wqtool %s: %s\n", name, e.what());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "wqtool: unknown subcommand '%s'\n", name);
  PrintUsage(stderr);
  return 1;
}
