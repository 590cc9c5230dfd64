#pragma once
// The player of the block-exporting subcommands: Ctrl+C works as the
// program's Stop command (the export ends after the current step and keeps
// what it wrote), and the progress line follows the read position. Also
// their block mark options.

#include <cstdint>
#include <string>

#include "cli/args.h"
#include "cli/cli_player.h"
#include "cli/interrupt_guard.h"
#include "cli/progress_line.h"

namespace wqtool {

/// A block mark option (--start, --end): a Unit index from 0 (not marked) up
/// to `units`, the size of the recording in Units, as the main bar allows;
/// 0 when absent. UsageError otherwise.
std::int32_t BlockMarkOption(const Args& args, const char* name, std::int64_t units);

class StoppablePlayer : public CliPlayer {
 public:
  /// As CliPlayer; Ctrl+C is guarded until destruction. `command` names the
  /// subcommand on the progress line.
  StoppablePlayer(const std::string& command, const std::string& path,
                  const PresentOptions& options, wq::TextRenderer* text);
  StoppablePlayer(const StoppablePlayer&) = delete;
  StoppablePlayer& operator=(const StoppablePlayer&) = delete;

  /// Once per read step: an interrupt received stops the engine; the
  /// progress line shows the position in the source.
  void ProcessPendingMessages() override;

  /// Clears the progress line, before the subcommand prints its result.
  void EndProgress() { m_progress.End(); }

  /// True once an interrupt arrived.
  bool Interrupted() const { return m_interrupt.Interrupted(); }

 private:
  InterruptGuard m_interrupt;
  ProgressLine m_progress;
};

}  // namespace wqtool
