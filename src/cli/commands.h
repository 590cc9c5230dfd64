#pragma once
// The subcommands of wqtool. Each subcommand file registers itself with
// WQTOOL_COMMAND; main() looks the name up here. A subcommand gets its own
// arguments (argv[0] is the first one after its name) and returns the exit
// status.

#include <string>
#include <vector>

namespace wqtool {

using CommandFn = int (*)(int argc, char** argv);

struct Command {
  const char* name;
  const char* summary;  ///< one line for "wqtool --help"
  CommandFn run;
};

/// All registered subcommands, in name order.
std::vector<Command>& Commands();

struct CommandRegistrar {
  CommandRegistrar(const char* name, const char* summary, CommandFn run);
};

}  // namespace wqtool

#define WQTOOL_COMMAND(name, summary, fn) \
  static const ::wqtool::CommandRegistrar wqtool_registrar_##fn { name, summary, fn }
