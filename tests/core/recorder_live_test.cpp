// The live view against the simulated recorder: the stream's start and end,
// the status byte choosing the picture length, pictures dropped for a short
// read or a bad header with the loop going on, the commands written on the
// open link while the view runs, and a recorder that goes away mid-stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/recorder/command_set.h"
#include "core/recorder/ftdi_link.h"
#include "core/recorder/live_view.h"
#include "core/recording/decoder.h"
#include "md5.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

const std::string kData = WQ_TEST_DATA_DIR;

// The first frame records of the conformance recordings, as the manifest lists
// them: frame counters 1000.. and the digest of the first one decoded by a
// fresh decoder, with and without chroma.
constexpr const char* kColourFirstMd5 = "ff68699db0ae1579d6000cadabcb8920";
constexpr const char* kMonoFirstMd5 = "598fff5496021ecae1dbd7789dafe388";

/// A host whose tick counter moves only when something waits: 7 ms per pump,
/// and the read time-out whenever a read comes short (BridgeLike). It notes
/// the longest stretch between two pumps, i.e. how long the window would
/// have been frozen.
class PumpClockHost : public LinkHost {
 public:
  void ProcessPendingMessages() override {
    longest_freeze = std::max(longest_freeze, ticks - last_pump);
    ticks += 7;
    last_pump = ticks;
    ++pumps;
    if (on_pump) on_pump();
  }
  std::uint32_t TickCount() override { return ticks; }

  std::uint32_t ticks = 0, last_pump = 0, longest_freeze = 0;
  int pumps = 0;
  std::function<void()> on_pump;
};

/// Stands between the link and the simulated recorder as a real bridge
/// would: a freshly opened bridge reads with its default time-out, and a read
/// that comes short waits that time-out out on the host's clock. It can also
/// rewrite every status byte, cut the picture of one request short, or spoil
/// the header of one picture.
class BridgeLike : public LinkDevice {
 public:
  BridgeLike(SimulatedRecorder& recorder, PumpClockHost& host)
      : m_recorder(recorder), m_host(host) {}

  std::optional<std::uint8_t> status;  ///< every status byte becomes this
  int cut_request = 0;                 ///< this request's picture comes short...
  int cut_to = 0;                      ///< ...with this many bytes
  int spoil_request = 0;               ///< this request's header CRC is spoilt

  bool Open() override {
    m_read_ms = kFtdiDefaultTimeoutMs;
    return m_recorder.Open();
  }
  void Close() override { m_recorder.Close(); }
  int Write(const std::uint8_t* from, int n) override {
    if (n >= 1 && from[0] == cmd::kReadPicture) {
      ++m_request;
      m_next = Next::Status;
    }
    return m_recorder.Write(from, n);
  }
  int Read(std::uint8_t* to, int n) override {
    const Next reading = m_next;
    m_next = reading == Next::Status ? Next::Picture : Next::Other;
    int asked = n;
    if (reading == Next::Picture && m_request == cut_request) asked = std::min(n, cut_to);
    const int got = m_recorder.Read(to, asked);
    if (reading == Next::Status && got == 1 && status) to[0] = *status;
    // HeaderCrc is the sector word of sector 4.
    if (reading == Next::Picture && m_request == spoil_request && got > 2048) to[2048] ^= 0xFF;
    if (got < n) m_host.ticks += m_read_ms;
    return got;
  }
  void PurgeRx() override { m_recorder.PurgeRx(); }
  void PurgeTx() override { m_recorder.PurgeTx(); }
  void SetTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) override {
    m_read_ms = read_ms;
    m_recorder.SetTimeouts(read_ms, write_ms);
  }
  void Waited(std::uint32_t ms) override { m_recorder.Waited(ms); }

 private:
  enum class Next { Other, Status, Picture };
  SimulatedRecorder& m_recorder;
  PumpClockHost& m_host;
  std::uint32_t m_read_ms = kFtdiDefaultTimeoutMs;
  int m_request = 0;
  Next m_next = Next::Other;
};

struct Received {
  std::uint32_t counter;
  bool drawn;
};

/// Notes everything the view hands to the program.
class NotingLiveHost : public LiveViewHost {
 public:
  void RunningChanged(bool running) override { running_changes.push_back(running); }
  void ShowMessage(RecorderMessage message) override { messages.push_back(message); }
  void DrawPicture(const std::uint8_t* picture, const FrameHeader& header) override {
    drawn.push_back(header);
    if (drawn.size() == 1) first_md5 = wqtest::Md5Hex(picture, kPictureBytes);
  }
  void PictureReceived(const FrameHeader& header, bool was_drawn) override {
    received.push_back({header.FrameCounter(), was_drawn});
    received_headers.push_back(header);
    if (on_received) on_received(static_cast<int>(received.size()));
  }

  std::vector<bool> running_changes;
  std::vector<RecorderMessage> messages;
  std::vector<FrameHeader> drawn;
  std::string first_md5;
  std::vector<Received> received;
  std::vector<FrameHeader> received_headers;
  std::function<void(int)> on_received;
};

/// The simulated recorder behind a bridge-like device, the link with its
/// trace, and a live view over them.
struct LiveRig {
  explicit LiveRig(const std::string& recording = "unpacked-colour.wq") {
    if (!recording.empty()) recorder.SetRecording(kData + "/" + recording);
    link.SetTrace(&trace);
  }
  /// Stops the view once the picture of its `n`th request has been received.
  void StopAfter(int n) {
    view_host.on_received = [this, n](int) {
      if (view.Requests() >= n) view.RequestStop();
    };
  }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(trace.lines.begin(), trace.lines.end(), line));
  }
  /// The trace lines without the bytes read.
  std::vector<std::string> Shape() const {
    std::vector<std::string> out;
    for (const auto& l : trace.lines) {
      if (l.rfind("read ", 0) == 0) {
        const auto second_space = l.find(' ', l.find(' ', 5) + 1);
        out.push_back(l.substr(0, second_space));
      } else {
        out.push_back(l);
      }
    }
    return out;
  }

  SimulatedRecorder recorder;
  PumpClockHost host;
  BridgeLike device{recorder, host};
  LinesTrace trace;
  RecorderLink link{device, host};
  NotingLiveHost view_host;
  LiveView view{link, view_host};
};

using Lines = std::vector<std::string>;

TEST(LiveView, StartsTheStreamAsksPicturesUntilStopAndEndsTheStream) {
  LiveRig rig;
  rig.StopAfter(2);
  EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);
  EXPECT_EQ(rig.Shape(),
            (Lines{"open OK", "wait 200", "timeouts 2048 2048", "purge tx", "purge rx", "write 10",
                   "close", "open OK", "timeouts 2048 2048",  // the stream keeps short time-outs
                   "write 41", "read 1 1", "read 130560 130560", "write 41", "read 1 1",
                   "read 130560 130560", "write 20", "close"}));
  EXPECT_FALSE(rig.recorder.Streaming());
  EXPECT_EQ(rig.view_host.running_changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(rig.view.Running());
  EXPECT_TRUE(rig.view_host.messages.empty());
  EXPECT_EQ(rig.view.Requests(), 2);
  EXPECT_EQ(rig.view.Dropped(), 0);

  // Each picture is drawn with its header, speed hidden; the listener gets
  // the header exactly as it came.
  ASSERT_EQ(rig.view_host.drawn.size(), 2u);
  EXPECT_EQ(rig.view_host.drawn[0].FrameCounter(), 1000u);
  EXPECT_EQ(rig.view_host.drawn[1].FrameCounter(), 1001u);
  EXPECT_EQ(rig.view_host.drawn[1].ChannelIndex(), 1);
  for (const FrameHeader& h : rig.view_host.drawn) EXPECT_FALSE(h.SpeedPresent());
  ASSERT_EQ(rig.view_host.received_headers.size(), 2u);
  EXPECT_TRUE(rig.view_host.received_headers[0].SpeedPresent());
  EXPECT_TRUE(rig.view_host.received_headers[0].IsValid());
  EXPECT_EQ(rig.view_host.first_md5, kColourFirstMd5);
}

TEST(LiveView, StartingAgainSendsTheStreamStartAnewAndOnlyOneViewRuns) {
  LiveRig rig;
  std::optional<LiveViewEnd> nested;
  rig.view_host.on_received = [&](int k) {
    // A start request while the view runs is ignored.
    if (k == 1) nested = rig.view.Run();
    if (k == 1) rig.view.RequestStop();
  };
  EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);
  EXPECT_EQ(nested, LiveViewEnd::AlreadyRunning);
  EXPECT_EQ(rig.Count("write 10"), 1);
  EXPECT_EQ(rig.Count("write 20"), 1);

  rig.StopAfter(1);
  EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);
  EXPECT_EQ(rig.Count("write 10"), 2);
  EXPECT_EQ(rig.Count("write 20"), 2);
  EXPECT_EQ(rig.trace.lines.back(), "close");
  EXPECT_EQ(rig.view_host.running_changes, (std::vector<bool>{true, false, true, false}));
}

TEST(LiveView, StopPressedWhileMessagesRunAsksNoFurtherPicture) {
  LiveRig rig;
  rig.host.on_pump = [&] {
    if (rig.view.Requests() == 1) rig.view.RequestStop();
  };
  EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);
  EXPECT_EQ(rig.Count("write 41"), 1);
  EXPECT_EQ(rig.Shape().back(), "close");
  EXPECT_EQ(rig.trace.lines[rig.trace.lines.size() - 2], "write 20");
}

TEST(LiveView, StatusByteBitsZeroAndOneChooseThePictureLength) {
  struct Case {
    const char* recording;
    std::uint8_t status;
    const char* read;  // the picture read the status byte asks for
    const char* md5;   // the first picture, decoded with chroma or without
  } cases[] = {
      {"unpacked-mono.wq", 0x00, "read 87040 87040", kMonoFirstMd5},
      {"unpacked-mono.wq", 0xFC, "read 87040 87040", kMonoFirstMd5},  // bits 2-7 say nothing
      {"unpacked-colour.wq", 0x01, "read 130560 130560", kColourFirstMd5},
      {"unpacked-colour.wq", 0x02, "read 130560 130560", kColourFirstMd5},
      {"unpacked-colour.wq", 0x03, "read 130560 130560", kColourFirstMd5},
      {"unpacked-colour.wq", 0x81, "read 130560 130560", kColourFirstMd5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recording) + " status " + std::to_string(c.status));
    LiveRig rig(c.recording);
    rig.device.status = c.status;
    rig.StopAfter(2);
    rig.view.Run();
    const Lines shape = rig.Shape();
    EXPECT_EQ(std::count(shape.begin(), shape.end(), c.read), 2);
    EXPECT_EQ(rig.view.Dropped(), 0);
    EXPECT_EQ(rig.view_host.first_md5, c.md5);
  }
}

TEST(LiveView, DroppedPictureIsNotDrawnFeedsTheListenerAndTheLoopGoesOn) {
  struct Case {
    const char* name;
    int cut_to;              // the second picture comes short (0: whole)
    bool spoil;              // the second picture's header CRC is spoilt
    std::uint32_t counter;   // the frame counter the listener is handed
  } cases[] = {
      // 60000 bytes hold the whole header: it checks, but the rest of the
      // picture would be the first one's.
      {"short picture with a good header", 60000, false, 1001},
      // The CRC and the frame counter are still the first picture's.
      {"short picture, header cut too", 1000, false, 1000},
      {"whole picture with a bad header", 0, true, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveRig rig;
    if (c.cut_to) {
      rig.device.cut_request = 2;
      rig.device.cut_to = c.cut_to;
    }
    if (c.spoil) rig.device.spoil_request = 2;
    rig.StopAfter(4);
    EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);

    const auto& received = rig.view_host.received;
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ((std::vector<bool>{received[0].drawn, received[1].drawn, received[2].drawn,
                                 received[3].drawn}),
              (std::vector<bool>{true, false, true, true}));
    // The listener gets the dropped picture's header as it stands.
    EXPECT_EQ(received[1].counter, c.counter);
    ASSERT_EQ(rig.view_host.drawn.size(), 3u);
    EXPECT_EQ(rig.view_host.drawn[1].FrameCounter(), 1002u);
    EXPECT_EQ(rig.view.Dropped(), 1);

    // Behind the dropped picture: the resync after a short read, then two
    // bytes taken and dropped, then the next request.
    const Lines shape = rig.Shape();
    const auto second = std::find(std::find(shape.begin(), shape.end(), "write 41") + 1,
                                  shape.end(), "write 41");
    ASSERT_NE(second, shape.end());
    Lines expected{"write 41", "read 1 1"};
    if (c.cut_to) {
      expected.push_back("read 130560 " + std::to_string(c.cut_to));
      for (const char* l : {"wait 200", "timeouts 2048 2048", "purge tx", "purge rx"})
        expected.push_back(l);
    } else {
      expected.push_back("read 130560 130560");
    }
    expected.push_back("read 2 0");
    expected.push_back("write 41");
    EXPECT_EQ(Lines(second, second + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(shape.back(), "close");
  }
}

TEST(LiveView, CommandsGoOutOnTheOpenLinkOnlyWhileTheViewRuns) {
  struct Case {
    const char* name;
    std::function<bool(LiveView&)> command;
    const char* line;
    std::function<bool(const SimulatedRecorder&)> took_effect;
  } cases[] = {
      {"Канал 3", [](LiveView& v) { return v.SendChannel(2); }, "write 8002",
       [](const SimulatedRecorder& r) { return r.CurrentChannel() == 2; }},
      {"Блокировать", [](LiveView& v) { return v.LockButtonsOnLiveLink(true); }, "write d0",
       [](const SimulatedRecorder& r) { return r.ButtonsLocked(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveRig rig;
    EXPECT_FALSE(c.command(rig.view));
    EXPECT_TRUE(rig.trace.lines.empty());

    bool sent = false;
    rig.host.on_pump = [&] {
      if (rig.view.Requests() == 1 && !sent) sent = c.command(rig.view);
    };
    rig.StopAfter(2);
    rig.view.Run();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(c.took_effect(rig.recorder));
    // Between the first picture and the second request, with the link open
    // all along.
    const Lines shape = rig.Shape();
    const auto at = std::find(shape.begin(), shape.end(), c.line);
    ASSERT_NE(at, shape.end());
    EXPECT_EQ(*(at - 1), "read 130560 130560");
    EXPECT_EQ(*(at + 1), "write 41");
    EXPECT_EQ(rig.Count("open OK"), 2);
    EXPECT_EQ(rig.view.Dropped(), 0);

    const std::size_t lines = rig.trace.lines.size();
    EXPECT_FALSE(c.command(rig.view));
    EXPECT_EQ(rig.trace.lines.size(), lines);
  }
}

TEST(LiveView, NoRecorderShowsNotConnectedAndEndsWithoutStreaming) {
  struct Case {
    const char* name;
    SimulatorFault fault;
    Lines trace;
  } cases[] = {
      {"nothing opens", {SimulatorFault::Kind::Absent, 0}, {"open FAIL"}},
      // Seven operations: open, the resync's four parts, 0x10, close.
      {"gone after the stream start",
       {SimulatorFault::Kind::Unplug, 7},
       {"open OK", "wait 200", "timeouts 2048 2048", "purge tx", "purge rx", "write 10", "close",
        "open FAIL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveRig rig;
    rig.recorder.SetFault(c.fault);
    EXPECT_EQ(rig.view.Run(), LiveViewEnd::NotConnected);
    EXPECT_EQ(rig.view_host.messages, (std::vector<RecorderMessage>{RecorderMessage::NotConnected}));
    EXPECT_EQ(rig.view_host.running_changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rig.view.Running());
    EXPECT_EQ(rig.trace.lines, c.trace);
  }
}

TEST(LiveView, RecorderGoneMidStreamNeverFreezesLongerThanTwoReadTimeOutsAndStopEndsIt) {
  LiveRig rig;
  // Open, the resync, 0x10, close, open, time-outs: 9 operations; then three
  // per picture. The bridge goes after the second picture.
  rig.recorder.SetFault({SimulatorFault::Kind::Unplug, 9 + 2 * 3});
  rig.StopAfter(6);
  EXPECT_EQ(rig.view.Run(), LiveViewEnd::Stopped);

  const auto& received = rig.view_host.received;
  ASSERT_EQ(received.size(), 6u);
  EXPECT_TRUE(received[0].drawn && received[1].drawn);
  for (std::size_t k = 2; k < received.size(); ++k) EXPECT_FALSE(received[k].drawn) << k;
  EXPECT_EQ(rig.view_host.drawn.size(), 2u);
  // Every request after the bridge went waited out its reads...
  EXPECT_GT(rig.host.ticks, 4u * 3u * kResyncTimeoutMs);
  // ...but messages ran at least once per two read time-outs.
  EXPECT_LE(rig.host.longest_freeze, 2 * kResyncTimeoutMs);
  EXPECT_EQ(rig.trace.lines[rig.trace.lines.size() - 2], "write 20");
  EXPECT_EQ(rig.trace.lines.back(), "close");
}

}  // namespace
}  // namespace wq::test
