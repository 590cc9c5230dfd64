/*
 * Stepping arithmetic for menu values. Each function takes the old value and the direction and
 * gives the new value, wrapping at the ends rather than stopping.
 */
#include "core/recorder/editor/value_steps.h"

namespace wq {

int Wrap(int value, int delta, int low, int high) {
  value += delta;
  if (value > high) return low;
  if (value < low) return high;
  return value;
}

std::uint8_t TimeStep(std::uint8_t value, bool up) {
  // Example: 85 is hour 10, tens 5, and up gives 88 (11:00). Going down, 80 gives 77 (09:50).
  int hour = value / 8;
  int tens = value % 8 + StepDelta(up);
  if (up && tens > 5) {
    tens = 0;
    hour = Wrap(hour, 1, 0, 23);
  } else if (!up && tens < 0) {
    tens = 5;
    hour = Wrap(hour, -1, 0, 23);
  } else if (tens > 5) {
    // A tens digit beyond 5 stepped down is still out of range: it wraps to
    // the bottom without moving the hour.
    tens = 0;
  }
  return static_cast<std::uint8_t>(hour * 8 + tens);
}

void WaitStep(std::uint8_t& minutes, std::uint8_t& seconds, bool up) {
  int m = minutes;
  int s = seconds;
  const int step = m > 2 ? 5 : 1;
  s += up ? step : -step;
  if (s > 59) {
    ++m;
    s = 0;
  } else if (s < 0) {
    --m;
    s = m > 2 ? 55 : 59;
  }
  if (m < 0) m = 9;
  if (m > 9) m = 0;
  minutes = static_cast<std::uint8_t>(m);
  seconds = static_cast<std::uint8_t>(s);
}

std::uint32_t PeriodStep(std::uint32_t seconds, bool up) {
  constexpr std::int64_t kDay = 86400;
  // The step comes from the value before it: 60 down steps by 60 to 0, and 3600 down steps by 300
  // to 3300. Signed arithmetic lets 0 down reach -1 and wrap to 86400.
  const std::int64_t step = seconds < 60 ? 1 : seconds < 3600 ? 60 : 300;
  const std::int64_t value = static_cast<std::int64_t>(seconds) + (up ? step : -step);
  if (value < 0) return kDay;
  if (value > kDay) return 0;
  return static_cast<std::uint32_t>(value);
}

}  // namespace wq
