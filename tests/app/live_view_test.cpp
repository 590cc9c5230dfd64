// The live view in the program against the simulated recorder: started from
// the main window or the floating panel, it stops playback, draws the
// recorder's pictures in the main window while the window stays alive, sends
// the camera choice on the open link, and ends the stream by the stop button
// or any command that asks it to stop, also after the recorder has gone.
#include <QAction>
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

#include "app/common/picture_area.h"
#include "app/recorder/live_view_control.h"
#include "app/recorder/recorder_station.h"
#include "app/windows/control_panel.h"
#include "app_fixture.h"
#include "core/sample/sample_generator.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

/// Traces the station's link for the life of a test.
class StationTrace {
 public:
  StationTrace() { RecorderStation::Instance().Link().SetTrace(&trace); }
  ~StationTrace() { RecorderStation::Instance().Link().SetTrace(nullptr); }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(trace.lines.begin(), trace.lines.end(), line));
  }
  LinesTrace trace;
};

class LiveViewTest : public AppTest {
 protected:
  /// A sample of one colour camera whose scene moves from frame to frame,
  /// served by the simulated recorder in the USB bridge's place.
  void UseSimulatedRecorder() {
    SampleOptions options;
    options.cameras = 1;
    options.seconds = 2;
    MemorySampleSink sink;
    GenerateSample(options, sink);
    RecorderStation::Instance().UseSimulator(WriteFile("sample.wq", sink.Bytes()).toStdString());
  }

  /// Presses `start` and, every 10 ms while the live view runs inside that
  /// press, calls `during` with the number of the call; `during` ends the
  /// view. A view still running after 20 s is stopped and fails the test.
  void RunLiveView(QToolButton* start, const std::function<void(int)>& during) {
    int calls = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (m_form->LiveViewCommands().Running()) during(++calls);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the live view did not end";
      m_form->LiveViewCommands().RequestStop();
    });
    tick.start();
    watchdog.start(20000);
    QTest::mouseClick(start, Qt::LeftButton);
  }

  QImage Shown() const {
    return m_form->findChild<PictureArea*>(QStringLiteral("PictureArea"))->grab().toImage();
  }
  QAction* Item(const char* name) const {
    return m_form->findChild<QAction*>(QString::fromLatin1(name));
  }
};

TEST_F(LiveViewTest, PanelStartsItOverPlaybackItsPictureMovesAndItsStopButtonEndsIt) {
  UseSimulatedRecorder();
  StationTrace trace;
  TForm1& form = MakeForm(QStringList{DataFile("packed-mono.wq")});
  ASSERT_TRUE(form.Engine().Run());
  form.SetControlPanelShown(true);
  TPBStretch* panel = form.CreateControlPanel();
  panel->show();
  auto* start = panel->findChild<QToolButton*>(QStringLiteral("BitBtn1"));
  auto* stop = panel->findChild<QToolButton*>(QStringLiteral("BitBtn2"));
  ASSERT_TRUE(start && stop);
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(stop->isVisible());

  std::set<std::uint32_t> counters;
  std::vector<QImage> pictures;
  int navigator_calls = 0;
  QObject::connect(&form.LiveViewCommands(), &LiveViewControl::LivePicture,
                   [&](const FrameHeader&, bool) { ++navigator_calls; });
  bool playback_stopped = false, stop_shown = false, channel_sent = false;
  RunLiveView(start, [&](int) {
    playback_stopped = !form.Engine().Run() && !form.PlaybackTimer()->isActive();
    stop_shown = stop->isVisible();
    if (counters.insert(form.ShownHeader().FrameCounter()).second) pictures.push_back(Shown());
    if (counters.size() == 3 && !channel_sent) {
      Item("Chanel3")->trigger();  // "Канал 3"
      channel_sent = true;
    } else if (counters.size() >= 5) {
      QTest::mouseClick(stop, Qt::LeftButton);
    }
  });

  EXPECT_TRUE(playback_stopped);
  EXPECT_TRUE(stop_shown);
  EXPECT_FALSE(stop->isVisible());
  EXPECT_FALSE(form.LiveViewCommands().Running());
  // The picture in the window moved with the recorder's pictures.
  ASSERT_GE(pictures.size(), 3u);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_GE(navigator_calls, 5);
  EXPECT_FALSE(form.ShownHeader().SpeedPresent());
  // The camera choice went to the recorder; the stream was started once and
  // ended with the link closed.
  EXPECT_EQ(trace.Count("write 8002"), 1);
  EXPECT_EQ(RecorderStation::Instance().Simulator()->CurrentChannel(), 2);
  EXPECT_EQ(trace.Count("write 10"), 1);
  ASSERT_GE(trace.trace.lines.size(), 2u);
  EXPECT_EQ(trace.trace.lines[trace.trace.lines.size() - 2], "write 20");
  EXPECT_EQ(trace.trace.lines.back(), "close");
  EXPECT_FALSE(RecorderStation::Instance().Simulator()->Streaming());

  // Without the live view the camera choice stays in the window.
  const std::size_t lines = trace.trace.lines.size();
  Item("Chanel2")->trigger();
  EXPECT_EQ(trace.trace.lines.size(), lines);
  EXPECT_EQ(form.LayoutIndex(), 2);
}

TEST_F(LiveViewTest, CommandsThatAskTheLiveViewToStopEndItAlsoWithTheRecorderGone) {
  struct Case {
    const char* name;
    bool unplug;  // the recorder goes after the third picture
    std::function<void(TForm1&)> stop;
  } cases[] = {
      {"play", false, [](TForm1& f) { f.Menus().PlayPause->trigger(); }},
      {"next frame", false, [](TForm1& f) { f.Menus().NextFrame->trigger(); }},
      {"Esc", true, [](TForm1& f) { f.Menus().CloseKey->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseSimulatedRecorder();
    // Open, the resync, 0x10, close, open, time-outs, then three per picture.
    if (c.unplug)
      RecorderStation::Instance().Simulator()->SetFault({SimulatorFault::Kind::Unplug, 9 + 9});
    StationTrace trace;
    TForm1& form = MakeForm(QStringList{DataFile("packed-mono.wq")});
    form.Engine().Stop();
    form.SetControlPanelShown(false);
    RunLiveView(Find<QToolButton>("BtnRealVideo"), [&](int) {
      // The window is still alive to take the command, also once pictures
      // no longer come.
      const bool enough = c.unplug ? trace.Count("read 1 0") >= 3 : trace.Count("write 41") >= 6;
      if (enough) c.stop(form);
    });
    EXPECT_FALSE(form.LiveViewCommands().Running());
    EXPECT_GE(trace.Count("write 41"), 6);
    EXPECT_EQ(trace.Count("write 10"), 1);
    EXPECT_EQ(trace.Count("write 20"), 1);
    DestroyForm();
  }
}

TEST_F(LiveViewTest, WithoutRecorderItSaysNotConnectedAndTheButtonsMenuStaysSilent) {
  UseSimulatedRecorder();
  RecorderStation::Instance().Simulator()->SetFault({SimulatorFault::Kind::Absent, 0});
  TForm1& form = MakeForm();
  QTest::mouseClick(Find<QToolButton>("BtnRealVideo"), Qt::LeftButton);
  EXPECT_EQ(m_prompts.refusals, std::vector<QString>{QStringLiteral("Не подключено")});
  EXPECT_FALSE(form.LiveViewCommands().Running());

  Item("LockButtons1")->trigger();
  Item("UnlockButtons1")->trigger();
  EXPECT_EQ(m_prompts.refusals.size(), 1u);
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(LiveViewTest, ButtonsMenuLocksAndUnlocksTheRecorder) {
  UseSimulatedRecorder();
  StationTrace trace;
  MakeForm();
  SimulatedRecorder& recorder = *RecorderStation::Instance().Simulator();
  Item("LockButtons1")->trigger();
  EXPECT_TRUE(recorder.ButtonsLocked());
  Item("UnlockButtons1")->trigger();
  EXPECT_FALSE(recorder.ButtonsLocked());
  EXPECT_EQ(trace.trace.lines, (std::vector<std::string>{"open OK", "write d0", "close", "open OK",
                                                         "write d1", "close"}));
}

}  // namespace
}  // namespace wq::test
