#pragma once
// Which WQ-GSM text row a text row of СВЯЗЬ or E-mail is: phone rows 1..8,
// the code rows 24 and 25 of СВЯЗЬ; mail rows 1..8, the sender (9), access
// point (10), server (11) and DNS (12) rows of E-mail.

#include <optional>

#include "core/recorder/editor/menu_model.h"
#include "core/recorder/editor/text_rows.h"

namespace wq {

/// The text row that text code `code` names in `group`; nothing when it names
/// none there.
std::optional<TextRowId> TextRowIdOf(MenuGroup group, int code);

}  // namespace wq
