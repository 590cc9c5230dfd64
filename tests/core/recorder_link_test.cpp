// The recorder link: its trace lines, the send and receive areas, the waits,
// and the USB bridge on a machine that may have none.
#include <gtest/gtest.h>

#include <chrono>

#include "core/recorder/ftdi_link.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

// A device that answers every read with a fixed number of bytes of a pattern.
class PatternDevice : public LinkDevice {
 public:
  bool Open() override { return open_ok; }
  void Close() override {}
  int Read(std::uint8_t* to, int n) override {
    const int count = std::min(n, available);
    for (int i = 0; i < count; ++i) to[i] = static_cast<std::uint8_t>(fill + i);
    return count;
  }
  int Write(const std::uint8_t*, int n) override {
    written += n;
    return n;
  }
  void PurgeRx() override {}
  void PurgeTx() override {}
  void SetTimeouts(std::uint32_t, std::uint32_t) override {}

  bool open_ok = true;
  int available = 0;
  std::uint8_t fill = 0;
  int written = 0;
};

TEST(RecorderLink, TraceHasOneLinePerOperationInTheStatedForms) {
  PatternDevice device;
  VirtualClockHost host;
  LinesTrace trace;
  RecorderLink link(device, host);
  link.SetTrace(&trace);

  EXPECT_EQ(link.OpenLink(), 0);
  link.SendArea()[0] = 0xA5;
  link.SendArea()[1] = 0x0F;
  link.WriteLink(2);
  link.WriteLinkByte(0xBB);
  device.available = 3;
  device.fill = 0xFE;
  EXPECT_EQ(link.ReadLink(5), 3);
  device.available = 0;
  EXPECT_EQ(link.ReadLink(2), 0);
  link.ResyncLink();
  link.SetLinkTimeouts(500, 600);
  link.CloseLink();
  device.open_ok = false;
  EXPECT_NE(link.OpenLink(), 0);

  const std::vector<std::string> expected = {
      "open OK",  "write a50f",         "write bb", "read 5 3 feff00", "read 2 0",
      "wait 200", "timeouts 2048 2048", "purge tx", "purge rx",        "timeouts 500 600",
      "close",    "open FAIL"};
  EXPECT_EQ(trace.lines, expected);
}

TEST(RecorderLink, WriteLinkByteLeavesTheAssembledRequestIntact) {
  PatternDevice device;
  VirtualClockHost host;
  RecorderLink link(device, host);
  link.SendArea()[0] = 0x84;
  link.SendArea()[1] = 5;
  link.WriteLinkByte(0x04);
  EXPECT_EQ(link.SendArea()[0], 0x84);
  EXPECT_EQ(link.SendArea()[1], 5);
}

TEST(RecorderLink, AReplyOverwritesOnlyTheBytesItBrings) {
  PatternDevice device;
  VirtualClockHost host;
  RecorderLink link(device, host);
  device.available = 10;
  device.fill = 0x10;
  link.ReadLink(10);
  device.available = 4;
  device.fill = 0x80;
  EXPECT_EQ(link.ReadLink(10), 4);
  EXPECT_EQ(link.ReceiveArea()[3], 0x83);
  EXPECT_EQ(link.ReceiveArea()[4], 0x14);  // left by the first reply
  EXPECT_EQ(link.ReceiveArea()[9], 0x19);
}

TEST(RecorderLink, WaitPumpingPumpsUntilMoreThanTheTimeHasPassedAcrossTheWrap) {
  PatternDevice device;
  VirtualClockHost host;
  host.ticks = 0xFFFFFFF0u;  // the 32-bit tick counter wraps during the wait
  RecorderLink link(device, host);
  link.WaitPumping(100);
  // 7 ms a pump: the first count beyond 100 is 105, after 15 pumps.
  EXPECT_EQ(host.pumps, 15);
  EXPECT_EQ(static_cast<std::uint32_t>(host.ticks - 0xFFFFFFF0u), 105u);
}

TEST(FtdiLink, WithoutABridgeOpeningFailsAtOnceAndTheOtherOperationsAreHarmless) {
  FtdiLink bridge;
  const auto start = std::chrono::steady_clock::now();
  // This machine has no recorder bridge; should one be attached, the test
  // does not apply.
  if (bridge.Open()) GTEST_SKIP() << "an FTDI bridge is attached";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(bridge.Read(buffer, 4), 0);
  EXPECT_EQ(bridge.Write(buffer, 4), 0);
  bridge.PurgeRx();
  bridge.PurgeTx();
  bridge.SetTimeouts(10, 10);
  bridge.Close();
  EXPECT_FALSE(bridge.Open());
}

}  // namespace
}  // namespace wq::test
