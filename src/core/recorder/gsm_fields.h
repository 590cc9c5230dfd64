#pragma once
// The WQ-GSM text rows of the settings editor and the two ways between them and
// the Settings block: assemble (rows into the extra area and the four text
// lines, for the write and the save) and spread (the block or the recorder's
// replies into the rows, for the read and the load).
//
// Extra area of a WQ-GSM recorder (offsets from 76): phone number k + 1 at
// 12 k (12 bytes, space-filled), the codes "Вкл. GSM" at 96 and "Откл GSM" at
// 102 (6 bytes each), the letter flags at 108 (bit k set = phone k + 1 carries
// "S", clear = "R"), mail address k + 1 at 109 + 64 k (64 bytes).

#include <array>
#include <cstdint>

#include "core/recorder/settings_block.h"
#include "core/recorder/text_row.h"

namespace wq {

inline constexpr int kPhoneCount = 8;
inline constexpr int kMailCount = 8;
inline constexpr int kPhoneSlot = 12;         ///< bytes of a phone slot in the extra area
inline constexpr int kPhoneRowLetterAt = 17;  ///< the letter is the 18th character of a phone row
inline constexpr int kCodeSize = 6;
inline constexpr int kCodesOffset = 96;
inline constexpr int kLetterFlagsOffset = 108;
inline constexpr int kMailOffset = 109;
inline constexpr int kMailSlot = 64;
/// Longest mail address taken when spreading (the slot keeps room for a NUL).
inline constexpr int kMailSpreadMax = 63;

struct GsmTextRows {
  /// Phone rows: the number, spaces up to 17 characters, then "S" or "R".
  std::array<TextRow, kPhoneCount> phones;
  /// The code rows after "Вкл. GSM" and "Откл GSM".
  std::array<TextRow, 2> codes;
  /// Bit k set: phone row k + 1 carries the letter "S".
  std::uint8_t letter_flags = 0;
  std::array<TextRow, kMailCount> mails;
  TextRow access_point, server, dns, sender;
};

/// A phone row: `number` (cut to 12), spaces up to 17 characters, the letter.
TextRow PhoneRow(std::string_view number, char letter);

/// Builds the extra area and the four text lines of `block` from the rows.
/// Phone row k + 1 is copied with its NUL to 12 k in the order k = 0..7, so
/// each copy overwrites the tail of the one before and slot k keeps the number
/// space-filled to 12 bytes; then the codes at 96 and 102, the letter flags at
/// 108 and mail row k + 1 at 109 + 64 k, each with its NUL, in that order, in a
/// zero-filled work area whose first 621 bytes become the extra area. The
/// server, DNS, access point and sender rows go NUL-padded into their lines.
void AssembleGsmFields(const GsmTextRows& rows, SettingsBlock& block);

/// Phones, codes, letter flags and mail addresses from a 621-byte extra area:
/// numbers up to 12 characters, codes up to 6, mail addresses up to 63, each
/// ending early at a NUL.
void SpreadGsmExtra(const std::uint8_t* extra, GsmTextRows& rows);
/// The access point (64), server (46) and DNS (18) rows from the 128-byte
/// reply of the connection lines.
void SpreadGsmLines(const std::uint8_t* lines, GsmTextRows& rows);
/// The sender row (60) from its reply.
void SpreadGsmSender(const std::uint8_t* sender, GsmTextRows& rows);
/// Everything from the block (the load of a *.wqs file): the extra area, the
/// access point from 743, the server from 697, the DNS from 807, the sender
/// from 825.
void SpreadGsmFields(const SettingsBlock& block, GsmTextRows& rows);

/// The access point, server and DNS lines of an operator preset. They are
/// forms to be checked by the user: public access point names with
/// placeholder credentials, a placeholder mail server and documentation-range
/// DNS addresses.
struct OperatorPreset {
  const char* access_point;
  const char* server;
  const char* dns;
};

/// The preset of MTS, BeeLine or Megafon; nullptr for USER.
const OperatorPreset* PresetOf(Operator op);

/// While the block's operator is a preset one, its lines overwrite the access
/// point, server and DNS rows (every drawing of the editor does this); with
/// USER the rows stay.
void ApplyOperatorPreset(const SettingsBlock& block, int layout_offset, GsmTextRows& rows);

}  // namespace wq
