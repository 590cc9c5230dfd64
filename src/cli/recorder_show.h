#pragma once
// wqtool recorder show: a *.wqs file as the settings editor shows it.

#include "cli/args.h"

namespace wqtool {

/// "show FILE.wqs [--gps] [--four-state] [--channel N] [--input N] [--json]".
int RunRecorderShow(const Args& args);

}  // namespace wqtool
