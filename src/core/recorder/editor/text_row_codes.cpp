/*
 * Maps a text code of СВЯЗЬ or E-mail to the WQ-GSM text row it names. Numbered phone and mail
 * codes become 0-based indexes, and the code rows and the four E-mail line rows match by their
 * named codes. Any other code, or another group, gives nothing.
 */
#include "core/recorder/editor/text_row_codes.h"

#include "core/recorder/gsm_fields.h"

namespace wq {

std::optional<TextRowId> TextRowIdOf(MenuGroup group, int code) {
  if (group == MenuGroup::Link) {
    // Phone code 1 gives index 0. Code row 0 is the "on" code and row 1 the "off" code.
    if (code >= 1 && code <= kPhoneCount) return TextRowId{TextRowKind::Phone, code - 1};
    if (code == text_code::kCodeOn) return TextRowId{TextRowKind::Code, 0};
    if (code == text_code::kCodeOff) return TextRowId{TextRowKind::Code, 1};
  } else if (group == MenuGroup::Mail) {
    if (code >= 1 && code <= kMailCount) return TextRowId{TextRowKind::Mail, code - 1};
    switch (code) {
      case text_code::kSender:
        return TextRowId{TextRowKind::Sender, 0};
      case text_code::kAccessPoint:
        return TextRowId{TextRowKind::AccessPoint, 0};
      case text_code::kServer:
        return TextRowId{TextRowKind::Server, 0};
      case text_code::kDns:
        return TextRowId{TextRowKind::Dns, 0};
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace wq
