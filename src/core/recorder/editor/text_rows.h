#pragma once
// Editing the WQ-GSM text rows of the settings editor: the eight phone rows,
// the two GSM codes and the E-mail group (eight mail addresses, the access
// point, DNS, server and sender lines). One edit field at a time lies over the
// row being edited:
//   - a click on a plain row commits the row being edited (when the field is
//     showing), selects the clicked row and puts its text into the field, which
//     stays hidden;
//   - a click on the selected row shows the field; on a phone row whose field
//     is showing it toggles the row's letter "R" <-> "S" instead;
//   - Enter commits: the row takes the field's text (a phone row: the number,
//     spaces up to 17 characters and the letter) and the field hides.
// Texts are the rows' own 8-bit bytes (the window code page).

#include <string>
#include <string_view>

#include "core/recorder/gsm_fields.h"

namespace wq {

enum class TextRowKind { Phone, Code, Mail, AccessPoint, Dns, Server, Sender };

/// A text row: its kind and, for phones, codes and mail addresses, its index
/// (0-based).
struct TextRowId {
  TextRowKind kind = TextRowKind::Phone;
  int index = 0;
  bool operator==(const TextRowId&) const = default;
};

/// The row of `rows` that `id` names.
TextRow& RowOf(GsmTextRows& rows, TextRowId id);
const TextRow& RowOf(const GsmTextRows& rows, TextRowId id);

/// The longest text the edit field takes for a row: 12 for a phone number,
/// 6 for a code, 18 for the DNS line, 46 for the server, 60 for the sender,
/// 64 for a mail address and the access point.
int MaxFieldLength(TextRowId id);

/// Where the edit field lies over a row drawn at (row_left, row_top) with
/// `row_width`, and how big its font is.
struct EditFieldPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int font_size = 0;
};
/// Phone rows: left 8, width 289, height 28, font size 18. The DNS, server,
/// access point and sender rows: a small field (height 16, font size 8); the
/// others height 28, font size 18; these lie one pixel left of and above the
/// row, as wide as it.
EditFieldPlacement PlaceEditField(TextRowId id, int row_left, int row_top, int row_width);

/// The number part of a phone row: its text up to the first space.
std::string_view PhoneNumberOf(const TextRow& row);
/// The letter of a phone row (its 18th character), "R" when it has none.
char PhoneLetterOf(const TextRow& row);

class TextRowEditor {
 public:
  /// What a click on a row did.
  enum class Click {
    Selected,       ///< the row is now the selected one; the field is placed, hidden
    FieldShown,     ///< the field shows and takes the focus
    LetterToggled,  ///< the phone row's letter changed
  };

  /// `rows` outlives the editor.
  explicit TextRowEditor(GsmTextRows& rows) : m_rows(rows) {}

  /// A click on the row `id`.
  Click ClickRow(TextRowId id);
  /// The window's field changed: the text it now holds (cut to the row's
  /// maximum).
  void SetFieldText(std::string_view text);
  /// Enter in the field: the selected row takes the field's text, then no row
  /// is selected and the field hides. Nothing happens without a selected row.
  void Commit();
  /// Esc, leaving the group, opening another: no row selected, the field
  /// hidden, nothing committed.
  void Deselect();

  /// The row being edited, when one is selected.
  bool HasSelection() const { return m_selected; }
  TextRowId Selected() const { return m_id; }
  bool FieldVisible() const { return m_field_visible; }
  const std::string& FieldText() const { return m_field; }
  /// The letter the edited phone row keeps.
  char Letter() const { return m_letter; }

 private:
  void SetLetter(char letter);

  GsmTextRows& m_rows;
  bool m_selected = false;
  TextRowId m_id;
  bool m_field_visible = false;
  std::string m_field;
  char m_letter = 'R';
};

}  // namespace wq
