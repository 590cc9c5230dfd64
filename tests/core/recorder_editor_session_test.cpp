// The settings editor against the simulated recorder: opening online and
// offline, stepping, writing and reading back, the channel, zone and clock
// rows while offline, and loading *.wqs files built byte by byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/recorder/editor/editor_session.h"
#include "core/recorder/editor/zone_grid.h"
#include "core/recorder/wqs_file.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

// Drives the editor session against the simulated recorder from RecorderRig. Open either reads the
// recorder into the block and menu, or, when the recorder is absent, asks the ui dialog for a
// product and layout and applies factory settings. Spin edits a value, Write sends the block and
// ReadAgain reloads it. The offline tests compare the recorder's operation count to show that
// channel, zone and clock rows send nothing. The file tests build *.wqs images byte by byte and
// load them through the session. kFixedTime feeds the clock callback, so the time sent to the
// recorder is known.
constexpr ClockTime kFixedTime{2031, 12, 31, 23, 59, 58};

// Members are constructed in declaration order, and each one takes references to those above it:
// menu needs exchanges, and session needs menu. Reordering them would hand over objects that are
// not yet built.
struct EditorRig : RecorderRig {
  TransferExchanges exchanges{transfer, [] { return kFixedTime; }};
  SettingsMenu menu{description, block, rows, editor, exchanges};
  EditorSession session{link, transfer, menu, description, ui};

  std::string Text(MenuGroup group, int code) const {
    for (const auto& row : menu.RowsOf(group))
      if (row.kind == RowKind::Value && row.code == code) return row.text;
    return "<no row>";
  }
  // Escape first so OpenGroup starts from the main menu whatever was open before. Exit rows are
  // skipped even if their code matches.
  void Select(MenuGroup group, int code) {
    menu.Escape();
    menu.OpenGroup(group);
    const auto rows = menu.Rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      if (rows[i].kind != RowKind::Exit && rows[i].code == code) menu.Click(i);
  }
};

std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/editor_session_" + name;
}

// Writes exactly size bytes, so a test can cut an image short.
void WriteFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

TEST(RecorderEditorSession, OpeningShowsTheRecordersSettingsAndWritingKeepsTheSteps) {
  EditorRig rig;
  rig.recorder.Settings().bytes[0] = 20;
  rig.recorder.Settings().SetTimerPeriod(0, 3600);
  // Set before Open, so the Channel() check shows that Open returns the menu to index 0.
  rig.editor.current_channel = 1;
  ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);
  EXPECT_EQ(rig.menu.Channel(), 0);
  // Brightness shows the stored byte plus one: 20 gives 21, and 3600 s shows as 01ч00.
  EXPECT_EQ(rig.Text(MenuGroup::Recording, 7), "ЯРКОСТЬ         21");
  EXPECT_EQ(rig.Text(MenuGroup::Timer, 20), "ПЕРИОД       01ч00");
  EXPECT_EQ(rig.menu.Rows().size(), 8u) << "a WQ-GSM main menu";

  rig.Select(MenuGroup::Recording, 7);
  rig.menu.Spin(StepDirection::Up);
  rig.Select(MenuGroup::Timer, 20);
  // One step down takes the period from 3600 to 3300, i.e. 300 s.
  rig.menu.Spin(StepDirection::Down);
  ASSERT_TRUE(rig.session.Write());
  EXPECT_EQ(rig.recorder.Settings().bytes[0], 21);
  EXPECT_EQ(rig.recorder.Settings().TimerPeriod(0), 3300u);

  // Clearing the local copy proves ReadAgain refills it from the recorder. Below an hour, 3300 s
  // shows as minutes and seconds: 55м00.
  rig.block.bytes[0] = 0;
  rig.block.SetTimerPeriod(0, 0);
  rig.ui.messages.clear();
  ASSERT_EQ(rig.session.ReadAgain(), ReadOutcome::Succeeded);
  EXPECT_EQ(rig.Text(MenuGroup::Recording, 7), "ЯРКОСТЬ         22");
  EXPECT_EQ(rig.Text(MenuGroup::Timer, 20), "ПЕРИОД       55м00");
  EXPECT_EQ(rig.ui.messages, std::vector<RecorderMessage>{RecorderMessage::ReadSucceeded});
}

TEST(RecorderEditorSession, AFailedReadAgainKeepsTheRowsAndSaysNoSuccess) {
  EditorRig rig;
  rig.recorder.Settings().bytes[0] = 20;
  ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);
  rig.recorder.Settings().bytes[0] = 30;
  // The recorder now holds 30, but the cut reply means the rows must still show 21 and the session
  // must stay online.
  rig.recorder.SetFault({SimulatorFault::Kind::Short, 100});  // the base reply falls short
  rig.ui.messages.clear();
  EXPECT_EQ(rig.session.ReadAgain(), ReadOutcome::Failed);
  EXPECT_EQ(rig.ui.messages, std::vector<RecorderMessage>{RecorderMessage::LinkLost});
  EXPECT_EQ(rig.Text(MenuGroup::Recording, 7), "ЯРКОСТЬ         21");
  EXPECT_FALSE(rig.description.offline);
}

TEST(RecorderEditorSession, OfflineOpeningAppliesTheFactorySettingsAndItsTimer) {
  EditorRig rig;
  rig.recorder.SetFault({SimulatorFault::Kind::Absent, 0});
  rig.ui.dialog_ok = true;
  rig.ui.dialog_product = Product::WqGsm;
  rig.ui.dialog_layout = kLayout4Channel;
  // A period left from an earlier file must not outlive the factory settings.
  rig.block.SetTimerPeriod(kLayout4Channel, 600);
  // Loads 600 into the menu, so the ОТКЛ below shows that the offline Open replaces it with the
  // factory period.
  rig.menu.TakeTimerPeriodFromBlock();

  EXPECT_EQ(rig.session.Open(), ReadOutcome::Offline);
  EXPECT_EQ(rig.ui.dialogs, 1);
  EXPECT_TRUE(rig.description.offline);
  EXPECT_EQ(rig.block.bytes[0], 49);
  EXPECT_EQ(rig.Text(MenuGroup::Timer, 20), "ПЕРИОД        ОТКЛ");
  EXPECT_EQ(rig.Text(MenuGroup::Guard, 5), "НАЧАЛО       12:00");

  rig.ui.messages.clear();
  EXPECT_EQ(rig.session.ReadAgain(), ReadOutcome::Offline);
  EXPECT_TRUE(rig.ui.messages.empty()) << "no \"Успешно.\" offline";
}

TEST(RecorderEditorSession, OfflineZonesSurviveOnlyForChannelsOneAndTwo) {
  EditorRig rig;
  rig.recorder.SetFault({SimulatorFault::Kind::Absent, 0});
  rig.ui.dialog_ok = true;
  rig.ui.dialog_product = Product::WqGsm;
  rig.ui.dialog_layout = kLayout4Channel;
  rig.session.Open();
  // Snapshot taken so the final check proves later zone, clock and channel steps send nothing.
  const int operations = rig.recorder.Operations();

  // Channel 1: clear its zones in the zone editor and keep them.
  rig.Select(MenuGroup::Motion, 22);
  // Zones are edited in working_zones: Load copies a channel's store in, and Keep copies it back,
  // returning false when the channel has no store.
  LoadZonesFromStore(rig.block, rig.menu.Channel());
  ClearZones(rig.block.working_zones);
  EXPECT_TRUE(KeepZonesInStore(rig.block, rig.menu.Channel()));
  rig.menu.Leave();

  // Channel 3: fill cell 0 only; there is no store to keep it in.
  rig.Select(MenuGroup::Motion, 22);
  rig.menu.Spin(StepDirection::Up);
  rig.menu.Spin(StepDirection::Up);
  ASSERT_EQ(rig.menu.Channel(), 2);
  LoadZonesFromStore(rig.block, 2);
  rig.block.working_zones[0] = 1;
  EXPECT_FALSE(KeepZonesInStore(rig.block, 2));
  rig.menu.Leave();

  // Back on channel 1 its cleared zones are there; channel 3 then shows what
  // the working map holds, not its own edit.
  rig.Select(MenuGroup::Motion, 22);
  // With four channels, Up from index 2 goes to 3 and wraps to 0.
  rig.menu.Spin(StepDirection::Up);
  rig.menu.Spin(StepDirection::Up);
  ASSERT_EQ(rig.menu.Channel(), 0);
  LoadZonesFromStore(rig.block, 0);
  EXPECT_EQ(rig.block.working_zones, ZoneMap{});
  rig.menu.Spin(StepDirection::Down);
  rig.menu.Spin(StepDirection::Down);
  // Down twice from 0 wraps to 3, then 2. Channel 3 has no store, so the working map keeps channel
  // 1's cleared cells, and cell 0 is 0 rather than the 1 written earlier.
  LoadZonesFromStore(rig.block, 2);
  EXPECT_EQ(rig.block.working_zones[0], 0);
  ZoneMap ones;
  ones.fill(1);
  EXPECT_EQ(rig.block.zone_stores[1], ones) << "channel 2 keeps the factory zones";

  // The clock and the recording channel change nothing on any recorder either.
  rig.Select(MenuGroup::DateTime, 19);
  rig.menu.Click(0);
  rig.Select(MenuGroup::Recording, 0);
  rig.menu.Spin(StepDirection::Up);
  EXPECT_EQ(rig.recorder.Operations(), operations);
  EXPECT_TRUE(rig.ui.clock_shown.empty());
  EXPECT_TRUE(rig.ui.messages.empty());
}

TEST(RecorderEditorSession, OnlineRowsReachTheRecorder) {
  EditorRig rig;
  ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);
  rig.recorder.Zones(1)[5] = 0;
  rig.Select(MenuGroup::Motion, 22);
  rig.block.working_zones[7] = 0;
  // The step sends the working map to the recorder, then loads the new channel's zones.
  rig.menu.Spin(StepDirection::Up);  // channel 1's zones go out, channel 2's come in
  EXPECT_EQ(rig.recorder.Zones(0)[7], 0);
  EXPECT_EQ(rig.recorder.CurrentChannel(), 1);
  EXPECT_EQ(rig.block.working_zones[5], 0);
  EXPECT_EQ(rig.block.working_zones[7], 1);

  rig.Select(MenuGroup::DateTime, 19);
  EXPECT_EQ(rig.menu.Click(0), MenuAction::ClockSet);
  // The year goes out as two digits: 2031 becomes 31.
  const std::array<std::uint8_t, 6> expected{31, 12, 31, 23, 59, 58};
  EXPECT_EQ(rig.recorder.Clock(), expected);
  ASSERT_EQ(rig.ui.clock_shown.size(), 1u);
}

// A *.wqs file laid out byte by byte: product, layout, base bytes 0..75, the
// two zone stores, bytes 76..884, the alarm-output block.
std::vector<std::uint8_t> WqsImage(std::uint8_t product, std::uint8_t layout,
                                   std::uint32_t period) {
  // Base byte i sits at file[2 + i]. The period is split low to high across base offsets 43, 44
  // and 59, each moved by the layout byte: 86400 = 0x015180 gives 0x80, 0x51, 0x01.
  std::vector<std::uint8_t> file(1287, 0);
  file[0] = product;
  file[1] = layout;
  file[2 + 43 + layout] = static_cast<std::uint8_t>(period);
  file[2 + 44 + layout] = static_cast<std::uint8_t>(period >> 8);
  file[2 + 59 + layout] = static_cast<std::uint8_t>(period >> 16);
  file[2 + 1] = 41;  // ЯРКОСТЬ of channel 2
  return file;
}

TEST(RecorderEditorSession, ALoadedFilesTimerIsShownAndSteppedFromItsValue) {
  struct Case {
    std::uint8_t layout;
    std::uint32_t period;
    const char* shown;
    std::uint32_t stepped_up;
  };
  // 5400 s is 1 h 30 min and steps up to 5700; 86400 shows 24ч00 and wraps to 0; 59 shows 00м59
  // and steps to 60.
  const Case cases[] = {
      {0, 5400, "ПЕРИОД       01ч30", 5700},
      {14, 86400, "ПЕРИОД       24ч00", 0},
      {0, 59, "ПЕРИОД       00м59", 60},
  };
  for (const Case& c : cases) {
    EditorRig rig;
    ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);  // a 2-channel WQ-GSM
    // Set after Open and before Load, to show that Load leaves the recorder's GPS flag in place.
    rig.description.gps = true;
    const auto image = WqsImage(1, c.layout, c.period);
    const std::string path = TempPath("timer.wqs");
    WriteFile(path, image.data(), image.size());
    rig.session.Load(path);
    std::remove(path.c_str());

    EXPECT_EQ(rig.description.product, Product::WqAuto);
    EXPECT_TRUE(rig.description.gps) << "GPS is the recorder's, not the file's";
    EXPECT_EQ(rig.menu.Rows().size(), 6u) << "a WQ-GPS main menu";
    EXPECT_EQ(rig.Text(MenuGroup::Timer, 20), c.shown);
    rig.Select(MenuGroup::Timer, 20);
    rig.menu.Spin(StepDirection::Up);
    // TimerPeriod takes the layout so it reads the same moved offsets the image wrote.
    EXPECT_EQ(rig.block.TimerPeriod(c.layout), c.stepped_up);
  }
}

TEST(RecorderEditorSession, AShortFileFailsAndTheRowsStay) {
  EditorRig rig;
  ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);
  const std::string before = rig.Text(MenuGroup::Recording, 7);
  const auto image = WqsImage(0, 0, 600);
  const std::string path = TempPath("short.wqs");
  // 100 bytes passes the 78 bytes of header and base but stops inside the zone store. The rows and
  // the ОТКЛ timer must be unchanged, not take the image's 600.
  WriteFile(path, image.data(), 100);  // ends inside the first zone store
  EXPECT_THROW(rig.session.Load(path), WqsFileError);
  std::remove(path.c_str());
  EXPECT_EQ(rig.Text(MenuGroup::Recording, 7), before);
  EXPECT_EQ(rig.Text(MenuGroup::Timer, 20), "ПЕРИОД        ОТКЛ");
}

TEST(RecorderEditorSession, SavedAndLoadedFileShowsTheSameRows) {
  EditorRig rig;
  ASSERT_EQ(rig.session.Open(), ReadOutcome::Succeeded);
  rig.Select(MenuGroup::Guard, 5);
  rig.menu.Spin(StepDirection::Up);
  rig.Select(MenuGroup::Mail, 67);
  // Guard start and operator are stepped so the saved file differs from what a fresh rig shows.
  rig.menu.Spin(StepDirection::Up);
  std::vector<std::vector<EditorRow>> shown;
  for (const MenuGroup group : rig.menu.ReachableGroups()) shown.push_back(rig.menu.RowsOf(group));

  // ".wqs" is appended even though the name ends in ".WQS", and the full name is returned.
  const std::string name = rig.session.Save(TempPath("saved.WQS"));
  EXPECT_EQ(name, TempPath("saved.WQS") + ".wqs");
  // The second rig is never opened, so Load alone must rebuild every row text.
  EditorRig other;
  other.session.Load(name);
  std::remove(name.c_str());
  std::vector<std::vector<EditorRow>> loaded;
  for (const MenuGroup group : other.menu.ReachableGroups())
    loaded.push_back(other.menu.RowsOf(group));
  ASSERT_EQ(loaded.size(), shown.size());
  for (std::size_t g = 0; g < shown.size(); ++g) {
    ASSERT_EQ(loaded[g].size(), shown[g].size());
    for (std::size_t r = 0; r < shown[g].size(); ++r)
      EXPECT_EQ(loaded[g][r].text, shown[g][r].text) << "group " << g << " row " << r;
  }
}

}  // namespace
}  // namespace wq::test
