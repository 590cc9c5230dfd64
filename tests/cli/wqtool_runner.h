#pragma once
// Runs the wqtool binary of this build and captures what it prints.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "temp_files.h"

namespace wqtest {

struct ToolResult {
  int status = -1;
  std::string out, err;
};

/// Runs "wqtool ARGS" through the shell (ARGS quoted by the caller).
inline ToolResult RunWqtool(const std::string& args) {
  const std::string out = TempFile("stdout"), err = TempFile("stderr");
  const std::string command = std::string(WQTOOL_PATH) + " " + args + " >" + out + " 2>" + err;
  const int raw = std::system(command.c_str());
  ToolResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWhole(out), ReadWhole(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

}  // namespace wqtest
