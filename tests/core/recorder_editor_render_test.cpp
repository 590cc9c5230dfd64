// The text of every value row drawn from bytes set by hand at the offsets of
// the recorder's layout, per product and layout; rows without a text for
// their value keep the text they had; the operator presets; the text rows.

#include <gtest/gtest.h>

#include "core/platform/cp1251.h"
#include "core/recorder/editor/row_rendering.h"
#include "recorder_editor_fixture.h"

namespace wq::test {
namespace {

// Checks the text each settings row shows after one byte of the recorder's block is set by hand,
// the menu is rendered, and the row is picked by group and code. Rendered builds a fresh MenuRig
// for every case, so no case sees another's bytes. The table tests walk the two-channel layout,
// the four-channel layout and the four-state duplet. Later tests cover the alarm-output trigger
// and action rows, rows that keep their earlier text, operator presets, Windows-1251 text rows,
// the code-page converters and the 18-character MenuLine fill. kAlarmOutputByte is negative, so it
// can never equal a real index into bytes.
constexpr int kAlarmOutputByte = -1;

// One row check: the product and layout that build the rig, the channel and input the menu points
// at, the byte and value written, and the row (group plus code) with the text it must then show.
struct RenderCase {
  RecorderVariant variant;
  int layout;
  // Zero-based indexes passed to SetChannel and SetInput; many offsets add them, e.g. alarm input
  // 7 in the two-channel layout reads offset 26 = 19 + 7.
  int channel, input;
  int offset;  // into the block; kAlarmOutputByte for byte 0 of the alarm-output block
  std::uint8_t value;
  MenuGroup group;
  // Only rows of kind Value are matched on this code, so a text row with the same code is never
  // picked.
  int code;
  const char* text;
};

// Channel and input are set before the byte is written and Render runs after it, so the row is
// drawn from the new value; "<no row>" turns a missing row into a readable mismatch.
std::string Rendered(const RenderCase& c, bool four_state = false) {
  MenuRig rig(c.variant, c.layout, four_state);
  rig.menu.SetChannel(c.channel);
  rig.menu.SetInput(c.input);
  // Byte 0 of the alarm-output block lives in its own array, so the sentinel offset routes the
  // write there instead of into bytes.
  if (c.offset == kAlarmOutputByte)
    rig.block.alarm_output[0] = c.value;
  else
    rig.block.bytes[c.offset] = c.value;
  rig.menu.Render();
  for (const auto& row : rig.menu.RowsOf(c.group))
    if (row.kind == RowKind::Value && row.code == c.code) return row.text;
  return "<no row>";
}

// Short aliases keep each table entry to one line.
constexpr auto G = RecorderVariant::Gsm;
constexpr auto A = RecorderVariant::Auto;
constexpr auto P = RecorderVariant::Gps;
constexpr int L2 = kLayout2Channel;
constexpr int L4 = kLayout4Channel;

// Each case's rig draws its rows once from an all-zero block before the byte
// is set, so a value without a text shows the text of 0.
TEST(RecorderEditorRender, ValueRowsOfTheTwoChannelLayout) {
  // Guard start and end fit hour = value / 8, minutes = (value % 8) * 10: 96 gives 12:00 and 93
  // gives 11:50. The main channel at 45 shows value + 1 unless bit 1 is set: 1 gives 2, 2 and 3
  // give ВСЕ, 4 gives 5. Durations are minutes:seconds, so 75 gives 1:15. Colour reads the low
  // nibble (0 Ч/Б, 1 PAL, 2 SECAM; 3 has no text and keeps Ч/Б); the palette reads the high nibble
  // plus one, so 0x21 gives 3.
  const RenderCase cases[] = {
      {G, L2, 0, 0, 45, 1, MenuGroup::Guard, 1, "ОСН.КАНАЛ        2"},
      {G, L2, 0, 0, 45, 2, MenuGroup::Guard, 1, "ОСН.КАНАЛ      ВСЕ"},
      {G, L2, 0, 0, 45, 3, MenuGroup::Guard, 1, "ОСН.КАНАЛ      ВСЕ"},
      {G, L2, 0, 0, 45, 4, MenuGroup::Guard, 1, "ОСН.КАНАЛ        5"},  // bit 1 clear
      {G, L2, 0, 0, 46, 0, MenuGroup::Guard, 2, "ДУПЛЕТ           -"},
      {G, L2, 0, 0, 46, 7, MenuGroup::Guard, 2, "ДУПЛЕТ           +"},
      {G, L2, 0, 0, 48, 1, MenuGroup::Guard, 3, "GSM         ВСЕГДА"},
      {G, L2, 0, 0, 48, 0, MenuGroup::Guard, 3, "GSM          ВРЕМЯ"},
      {A, L2, 0, 0, 48, 1, MenuGroup::Guard, 3, "АКТИВ.      ВСЕГДА"},
      {P, L2, 0, 0, 48, 0, MenuGroup::Guard, 3, "АКТИВ.       ВРЕМЯ"},
      {A, L2, 0, 0, 48, 0x80, MenuGroup::Guard, 25, "СКВЗН.КАНАЛ      +"},
      {A, L2, 0, 0, 48, 0x7F, MenuGroup::Guard, 25, "СКВЗН.КАНАЛ      -"},
      {G, L2, 0, 0, 47, 75, MenuGroup::Guard, 4, "ЗАДЕРЖКА      1:15"},
      {G, L2, 0, 0, 49, 96, MenuGroup::Guard, 5, "НАЧАЛО       12:00"},
      {G, L2, 0, 0, 50, 93, MenuGroup::Guard, 6, "КОНЕЦ        11:50"},
      {G, L2, 1, 0, 1, 98, MenuGroup::Recording, 7, "ЯРКОСТЬ         99"},
      {G, L2, 1, 0, 3, 4, MenuGroup::Recording, 8, "КОНТРАСТ         5"},
      {G, L2, 1, 0, 9, 0x21, MenuGroup::Recording, 27, "ПАЛИТРА          3"},
      {G, L2, 0, 0, 6, 12, MenuGroup::Recording, 9, "СКОРОСТЬ      12/C"},
      {G, L2, 0, 0, 6, 5, MenuGroup::Recording, 9, "СКОРОСТЬ       5/C"},
      {G, L2, 0, 0, 4, 60, MenuGroup::Recording, 10, "ДЛИНА         1:00"},
      {G, L2, 0, 0, 8, 0x30, MenuGroup::Recording, 11, "ЦВЕТ           Ч/Б"},
      {G, L2, 0, 0, 8, 0x01, MenuGroup::Recording, 11, "ЦВЕТ           PAL"},
      {G, L2, 0, 0, 8, 0x12, MenuGroup::Recording, 11, "ЦВЕТ         SECAM"},
      {G, L2, 0, 0, 8, 0x03, MenuGroup::Recording, 11, "ЦВЕТ           Ч/Б"},
      {G, L2, 0, 0, 48, 0x02, MenuGroup::Recording, 26, "ЗЕРКАЛО          -"},
      {G, L2, 1, 0, 48, 0x02, MenuGroup::Recording, 26, "ЗЕРКАЛО          +"},
      {G, L2, 1, 0, 0, 0, MenuGroup::Recording, 0, "№ КАНАЛА         2"},
      {G, L2, 1, 0, 0, 0, MenuGroup::Motion, 22, "№ КАНАЛА         2"},
      {G, L2, 0, 0, 15, 0, MenuGroup::Motion, 12, "ЧУВСТВИТ.     ОТКЛ"},
      {G, L2, 1, 0, 16, 8, MenuGroup::Motion, 12, "ЧУВСТВИТ.        8"},
      {G, L2, 1, 0, 18, 125, MenuGroup::Motion, 13, "ОЖИДАНИЕ      2:05"},
      {G, L2, 0, 7, 0, 0, MenuGroup::Alarm, 23, "№ КАНАЛА         8"},
      {G, L2, 0, 7, 26, 1, MenuGroup::Alarm, 15, "ТИП         NC_All"},
      {G, L2, 0, 7, 26, 2, MenuGroup::Alarm, 15, "ТИП         NO_All"},
      {G, L2, 0, 7, 26, 3, MenuGroup::Alarm, 15, "ТИП         NC_GSM"},
      {G, L2, 0, 7, 26, 4, MenuGroup::Alarm, 15, "ТИП         NO_GSM"},
      {G, L2, 0, 7, 26, 5, MenuGroup::Alarm, 15, "ТИП           ОТКЛ"},
      {G, L2, 0, 6, 25, 0, MenuGroup::Alarm, 15, "ТИП           ОТКЛ"},
      {G, L2, 0, 0, 19, 1, MenuGroup::Alarm, 15, "ТИП             NC"},
      {G, L2, 0, 0, 19, 2, MenuGroup::Alarm, 15, "ТИП             NO"},
      {G, L2, 0, 0, 19, 3, MenuGroup::Alarm, 15, "ТИП          КАМ-1"},
      {G, L2, 0, 0, 19, 4, MenuGroup::Alarm, 15, "ТИП          КАМ-2"},
      {A, L2, 0, 0, 19, 3, MenuGroup::Alarm, 15, "ТИП             <<"},
      {A, L2, 0, 1, 20, 3, MenuGroup::Alarm, 15, "ТИП             >>"},
      {A, L2, 0, 2, 21, 5, MenuGroup::Alarm, 15, "ТИП          КАМ-2"},
      {A, L2, 0, 2, 21, 6, MenuGroup::Alarm, 15, "ТИП           ОТКЛ"},
      {P, L2, 0, 3, 22, 2, MenuGroup::Alarm, 15, "ТИП             NO"},
      {P, L2, 0, 3, 22, 3, MenuGroup::Alarm, 15, "ТИП           ОТКЛ"},
      {G, L2, 0, 2, 29, 5, MenuGroup::Alarm, 16, "ЗАДЕРЖКА      0:05"},
      {G, L2, 0, 2, 37, 7, MenuGroup::Alarm, 17, "ОЖИДАНИЕ      0:07"},
      {G, L2, 0, 2, 53, 3, MenuGroup::Alarm, 17, "ОЖИДАНИЕ      3:00"},
      {A, L2, 0, 3, 0, 0, MenuGroup::Speed, 23, "СПИДОМЕТР        4"},
      {A, L2, 0, 3, 22, 0, MenuGroup::Speed, 15, "ИМП/МЕТР      ОТКЛ"},
      {A, L2, 0, 3, 22, 255, MenuGroup::Speed, 15, "ИМП/МЕТР       GPS"},
      {A, L2, 0, 3, 22, 7, MenuGroup::Speed, 15, "ИМП/МЕТР      7"},
      {A, L2, 0, 3, 22, 120, MenuGroup::Speed, 15, "ИМП/МЕТР      120"},
      {A, L2, 0, 3, 38, 5, MenuGroup::Speed, 17, "АКТИВ.        0:05"},
      {A, L2, 0, 3, 54, 4, MenuGroup::Speed, 17, "АКТИВ.        4:00"},
      // WQ-Auto: the speed input's delay byte, the one its step changes.
      {A, L2, 0, 3, 30, 5, MenuGroup::Speed, 16, "ЗАПИСЬ        5К/C"},
      {A, L2, 0, 3, 30, 12, MenuGroup::Speed, 16, "ЗАПИСЬ       12К/C"},
      {A, L2, 0, 3, 38, 15, MenuGroup::Speed, 16, "ЗАПИСЬ        0К/C"},
      {P, L2, 0, 4, 23, 11, MenuGroup::Speed, 15, "Navia      ГЛО+GPS"},
      {P, L2, 0, 4, 23, 12, MenuGroup::Speed, 15, "Navia          GPS"},
      {P, L2, 0, 4, 23, 13, MenuGroup::Speed, 15, "Navia      ГЛОНАСС"},
      {P, L2, 0, 4, 23, 10, MenuGroup::Speed, 15, "Navia         ОТКЛ"},
      {P, L2, 0, 4, 39, 0, MenuGroup::Speed, 17, "АКТИВ.        ОТКЛ"},
      {P, L2, 0, 4, 39, 1, MenuGroup::Speed, 17, "АКТИВ.      ВСЕГДА"},
      {P, L2, 0, 4, 39, 2, MenuGroup::Speed, 17, "АКТИВ.      <3км/ч"},
      {P, L2, 0, 4, 39, 3, MenuGroup::Speed, 17, "АКТИВ.      >3км/ч"},
      {P, L2, 0, 4, 39, 4, MenuGroup::Speed, 17, "АКТИВ.        ОТКЛ"},
      {P, L2, 0, 4, 0, 0, MenuGroup::Speed, 23, "СПИДОМЕТР        5"},
      {G, L2, 0, 0, 60, 1, MenuGroup::Timer, 24, "№ КАНАЛА         2"},
      {G, L2, 0, 0, 60, 2, MenuGroup::Timer, 24, "№ КАНАЛА       ВСЕ"},
      {G, L2, 0, 0, 13, 180, MenuGroup::AlarmOutput, 18, "ДЛИТ.         3:00"},
      {A, L2, 1, 0, 14, 255, MenuGroup::Video, 18, "ПОЯВЛЕНИЕ        +"},
      {A, L2, 0, 0, 14, 255, MenuGroup::Video, 18, "ПОЯВЛЕНИЕ        -"},
      {A, L2, 0, 0, 124, 12, MenuGroup::DateTime, 84, "ЧАСОВОЙ ПОЯС    12"},
      {A, L2, 0, 0, 124, 3, MenuGroup::DateTime, 84, "ЧАСОВОЙ ПОЯС    3"},
      {G, L2, 0, 0, 48, 1 << 3, MenuGroup::Mail, 67, "Оператор: BeeLine"},
      {G, L2, 0, 0, 48, 2 << 3, MenuGroup::Mail, 67, "Оператор: Megafon"},
      {G, L2, 0, 0, 48, 3 << 3, MenuGroup::Mail, 67, "USER"},
  };
  // Alarm and speed rows read per-input offsets: type at 19 + input, delay at 27 + input, a
  // seconds byte at 35 + input and a minutes byte at 51 + input. That is why setting 38 leaves the
  // WQ-Auto ЗАПИСЬ row, which reads 30, at 0К/C. ИМП/МЕТР and ЧАСОВОЙ ПОЯС keep a fixed gap
  // instead of filling to 18, so 7 makes a shorter line than 120. The streamed offset, value and
  // code point to the failing table entry.
  for (const RenderCase& c : cases)
    EXPECT_EQ(Rendered(c), c.text)
        << "offset " << c.offset << " = " << int{c.value} << ", code " << c.code;
}

// The same rows read other offsets here: channel index 3's brightness sits at 3 and contrast at 7,
// and input 7's type sits at 40. The guard bytes move to 59..64, where ВСЕ comes from bit 2, so 4
// gives ВСЕ and 8 gives 9. At КОНЕЦ, 191 splits into 191 / 8 = 23 and 191 % 8 = 7, so it shows
// 23:70.
TEST(RecorderEditorRender, ValueRowsOfTheFourChannelLayout) {
  // Channel 4 (index 3) and input 8 (index 7) where they count.
  const RenderCase cases[] = {
      {G, L4, 3, 0, 3, 49, MenuGroup::Recording, 7, "ЯРКОСТЬ         50"},
      {G, L4, 3, 0, 7, 9, MenuGroup::Recording, 8, "КОНТРАСТ        10"},
      {G, L4, 3, 0, 11, 3, MenuGroup::Recording, 10, "ДЛИНА         0:03"},
      {G, L4, 3, 0, 15, 25, MenuGroup::Recording, 9, "СКОРОСТЬ      25/C"},
      {G, L4, 3, 0, 19, 0x01, MenuGroup::Recording, 11, "ЦВЕТ           PAL"},
      {G, L4, 3, 0, 62, 0x10, MenuGroup::Recording, 26, "ЗЕРКАЛО          -"},
      {G, L4, 0, 0, 23, 61, MenuGroup::AlarmOutput, 18, "ДЛИТ.         1:01"},
      {G, L4, 3, 0, 28, 9, MenuGroup::Motion, 12, "ЧУВСТВИТ.        9"},
      {G, L4, 3, 0, 32, 180, MenuGroup::Motion, 13, "ОЖИДАНИЕ      3:00"},
      {G, L4, 0, 7, 40, 4, MenuGroup::Alarm, 15, "ТИП         NO_GSM"},
      {G, L4, 0, 7, 48, 2, MenuGroup::Alarm, 16, "ЗАДЕРЖКА      0:02"},
      {G, L4, 0, 7, 56, 45, MenuGroup::Alarm, 17, "ОЖИДАНИЕ      0:45"},
      {G, L4, 0, 7, 72, 9, MenuGroup::Alarm, 17, "ОЖИДАНИЕ      9:00"},
      {G, L4, 0, 0, 59, 3, MenuGroup::Guard, 1, "ОСН.КАНАЛ        4"},
      {G, L4, 0, 0, 59, 4, MenuGroup::Guard, 1, "ОСН.КАНАЛ      ВСЕ"},
      {G, L4, 0, 0, 59, 8, MenuGroup::Guard, 1, "ОСН.КАНАЛ        9"},  // bit 2 clear
      {G, L4, 0, 0, 60, 1, MenuGroup::Guard, 2, "ДУПЛЕТ           +"},
      {G, L4, 0, 0, 61, 180, MenuGroup::Guard, 4, "ЗАДЕРЖКА      3:00"},
      {G, L4, 0, 0, 62, 1, MenuGroup::Guard, 3, "GSM         ВСЕГДА"},
      {G, L4, 0, 0, 63, 0, MenuGroup::Guard, 5, "НАЧАЛО       00:00"},
      {G, L4, 0, 0, 64, 191, MenuGroup::Guard, 6, "КОНЕЦ        23:70"},
      {G, L4, 0, 0, 74, 3, MenuGroup::Timer, 24, "№ КАНАЛА         4"},
      {G, L4, 0, 0, 74, 4, MenuGroup::Timer, 24, "№ КАНАЛА       ВСЕ"},
      {G, L4, 0, 0, 74, 2, MenuGroup::Timer, 24, "№ КАНАЛА         3"},
      {G, L4, 0, 0, 62, 1 << 5, MenuGroup::Mail, 67, "Оператор: BeeLine"},
      {G, L4, 0, 0, 62, 1 << 3, MenuGroup::Mail, 67, "Оператор: MTS"},
  };
  // The timer channel at 74 shows value + 1, and 4 shows ВСЕ. The operator field at 62 gives
  // BeeLine for 1 << 5 and MTS for 1 << 3, not the two-channel bit values.
  for (const RenderCase& c : cases)
    EXPECT_EQ(Rendered(c), c.text)
        << "offset " << c.offset << " = " << int{c.value} << ", code " << c.code;
}

// With four_state set, the WQ-Auto duplet byte has the texts +, 40+ and 60+ for 1, 2 and 3. 255
// has no text, so the row keeps "-" from the first drawing over the all-zero block.
TEST(RecorderEditorRender, FourStateDupletAndItsValueWithoutText) {
  const RenderCase cases[] = {
      {A, L2, 0, 0, 46, 1, MenuGroup::Guard, 2, "ДУПЛЕТ           +"},
      {A, L2, 0, 0, 46, 2, MenuGroup::Guard, 2, "ДУПЛЕТ         40+"},
      {A, L2, 0, 0, 46, 3, MenuGroup::Guard, 2, "ДУПЛЕТ         60+"},
      {A, L2, 0, 0, 46, 255, MenuGroup::Guard, 2, "ДУПЛЕТ           -"},
  };
  for (const RenderCase& c : cases) EXPECT_EQ(Rendered(c, /*four_state=*/true), c.text);
}

TEST(RecorderEditorRender, AlarmOutputRowsShowTriggerAndAction) {
  // Trigger bits in byte 14 (bit 0 motion, bit 1 alarm, bit 2 timer) show as + or -. Action pairs
  // in alarm_output[0] (bits 0-1 motion, 2-3 alarm, 4-5 timer) show 0 as -, 1 as T, 2 as @, and 3
  // as nothing.
  struct Case {
    std::uint8_t triggers, actions;
    const char* motion;
    const char* alarm;
    const char* timer;
  };
  // First case traced: triggers 0b101 give + - +, and actions 00, 01, 10 give -, T, @.
  const Case cases[] = {
      {0b101, 0b10'01'00, "ДТ.ДВИЖЕНИЯ    + -", "ДТ.АЛАРМ       - T", "ДТ.ТАЙМЕР      + @"},
      // Action 3 has no sign; bits 6-7 of the block belong to nothing shown.
      {0b010, 0xC0 | 0b00'11'11, "ДТ.ДВИЖЕНИЯ    - ", "ДТ.АЛАРМ       + ", "ДТ.ТАЙМЕР      - -"},
  };
  for (const Case& c : cases) {
    MenuRig rig;
    rig.block.bytes[14] = c.triggers;
    rig.block.alarm_output[0] = c.actions;
    rig.menu.OpenGroup(MenuGroup::AlarmOutput);
    EXPECT_EQ(rig.Text(50), c.motion);
    EXPECT_EQ(rig.Text(51), c.alarm);
    EXPECT_EQ(rig.Text(52), c.timer);
  }
}

// Row texts persist across channel changes, and a row is redrawn only when its value has a text.
// Channel 2's colour byte 5 therefore leaves channel 1's PAL in place, while brightness (byte 1 =
// 0) shows 1.
TEST(RecorderEditorRender, AValueWithoutTextLeavesTheRowsEarlierText) {
  MenuRig rig;
  rig.block.bytes[8] = 0x01;  // channel 1 PAL
  rig.block.bytes[9] = 0x05;  // channel 2: no text for 5
  rig.Select(MenuGroup::Recording, 11);
  EXPECT_EQ(rig.Text(11), "ЦВЕТ           PAL");
  rig.Select(MenuGroup::Recording, 0);
  rig.menu.Spin(StepDirection::Up);  // to channel 2
  // Channel() is zero-based, so 1 is channel 2.
  EXPECT_EQ(rig.menu.Channel(), 1);
  EXPECT_EQ(rig.Text(11), "ЦВЕТ           PAL") << "channel 1's text stays";
  EXPECT_EQ(rig.Text(7), "ЯРКОСТЬ          1") << "rows with a text follow the channel";
  rig.Select(MenuGroup::Recording, 11);
  rig.menu.Spin(StepDirection::Down);  // 5 - 1 = 4, still above the range: to 0
  EXPECT_EQ(rig.block.bytes[9], 0x00);
  EXPECT_EQ(rig.Text(11), "ЦВЕТ           Ч/Б");

  // A fresh editor's rows are their labels until a value gives them a text.
  SettingsMenu fresh(rig.description, rig.block, rig.rows, rig.editor, rig.exchanges);
  // The fresh menu shares the rig's block, so these writes reach it. Colour 0x03 has no text and
  // this menu has no earlier text, so Recording row 6 shows the bare label while row 1 shows
  // brightness 1.
  rig.block.bytes[8] = 0x03;
  rig.block.bytes[46] = 1;
  fresh.SetChannel(0);
  fresh.Render();
  EXPECT_EQ(fresh.RowsOf(MenuGroup::Recording)[6].text, "ЦВЕТ");
  EXPECT_EQ(fresh.RowsOf(MenuGroup::Recording)[1].text, "ЯРКОСТЬ          1");
}

TEST(RecorderEditorRender, OperatorPresetsOverwriteTheConnectionRowsUnlessUser) {
  // Both layouts are run because the operator field sits in different bytes (48 and 62).
  for (const int layout : {kLayout2Channel, kLayout4Channel}) {
    MenuRig rig(RecorderVariant::Gsm, layout);
    rig.rows.access_point = TextRow("\"typed\",\"u\",\"p\"");
    rig.rows.server = TextRow("\"mail.local\",\"2525\"");
    rig.rows.dns = TextRow("10.0.0.1");
    rig.rows.sender = TextRow("car@example.org");
    // With the operator still USER, rendering must leave the typed connection rows alone.
    rig.menu.Render();
    EXPECT_EQ(rig.rows.dns.View(), "10.0.0.1") << "USER keeps the typed rows";

    rig.Select(MenuGroup::Mail, 67);
    rig.menu.Spin(StepDirection::Down);  // USER -> Megafon
    const OperatorPreset* megafon = PresetOf(Operator::Megafon);
    ASSERT_NE(megafon, nullptr);
    // Searches rows of kind Text, unlike rig.Text, which finds value rows; codes 9 to 12 are the
    // sender and the three connection rows the expectations pair them with.
    auto text_of = [&](int code) {
      for (const auto& row : rig.menu.Rows())
        if (row.kind == RowKind::Text && row.code == code) return row.text;
      return std::string("<none>");
    };
    EXPECT_EQ(text_of(10), megafon->access_point);
    EXPECT_EQ(text_of(11), megafon->server);
    EXPECT_EQ(text_of(12), megafon->dns);
    EXPECT_EQ(text_of(9), "car@example.org") << "the sender has no preset";

    // Back to USER: the preset lines stay as the rows now hold them.
    rig.menu.Spin(StepDirection::Up);
    EXPECT_EQ(rig.Text(67), "USER");
    // The preset's lines remain once written: returning to USER does not bring back the typed dns.
    EXPECT_EQ(text_of(12), megafon->dns);
  }
}

// Text rows hold Windows-1251 bytes and are converted when the group's rows are built. A phone row
// fills its number and flag to the 18-character line: "112", 14 spaces, "S".
TEST(RecorderEditorRender, TextRowsAreShownInUtf8) {
  MenuRig rig;
  rig.rows.mails[2] = TextRow("\xC2\xE0\xF1\xFF@\xB8.ru");  // "Вася@ё.ru" in Windows-1251
  rig.rows.codes[0] = TextRow("\xCA\xCE\xC4");              // "КОД"
  rig.rows.phones[7] = PhoneRow("112", 'S');
  EXPECT_EQ(rig.menu.RowsOf(MenuGroup::Mail)[2].text, "Вася@ё.ru");
  const auto link = rig.menu.RowsOf(MenuGroup::Link);
  // In Link, codes[0] appears at row index 9 and phones[7] at index 7.
  EXPECT_EQ(link[9].text, "КОД");
  EXPECT_EQ(link[7].text, "112              S");
}

TEST(RecorderEditorRender, Cp1251RoundTripsAndMarksWhatItCannotCarry) {
  // Every nonzero byte except 0x98; the round trip then proves each one maps to its own UTF-8
  // sequence and back.
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x98) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  // 0x98 has no character and turns into a fixed three-byte sequence, which is why the round-trip
  // string skips it.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(Cp1251ToUtf8("\xB9 \x88"), "№ €");
  EXPECT_EQ(Utf8ToCp1251("日本 ok"), "?? ok");
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "?") << "a cut sequence";
  // The literal is split because a hex escape takes every following hex digit, and "b" would join
  // \xFF; the invalid byte becomes one '?' and decoding resumes at "b".
  EXPECT_EQ(Utf8ToCp1251("a\xFF"
                         "b"),
            "a?b");
}

// The fill counts characters, not UTF-8 bytes: ЯРКОСТЬ is 7 letters, so "5" gets 10 spaces (7 + 10
// + 1 = 18). A label that is already too long still gets one space.
TEST(RecorderEditorRender, MenuLineFillsTo18Characters) {
  EXPECT_EQ(MenuLine("ЯРКОСТЬ", "5"), "ЯРКОСТЬ          5");
  EXPECT_EQ(MenuLine("ЯРКОСТЬ", "50"), "ЯРКОСТЬ         50");
  EXPECT_EQ(MenuLine("ДЛИННАЯ СТРОКА ЗДЕСЬ", "1"), "ДЛИННАЯ СТРОКА ЗДЕСЬ 1")
      << "one space at least";
}

}  // namespace
}  // namespace wq::test
