/*
 * Supplies the default millisecond tick counter and the sleeping host's message pass.
 */
#include "core/recorder/link_host.h"

#include <chrono>
#include <thread>

namespace wq {

std::uint32_t LinkHost::TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The steady-clock millisecond count is cut to 32 bits, so it wraps.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepingLinkHost::ProcessPendingMessages() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace wq
