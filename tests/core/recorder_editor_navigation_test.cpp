// The settings menu's rows per recorder and the moves between them: clicks,
// double clicks, the exit row, Esc, the spin button and the wheel, the group
// substitutions, and the exchanges that opening, leaving and the channel rows
// start.

#include <gtest/gtest.h>

#include "recorder_editor_fixture.h"

namespace wq::test {
namespace {

using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The GSM menu has eight group rows ending with АЛАРМ ВЫХОД, ДАТА/ВРЕМЯ and СВЯЗЬ, Auto has seven
// with ДТ.ВИДЕО and no СВЯЗЬ, and GPS has six. Each row is 18 characters, the name padded before
// the '>' mark, and a fresh menu shows its buttons with no row selected.
TEST(RecorderEditorMenu, MainMenuRowsPerRecorder) {
  struct Case {
    RecorderVariant variant;
    Texts rows;
  };
  const Case cases[] = {
      {RecorderVariant::Gsm,
       {"ОХРАНА           >", "ЗАПИСЬ           >", "ДТ.ДВИЖЕНИЯ      >", "ДТ.АЛАРМ         >",
        "ДТ.ТАЙМЕР        >", "АЛАРМ ВЫХОД      >", "ДАТА/ВРЕМЯ       >", "СВЯЗЬ            >"}},
      {RecorderVariant::Auto,
       {"ОХРАНА           >", "ЗАПИСЬ           >", "ДТ.ДВИЖЕНИЯ      >", "ДТ.АЛАРМ         >",
        "ДТ.ТАЙМЕР        >", "ДТ.ВИДЕО         >", "ДАТА/ВРЕМЯ       >"}},
      {RecorderVariant::Gps,
       {"ОХРАНА           >", "ЗАПИСЬ           >", "ДТ.ДВИЖЕНИЯ      >", "ДТ.АЛАРМ         >",
        "ДТ.ТАЙМЕР        >", "ДАТА/ВРЕМЯ       >"}},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    EXPECT_EQ(rig.Texts(), c.rows) << static_cast<int>(c.variant);
    EXPECT_TRUE(rig.menu.ButtonsVisible());
    EXPECT_EQ(rig.menu.SelectedRow(), -1);
  }
}

// RowsOf lists a group's rows without opening it, and the exit row is coded -1 here. GSM's ОХРАНА
// has row 25, which GPS's lacks, and ДАТА/ВРЕМЯ gains row 84 on Auto and GPS. The GSM link group
// mixes label rows, text rows and the E-mail group row, 14 in all with ВЫХОД last.
TEST(RecorderEditorMenu, GroupRowsCloseUpAndMovePerRecorder) {
  auto codes = [](const std::vector<EditorRow>& rows) {
    std::vector<int> out;
    for (const auto& row : rows) out.push_back(row.kind == RowKind::Exit ? -1 : row.code);
    return out;
  };
  MenuRig gsm(RecorderVariant::Gsm), autorig(RecorderVariant::Auto), gps(RecorderVariant::Gps);
  EXPECT_EQ(codes(gsm.menu.RowsOf(MenuGroup::Guard)), (std::vector<int>{1, 2, 25, 3, 4, 5, 6, -1}));
  EXPECT_EQ(codes(gps.menu.RowsOf(MenuGroup::Guard)), (std::vector<int>{1, 2, 3, 4, 5, 6, -1}));
  EXPECT_EQ(codes(gsm.menu.RowsOf(MenuGroup::DateTime)), (std::vector<int>{19, -1}));
  EXPECT_EQ(codes(autorig.menu.RowsOf(MenuGroup::DateTime)), (std::vector<int>{19, 84, -1}));
  EXPECT_EQ(codes(gps.menu.RowsOf(MenuGroup::DateTime)), (std::vector<int>{19, 84, -1}));

  const auto link = gsm.menu.RowsOf(MenuGroup::Link);
  ASSERT_EQ(link.size(), 14u);
  EXPECT_EQ(link[8].kind, RowKind::Label);
  EXPECT_EQ(link[8].text, "Вкл. GSM");
  EXPECT_EQ(link[9].kind, RowKind::Text);
  EXPECT_EQ(link[9].code, 24);
  EXPECT_EQ(link[10].text, "Откл GSM");
  EXPECT_EQ(link[12].text, "E-mail           >");
  EXPECT_EQ(link[13].text, "ВЫХОД");
  Texts mail_labels;
  for (const auto& row : gsm.menu.RowsOf(MenuGroup::Mail))
    if (row.kind == RowKind::Label) mail_labels.push_back(row.text);
  EXPECT_EQ(mail_labels, (Texts{"APN :", "DNS :", "Serv:", "FROM:"}));
}

// The first click on a row selects it and the second acts on it: a group row opens, a value row
// steps. Opening a group hides the buttons and clears both the selection and the spin row. Leaving
// by the exit row selects the group's row back in the main menu.
TEST(RecorderEditorMenu, AClickSelectsASecondOpensAndTheExitRowLeaves) {
  MenuRig rig;
  EXPECT_EQ(rig.menu.Click(1), MenuAction::Selected);
  EXPECT_EQ(rig.menu.SelectedRow(), 1);
  EXPECT_EQ(rig.menu.Click(1), MenuAction::GroupOpened);
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::Recording);
  EXPECT_FALSE(rig.menu.ButtonsVisible());
  EXPECT_EQ(rig.menu.SelectedRow(), -1);
  EXPECT_EQ(rig.menu.SpinRow(), -1);

  EXPECT_EQ(rig.menu.Click(1), MenuAction::Selected);  // ЯРКОСТЬ
  EXPECT_EQ(rig.menu.SpinRow(), 1);
  EXPECT_EQ(rig.menu.State().item, 7);
  EXPECT_EQ(rig.menu.Click(1), MenuAction::Stepped);  // down, the direction at start
  // With the block all zero, one step down leaves 98 in byte 0.
  EXPECT_EQ(rig.block.bytes[0], 98);

  const int exit = static_cast<int>(rig.menu.Rows().size()) - 1;
  EXPECT_EQ(rig.menu.Click(exit), MenuAction::Selected);
  EXPECT_EQ(rig.menu.SpinRow(), -1);
  EXPECT_EQ(rig.menu.Click(exit), MenuAction::GroupLeft);
  EXPECT_TRUE(rig.menu.ButtonsVisible());
  EXPECT_EQ(rig.menu.SelectedRow(), 1) << "the ЗАПИСЬ row";
  // The recording group starts no exchange on opening or leaving.
  EXPECT_TRUE(rig.exchanges.calls.empty());
}

// A double click comes after its first press was already handled as a click. DoubleClick opens a
// selected group row or leaves by a selected exit row. Anything else returns None without
// stepping, selecting or starting an exchange.
TEST(RecorderEditorMenu, DoubleClickOpensAndLeavesButDoesNotActTwice) {
  MenuRig rig;
  rig.menu.Click(2);  // plain: selects
  EXPECT_EQ(rig.menu.DoubleClick(2), MenuAction::GroupOpened);
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::Motion);

  const int exit = static_cast<int>(rig.menu.Rows().size()) - 1;
  rig.menu.Click(exit);
  EXPECT_EQ(rig.menu.DoubleClick(exit), MenuAction::GroupLeft);
  // The first press of this double click opens the group already; the second
  // lands on the ЗАПИСЬ group's row 2 and must not step or select it.
  rig.menu.Click(1);
  EXPECT_EQ(rig.menu.Click(1), MenuAction::GroupOpened);
  EXPECT_EQ(rig.menu.DoubleClick(1), MenuAction::None);
  EXPECT_EQ(rig.menu.SelectedRow(), -1);
  // A value row does nothing more on a double click.
  rig.menu.Click(1);
  EXPECT_EQ(rig.menu.DoubleClick(1), MenuAction::None);
  EXPECT_EQ(rig.block.bytes[0], 0);

  // A double click on the selected exit row of ДТ.ТАЙМЕР (row 2) leaves on its
  // first press; its second must not open the main menu's row 2.
  rig.menu.Escape();
  rig.menu.OpenGroup(MenuGroup::Timer);
  rig.menu.Click(2);
  // Cleared so that any exchange started by leaving ДТ.ТАЙМЕР would show; none does.
  rig.exchanges.calls.clear();
  EXPECT_EQ(rig.menu.Click(2), MenuAction::GroupLeft);
  EXPECT_EQ(rig.menu.DoubleClick(2), MenuAction::None);
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::MainMenu);
  EXPECT_TRUE(rig.exchanges.calls.empty());
}

// The input chosen decides what main-menu rows 5 and 6 open. Row 6 opens АЛАРМ ВЫХОД on GSM and
// ДТ.ВИДЕО on Auto. Row 5 opens the speed group on Auto with input 3 and on GPS with input 4, and
// the alarm group otherwise. First rows show the input counted from 1, so input 3 reads 4, and Esc
// comes back with the clicked row selected.
TEST(RecorderEditorMenu, GroupsOpenWithTheirSubstitutionsAndReturnToTheirRow) {
  struct Case {
    RecorderVariant variant;
    int input;
    int main_code;  // the main-menu row clicked
    MenuGroup opened;
    const char* first_row;
  };
  const Case cases[] = {
      {RecorderVariant::Gsm, 0, 6, MenuGroup::AlarmOutput, "ДЛИТ.         0:00"},
      {RecorderVariant::Auto, 0, 6, MenuGroup::Video, "№ КАНАЛА         1"},
      {RecorderVariant::Auto, 3, 5, MenuGroup::Speed, "СПИДОМЕТР        4"},
      {RecorderVariant::Gps, 4, 5, MenuGroup::Speed, "СПИДОМЕТР        5"},
      {RecorderVariant::Gps, 3, 5, MenuGroup::Alarm, "№ КАНАЛА         4"},
      {RecorderVariant::Gsm, 3, 5, MenuGroup::Alarm, "№ КАНАЛА         4"},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    rig.menu.SetInput(c.input);
    // Redrawn after the input changes, before the main menu's rows are searched.
    rig.menu.Render();
    const int row = rig.IndexOf(c.main_code, RowKind::Group);
    rig.menu.Click(row);
    rig.menu.Click(row);
    EXPECT_EQ(rig.menu.ShownGroup(), c.opened);
    EXPECT_EQ(rig.menu.Rows()[0].text, c.first_row);
    rig.menu.Escape();
    EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::MainMenu);
    EXPECT_EQ(rig.menu.SelectedRow(), row);
  }
}

// E-mail (group code 11) opens over СВЯЗЬ, yet leaving it goes straight to the main menu. It
// selects the СВЯЗЬ row (code 10) rather than returning to the link group.
TEST(RecorderEditorMenu, EmailOpensOverLinkAndReturnsToTheLinkRow) {
  MenuRig rig;
  rig.menu.OpenGroup(MenuGroup::Link);
  const int email = rig.IndexOf(11, RowKind::Group);
  rig.menu.Click(email);
  EXPECT_EQ(rig.menu.Click(email), MenuAction::GroupOpened);
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::Mail);
  rig.menu.Leave();
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::MainMenu);
  EXPECT_EQ(rig.menu.SelectedRow(), rig.IndexOf(10, RowKind::Group));
}

// The wheel does nothing when no spin button is shown, and otherwise steps a value row like the
// spin button, recording the direction. On the motion channel row (code 22) it is ignored in both
// directions, changing no channel and starting no exchange. The spin button still moves that
// channel from 0 to 1.
TEST(RecorderEditorMenu, WheelStepsLikeTheSpinButtonExceptOnTheMotionChannel) {
  MenuRig rig;
  EXPECT_EQ(rig.menu.Wheel(StepDirection::Up), MenuAction::None);  // no spin button
  rig.Select(MenuGroup::Motion, 12);
  EXPECT_EQ(rig.menu.Wheel(StepDirection::Up), MenuAction::Stepped);
  EXPECT_EQ(rig.block.bytes[15], 1);
  EXPECT_EQ(rig.menu.State().direction, StepDirection::Up);

  rig.Select(MenuGroup::Motion, 22);
  rig.exchanges.calls.clear();
  EXPECT_EQ(rig.menu.Wheel(StepDirection::Up), MenuAction::None);
  EXPECT_EQ(rig.menu.Wheel(StepDirection::Down), MenuAction::None);
  EXPECT_EQ(rig.menu.Channel(), 0);
  EXPECT_TRUE(rig.exchanges.calls.empty());
  EXPECT_EQ(rig.menu.Spin(StepDirection::Up), MenuAction::Stepped);
  EXPECT_EQ(rig.menu.Channel(), 1);
}

// Spinning the input row (row 0) moves the input and shows the alarm or speed group to match,
// keeping row 0 selected with the spin button. GSM wraps over inputs 0 to 7, Auto wraps over 0 to
// 3 with 3 as its speed input, and on GPS input 4 is the speed input. Leave from either group
// selects the ДТ.АЛАРМ row.
TEST(RecorderEditorMenu, InputRowSwitchesBetweenAlarmAndSpeedGroups) {
  struct Case {
    RecorderVariant variant;
    int before;
    StepDirection direction;
    int after;
    MenuGroup shown;
    const char* row;
  };
  const Case cases[] = {
      {RecorderVariant::Gsm, 7, StepDirection::Up, 0, MenuGroup::Alarm, "№ КАНАЛА         1"},
      {RecorderVariant::Gsm, 0, StepDirection::Down, 7, MenuGroup::Alarm, "№ КАНАЛА         8"},
      {RecorderVariant::Auto, 2, StepDirection::Up, 3, MenuGroup::Speed, "СПИДОМЕТР        4"},
      {RecorderVariant::Auto, 3, StepDirection::Up, 0, MenuGroup::Alarm, "№ КАНАЛА         1"},
      {RecorderVariant::Auto, 0, StepDirection::Down, 3, MenuGroup::Speed, "СПИДОМЕТР        4"},
      {RecorderVariant::Gps, 3, StepDirection::Up, 4, MenuGroup::Speed, "СПИДОМЕТР        5"},
      {RecorderVariant::Gps, 4, StepDirection::Down, 3, MenuGroup::Alarm, "№ КАНАЛА         4"},
  };
  for (const Case& c : cases) {
    MenuRig rig(c.variant);
    rig.menu.SetInput(c.before);
    rig.menu.OpenGroup(MenuGroup::Alarm);
    rig.menu.Click(0);
    rig.menu.Spin(c.direction);
    EXPECT_EQ(rig.menu.Input(), c.after);
    EXPECT_EQ(rig.menu.ShownGroup(), c.shown);
    EXPECT_EQ(rig.menu.SelectedRow(), 0);
    EXPECT_EQ(rig.menu.SpinRow(), 0);
    EXPECT_EQ(rig.menu.Rows()[0].text, c.row);
    // Leaving returns to the ДТ.АЛАРМ row either way.
    rig.menu.Leave();
    EXPECT_EQ(rig.menu.SelectedRow(), rig.IndexOf(5, RowKind::Group));
  }
}

// Opening the motion group shows the zone items and reads the current channel's zones. Leave sends
// them back, while Esc leaves without sending.
TEST(RecorderEditorMenu, MotionGroupReadsZonesOnOpeningAndSendsThemOnLeaving) {
  MenuRig rig;
  EXPECT_FALSE(rig.menu.ZoneItemsVisible());
  rig.menu.OpenGroup(MenuGroup::Motion);
  EXPECT_TRUE(rig.menu.ZoneItemsVisible());
  EXPECT_EQ(rig.exchanges.calls, (Calls{"read 0"}));
  rig.menu.Leave();
  EXPECT_FALSE(rig.menu.ZoneItemsVisible());
  EXPECT_EQ(rig.exchanges.calls, (Calls{"read 0", "send 0"}));
  rig.menu.OpenGroup(MenuGroup::Motion);
  rig.menu.Escape();  // Esc sends nothing
  EXPECT_EQ(rig.exchanges.calls, (Calls{"read 0", "send 0", "read 0"}));
}

// Spinning a channel row on the motion group sends the current channel's zones, selects the new
// channel and reads its zones, in that order. On the recording group it only selects. Four
// channels wrap both ways, 0 down to 3 and 3 up to 0, and the row shows the channel counted from
// 1.
TEST(RecorderEditorMenu, ChannelRowsRunTheirExchanges) {
  struct Case {
    int layout;
    MenuGroup group;
    int code;
    int channel_before;
    StepDirection direction;
    Calls calls;
    int channel_after;
  };
  const Case cases[] = {
      // A 2-channel motion channel steps upward whatever the direction.
      {kLayout2Channel,
       MenuGroup::Motion,
       22,
       0,
       StepDirection::Down,
       {"send 0", "select 1", "read 1"},
       1},
      {kLayout2Channel,
       MenuGroup::Motion,
       22,
       1,
       StepDirection::Down,
       {"send 1", "select 0", "read 0"},
       0},
      {kLayout4Channel,
       MenuGroup::Motion,
       22,
       0,
       StepDirection::Down,
       {"send 0", "select 3", "read 3"},
       3},
      {kLayout4Channel,
       MenuGroup::Motion,
       22,
       3,
       StepDirection::Up,
       {"send 3", "select 0", "read 0"},
       0},
      {kLayout2Channel, MenuGroup::Recording, 0, 1, StepDirection::Up, {"select 0"}, 0},
      {kLayout4Channel, MenuGroup::Recording, 0, 0, StepDirection::Down, {"select 3"}, 3},
  };
  for (const Case& c : cases) {
    MenuRig rig(RecorderVariant::Gsm, c.layout);
    rig.menu.SetChannel(c.channel_before);
    rig.Select(c.group, c.code);
    rig.exchanges.calls.clear();
    rig.menu.Spin(c.direction);
    EXPECT_EQ(rig.exchanges.calls, c.calls) << c.layout << " code " << c.code;
    EXPECT_EQ(rig.menu.Channel(), c.channel_after);
    EXPECT_EQ(rig.Text(c.code), "№ КАНАЛА         " + std::to_string(c.channel_after + 1));
  }
}

// Function rows get no spin button: the first click selects and the second acts. The clock row
// starts one SetClock exchange and returns ClockSet, while the zone-shape row (code 14) returns
// OpenZoneEditor.
TEST(RecorderEditorMenu, FunctionRowsActOnTheSecondClick) {
  MenuRig rig;
  rig.menu.OpenGroup(MenuGroup::DateTime);
  EXPECT_EQ(rig.menu.Click(0), MenuAction::Selected);
  EXPECT_EQ(rig.menu.SpinRow(), -1) << "no spin button on a function row";
  EXPECT_TRUE(rig.exchanges.calls.empty());
  EXPECT_EQ(rig.menu.Click(0), MenuAction::ClockSet);
  EXPECT_EQ(rig.exchanges.calls, (Calls{"clock"}));

  rig.menu.Escape();
  rig.menu.OpenGroup(MenuGroup::Motion);
  const int form = rig.IndexOf(14, RowKind::Function);
  EXPECT_EQ(rig.Texts()[form], "ФОРМА ЗОН        >");
  rig.menu.Click(form);
  EXPECT_EQ(rig.menu.Click(form), MenuAction::OpenZoneEditor);
}

// Esc from a selected value row in ДТ.ТАЙМЕР returns to the main menu, drops the spin button,
// shows the buttons and selects the ДТ.ТАЙМЕР row (group code 8). On the main menu both Spin and
// Esc return None.
TEST(RecorderEditorMenu, EscapeReturnsToTheMainMenuFromAnywhere) {
  MenuRig rig;
  rig.Select(MenuGroup::Timer, 20);
  ASSERT_GE(rig.menu.SpinRow(), 0);
  EXPECT_EQ(rig.menu.Escape(), MenuAction::GroupLeft);
  EXPECT_EQ(rig.menu.ShownGroup(), MenuGroup::MainMenu);
  EXPECT_EQ(rig.menu.SpinRow(), -1);
  EXPECT_TRUE(rig.menu.ButtonsVisible());
  EXPECT_EQ(rig.menu.SelectedRow(), rig.IndexOf(8, RowKind::Group));
  EXPECT_EQ(rig.menu.Spin(StepDirection::Up), MenuAction::None);
  EXPECT_EQ(rig.menu.Escape(), MenuAction::None);
}

// A text row's first click selects it with neither spin button nor edit field, and the second
// click shows the field. Typed text is kept when another row is clicked. It is drawn in the
// 18-character row padded before its mark: 12 digits, 5 spaces and 'R'. CommitText stores the
// field and clears the selection.
TEST(RecorderEditorMenu, TextRowsGoToTheTextEditorAndCommitOnMovingOn) {
  MenuRig rig;
  rig.rows.phones[0] = PhoneRow("", 'R');
  rig.menu.OpenGroup(MenuGroup::Link);
  EXPECT_EQ(rig.menu.Click(0), MenuAction::TextRow);
  EXPECT_EQ(rig.menu.SelectedRow(), 0);
  EXPECT_EQ(rig.menu.SpinRow(), -1);
  EXPECT_FALSE(rig.menu.TextRows().FieldVisible());
  rig.menu.Click(0);
  EXPECT_TRUE(rig.menu.TextRows().FieldVisible());
  rig.menu.TextRows().SetFieldText("+79001234567");
  // Selecting the E-mail row keeps what was typed.
  rig.menu.Click(rig.IndexOf(11, RowKind::Group));
  EXPECT_EQ(rig.menu.Rows()[0].text, "+79001234567     R");
  EXPECT_FALSE(rig.menu.TextRows().HasSelection());
  // Labels are not rows to click.
  EXPECT_EQ(rig.menu.Click(8), MenuAction::None);

  rig.menu.Click(1);
  rig.menu.Click(1);
  rig.menu.TextRows().SetFieldText("123");
  rig.menu.CommitText();
  EXPECT_EQ(rig.menu.SelectedRow(), -1);
  // Three digits plus 14 spaces and 'R' keep the row at 18 characters.
  EXPECT_EQ(rig.menu.Rows()[1].text, "123              R");
}

// ReachableGroups lists, in menu order, the groups the current recorder and input can show. GSM
// adds АЛАРМ ВЫХОД, СВЯЗЬ and E-mail. Auto with input 3 has the speed group in place of the alarm
// group, plus ДТ.ВИДЕО. GPS, with its input left as built, lists only its six main-menu groups.
TEST(RecorderEditorMenu, ReachableGroupsFollowTheRecorderAndTheInput) {
  using G = MenuGroup;
  MenuRig gsm(RecorderVariant::Gsm), autorig(RecorderVariant::Auto), gps(RecorderVariant::Gps);
  EXPECT_EQ(gsm.menu.ReachableGroups(),
            (std::vector<G>{G::Guard, G::Recording, G::Motion, G::Alarm, G::Timer, G::AlarmOutput,
                            G::DateTime, G::Link, G::Mail}));
  autorig.menu.SetInput(3);
  EXPECT_EQ(autorig.menu.ReachableGroups(),
            (std::vector<G>{G::Guard, G::Recording, G::Motion, G::Speed, G::Timer, G::Video,
                            G::DateTime}));
  EXPECT_EQ(gps.menu.ReachableGroups(),
            (std::vector<G>{G::Guard, G::Recording, G::Motion, G::Alarm, G::Timer, G::DateTime}));
}

}  // namespace
}  // namespace wq::test
