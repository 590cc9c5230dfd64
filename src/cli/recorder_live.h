#pragma once
// wqtool recorder live: the live view's picture loop for a number of picture
// requests, the pictures written as BMP files.

#include "cli/args.h"

namespace wqtool {

/// "recorder live --frames N -o DIR": asks N pictures and writes the picture
/// of request k that passes its header check as DIR/live-NNNN.bmp (340 x 256,
/// 32-bit); the stream is ended as the program ends it. Pictures that fail
/// the check are counted on stderr. Exit status 1 when no recorder answers or
/// Ctrl+C stopped it early.
int RunRecorderLive(const Args& args);

}  // namespace wqtool
