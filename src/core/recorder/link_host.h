#pragma once
// What the recorder link needs from the program around it: letting pending
// window messages run during its waits, and the millisecond tick counter the
// waits measure. The program pumps its event loop; wqtool only sleeps a little.

#include <cstdint>

namespace wq {

class LinkHost {
 public:
  virtual ~LinkHost() = default;

  /// Lets pending window messages run. Handlers of user input may start other
  /// exchanges from inside it (they share the link's areas).
  virtual void ProcessPendingMessages() = 0;

  /// A millisecond tick counter that wraps at 2^32; only differences count.
  virtual std::uint32_t TickCount();
};

/// A host without a window: each pass sleeps one millisecond so a wait does not
/// spin a core.
class SleepingLinkHost : public LinkHost {
 public:
  void ProcessPendingMessages() override;
};

}  // namespace wq
