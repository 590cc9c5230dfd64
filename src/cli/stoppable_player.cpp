/*
 * Reads the block mark options and pumps the stoppable player's messages: on each step a pending
 * Ctrl+C first stops the engine, then the progress line is redrawn from the source's read position
 * against its size.
 */
#include "cli/stoppable_player.h"

namespace wqtool {

std::int32_t BlockMarkOption(const Args& args, const char* name, std::int64_t units) {
  const auto value = args.Int(name, 0, INT32_MAX);
  if (!value) return 0;
  // A mark equal to the size passes: with 1000 Units, --end 1000 is kept and 1001 is refused.
  if (*value > units)
    throw UsageError(std::string(name) + " " + std::to_string(*value) +
                     " lies beyond the end of the recording (" + std::to_string(units) + " Units)");
  return static_cast<std::int32_t>(*value);
}

StoppablePlayer::StoppablePlayer(const std::string& command, const std::string& path,
                                 const PresentOptions& options, wq::TextRenderer* text)
    : CliPlayer(path, options, text), m_progress(command) {}

void StoppablePlayer::ProcessPendingMessages() {
  m_interrupt.StopOnInterrupt(Engine());
  m_progress.Show(Source().Position(), Source().Size());
}

}  // namespace wqtool
