/*
 * Edits the WQ-GSM text rows in place through a single TextRowEditor. ClickRow selects a row and
 * copies its text into the field, SetFieldText follows the window's field, and Commit writes the
 * field back into the row and then clears the selection. Rows are found by TextRowId through
 * Select. The editor shares GsmTextRows with its owner, including letter_flags, which holds one
 * bit per phone index for the S letter. Field length and placement depend only on the row kind.
 */
#include "core/recorder/editor/text_rows.h"

#include <algorithm>

namespace wq {

namespace {

constexpr int kPhoneFieldLeft = 8;
constexpr int kPhoneFieldWidth = 289;
constexpr int kLargeFieldHeight = 28;
constexpr int kLargeFieldFont = 18;
constexpr int kSmallFieldHeight = 16;
constexpr int kSmallFieldFont = 8;

// Both RowOf overloads use this, so the const and non-const paths pick the same row. An index past
// either end is clamped, so phone index 9 gives the last phone. Sender, or any other kind, gives
// the sender line.
template <typename Rows, typename Row>
Row& Select(Rows& rows, TextRowId id) {
  switch (id.kind) {
    case TextRowKind::Phone:
      return rows.phones[static_cast<std::size_t>(std::clamp(id.index, 0, kPhoneCount - 1))];
    case TextRowKind::Code:
      return rows.codes[static_cast<std::size_t>(std::clamp(id.index, 0, 1))];
    case TextRowKind::Mail:
      return rows.mails[static_cast<std::size_t>(std::clamp(id.index, 0, kMailCount - 1))];
    case TextRowKind::AccessPoint:
      return rows.access_point;
    case TextRowKind::Dns:
      return rows.dns;
    case TextRowKind::Server:
      return rows.server;
    case TextRowKind::Sender:
      break;
  }
  return rows.sender;
}

bool SmallField(TextRowKind kind) {
  return kind == TextRowKind::AccessPoint || kind == TextRowKind::Dns ||
         kind == TextRowKind::Server || kind == TextRowKind::Sender;
}

}  // namespace

TextRow& RowOf(GsmTextRows& rows, TextRowId id) { return Select<GsmTextRows, TextRow>(rows, id); }

const TextRow& RowOf(const GsmTextRows& rows, TextRowId id) {
  return Select<const GsmTextRows, const TextRow>(rows, id);
}

int MaxFieldLength(TextRowId id) {
  switch (id.kind) {
    case TextRowKind::Phone:
      return kPhoneSlot;
    case TextRowKind::Code:
      return kCodeSize;
    case TextRowKind::Dns:
      return kDnsLineSize;
    case TextRowKind::Server:
      return kServerLineSize;
    case TextRowKind::Sender:
      return kSenderLineSize;
    case TextRowKind::Mail:
    case TextRowKind::AccessPoint:
      break;
  }
  return kTextRowCapacity;
}

EditFieldPlacement PlaceEditField(TextRowId id, int row_left, int row_top, int row_width) {
  if (id.kind == TextRowKind::Phone)
    return {kPhoneFieldLeft, row_top - 1, kPhoneFieldWidth, kLargeFieldHeight, kLargeFieldFont};
  if (SmallField(id.kind))
    return {row_left - 1, row_top - 1, row_width, kSmallFieldHeight, kSmallFieldFont};
  return {row_left - 1, row_top - 1, row_width, kLargeFieldHeight, kLargeFieldFont};
}

// With no space, find returns npos and the min keeps the whole text: "12345" gives "12345", while
// "123 45" gives "123".
std::string_view PhoneNumberOf(const TextRow& row) {
  const std::string_view text = row.View();
  return text.substr(0, std::min(text.find(' '), text.size()));
}

// A row too short to hold the letter counts as R.
char PhoneLetterOf(const TextRow& row) {
  return row.size() > kPhoneRowLetterAt ? row[kPhoneRowLetterAt] : 'R';
}

TextRowEditor::Click TextRowEditor::ClickRow(TextRowId id) {
  // A second click on the selected row first shows the field. Later clicks toggle a phone row's
  // letter, or for other kinds just report the field as shown again.
  if (m_selected && id == m_id) {
    if (!m_field_visible) {
      m_field_visible = true;
      return Click::FieldShown;
    }
    if (id.kind == TextRowKind::Phone) {
      // The number stays in the row: only the letter and its flag change.
      SetLetter(m_letter == 'S' ? 'R' : 'S');
      TextRow& row = RowOf(m_rows, id);
      row = PhoneRow(row.View(), m_letter);
      return Click::LetterToggled;
    }
    return Click::FieldShown;
  }
  // Moving to another row commits the previous one only while its field was showing. With a hidden
  // field, the earlier edits are dropped.
  if (m_field_visible) Commit();
  m_selected = true;
  m_id = id;
  m_field_visible = false;
  const TextRow& row = RowOf(m_rows, id);
  if (id.kind == TextRowKind::Phone) {
    // The field holds only the number. The letter is kept apart in m_letter and given to PhoneRow
    // again on commit or toggle.
    m_field = std::string(PhoneNumberOf(row).substr(0, kPhoneSlot));
    m_letter = PhoneLetterOf(row);
  } else {
    m_field = std::string(row.View().substr(
        0, std::min<std::size_t>(row.View().size(), static_cast<std::size_t>(MaxFieldLength(id)))));
  }
  return Click::Selected;
}

void TextRowEditor::SetFieldText(std::string_view text) {
  // Without a selected row, the general row capacity bounds the text.
  const std::size_t max = m_selected ? static_cast<std::size_t>(MaxFieldLength(m_id))
                                     : static_cast<std::size_t>(kTextRowCapacity);
  m_field = std::string(text.substr(0, std::min(text.size(), max)));
}

void TextRowEditor::Commit() {
  if (!m_selected) return;
  TextRow& row = RowOf(m_rows, m_id);
  if (m_id.kind == TextRowKind::Phone)
    row = PhoneRow(m_field, m_letter);
  else
    row.Assign(m_field);
  Deselect();
}

void TextRowEditor::Deselect() {
  m_selected = false;
  m_field_visible = false;
}

void TextRowEditor::SetLetter(char letter) {
  m_letter = letter;
  // Bit n of letter_flags belongs to phone n: S sets it, R clears it. Only the toggle path calls
  // this, so selecting a row reads its letter without touching the flags.
  const auto bit = static_cast<std::uint8_t>(1u << m_id.index);
  if (letter == 'S')
    m_rows.letter_flags |= bit;
  else
    m_rows.letter_flags &= static_cast<std::uint8_t>(~bit);
}

}  // namespace wq
