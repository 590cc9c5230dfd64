#pragma once
// The arithmetic of stepping a menu value: the wraps, the time step of НАЧАЛО
// and КОНЕЦ, the wait step of an alarm input, the period step of the timer.

#include <cstdint>

namespace wq {

/// +1 or -1.
inline int StepDelta(bool up) { return up ? 1 : -1; }

/// `value` + `delta`; above `high` gives `low`, below `low` gives `high`.
int Wrap(int value, int delta, int low, int high);

/// НАЧАЛО, КОНЕЦ: byte = hour * 8 + tens of minutes. The tens wrap 0..5 in the
/// step direction; wrapping up from 5 steps the hour up, wrapping down from 0
/// steps it down, the hour wrapping 0..23.
std::uint8_t TimeStep(std::uint8_t value, bool up);

/// An alarm input's wait, minutes digit `minutes` and seconds `seconds`: 5 s
/// steps while the minutes are above 2, 1 s otherwise. Seconds above 59 carry
/// into the minutes (seconds 0); below 0 they borrow (seconds 55 when the new
/// minutes are above 2, else 59); the minutes wrap 0..9.
void WaitStep(std::uint8_t& minutes, std::uint8_t& seconds, bool up);

/// The timer period: 1 s steps below 60 s, 60 s below 3600 s, 300 s from
/// there on, chosen from the value before the step; below 0 gives 86400,
/// above 86400 gives 0.
std::uint32_t PeriodStep(std::uint32_t seconds, bool up);

}  // namespace wq
