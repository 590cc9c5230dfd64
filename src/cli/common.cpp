/*
 * Helpers for the subcommands that read one recording: opening it, reading --layout and the REC
 * argument, and printing help.
 */
#include "cli/common.h"

#include <cstdio>
#include <stdexcept>

namespace wqtool {

std::unique_ptr<wq::RecordingSource> OpenRecording(const std::string& path) {
  auto source = std::make_unique<wq::RecordingSource>();
  source->Open(path, false);
  // Open leaving the source closed is reported as an empty file.
  if (!source->IsOpen()) throw std::runtime_error("\"" + path + "\" is empty: nothing to read");
  return source;
}

std::optional<bool> LayoutOption(const Args& args) {
  const auto value = args.Value("--layout");
  if (!value) return std::nullopt;
  // The returned bool is what SetUnpacked takes: false for packed, true for unpacked.
  if (*value == "packed") return false;
  if (*value == "unpacked") return true;
  // A value in any other spelling or case, "Packed" included, is a usage error.
  throw UsageError("--layout must be packed or unpacked, not '" + *value + "'");
}

std::string RecordingArgument(const Args& args) {
  if (args.Positional().empty()) throw UsageError("the recording to read is missing");
  if (args.Positional().size() > 1)
    throw UsageError("one recording at a time, not '" + args.Positional()[1] + "'");
  return args.Positional()[0];
}

bool PrintHelpIfAsked(const Args& args, const char* help) {
  if (!args.Help()) return false;
  std::fputs(help, stdout);
  return true;
}

}  // namespace wqtool
