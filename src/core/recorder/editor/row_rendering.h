#pragma once
// The text of every menu row, drawn from the Settings block and the editor
// state: the recorder's 18-character menu lines (label, spaces, value), the
// operator row, and the WQ-GSM text rows in UTF-8.

#include <cstdint>
#include <optional>
#include <string>

#include "core/recorder/editor/menu_model.h"
#include "core/recorder/gsm_fields.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"

namespace wq {

/// What a rendering reads.
struct RenderSource {
  const RecorderDescription& description;
  const SettingsBlock& block;
  int channel = 0;
  int input = 0;
  std::uint32_t timer_period = 0;
};

/// The text of the value row `code` of `group`, or nothing where the row has
/// no text for its value (the row then keeps the text it had).
std::optional<std::string> RenderValueRow(MenuGroup group, int code, const RenderSource& source);

/// The text of text row `code` of СВЯЗЬ or E-mail, converted to UTF-8.
std::string RenderTextRow(MenuGroup group, int code, const GsmTextRows& rows);

/// `label`, spaces, `value`: 18 characters in all, at least one space.
std::string MenuLine(std::string_view label, std::string_view value);

}  // namespace wq
