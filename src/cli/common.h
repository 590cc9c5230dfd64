#pragma once
// Pieces shared by the subcommands that read a recording.

#include <memory>
#include <optional>
#include <string>

#include "cli/args.h"
#include "core/recording/source.h"

namespace wqtool {

/// Opens REC as a file source, as the program's "Открыть Файл" does. A path
/// that cannot be opened raises the platform's error; an empty file is
/// refused with a clear message.
std::unique_ptr<wq::RecordingSource> OpenRecording(const std::string& path);

/// The value of --layout: true for "unpacked", false for "packed", nothing
/// when absent; UsageError for anything else.
std::optional<bool> LayoutOption(const Args& args);

/// The single positional REC argument; UsageError when missing or repeated.
std::string RecordingArgument(const Args& args);

/// Prints `help` to stdout and returns true when --help was given.
bool PrintHelpIfAsked(const Args& args, const char* help);

}  // namespace wqtool
