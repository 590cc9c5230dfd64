/*
 * Keeps the guard's state at process level: a sig_atomic_t flag set by the SIGINT handler, a flag
 * that refuses a second live guard, and the sigaction in force before, saved at construction and
 * put back at destruction.
 */
#include "cli/interrupt_guard.h"

#include <csignal>
#include <stdexcept>

#include "core/player/playback_engine.h"

namespace wqtool {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
bool g_guarded = false;
struct sigaction g_previous {};

// Writes only the volatile sig_atomic_t flag, the kind of object a signal handler may set.
extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
  // A second guard would put back the first one's handler, not the shell's.
  if (g_guarded) throw std::logic_error("one interrupt guard at a time");
  g_guarded = true;
  g_interrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &g_previous);
}

InterruptGuard::~InterruptGuard() {
  ::sigaction(SIGINT, &g_previous, nullptr);
  g_guarded = false;
}

bool InterruptGuard::Interrupted() const { return g_interrupted != 0; }

bool InterruptGuard::StopOnInterrupt(wq::PlaybackEngine& engine) const {
  if (!Interrupted()) return false;
  // Stop is issued only when SearchStop returns false.
  if (!engine.SearchStop()) engine.Stop();
  return true;
}

}  // namespace wqtool
