// The write to the recorder and the short exchanges (factory settings, zones,
// channel, clock, buttons, file save and load) against the simulated recorder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/recorder/wqs_file.h"
#include "recorder_fixture.h"
#include "temp_files.h"

namespace wq::test {
namespace {

using M = RecorderMessage;

// A 2-channel WQ-GSM editor state with recognisable rows.
void FillGsmRows(RecorderRig& rig) {
  // Starts from the WQ-GSM factory table at layout 0, so every base byte not set below has a known
  // value.
  ApplyFactoryTable(rig.block, Product::WqGsm, 0);
  for (int k = 0; k < 8; ++k)
    rig.rows.phones[k] = PhoneRow("+7900000000" + std::to_string(k), k == 2 ? 'S' : 'R');
  rig.rows.letter_flags = 0x04;
  rig.rows.codes[0].Assign("ON");
  rig.rows.codes[1].Assign("OFF");
  rig.rows.mails[0].Assign(std::string(58, 'm') + "@b.com");  // 64 characters
  rig.rows.mails[1].Assign("second@mail");
  rig.rows.access_point.Assign(std::string(63, 'a') + "Z");  // 64 characters
  rig.rows.server.Assign("\"smtp.example.com\",\"25\"");
  rig.rows.dns.Assign("192.0.2.53");
  rig.rows.sender.Assign("from@example.com");
  rig.block.alarm_output[0] = 0x19;
}

TEST(RecorderWrite, GsmWriteSendsEveryPartInOrderWithItsWaits) {
  RecorderRig rig;
  FillGsmRows(rig);
  ASSERT_TRUE(rig.transfer.Write());
  // GSM setup completion is reported before the general one, and the UI is disabled for the
  // transfer and then enabled again.
  EXPECT_EQ(rig.ui.messages, (std::vector<M>{M::GsmSetupDone, M::SettingsWritten}));
  EXPECT_EQ(rig.ui.enabled_calls, (std::vector<bool>{false, true}));

  // Command bytes with their lengths, in order.
  std::vector<std::string> heads;
  // After the 6-character "write " prefix, characters 6-7 are the command byte in hex and each
  // further byte takes two characters. For example, "81:49" is command 0x81 with 49 bytes
  // including the command byte.
  for (const auto& w : rig.Lines("write "))
    heads.push_back(w.substr(6, 2) + ":" + std::to_string((w.size() - 6) / 2));
  const std::vector<std::string> expected = {"81:49", "82:49", "83:14", "71:17", "84:62", "84:62",
                                             "84:62", "84:62", "84:62", "84:62", "84:62", "84:62",
                                             "73:47", "74:19", "a3:64", "c3:61", "a5:63"};
  EXPECT_EQ(heads, expected);
  // There is one wait after opening, one after each of the 0x81, 0x82, 0x83 and 0x71 writes, and
  // one after each of the eight 0x84 mail writes.
  EXPECT_EQ(rig.Lines("wait 100").size(), 1u + 4 + 8);
  EXPECT_EQ(rig.Lines("wait 500").size(), 3u);
  // There are eight reads, one after each 0x84 mail write.
  EXPECT_EQ(rig.Lines("read 1 1").size(), 8u);
  EXPECT_EQ(rig.Lines("open").size(), 1u);

  // What reached the recorder.
  const auto& held = rig.recorder.Settings().bytes;
  // Phone 2's number sits 2 x 12 = 24 bytes into the block bytes that start at 76.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data()) + 76 + 24, 12), "+79000000002");
  // The letter flags 0x04 arrive unchanged at 76 + 108, one byte before the first mail slot at 76
  // + 109.
  EXPECT_EQ(held[76 + 108], 0x04);
  // A 64-character mail address: 60 characters go out, the slot keeps the rest
  // of what it held.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data()) + 76 + 109, 60),
            std::string(58, 'm') + "@b");
  EXPECT_EQ(held[76 + 109 + 60], 0);
  // The access point line loses its 64th character on the way.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data()) + 743, 63),
            std::string(63, 'a'));
  // The byte after the 63 sent characters, 743 + 63 = 806, is still zero in the simulated
  // recorder.
  EXPECT_EQ(held[806], 0);
  EXPECT_EQ(rig.recorder.Settings().alarm_output[0], 0x19);
  EXPECT_EQ(held[48], 102);
  // The block keeps the whole address for the file.
  EXPECT_EQ(rig.block.bytes[76 + 109 + 63], 'm');
}

TEST(RecorderWrite, AChangedOperatorGoesOutAsUser) {
  for (bool changed : {false, true}) {
    RecorderRig rig;
    FillGsmRows(rig);
    rig.block.SetOperatorField(0, Operator::BeeLine);
    // Only this flag differs between the two runs, so bits 3-4 of base byte 48 show it alone: 1
    // when unchanged, 3 when changed.
    rig.editor.operator_changed = changed;
    ASSERT_TRUE(rig.transfer.Write());
    const std::string base = rig.Lines("write a5").at(0);
    // Byte 48 of the base is characters 8 + 2 * 49 of "write a5...".
    const int flags = std::stoi(base.substr(8 + 2 * 48, 2), nullptr, 16);
    EXPECT_EQ((flags >> 3) & 3, changed ? 3 : 1);
  }
}

TEST(RecorderWrite, FourChannelBaseGoesOutInTwoPartsASecondApartWithByte61Twice) {
  RecorderRig rig;
  rig.recorder.SetModel(0xA3, "KTD-WQ4 Auto");
  rig.description.product = Product::WqAuto;
  rig.description.layout_offset = 14;
  // The distinct values 0x80..0xCB let the trace show which base bytes went out in which part.
  for (int i = 0; i < 76; ++i) rig.block.bytes[i] = static_cast<std::uint8_t>(0x80 + i);
  ASSERT_TRUE(rig.transfer.Write());
  // No GsmSetupDone is reported because the product is WQ-Auto.
  EXPECT_EQ(rig.ui.messages, std::vector<M>{M::SettingsWritten});
  // The first part is command a5 followed by base bytes 0..61.
  const int first = rig.Find("write a5" + Hex(rig.block.bytes.data(), 62));
  ASSERT_NE(first, -1);
  EXPECT_EQ(rig.trace.lines[first + 1], "wait 1000");
  // The second part restarts at byte 61 and carries the 14 bytes 61..74, so byte 61 is sent in
  // both parts and byte 75 in neither.
  EXPECT_EQ(rig.trace.lines[first + 2], "write aa" + Hex(rig.block.bytes.data() + 61, 14));
  EXPECT_EQ(rig.trace.lines[first + 3], "close");
  EXPECT_EQ(rig.recorder.Settings().bytes[74], 0x80 + 74);
  EXPECT_NE(rig.recorder.Settings().bytes[75], 0x80 + 75);  // byte 75 never goes out
  EXPECT_EQ(rig.Lines("write a1").size(), 1u);
}

TEST(RecorderWrite, FailuresEndTheWriteWithTheirMessageAndNoCompletion) {
  // Link operations of a 2-channel WQ-GSM write: 1 open, 2 wait, then pairs
  // of write and wait for 0x81..0x71 (3-10), then per mail address write,
  // wait, read (11-34), then the lines.
  struct Case {
    const char* name;
    SimulatorFault fault;
    std::vector<M> messages;
  };
  // NoMailAck counts mail writes, while Unplug counts link operations. Operation 4 falls in the
  // 0x81..0x71 pairs (3-10), and 36 comes after the 34 operations that end the mails.
  const Case cases[] = {
      {"no recorder", {SimulatorFault::Kind::Absent, 0}, {M::NotConnected}},
      {"mail 3 unacknowledged", {SimulatorFault::Kind::NoMailAck, 3}, {M::NotConnected}},
      {"mail 8 unacknowledged", {SimulatorFault::Kind::NoMailAck, 8}, {M::NotConnected}},
      {"unplugged during the phones", {SimulatorFault::Kind::Unplug, 4}, {M::LinkLost}},
      {"unplugged during the lines", {SimulatorFault::Kind::Unplug, 36}, {M::LinkLost}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderRig rig;
    FillGsmRows(rig);
    // This marker in the recorder's base stays 7 because every fault here strikes before the a5
    // base write.
    rig.recorder.Settings().bytes[0] = 7;
    rig.recorder.SetFault(c.fault);
    EXPECT_FALSE(rig.transfer.Write());
    EXPECT_EQ(rig.ui.messages, c.messages);
    EXPECT_EQ(rig.Lines("write a5").size(), 0u);
    EXPECT_EQ(rig.recorder.Settings().bytes[0], 7);
    // Once the link has opened, each failure still re-enables the UI and closes the link. An
    // absent recorder stops at the failed open with nothing else traced.
    if (c.fault.kind != SimulatorFault::Kind::Absent) {
      EXPECT_EQ(rig.ui.enabled_calls.back(), true);
      EXPECT_EQ(rig.trace.lines.back(), "close");
    } else {
      EXPECT_EQ(rig.trace.lines, std::vector<std::string>{"open FAIL"});
    }
  }
}

TEST(RecorderWrite, AutoWriteUnpluggedBeforeTheBaseReportsTheLostLink) {
  RecorderRig rig;
  rig.recorder.SetModel(0x11, "Auto");
  rig.description.product = Product::WqAuto;
  rig.recorder.SetFault(
      {SimulatorFault::Kind::Unplug, 3});  // open, write a1, wait; the base is lost
  EXPECT_FALSE(rig.transfer.Write());
  EXPECT_EQ(rig.ui.messages, std::vector<M>{M::LinkLost});
}

TEST(RecorderExchanges, ZonesTravelAsBitsAndComeBackAsCells) {
  RecorderRig rig;
  rig.block.working_zones.fill(0);
  rig.block.working_zones[0] = rig.block.working_zones[100] = rig.block.working_zones[191] = 1;
  ASSERT_TRUE(rig.transfer.SelectChannel(1));
  ASSERT_TRUE(rig.transfer.SendZones());
  EXPECT_EQ(rig.recorder.CurrentChannel(), 1);
  EXPECT_EQ(rig.recorder.Zones(1), rig.block.working_zones);
  EXPECT_EQ(rig.recorder.Zones(0)[1], 1);  // channel 1 untouched
  // Bits are packed most significant first: cell 0 is the top bit of byte 0, cell 100 is byte 12
  // bit 4 from the top (0x08), and cell 191 is the lowest bit of byte 23.
  std::uint8_t bits[24] = {};
  bits[0] = 0x80;
  bits[12] = 0x08;
  bits[23] = 0x01;
  EXPECT_NE(rig.Find("write a6" + Hex(bits, 24)), -1);
  // SelectChannel(1) goes out as command 0x80 with the single byte 01.
  EXPECT_NE(rig.Find("write 8001"), -1);

  // The ones can only turn back into the recorder's pattern if ReadZones really replaces the map.
  rig.block.working_zones.fill(1);
  ASSERT_TRUE(rig.transfer.ReadZones());
  EXPECT_EQ(rig.recorder.Zones(1), rig.block.working_zones);
  // The 0x5b request has a "wait 200" on each side of it.
  const int read = rig.Find("write 5b");
  EXPECT_EQ(rig.trace.lines[read - 1], "wait 200");
  EXPECT_EQ(rig.trace.lines[read + 1], "wait 200");
}

TEST(RecorderExchanges, AShortZoneReplyLeavesTheMapAndReportsTheLostLink) {
  RecorderRig rig;
  // The simulated reply stops short of the 192 cells. The read fails as a lost link and leaves the
  // zeroed map whole.
  rig.recorder.SetFault({SimulatorFault::Kind::Short, 191});
  rig.block.working_zones.fill(0);
  EXPECT_FALSE(rig.transfer.ReadZones());
  EXPECT_EQ(rig.ui.messages, std::vector<M>{M::LinkLost});
  for (auto cell : rig.block.working_zones) ASSERT_EQ(cell, 0);
}

TEST(RecorderExchanges, OfflineZonesGoToTheStoreOfChannelOneOrTwoOnly) {
  RecorderRig rig;
  rig.description.offline = true;
  rig.block.working_zones.fill(0);
  rig.block.working_zones[3] = 1;
  // Offline, channels 2 and 3 still succeed, but only the two stores exist, and both end up equal
  // to the working map without any link traffic.
  for (int channel : {0, 1, 2, 3}) {
    ASSERT_TRUE(rig.transfer.SelectChannel(channel));
    ASSERT_TRUE(rig.transfer.SendZones());
    ASSERT_TRUE(rig.transfer.ReadZones());
  }
  EXPECT_EQ(rig.block.zone_stores[0], rig.block.working_zones);
  EXPECT_EQ(rig.block.zone_stores[1], rig.block.working_zones);
  EXPECT_TRUE(rig.trace.lines.empty());  // nothing reaches a recorder
}

TEST(RecorderExchanges, FactorySettingsReplaceTheBaseAndSendAllZonesOn) {
  RecorderRig rig;
  rig.description.layout_offset = 14;
  rig.recorder.SetModel(0xA5, "Time_G");
  rig.block.bytes.fill(0x33);
  ASSERT_TRUE(rig.transfer.ApplyFactorySettings());
  // The factory table replaces the base bytes up to 75 (62 becomes 30, 75 becomes 0), while byte
  // 76 onward keeps the 0x33 fill.
  EXPECT_EQ(rig.block.bytes[62], 30);
  EXPECT_EQ(rig.block.bytes[75], 0);
  EXPECT_EQ(rig.block.bytes[76], 0x33);
  // 48 'f' characters are 24 bytes of 0xFF, which turns all 192 zone cells on.
  EXPECT_NE(rig.Find("write a6" + std::string(48, 'f')), -1);
}

TEST(RecorderExchanges, TheClockCommandCarriesPlainNumbers) {
  std::uint8_t request[7];
  ClockRequest({2031, 12, 31, 23, 59, 58}, request);
  // The request is 0x88 followed by year minus 2000, month, day, hour, minute and second as plain
  // binary, so 2031 gives 0x1f and 23 gives 0x17.
  EXPECT_EQ(Hex(request, 7), "881f0c1f173b3a");
  ClockRequest({2300, 1, 2, 3, 4, 5}, request);
  EXPECT_EQ(request[3], 300 % 256);

  RecorderRig rig;
  ASSERT_TRUE(rig.transfer.SetClock({2031, 12, 31, 23, 59, 58}));
  // The recorder keeps the year as its offset 31.
  const std::array<std::uint8_t, 6> expected = {31, 12, 31, 23, 59, 58};
  EXPECT_EQ(rig.recorder.Clock(), expected);
  EXPECT_EQ(rig.ui.clock_shown.size(), 1u);
  // No reply is read after the clock write: it goes straight to close.
  const std::vector<std::string> lines = {"open OK",  "wait 200", "timeouts 2048 2048",
                                          "purge tx", "purge rx", "write 881f0c1f173b3a",
                                          "close"};
  EXPECT_EQ(rig.trace.lines, lines);
}

TEST(RecorderExchanges, ShortExchangesWithoutARecorderSayNotConnected) {
  RecorderRig rig;
  rig.recorder.SetFault({SimulatorFault::Kind::Absent, 0});
  EXPECT_FALSE(rig.transfer.SendZones());
  EXPECT_FALSE(rig.transfer.ReadZones());
  EXPECT_FALSE(rig.transfer.SelectChannel(1));
  EXPECT_FALSE(rig.transfer.SetClock({}));
  // SendZones, ReadZones, SelectChannel and SetClock each report NotConnected once.
  EXPECT_EQ(rig.ui.messages, std::vector<M>(4, M::NotConnected));
  EXPECT_FALSE(rig.transfer.LockButtons(true));
  EXPECT_EQ(rig.ui.messages.size(), 4u);  // the button commands give up silently
}

TEST(RecorderExchanges, ButtonsLockAndUnlock) {
  RecorderRig rig;
  ASSERT_TRUE(rig.transfer.LockButtons(true));
  EXPECT_TRUE(rig.recorder.ButtonsLocked());
  ASSERT_TRUE(rig.transfer.LockButtons(false));
  EXPECT_FALSE(rig.recorder.ButtonsLocked());
  // true sends d0 and false sends d1, each as a bare command byte.
  EXPECT_EQ(rig.Lines("write "), (std::vector<std::string>{"write d0", "write d1"}));
}

TEST(RecorderFiles, ASaveAfterAReadHoldsTheZoneStoresNotTheWorkingMap) {
  RecorderRig rig;
  rig.block.zone_stores[0].fill(0);
  rig.block.zone_stores[0][7] = 1;
  // The simulated read fills the working map with ones, as checked next, while store 1 keeps its
  // single cell 7.
  ASSERT_EQ(rig.transfer.Read(), ReadOutcome::Succeeded);
  for (auto cell : rig.block.working_zones) ASSERT_EQ(cell, 1);
  const std::string path = wqtest::TempFile("after_read.wqs");
  rig.transfer.SaveFile(path);
  const std::string file = wqtest::ReadWhole(path);
  ASSERT_EQ(file.size(), 1287u);
  // File offset 78 is store 1, so cells 6 and 7 show the store's 0 and 1 rather than the all-ones
  // working map.
  EXPECT_EQ(file[78 + 6], 0);
  EXPECT_EQ(file[78 + 7], 1);
  std::remove(path.c_str());
}

TEST(RecorderFiles, LoadTakesProductAndLayoutButKeepsGpsAndSpreadsTheRows) {
  RecorderRig rig;
  SettingsBlock auto_block;
  ApplyFactoryTable(auto_block, Product::WqAuto, 0);
  // Base offset 743 is the source of the access point row, as the load below shows.
  std::memcpy(auto_block.bytes.data() + 743, "\"apn\"", 5);
  RecorderDescription auto_description;
  auto_description.product = Product::WqAuto;
  const std::string path = wqtest::TempFile("auto.wqs");
  SaveWqsFile(path, auto_description, auto_block);

  // The file cannot carry these two values, so LoadFile must leave them as set here.
  rig.description.gps = true;
  rig.description.four_state_duplet = false;
  rig.transfer.LoadFile(path);
  EXPECT_EQ(rig.description.product, Product::WqAuto);
  EXPECT_TRUE(rig.description.gps);
  EXPECT_FALSE(rig.description.four_state_duplet);
  // 127 comes from the WQ-Auto factory table saved in the file, not from the rig's own block.
  EXPECT_EQ(rig.block.bytes[48], 127);
  EXPECT_EQ(rig.rows.access_point.Str(), "\"apn\"");
  std::remove(path.c_str());
}

TEST(RecorderFiles, SaveThenLoadKeepsTheGsmRows) {
  RecorderRig rig;
  FillGsmRows(rig);
  const std::string path = wqtest::TempFile("rows.wqs");
  rig.transfer.SaveFile(path);
  RecorderRig other;
  other.transfer.LoadFile(path);
  // Numbers and letters both survive the save and load.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(other.rows.phones[k], rig.rows.phones[k]) << k;
  EXPECT_EQ(other.rows.codes, rig.rows.codes);
  EXPECT_EQ(other.rows.mails[1], rig.rows.mails[1]);
  // Mail addresses spread back with 63 characters at most.
  EXPECT_EQ(other.rows.mails[0].Str(), rig.rows.mails[0].Str().substr(0, 63));
  EXPECT_EQ(other.rows.access_point, rig.rows.access_point);
  EXPECT_EQ(other.rows.sender, rig.rows.sender);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace wq::test
