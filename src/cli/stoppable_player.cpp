#include "stoppable_player.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace wqtool {

namespace {

volatile std::sig_atomic_t g_interrupt = 0;
struct sigaction g_previous {};

void OnInterrupt(int) { g_interrupt = 1; }

// Read steps between two progress lines.
constexpr unsigned kProgressEvery = 256;

}  // namespace

std::int32_t BlockMarkOption(const Args& args, const char* name, std::int64_t units) {
  const auto value = args.Int(name, 0, INT32_MAX);
  if (!value) return 0;
  if (*value > units)
    throw UsageError(std::string(name) + " " + std::to_string(*value) + " lies beyond the end of the recording (" +
                     std::to_string(units) + " Units)");
  return static_cast<std::int32_t>(*value);
}

StoppablePlayer::StoppablePlayer(const std::string& path, const PresentOptions& options, wq::TextRenderer* text)
    : CliPlayer(path, options, text), m_progress(::isatty(STDERR_FILENO) == 1) {
  g_interrupt = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &g_previous);
}

StoppablePlayer::~StoppablePlayer() {
  ::sigaction(SIGINT, &g_previous, nullptr);
  if (m_progress_shown) std::fputc('\n', stderr);
}

void StoppablePlayer::ProcessPendingMessages() {
  if (g_interrupt && !m_interrupted) {
    m_interrupted = true;
    Engine().Stop();
  }
  if (!m_progress || ++m_calls % kProgressEvery != 0) return;
  const auto size = Source().Size();
  if (size <= 0) return;
  const double done = 100.0 * static_cast<double>(Source().Position()) / static_cast<double>(size);
  std::fprintf(stderr, "\r%5.1f%%", done > 100 ? 100.0 : done);
  m_progress_shown = true;
}

}  // namespace wqtool
