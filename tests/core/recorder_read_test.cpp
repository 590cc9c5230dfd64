// The read from the recorder against the simulated recorder: identification,
// the base settings reply rule, the WQ-GSM parts, and each failure.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder_fixture.h"

namespace wq::test {
namespace {

// In these cases the model text alone chooses the product: WqGsm when it contains Time_G or Pict_G
// anywhere, matched case-sensitively, otherwise WqAuto. Layout and the flags follow the code, as
// 0x12 and 0xA1 show: both are WqGsm but their layouts differ.
TEST(RecorderRead, IdentifyDecidesLayoutGpsDupletAndProduct) {
  struct Case {
    std::uint8_t code;
    const char* text;
    Product product;
    int layout;
    bool gps, four_state;
  };
  const Case cases[] = {
      {0x12, "KTD Time_G 1.0", Product::WqGsm, 0, false, false},
      {0xA4, "KTD-WQ4", Product::WqAuto, 14, true, false},
      {0xA1, "Pict_G", Product::WqGsm, 14, false, false},
      {0x17, "xxPict_Gxx", Product::WqGsm, 0, false, true},
      {0xB8, "time_g", Product::WqAuto, 0, false, true},  // the match is case-sensitive
      {0x08, "", Product::WqAuto, 0, false, true},
      {0xA7, "ABCDEFGHTime_G", Product::WqGsm, 14, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RecorderRig rig;
    rig.recorder.SetModel(c.code, c.text);
    ASSERT_TRUE(rig.transfer.Identify());
    EXPECT_EQ(rig.transfer.Identity().model_code, c.code);
    EXPECT_EQ(rig.transfer.Identity().model_text.Str(), c.text);
    EXPECT_EQ(rig.description.product, c.product);
    EXPECT_EQ(rig.description.layout_offset, c.layout);
    EXPECT_EQ(rig.description.gps, c.gps);
    EXPECT_EQ(rig.description.four_state_duplet, c.four_state);
    // Each exchange opens and resyncs (wait, short time-outs, both purges) before the identify
    // command 0x04 is sent, and closes the link afterwards.
    const std::vector<std::string> expected = {"open OK",  "wait 200", "timeouts 2048 2048",
                                               "purge tx", "purge rx", "write 04"};
    EXPECT_EQ(std::vector<std::string>(rig.trace.lines.begin(), rig.trace.lines.begin() + 6),
              expected);
    EXPECT_EQ(rig.trace.lines.back(), "close");
  }
}

// In the 2-channel layout the base reply is 62 settings bytes followed by 192 working-zone cells,
// 254 in all, so zone cell 5 comes from reply byte 67.
TEST(RecorderRead, TwoChannelGsmFillsBaseZonesAlarmOutputAndTextRows) {
  RecorderRig rig;
  SettingsBlock& held = rig.recorder.Settings();
  for (int i = 0; i < 62; ++i) held.bytes[i] = static_cast<std::uint8_t>(100 + i);
  held.bytes[62] = 0x77;  // beyond the 2-channel base: not read
  held.alarm_output[0] = 0x26;
  std::memcpy(held.bytes.data() + 76, "+79001234567", 12);
  std::memcpy(held.bytes.data() + 76 + 109 + 64, "two@mail", 8);
  std::memcpy(held.bytes.data() + 743, "\"apn\",\"u\",\"p\"", 13);
  std::memcpy(held.bytes.data() + 697, "\"srv\",\"25\"", 10);
  std::memcpy(held.bytes.data() + 807, "10.0.0.1", 8);
  std::memcpy(held.bytes.data() + 825, "from@x", 6);
  rig.recorder.Zones(0).fill(0);
  rig.recorder.Zones(0)[5] = 1;
  // The flag is set beforehand so that the successful read can be seen to clear it.
  rig.editor.operator_changed = true;

  ASSERT_EQ(rig.transfer.Read(), ReadOutcome::Succeeded);
  EXPECT_TRUE(rig.ui.messages.empty());
  EXPECT_EQ(rig.block.bytes[0], 100);
  EXPECT_EQ(rig.block.bytes[61], 161);
  EXPECT_EQ(rig.block.bytes[62], 0);
  EXPECT_EQ(rig.block.working_zones[5], 1);
  EXPECT_EQ(rig.block.working_zones[4], 0);
  EXPECT_EQ(rig.block.alarm_output[0], 0x26);
  // No letter bit for phone 0 is set in the held settings, so the number reads back with 'R'.
  EXPECT_EQ(rig.rows.phones[0].Str(), "+79001234567     R");
  EXPECT_EQ(rig.rows.mails[1].Str(), "two@mail");
  EXPECT_EQ(rig.rows.access_point.Str(), "\"apn\",\"u\",\"p\"");
  EXPECT_EQ(rig.rows.server.Str(), "\"srv\",\"25\"");
  EXPECT_EQ(rig.rows.dns.Str(), "10.0.0.1");
  EXPECT_EQ(rig.rows.sender.Str(), "from@x");
  EXPECT_FALSE(rig.editor.operator_changed);
  // The block's text lines are not touched by a read: the rows hold them.
  EXPECT_EQ(rig.block.bytes[743], 0);

  // The reads in order with their lengths, and the second exchange's prelude.
  const std::vector<std::string> reads = rig.Lines("read ");
  ASSERT_EQ(reads.size(), 7u);
  const char* asked[] = {"read 2 2",     "read 20 20",   "read 254 254", "read 16 16",
                         "read 621 621", "read 128 128", "read 60 60"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(reads[i].rfind(asked[i], 0), 0u) << reads[i];
  // The second open starts the exchange for the WQ-GSM parts. Unlike the first, it waits 100,
  // purges rx before tx and waits 500 after sending 0xA0.
  const int second = rig.Find("open OK", 1);
  ASSERT_GT(second, 0);
  const std::vector<std::string> prelude = {"open OK",  "wait 100", "purge rx",
                                            "purge tx", "write a0", "wait 500"};
  EXPECT_EQ(std::vector<std::string>(rig.trace.lines.begin() + second,
                                     rig.trace.lines.begin() + second + 6),
            prelude);
  EXPECT_NE(rig.Find("timeouts 500 500"), -1);
}

// Four channels add 14 bytes to the base, 76 settings bytes plus the same 192 cells. The reply is
// therefore 268 bytes and layout_offset is 14.
TEST(RecorderRead, FourChannelRecorderAnswers268BytesAndFillsTheLongLayout) {
  RecorderRig rig;
  rig.recorder.SetModel(0xA2, "KTD Time_G 4");
  for (int i = 0; i < 76; ++i) rig.recorder.Settings().bytes[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_EQ(rig.transfer.Read(), ReadOutcome::Succeeded);
  // Index 2 is the base read, coming after the identify and model-text reads.
  EXPECT_EQ(rig.Lines("read ")[2].rfind("read 268 268 ", 0), 0u);
  EXPECT_EQ(rig.block.bytes[75], 76);
  EXPECT_EQ(rig.description.layout_offset, 14);
}

// The WqAuto extra area is 49 bytes at 76..124, so byte 125, set on the recorder, must not arrive.
// Neither the alarm-output command 0x70 nor the lines command 0xA4 is sent, so alarm_output keeps
// its 3s.
TEST(RecorderRead, WqAutoReadsItsFortyNineByteExtraAreaAndNoAlarmOutput) {
  RecorderRig rig;
  rig.recorder.SetModel(0x11, "KTD-WQ2 Auto");
  for (int i = 0; i < 49; ++i)
    rig.recorder.Settings().bytes[76 + i] = static_cast<std::uint8_t>(i + 1);
  rig.recorder.Settings().bytes[76 + 49] = 0x99;
  rig.block.alarm_output.fill(3);
  ASSERT_EQ(rig.transfer.Read(), ReadOutcome::Succeeded);
  EXPECT_EQ(rig.block.bytes[76], 1);
  EXPECT_EQ(rig.block.bytes[124], 49);
  EXPECT_EQ(rig.block.bytes[125], 0);
  EXPECT_EQ(rig.block.alarm_output[0], 3);
  EXPECT_EQ(rig.Find("write 70"), -1);
  EXPECT_EQ(rig.Find("write a4"), -1);
}

// A 225-byte reply is accepted, while the 200-byte case in the failure table is refused, so here
// the copy runs and no message appears.
TEST(RecorderRead, A225ByteBaseReplyIsAcceptedAndTheMissingBytesKeepTheReceiveArea) {
  RecorderRig rig;
  rig.recorder.SetFault({SimulatorFault::Kind::Short, 225});
  std::memset(rig.link.ReceiveArea(), 0xE0, 300);
  ASSERT_EQ(rig.transfer.ReadBase(), ReadOutcome::Succeeded);
  EXPECT_TRUE(rig.ui.messages.empty());
  EXPECT_EQ(rig.block.bytes[0], 49);  // factory settings of the simulated recorder
  // Cells 163..191 lie beyond byte 224 of the reply: earlier receive bytes.
  EXPECT_EQ(rig.block.working_zones[162], 1);
  EXPECT_EQ(rig.block.working_zones[163], 0);
}

// With no recorder only a single open is tried. A confirmed dialog sets product, layout and GPS; a
// closed one leaves WqGsm with layout 0. In either case four_state_duplet follows the product.
TEST(RecorderRead, NoRecorderShowsTheDeviceDialogAndGoesOffline) {
  struct Case {
    bool ok;
    Product product;
    std::uint8_t layout;
    bool gps;
    Product expect_product;
    int expect_layout;
  };
  const Case cases[] = {
      {true, Product::WqAuto, 14, true, Product::WqAuto, 14},
      {true, Product::WqGsm, 0, false, Product::WqGsm, 0},
      {false, Product::WqAuto, 14, true, Product::WqGsm,
       0},  // close box: product and layout as before
  };
  for (const auto& c : cases) {
    RecorderRig rig;
    rig.recorder.SetFault({SimulatorFault::Kind::Absent, 0});
    rig.ui.dialog_ok = c.ok;
    rig.ui.dialog_product = c.product;
    rig.ui.dialog_layout = c.layout;
    rig.ui.dialog_gps = c.gps;
    rig.block.bytes[0] = 42;
    EXPECT_EQ(rig.transfer.Read(), ReadOutcome::Offline);
    EXPECT_EQ(rig.ui.dialogs, 1);
    EXPECT_TRUE(rig.ui.messages.empty());
    EXPECT_TRUE(rig.description.offline);
    EXPECT_EQ(rig.description.product, c.expect_product);
    EXPECT_EQ(rig.description.layout_offset, c.expect_layout);
    EXPECT_EQ(rig.description.four_state_duplet, c.expect_product == Product::WqAuto);
    EXPECT_EQ(rig.block.bytes[0], 42);  // the caller applies the factory settings
    EXPECT_EQ(rig.trace.lines, std::vector<std::string>{"open FAIL"});
  }
}

TEST(RecorderRead, EachFailureEndsTheReadWithItsMessageAndKeepsWhatItStates) {
  // unplug:N: the N+1st link operation finds the device gone. Operations of a
  // 2-channel WQ-GSM read: 1 open, 2-5 resync, 6-7 identify, 8-9 model text,
  // 10 write 5a, 11 wait, 12 read base, 13 wait, 14 write 70, 15 read alarm,
  // 16 close, 17 open of the extra area.
  struct Case {
    const char* name;
    SimulatorFault fault;
    ReadOutcome outcome;
    RecorderMessage message;
    bool base_copied;
  };
  const Case cases[] = {
      {"base reply short",
       {SimulatorFault::Kind::Short, 200},
       ReadOutcome::Failed,
       RecorderMessage::LinkLost,
       false},
      {"base reply stalls",
       {SimulatorFault::Kind::Stall, 100},
       ReadOutcome::Failed,
       RecorderMessage::LinkLost,
       false},
      {"alarm output missing",
       {SimulatorFault::Kind::Unplug, 14},
       ReadOutcome::Failed,
       RecorderMessage::LinkLost,
       true},
      {"extra area cannot open",
       {SimulatorFault::Kind::Unplug, 16},
       ReadOutcome::Failed,
       RecorderMessage::NotConnected,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderRig rig;
    rig.recorder.SetFault(c.fault);
    rig.block.bytes[0] = 42;
    rig.block.working_zones.fill(0);
    rig.rows.sender.Assign("kept");
    EXPECT_EQ(rig.transfer.Read(), c.outcome);
    EXPECT_EQ(rig.ui.messages, std::vector<RecorderMessage>{c.message});
    // Base bytes reach the block only once the base read has passed: 49 is the simulated factory
    // value and 42 the marker set above.
    EXPECT_EQ(rig.block.bytes[0], c.base_copied ? 49 : 42);
    EXPECT_EQ(rig.block.working_zones[0], c.base_copied ? 1 : 0);
    EXPECT_EQ(rig.rows.sender.Str(), "kept");
    // None of these failures sets offline or reaches the 0xA0 request, because each one stops
    // within the first exchange or at the second open.
    EXPECT_FALSE(rig.description.offline);
    EXPECT_EQ(rig.Find("write a0"), -1);
  }
}

TEST(RecorderRead, AShortReplyOfTheExtraAreaEndsTheReadAndKeepsTheRows) {
  // What the receive area held before (here "left", where mail address 4 and
  // the access point would be) must never reach a row.
  using K = SimulatorFault::Kind;
  struct Case {
    const char* name;
    SimulatorFault fault;
  };
  // Each case fails inside the second exchange. Unplug 22 removes the device at the read that
  // follows 0xA0, and each Cut passes only its stated number of bytes of the reply to its command.
  const Case cases[] = {
      // Link operations 17-22 open the second exchange and send 0xA0.
      {"nothing of the 621 bytes", {K::Unplug, 22}},
      {"the 621 bytes stop half way", {K::Cut, 300, 0xA0}},
      {"the lines stop half way", {K::Cut, 100, 0xA4}},
      {"the sender's line does not come", {K::Cut, 0, 0xC4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderRig rig;
    rig.recorder.Settings().bytes[0] = 50;
    rig.recorder.SetFault(c.fault);
    std::memcpy(rig.link.ReceiveArea() + 109 + 64 * 3, "left\0", 5);
    std::memcpy(rig.link.ReceiveArea(), "left\0", 5);
    for (auto& mail : rig.rows.mails) mail.Assign("kept");
    rig.rows.sender.Assign("kept");
    rig.rows.access_point.Assign("kept");
    EXPECT_EQ(rig.transfer.Read(), ReadOutcome::Failed);
    EXPECT_EQ(rig.ui.messages, std::vector<RecorderMessage>{RecorderMessage::LinkLost});
    EXPECT_EQ(rig.block.bytes[0], 50);  // the base settings, read whole, stay read
    for (const auto& mail : rig.rows.mails) EXPECT_EQ(mail.Str(), "kept");
    EXPECT_EQ(rig.rows.sender.Str(), "kept");
    EXPECT_EQ(rig.rows.access_point.Str(), "kept");
    // Even when the read fails, the exchange ends by closing the link.
    EXPECT_EQ(rig.trace.lines.back(), "close");
  }
}

TEST(RecorderRead, ASenderLineThatEndsEarlyIsReadWithNothingOfEarlierReplies) {
  RecorderRig rig;
  rig.rows.sender.Assign("car17@fleet.example");
  rig.rows.access_point.Assign("internet.operator.example");
  // The rows are assembled into the recorder's held settings so that it serves them, then cleared
  // so that only the read can fill them again.
  AssembleGsmFields(rig.rows, rig.recorder.Settings());
  rig.rows = GsmTextRows{};
  rig.recorder.SetFault({SimulatorFault::Kind::Cut, 6, 0xC4});
  // A 6-byte sender reply still succeeds, unlike the empty one in the previous test. The row takes
  // only the bytes that came, the first 6 of the assembled address.
  ASSERT_EQ(rig.transfer.Read(), ReadOutcome::Succeeded);
  EXPECT_TRUE(rig.ui.messages.empty());
  // The reply before it (the lines) left the access point where the sender's
  // line lies in the receive area.
  EXPECT_EQ(rig.rows.sender.Str(), "car17@");
  EXPECT_EQ(rig.rows.access_point.Str(), "internet.operator.example");
}

}  // namespace
}  // namespace wq::test
