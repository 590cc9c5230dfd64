#pragma once
// The player of the block-exporting subcommands: Ctrl+C works as the
// program's Stop command (the export ends after the current step and keeps
// what it wrote), and a progress line runs on stderr when stderr is a
// terminal. Also their block mark options.

#include <cstdint>
#include <string>

#include "args.h"
#include "cli_player.h"

namespace wqtool {

/// A block mark option (--start, --end): a Unit index from 0 (not marked) up
/// to `units`, the size of the recording in Units, as the main bar allows;
/// 0 when absent. UsageError otherwise.
std::int32_t BlockMarkOption(const Args& args, const char* name, std::int64_t units);

class StoppablePlayer : public CliPlayer {
 public:
  /// As CliPlayer; installs the interrupt handler until destruction.
  StoppablePlayer(const std::string& path, const PresentOptions& options, wq::TextRenderer* text);
  ~StoppablePlayer() override;
  StoppablePlayer(const StoppablePlayer&) = delete;
  StoppablePlayer& operator=(const StoppablePlayer&) = delete;

  /// Once per read step: an interrupt received since the last call stops the
  /// engine; every so often the progress line shows the position.
  void ProcessPendingMessages() override;

  /// True once an interrupt stopped the engine.
  bool Interrupted() const { return m_interrupted; }

 private:
  bool m_progress = false;
  bool m_progress_shown = false;
  bool m_interrupted = false;
  unsigned m_calls = 0;
};

}  // namespace wqtool
