// Stepping the settings editor's values: the wraps, the time, wait and period
// steps, the input types, the alarm outputs and the operator, driven through
// the menu's spin button as the user steps them.

#include <gtest/gtest.h>

#include "core/recorder/editor/value_steps.h"
#include "recorder_editor_fixture.h"

namespace wq::test {
namespace {

constexpr auto kUp = StepDirection::Up;
constexpr auto kDown = StepDirection::Down;

// Brightness is stored zero-based in 0..98 and shown plus one. Down from 0 wraps to 98 (shown 99),
// up from 98 wraps to 0 (shown 1), and a stored 200, above the range, steps up to the bottom, 0.
TEST(RecorderEditorSteps, BrightnessWrapsAndShowsValuePlusOne) {
  struct Case {
    std::uint8_t before;
    StepDirection direction;
    std::uint8_t after;
    const char* shown;
  };
  const Case cases[] = {
      {0, kDown, 98, "ЯРКОСТЬ         99"},  // one space fewer than a one-digit value
      {98, kUp, 0, "ЯРКОСТЬ          1"},
      {8, kUp, 9, "ЯРКОСТЬ         10"},
      {200, kUp, 0, "ЯРКОСТЬ          1"},  // out of range above: to the bottom
  };
  for (const Case& c : cases) {
    MenuRig rig;
    rig.block.bytes[1] = c.before;  // ЯРКОСТЬ of channel 2 on a 2-channel layout
    rig.menu.SetChannel(1);
    rig.Select(MenuGroup::Recording, 7);
    rig.Spin(c.direction);
    EXPECT_EQ(rig.block.bytes[1], c.after) << int{c.before};
    EXPECT_EQ(rig.block.bytes[0], 0) << "channel 1 untouched";
    EXPECT_EQ(rig.Text(7), c.shown);
  }
}

// Byte 46 (ДУПЛЕТ) narrows the range of speed (byte 6). A value already outside it, such as 20, is
// kept and shown as it is. The first step then lands in the range: 20 up gives 1, and 1 down wraps
// to 12.
TEST(RecorderEditorSteps, SpeedKeepsItsValueUntilSteppedUnderTheDupletRange) {
  MenuRig rig;
  rig.block.bytes[6] = 20;
  rig.Select(MenuGroup::Guard, 2);
  rig.Spin(kUp);  // two-state ДУПЛЕТ: every bit inverted
  // 0 with every bit inverted is 0xFF, so a two-state ДУПЛЕТ stores "on" as 255.
  EXPECT_EQ(rig.block.bytes[46], 255);
  EXPECT_EQ(rig.Text(2), "ДУПЛЕТ           +");

  rig.Select(MenuGroup::Recording, 9);
  EXPECT_EQ(rig.Text(9), "СКОРОСТЬ      20/C");
  rig.Spin(kUp);  // the range is 1..12 now
  EXPECT_EQ(rig.block.bytes[6], 1);
  EXPECT_EQ(rig.Text(9), "СКОРОСТЬ       1/C");
  rig.Spin(kDown);
  EXPECT_EQ(rig.block.bytes[6], 12);

  rig.Select(MenuGroup::Guard, 2);
  rig.Spin(kUp);  // ДУПЛЕТ off again
  rig.Select(MenuGroup::Recording, 9);
  rig.Spin(kUp);
  // With byte 46 back at 0 the narrow range no longer applies, so 12 steps up to 13 instead of
  // wrapping to 1.
  EXPECT_EQ(rig.block.bytes[6], 13);

  // Any mode of a four-state ДУПЛЕТ narrows the range too.
  rig.block.bytes[46] = 1;
  // Byte 46 is written straight into the block with the speed row still selected. The step reads
  // ДУПЛЕТ each time, so 13 is now above 1..12 and goes to the bottom, 1.
  rig.Spin(kUp);
  EXPECT_EQ(rig.block.bytes[6], 1);
}

// Four up-steps return byte 46 to 0, so the modes run 1 "+", 2 "40+", 3 "60+" and 0 "-". Down from
// 0 wraps to the top mode, 3.
TEST(RecorderEditorSteps, FourStateDupletWrapsThroughItsModes) {
  MenuRig rig(RecorderVariant::Auto, kLayout2Channel, /*four_state=*/true);
  rig.Select(MenuGroup::Guard, 2);
  const char* shown[] = {"ДУПЛЕТ           +", "ДУПЛЕТ         40+", "ДУПЛЕТ         60+",
                         "ДУПЛЕТ           -"};
  for (const char* text : shown) {
    rig.Spin(kUp);
    EXPECT_EQ(rig.Text(2), text);
  }
  EXPECT_EQ(rig.block.bytes[46], 0);
  rig.Spin(kDown);
  EXPECT_EQ(rig.block.bytes[46], 3);
}

// The byte packs hour * 8 + tens of minutes, with tens in 0..5, so one step is ten minutes. For
// example, 12:50 (12 * 8 + 5 = 101) up gives 13:00 (104), skipping the low-bit values 6 and 7.
// 23:50 (189) up wraps to 0, and 0 down wraps to 189.
TEST(RecorderEditorSteps, TimeStepCarriesIntoTheHour) {
  struct Case {
    int code;
    std::uint8_t before;  // hour * 8 + tens of minutes
    StepDirection direction;
    std::uint8_t after;
    const char* shown;
  };
  const Case cases[] = {
      {5, 23 * 8 + 5, kUp, 0, "НАЧАЛО       00:00"},
      {5, 0, kDown, 23 * 8 + 5, "НАЧАЛО       23:50"},
      {6, 12 * 8 + 5, kUp, 13 * 8, "КОНЕЦ        13:00"},
      {6, 13 * 8, kDown, 12 * 8 + 5, "КОНЕЦ        12:50"},
      {6, 7 * 8 + 2, kUp, 7 * 8 + 3, "КОНЕЦ        07:30"},
  };
  for (const Case& c : cases) {
    MenuRig rig;
    // Codes 5 and 6 are the only codes in the table, and they keep their values in adjacent bytes
    // 49 and 50.
    const int offset = c.code == 5 ? 49 : 50;
    rig.block.bytes[offset] = c.before;
    rig.Select(MenuGroup::Guard, c.code);
    rig.Spin(c.direction);
    EXPECT_EQ(rig.block.bytes[offset], c.after) << int{c.before};
    EXPECT_EQ(rig.Text(c.code), c.shown);
  }
}

// The period is a second count in 0..86400, with 0 shown as ОТКЛ. The size of a step follows the
// value before it. For example, 59 up adds 1, 3599 up adds 60 (giving 3659), 3600 down takes 300
// (giving 3300), and 60 down takes 60. Anything that would pass 86400 wraps to 0, and 0 down wraps
// to 86400. Values under an hour are shown as minutes and seconds; an hour or more is shown as
// hours and minutes.
TEST(RecorderEditorSteps, PeriodStepSizeFollowsTheValueBeforeTheStep) {
  struct Case {
    std::uint32_t before;
    StepDirection direction;
    std::uint32_t after;
    const char* shown;
  };
  const Case cases[] = {
      {0, kDown, 86400, "ПЕРИОД       24ч00"}, {59, kUp, 60, "ПЕРИОД       01м00"},
      {60, kDown, 0, "ПЕРИОД        ОТКЛ"},    {3600, kDown, 3300, "ПЕРИОД       55м00"},
      {3599, kUp, 3659, "ПЕРИОД       01ч00"}, {86400, kUp, 0, "ПЕРИОД        ОТКЛ"},
      {86399, kUp, 0, "ПЕРИОД        ОТКЛ"},   {1, kDown, 0, "ПЕРИОД        ОТКЛ"},
  };
  for (const Case& c : cases) {
    for (const int layout : {kLayout2Channel, kLayout4Channel}) {
      MenuRig rig(RecorderVariant::Gsm, layout);
      rig.block.SetTimerPeriod(layout, c.before);
      // The menu holds its own copy of the period, so it is loaded from the block before the step.
      // Both that copy and the block bytes are then checked.
      rig.menu.TakeTimerPeriodFromBlock();
      rig.Select(MenuGroup::Timer, 20);
      rig.Spin(c.direction);
      EXPECT_EQ(rig.menu.State().timer_period, c.after) << c.before;
      // Bits 0..15 at 43 + L, bits 16..23 at 59 + L.
      const auto& b = rig.block.bytes;
      // For example, 86400 is 0x015180: 0x80 at 43 + L, 0x51 at 44 + L and 0x01 at 59 + L.
      EXPECT_EQ(b[43 + layout] | b[44 + layout] << 8 | b[59 + layout] << 16,
                static_cast<int>(c.after));
      EXPECT_EQ(rig.Text(20), c.shown);
    }
  }
}

// Seconds step by one below 3:00 and by five above it. Crossing 3:00 is a one-second step in
// either direction: 2:59 up gives 3:00, and 3:00 down gives 2:59. The pair spans 0:00..9:59,
// wrapping 9:55 up to 0:00 and 0:00 down to 9:59.
TEST(RecorderEditorSteps, WaitStepPairs) {
  struct Case {
    int minutes, seconds;
    bool up;
    int after_minutes, after_seconds;
  };
  const Case cases[] = {
      {2, 59, true, 3, 0},  {3, 55, true, 4, 0}, {3, 0, false, 2, 59},
      {0, 0, false, 9, 59}, {9, 55, true, 0, 0}, {4, 0, false, 3, 55},
      {1, 10, true, 1, 11}, {3, 5, true, 3, 10}, {2, 0, false, 1, 59},
  };
  for (const Case& c : cases) {
    // WaitStep changes the two bytes in place, so they are passed as uint8_t variables and read
    // back afterwards.
    std::uint8_t m = static_cast<std::uint8_t>(c.minutes), s = static_cast<std::uint8_t>(c.seconds);
    WaitStep(m, s, c.up);
    EXPECT_EQ(m, c.after_minutes) << c.minutes << ":" << c.seconds << (c.up ? " up" : " down");
    EXPECT_EQ(s, c.after_seconds) << c.minutes << ":" << c.seconds << (c.up ? " up" : " down");
  }
}

// For input 5 on layout L, the seconds are at 40 + L and the minutes at 56 + L. The step from 2:59
// up carries across both bytes, giving 3:00.
TEST(RecorderEditorSteps, AlarmInputWaitStepsItsTwoBytesOnEitherLayout) {
  for (const int layout : {kLayout2Channel, kLayout4Channel}) {
    MenuRig rig(RecorderVariant::Gsm, layout);
    rig.menu.SetInput(5);
    rig.block.bytes[35 + layout + 5] = 59;  // seconds
    rig.block.bytes[51 + layout + 5] = 2;   // minutes
    rig.Select(MenuGroup::Alarm, 17);
    rig.Spin(kUp);
    EXPECT_EQ(rig.block.bytes[35 + layout + 5], 0);
    EXPECT_EQ(rig.block.bytes[51 + layout + 5], 3);
    EXPECT_EQ(rig.Text(17), "ОЖИДАНИЕ      3:00");
  }
}

// Each input's type byte is at 19 + input, and its range depends on the recorder and the input. On
// WQ-Auto, input 2 wraps after 5 and input 0 after 3, while input 3 spans the whole byte. On
// WQ-GSM, input 7 tops out at 4 and inputs 6 and 0 at 2. The GPS module on input 4 spans 10..13.
TEST(RecorderEditorSteps, InputTypeRangesPerRecorder) {
  struct Case {
    RecorderVariant variant;
    int input;
    std::uint8_t before;
    StepDirection direction;
    std::uint8_t after;
  };
  const Case cases[] = {
      {RecorderVariant::Auto, 2, 2, kUp, 4},  // input 2 has no type 3
      {RecorderVariant::Auto, 2, 4, kDown, 2},
      {RecorderVariant::Auto, 2, 5, kUp, 0},
      {RecorderVariant::Auto, 1, 2, kUp, 3},
      {RecorderVariant::Auto, 0, 3, kUp, 0},
      {RecorderVariant::Auto, 3, 255, kUp, 0},  // ИМП/МЕТР
      {RecorderVariant::Auto, 3, 0, kDown, 255},
      {RecorderVariant::Gsm, 7, 4, kUp, 0},
      {RecorderVariant::Gsm, 6, 2, kUp, 0},
      {RecorderVariant::Gsm, 0, 0, kDown, 2},
      {RecorderVariant::Gps, 4, 13, kUp, 10},  // the GPS module
      {RecorderVariant::Gps, 4, 10, kDown, 13},
      {RecorderVariant::Gps, 4, 0, kUp, 13},  // below the range: to the top
      {RecorderVariant::Gps, 3, 2, kUp, 0},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    rig.menu.SetInput(c.input);
    rig.block.bytes[19 + c.input] = c.before;
    // The row lives in the Speed group only for the variant's speed input. The ASSERT stops the
    // case if Select did not reach that group, so the spin cannot step another row's byte.
    const bool speed = c.input == SpeedInput(c.variant);
    rig.Select(speed ? MenuGroup::Speed : MenuGroup::Alarm, 15);
    ASSERT_EQ(rig.menu.ShownGroup(), speed ? MenuGroup::Speed : MenuGroup::Alarm);
    rig.Spin(c.direction);
    EXPECT_EQ(rig.block.bytes[19 + c.input], c.after)
        << static_cast<int>(c.variant) << " input " << c.input << " from " << int{c.before};
  }
}

TEST(RecorderEditorSteps, SpeedInputRecordRowStepsItsOwnByte) {
  // WQ-Auto steps the speed input's delay byte (27 + 3) in 1..12; WQ-GPS its
  // wait-seconds byte (35 + 4) in 1..25; АКТИВ. of WQ-GPS wraps 0..3 there.
  MenuRig autorig(RecorderVariant::Auto);
  autorig.menu.SetInput(3);
  // 12 is the top of 1..12, so up wraps to 1, and row 16 shows the delay it stepped.
  autorig.block.bytes[30] = 12;
  autorig.Select(MenuGroup::Speed, 16);
  autorig.Spin(kUp);
  EXPECT_EQ(autorig.block.bytes[30], 1);
  EXPECT_EQ(autorig.Text(16), "ЗАПИСЬ        1К/C") << "the row shows what it steps";

  MenuRig gps(RecorderVariant::Gps);
  gps.menu.SetInput(4);
  gps.block.bytes[39] = 25;
  gps.Select(MenuGroup::Speed, 16);
  gps.Spin(kUp);
  EXPECT_EQ(gps.block.bytes[39], 1);
  EXPECT_EQ(gps.Text(16), "ЗАПИСЬ        1К/C");
  // АКТИВ. (code 17) steps the same byte 39 as row 16, but over 0..3, so 3 up wraps to 0, shown as
  // ОТКЛ.
  gps.block.bytes[39] = 3;
  gps.Select(MenuGroup::Speed, 17);
  gps.Spin(kUp);
  EXPECT_EQ(gps.block.bytes[39], 0);
  EXPECT_EQ(gps.Text(17), "АКТИВ.        ОТКЛ");
}

TEST(RecorderEditorSteps, FourChannelWqAutoStepsTheBytesItsRowsShow) {
  // The input types from 19 + 14, ПОЯВЛЕНИЕ from 13 + 10 (after the four
  // ДЛИНА ... ЦВЕТ rows), ИМП/МЕТР at 19 + 14 + 3.
  struct Case {
    MenuGroup group;
    int code;
    int channel, input;
    int offset;
    std::uint8_t before, after;
    const char* shown;
  };
  // Each offset follows the rule above: 35 = 19 + 14 + 2 for input 2, 26 = 13 + 10 + 3 for channel
  // 3, and 36 = 19 + 14 + 3. ПОЯВЛЕНИЕ inverts 0 to 255, and ИМП/МЕТР 255 is shown as GPS.
  const Case cases[] = {
      {MenuGroup::Alarm, 15, 0, 2, 35, 2, 4, "ТИП          КАМ-1"},
      {MenuGroup::Video, 18, 3, 0, 26, 0, 255, "ПОЯВЛЕНИЕ        +"},
      {MenuGroup::Speed, 15, 0, 3, 36, 254, 255, "ИМП/МЕТР       GPS"},
  };
  for (const Case& c : cases) {
    MenuRig rig(RecorderVariant::Auto, kLayout4Channel);
    rig.menu.SetChannel(c.channel);
    rig.menu.SetInput(c.input);
    rig.block.bytes[c.offset] = c.before;
    rig.Select(c.group, c.code);
    rig.Spin(kUp);
    EXPECT_EQ(rig.block.bytes[c.offset], c.after) << "code " << c.code;
    EXPECT_EQ(rig.Text(c.code), c.shown);
  }
}

// Byte 8 holds the colour in its low nibble and the palette in its high nibble, and each row's
// step leaves the other nibble as it was. Colour 2 up wraps to 0, keeping palette 3. The palette
// then wraps 3 up to 0 and back down to 3, shown plus one as 4.
TEST(RecorderEditorSteps, ColourAndPaletteKeepTheOtherNibble) {
  MenuRig rig;
  rig.block.bytes[8] = 0x32;  // palette 3 (shown 4), SECAM
  rig.Select(MenuGroup::Recording, 11);
  rig.Spin(kUp);
  EXPECT_EQ(rig.block.bytes[8], 0x30);
  rig.Select(MenuGroup::Recording, 27);
  rig.Spin(kUp);
  EXPECT_EQ(rig.block.bytes[8], 0x00);
  rig.Spin(kDown);
  EXPECT_EQ(rig.block.bytes[8], 0x30);
  EXPECT_EQ(rig.Text(27), "ПАЛИТРА          4");
}

// Each row flips one bit of byte 48 whichever way it is spun, so XOR with the mask checks that
// only that bit changed. Code 26 picks its bit by channel: bit 1 for channel 0, bit 2 for channel
// 1.
TEST(RecorderEditorSteps, FlagBitsToggle) {
  struct Case {
    RecorderVariant variant;
    MenuGroup group;
    int code;
    int channel;
    std::uint8_t mask;  // of the flags byte 48
  };
  const Case cases[] = {
      {RecorderVariant::Gsm, MenuGroup::Guard, 3, 0, 0x01},
      {RecorderVariant::Auto, MenuGroup::Guard, 25, 0, 0x80},
      {RecorderVariant::Gsm, MenuGroup::Guard, 25, 0, 0x00},  // nothing on WQ-GSM
      {RecorderVariant::Gsm, MenuGroup::Recording, 26, 0, 0x02},
      {RecorderVariant::Gsm, MenuGroup::Recording, 26, 1, 0x04},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    const std::uint8_t before = rig.block.bytes[48];
    rig.menu.SetChannel(c.channel);
    rig.Select(c.group, c.code);
    rig.Spin(kDown);
    EXPECT_EQ(rig.block.bytes[48], before ^ c.mask) << c.code << " channel " << c.channel;
  }
}

// Channel 1's detector byte is 13 + 1. Every bit is inverted (0x0F becomes 0xF0), and channel 0's
// byte 13 is left at 0.
TEST(RecorderEditorSteps, VideoDetectorInvertsEveryBitOfItsChannel) {
  MenuRig rig(RecorderVariant::Auto);
  rig.menu.SetChannel(1);
  rig.block.bytes[14] = 0x0F;
  rig.Select(MenuGroup::Video, 18);
  rig.Spin(kUp);
  EXPECT_EQ(rig.block.bytes[14], 0xF0);
  EXPECT_EQ(rig.block.bytes[13], 0);
  EXPECT_EQ(rig.Text(18), "ПОЯВЛЕНИЕ        +");
}

// Up steps the action field in bits 2 and up, wrapping 2 ("@") to 0 ("-") and keeping bits 6-7.
// Down instead flips the trigger, bit 1 of byte 14, which is shown as the first "+".
TEST(RecorderEditorSteps, AlarmOutputUpStepsTheActionDownTogglesTheTrigger) {
  MenuRig rig;
  rig.block.alarm_output[0] = 0xC0 | (2 << 2);  // bits 6-7 are carried; ДТ.АЛАРМ action "@"
  rig.Select(MenuGroup::AlarmOutput, 51);
  ASSERT_EQ(rig.menu.ShownGroup(), MenuGroup::AlarmOutput);
  EXPECT_EQ(rig.Text(51), "ДТ.АЛАРМ       - @");
  rig.Spin(kUp);
  EXPECT_EQ(rig.block.alarm_output[0], 0xC0);
  EXPECT_EQ(rig.Text(51), "ДТ.АЛАРМ       - -");
  rig.Spin(kDown);
  EXPECT_EQ(rig.block.bytes[14], 0x02);
  EXPECT_EQ(rig.block.alarm_output[0], 0xC0) << "down leaves the action";
  EXPECT_EQ(rig.Text(51), "ДТ.АЛАРМ       + -");
  // A click on the selected row steps in the direction last set (down).
  rig.menu.Click(rig.IndexOf(51));
  // The click repeats the down step, so the trigger bit flips back and byte 14 returns to 0.
  EXPECT_EQ(rig.block.bytes[14], 0x00);
}

// The operator is a two-bit field whose top value 3 is shown as USER. Up from it wraps to 0 (MTS),
// and the step sets operator_changed.
TEST(RecorderEditorSteps, OperatorWrapsAndMarksTheOperatorChanged) {
  for (const int layout : {kLayout2Channel, kLayout4Channel}) {
    MenuRig rig(RecorderVariant::Gsm, layout);
    ASSERT_FALSE(rig.editor.operator_changed);
    rig.Select(MenuGroup::Mail, 67);
    EXPECT_EQ(rig.Text(67), "USER");
    rig.Spin(kUp);
    EXPECT_EQ(rig.block.OperatorField(layout), Operator::Mts);
    // Operator bits 3-4 (2-channel) or 5-6 (4-channel) of the flags byte.
    EXPECT_EQ(rig.block.bytes[48 + layout], 0) << layout;
    EXPECT_TRUE(rig.editor.operator_changed);
    EXPECT_EQ(rig.Text(67), "Оператор: MTS");
    rig.Spin(kDown);
    // Down from 0 wraps to 3, which sets both bits: 0x18 at bits 3-4 of the 2-channel layout, 0x60
    // at bits 5-6 of the 4-channel one.
    EXPECT_EQ(rig.block.bytes[48 + layout], layout == 0 ? 0x18 : 0x60);
  }
}

// Each row steps a single byte between its own bounds. For example, code 4 wraps after 180, code
// 10 spans 1..60, code 13 spans 0..180, code 24 wraps 0 down to 2 and code 84 spans 0..12.
TEST(RecorderEditorSteps, PlainWrapsOfTheOtherRows) {
  struct Case {
    RecorderVariant variant;
    MenuGroup group;
    int code;
    int offset;
    std::uint8_t before;
    StepDirection direction;
    std::uint8_t after;
  };
  const Case cases[] = {
      {RecorderVariant::Gsm, MenuGroup::Guard, 1, 45, 2, kUp, 0},  // 0..n, n = all
      {RecorderVariant::Gsm, MenuGroup::Guard, 4, 47, 180, kUp, 0},
      {RecorderVariant::Gsm, MenuGroup::Recording, 8, 2, 0, kDown, 98},
      {RecorderVariant::Gsm, MenuGroup::Recording, 10, 4, 60, kUp, 1},
      {RecorderVariant::Gsm, MenuGroup::Recording, 10, 4, 1, kDown, 60},
      {RecorderVariant::Gsm, MenuGroup::Motion, 12, 15, 9, kUp, 0},
      {RecorderVariant::Gsm, MenuGroup::Motion, 13, 17, 0, kDown, 180},
      {RecorderVariant::Gsm, MenuGroup::Alarm, 16, 27, 5, kUp, 0},
      {RecorderVariant::Gsm, MenuGroup::Timer, 24, 60, 0, kDown, 2},
      {RecorderVariant::Gsm, MenuGroup::AlarmOutput, 18, 13, 180, kUp, 0},
      {RecorderVariant::Auto, MenuGroup::DateTime, 84, 124, 12, kUp, 0},
      {RecorderVariant::Auto, MenuGroup::DateTime, 84, 124, 0, kDown, 12},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    rig.block.bytes[c.offset] = c.before;
    rig.Select(c.group, c.code);
    rig.Spin(c.direction);
    EXPECT_EQ(rig.block.bytes[c.offset], c.after) << "code " << c.code;
  }
}

// On the 4-channel layout the global rows sit 14 bytes later than on the 2-channel one (code 1 at
// 59 against 45). The per-channel rows take four bytes each, so channel 2 of code 8 is at 4 + 2.
// Code 24 wraps after 4 here, where the 2-channel WQ-GSM tops out at 2.
TEST(RecorderEditorSteps, FourChannelLayoutStepsItsOwnOffsets) {
  struct Case {
    MenuGroup group;
    int code;
    int offset;
    std::uint8_t before;
    std::uint8_t after;  // stepped up
  };
  // Channel 3 (index 2) and input 6 of a 4-channel WQ-GSM.
  const Case cases[] = {
      {MenuGroup::Recording, 7, 2, 5, 6},
      {MenuGroup::Recording, 8, 6, 5, 6},
      {MenuGroup::Recording, 10, 10, 5, 6},
      {MenuGroup::Recording, 9, 14, 5, 6},
      {MenuGroup::Recording, 11, 18, 0x31, 0x32},
      {MenuGroup::AlarmOutput, 18, 23, 5, 6},
      {MenuGroup::Motion, 12, 27, 5, 6},
      {MenuGroup::Motion, 13, 31, 5, 6},
      {MenuGroup::Alarm, 15, 39, 1, 2},
      {MenuGroup::Alarm, 16, 47, 1, 2},
      {MenuGroup::Guard, 1, 59, 3, 4},
      {MenuGroup::Guard, 4, 61, 5, 6},
      {MenuGroup::Guard, 5, 63, 8, 9},
      {MenuGroup::Guard, 6, 64, 8, 9},
      {MenuGroup::Timer, 24, 74, 4, 0},
  };
  for (const Case& c : cases) {
    MenuRig rig(RecorderVariant::Gsm, kLayout4Channel);
    rig.menu.SetChannel(2);
    rig.menu.SetInput(6);
    rig.block.bytes[c.offset] = c.before;
    rig.Select(c.group, c.code);
    rig.Spin(kUp);
    EXPECT_EQ(rig.block.bytes[c.offset], c.after) << "code " << c.code;
  }
}

}  // namespace
}  // namespace wq::test
