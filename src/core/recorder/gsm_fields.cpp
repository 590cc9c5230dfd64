/*
 * Moves the WQ-GSM text rows between their editor form and the Settings block. Assembly builds the
 * extra area in a zero-filled stack work area, so NUL-ended copies may run past a slot before the
 * block receives just its 621 bytes; each text line is NUL-padded. Spreading reads fixed-size
 * fields back, from one block or from the separate extra-area, connection-line and sender replies.
 * Presets come from a three-entry table indexed by the operator value.
 */
#include "core/recorder/gsm_fields.h"

#include <algorithm>
#include <cstring>

namespace wq {
namespace {

// The work area leaves room behind the 621 bytes for the NUL of a full last
// mail address.
constexpr int kWorkAreaSize = kGsmExtraSize + kTextRowCapacity + 1;

// Writes size() + 1 bytes, so the caller must leave room for the NUL past the row: an 18-character
// phone row at 12 k reaches byte 12 k + 18.
void CopyWithNul(const TextRow& row, std::uint8_t* work, int at) {
  std::memcpy(work + at, row.data(), row.size());
  work[at + row.size()] = 0;
}

// Rows longer than the line are cut without a NUL; shorter ones are zero-filled up to `size`.
void CopyPadded(const TextRow& row, std::uint8_t* line, int size) {
  const int length = std::min(row.size(), size);
  std::memcpy(line, row.data(), length);
  std::memset(line + length, 0, size - length);
}

constexpr OperatorPreset kPresets[3] = {
    {"\"internet.mts.ru\",\"user\",\"password\"", "\"smtp.example.com\",\"25\"", "192.0.2.1"},
    {"\"internet.beeline.ru\",\"user\",\"password\"", "\"smtp.example.com\",\"25\"",
     "198.51.100.1"},
    {"\"internet\",\"user\",\"password\"", "\"smtp.example.com\",\"25\"", "203.0.113.1"},
};

}  // namespace

// Example: "12345" gives 5 digits, then 12 spaces, then the letter at index 17, 18 characters in
// all.
TextRow PhoneRow(std::string_view number, char letter) {
  TextRow row(number.substr(0, kPhoneSlot));
  row.Pad(kPhoneRowLetterAt - row.size(), ' ');
  row.Pad(1, letter);
  return row;
}

void AssembleGsmFields(const GsmTextRows& rows, SettingsBlock& block) {
  std::uint8_t work[kWorkAreaSize] = {};
  for (int k = 0; k < kPhoneCount; ++k) CopyWithNul(rows.phones[k], work, kPhoneSlot * k);
  CopyWithNul(rows.codes[0], work, kCodesOffset);
  CopyWithNul(rows.codes[1], work, kCodesOffset + kCodeSize);
  work[kLetterFlagsOffset] = rows.letter_flags;
  for (int k = 0; k < kMailCount; ++k)
    CopyWithNul(rows.mails[k], work, kMailOffset + kMailSlot * k);
  // Only the first 621 bytes go into the block; NULs written past them stay in the work area.
  std::memcpy(block.bytes.data() + kExtraAreaOffset, work, kGsmExtraSize);
  CopyPadded(rows.server, block.bytes.data() + kServerLineOffset, kServerLineSize);
  CopyPadded(rows.dns, block.bytes.data() + kDnsLineOffset, kDnsLineSize);
  CopyPadded(rows.access_point, block.bytes.data() + kAccessPointLineOffset, kAccessPointLineSize);
  CopyPadded(rows.sender, block.bytes.data() + kSenderLineOffset, kSenderLineSize);
}

void SpreadGsmExtra(const std::uint8_t* extra, GsmTextRows& rows) {
  rows.letter_flags = extra[kLetterFlagsOffset];
  for (int k = 0; k < kPhoneCount; ++k) {
    TextRow number;
    number.AssignField(extra + kPhoneSlot * k, kPhoneSlot);
    // Bit k of the flags picks the letter: flags 0x05 give "S" to phones 1 and 3 and "R" to the
    // rest.
    rows.phones[k] = PhoneRow(number.View(), (rows.letter_flags >> k) & 1 ? 'S' : 'R');
  }
  rows.codes[0].AssignField(extra + kCodesOffset, kCodeSize);
  rows.codes[1].AssignField(extra + kCodesOffset + kCodeSize, kCodeSize);
  for (int k = 0; k < kMailCount; ++k)
    rows.mails[k].AssignField(extra + kMailOffset + kMailSlot * k, kMailSpreadMax);
}

void SpreadGsmLines(const std::uint8_t* lines, GsmTextRows& rows) {
  // The reply lays the three lines end to end: the access point at 0, the server at 64 and the DNS
  // at 110.
  rows.access_point.AssignField(lines, kAccessPointLineSize);
  rows.server.AssignField(lines + kAccessPointLineSize, kServerLineSize);
  rows.dns.AssignField(lines + kAccessPointLineSize + kServerLineSize, kDnsLineSize);
}

void SpreadGsmSender(const std::uint8_t* sender, GsmTextRows& rows) {
  rows.sender.AssignField(sender, kSenderLineSize);
}

void SpreadGsmFields(const SettingsBlock& block, GsmTextRows& rows) {
  const std::uint8_t* b = block.bytes.data();
  SpreadGsmExtra(b + kExtraAreaOffset, rows);
  rows.access_point.AssignField(b + kAccessPointLineOffset, kAccessPointLineSize);
  rows.server.AssignField(b + kServerLineOffset, kServerLineSize);
  rows.dns.AssignField(b + kDnsLineOffset, kDnsLineSize);
  rows.sender.AssignField(b + kSenderLineOffset, kSenderLineSize);
}

const OperatorPreset* PresetOf(Operator op) {
  const int index = static_cast<int>(op);
  // Operator values from 3 on (USER) have no preset.
  return index < 3 ? &kPresets[index] : nullptr;
}

void ApplyOperatorPreset(const SettingsBlock& block, int layout_offset, GsmTextRows& rows) {
  const OperatorPreset* preset = PresetOf(block.OperatorField(layout_offset));
  if (!preset) return;
  rows.access_point.Assign(preset->access_point);
  rows.server.Assign(preset->server);
  rows.dns.Assign(preset->dns);
}

}  // namespace wq
