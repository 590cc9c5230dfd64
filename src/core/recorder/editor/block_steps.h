#pragma once
// Stepping one menu value in the Settings block: the plain value rows, those
// whose step changes bytes of the block (or the timer period) and nothing
// else. The rows that change the editor's channel or input, or run an
// exchange, are the menu's own.

#include <cstdint>

#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"

namespace wq {

/// What a step reads and changes.
struct StepTarget {
  const RecorderDescription& description;
  SettingsBlock& block;
  int channel = 0;
  int input = 0;
  /// ПЕРИОД steps this and stores it back into the block's three bytes.
  std::uint32_t& timer_period;
  /// Set when the operator row is stepped.
  bool& operator_changed;
};

/// Steps the value of item `code` up or down. False when `code` is no plain
/// value row (0, 14, 19, 22, 23 and unknown codes); nothing changes then.
bool StepBlockValue(int code, bool up, const StepTarget& target);

}  // namespace wq
