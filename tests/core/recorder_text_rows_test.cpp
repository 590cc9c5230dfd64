// The WQ-GSM text rows of the settings editor: where the edit field lies and
// how long it lets a text be, the click sequence of select, show and (on a
// phone row) toggle the letter, and the commits on Enter and on selecting
// another row.
#include "core/recorder/editor/text_rows.h"

#include <gtest/gtest.h>

namespace wq::test {
namespace {

TEST(TextRows, TheEditFieldsPlaceAndMaximumLengthFollowTheRowKind) {
  struct Case {
    TextRowId id;
    int max;
    EditFieldPlacement placement;  // for a row at (10, 100), 300 wide
  };
  const Case cases[] = {
      {{TextRowKind::Phone, 3}, 12, {8, 99, 289, 28, 18}},
      {{TextRowKind::Code, 1}, 6, {9, 99, 300, 28, 18}},
      {{TextRowKind::Mail, 7}, 64, {9, 99, 300, 28, 18}},
      {{TextRowKind::AccessPoint, 0}, 64, {9, 99, 300, 16, 8}},
      {{TextRowKind::Dns, 0}, 18, {9, 99, 300, 16, 8}},
      {{TextRowKind::Server, 0}, 46, {9, 99, 300, 16, 8}},
      {{TextRowKind::Sender, 0}, 60, {9, 99, 300, 16, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id.kind));
    EXPECT_EQ(MaxFieldLength(c.id), c.max);
    const EditFieldPlacement p = PlaceEditField(c.id, 10, 100, 300);
    EXPECT_EQ(p.left, c.placement.left);
    EXPECT_EQ(p.top, c.placement.top);
    EXPECT_EQ(p.width, c.placement.width);
    EXPECT_EQ(p.height, c.placement.height);
    EXPECT_EQ(p.font_size, c.placement.font_size);
  }
}

TEST(TextRows, ATwelveCharacterNumberCommitsToAnEighteenCharacterRow) {
  GsmTextRows rows;
  rows.phones[2] = PhoneRow("", 'S');
  TextRowEditor editor(rows);
  const TextRowId phone{TextRowKind::Phone, 2};
  EXPECT_EQ(editor.ClickRow(phone), TextRowEditor::Click::Selected);
  EXPECT_EQ(editor.FieldText(), "");
  EXPECT_EQ(editor.ClickRow(phone), TextRowEditor::Click::FieldShown);
  editor.SetFieldText("+79161234567890");  // the field never holds more than 12
  EXPECT_EQ(editor.FieldText(), "+79161234567");
  editor.Commit();
  EXPECT_EQ(rows.phones[2].Str(), "+79161234567     S");
  EXPECT_FALSE(editor.HasSelection());
  EXPECT_FALSE(editor.FieldVisible());
}

TEST(TextRows, TheThirdClickOnAPhoneRowTogglesItsLetterAndFlag) {
  GsmTextRows rows;
  rows.phones[5] = PhoneRow("112", 'R');
  rows.letter_flags = 0x01;
  TextRowEditor editor(rows);
  const TextRowId phone{TextRowKind::Phone, 5};
  editor.ClickRow(phone);
  EXPECT_EQ(editor.FieldText(), "112");  // the row's text up to the first space
  EXPECT_EQ(editor.Letter(), 'R');
  editor.ClickRow(phone);
  EXPECT_EQ(rows.phones[5].Str(), "112              R");  // showing the field changes nothing

  EXPECT_EQ(editor.ClickRow(phone), TextRowEditor::Click::LetterToggled);
  EXPECT_EQ(rows.letter_flags, 0x21);
  EXPECT_EQ(rows.phones[5].Str(), "112              S");  // the number stays in the row
  EXPECT_TRUE(editor.FieldVisible());

  EXPECT_EQ(editor.ClickRow(phone), TextRowEditor::Click::LetterToggled);
  EXPECT_EQ(rows.letter_flags, 0x01);
  EXPECT_EQ(rows.phones[5].Str(), "112              R");

  editor.ClickRow(phone);  // back to "S", then Enter keeps it with the edited number
  editor.SetFieldText("02");
  editor.Commit();
  EXPECT_EQ(rows.phones[5].Str(), "02               S");
  EXPECT_EQ(rows.letter_flags, 0x21);
}

TEST(TextRows, SelectingAnotherRowCommitsTheEditedOneOnlyWhileItsFieldShows) {
  GsmTextRows rows;
  rows.codes[0] = TextRow("ON1234");
  rows.mails[0] = TextRow("a@example.org");
  TextRowEditor editor(rows);
  const TextRowId code{TextRowKind::Code, 0};
  const TextRowId mail{TextRowKind::Mail, 0};

  editor.ClickRow(code);
  editor.SetFieldText("zzz");  // the field is not showing: nothing to commit
  editor.ClickRow(mail);
  EXPECT_EQ(rows.codes[0].Str(), "ON1234");
  EXPECT_EQ(editor.FieldText(), "a@example.org");

  editor.ClickRow(mail);
  editor.SetFieldText("b@example.org");
  editor.ClickRow(code);
  EXPECT_EQ(rows.mails[0].Str(), "b@example.org");
  EXPECT_TRUE(editor.HasSelection());
  EXPECT_EQ(editor.Selected(), code);
  EXPECT_FALSE(editor.FieldVisible());
  EXPECT_EQ(editor.FieldText(), "ON1234");
}

TEST(TextRows, TheFieldTakesTheRowsTextCutToItsMaximum) {
  GsmTextRows rows;
  rows.dns = TextRow("192.0.2.1");
  rows.codes[1] = TextRow("ABCDEFGH");  // longer than a code row may be
  rows.server = TextRow(std::string(50, 's'));
  TextRowEditor editor(rows);
  editor.ClickRow({TextRowKind::Code, 1});
  EXPECT_EQ(editor.FieldText(), "ABCDEF");
  editor.ClickRow({TextRowKind::Server, 0});
  EXPECT_EQ(editor.FieldText(), std::string(46, 's'));
  editor.ClickRow({TextRowKind::Dns, 0});
  EXPECT_EQ(editor.FieldText(), "192.0.2.1");
  editor.SetFieldText("198.51.100.200.300.400");
  EXPECT_EQ(editor.FieldText(), "198.51.100.200.300");
  editor.Commit();
  EXPECT_EQ(rows.dns.Str(), "198.51.100.200.300");
}

TEST(TextRows, EscLeavesTheRowAndACommitWithoutSelectionDoesNothing) {
  GsmTextRows rows;
  rows.sender = TextRow("from@example.org");
  TextRowEditor editor(rows);
  editor.Commit();
  EXPECT_EQ(rows.sender.Str(), "from@example.org");
  editor.ClickRow({TextRowKind::Sender, 0});
  editor.ClickRow({TextRowKind::Sender, 0});
  editor.SetFieldText("x");
  editor.Deselect();
  EXPECT_FALSE(editor.FieldVisible());
  editor.Commit();
  EXPECT_EQ(rows.sender.Str(), "from@example.org");
}

}  // namespace
}  // namespace wq::test
