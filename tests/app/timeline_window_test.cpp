// "GPS трекер" → "График скорости": the timeline window gathers the open
// recording's speeds, a click lands on the record at the time clicked, a
// drag follows, the cursor follows playback, another recording opened is
// gathered afresh, and the window keeps its placement in wqplay.ini.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "app/timeline/timeline_command.h"
#include "app/timeline/timeline_window.h"
#include "app_fixture.h"
#include "core/player/playback_engine.h"
#include "core/recording/source.h"

namespace wq::test {
namespace {

using TimelineWindowTest = AppTest;

// `seconds` seconds of one monochrome camera at 2 frames a second (records
// of 2 Units), speed rising by a km/h a second, with a pause of a minute in
// the middle when `pause` is set.
std::vector<std::uint8_t> Drive(int seconds, bool pause = false) {
  std::vector<TestFrame> frames(static_cast<std::size_t>(seconds * 2), TestFrame{0, 90, 90});
  return BuildRecording(frames, 2, [seconds, pause](FrameHeader& header, int index) {
    int s = index / 2;
    if (pause && s >= seconds / 2) s += 60;
    header.SetDateTime(DateTime{2012, 3, 7, 14, s / 60, s % 60});
    header.SetSpeedPresent(true);
    header.SetSpeed(static_cast<std::uint8_t>(index / 2));
    header.SetCause(static_cast<std::uint8_t>(index < seconds ? 6 : 3));
  });
}

TimelineWindow* OpenTimeline(TForm1& form) {
  auto* item = form.findChild<QAction*>(QStringLiteral("SpeedChart1"));
  EXPECT_NE(item, nullptr);
  if (item == nullptr) return nullptr;
  item->trigger();
  auto* command = form.findChild<TimelineCommand*>(QStringLiteral("TimelineCommand"));
  return command != nullptr ? command->Window() : nullptr;
}

void Click(QWidget& w, double x, Qt::MouseButtons buttons = Qt::LeftButton,
           QEvent::Type type = QEvent::MouseButtonPress) {
  const QPointF at(x, w.height() / 2.0);
  QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

TEST_F(TimelineWindowTest, ItemComesAfterTheTrackerItems) {
  TForm1& form = MakeForm();
  auto* gps = form.findChild<QMenu*>(QStringLiteral("GpsMenu1"));
  ASSERT_NE(gps, nullptr);
  const auto items = gps->actions();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.back()->objectName(), QStringLiteral("SpeedChart1"));
  EXPECT_EQ(items.back()->text(), QStringLiteral("График скорости"));
}

TEST_F(TimelineWindowTest, ClickLandsOnTheRecordAtThatTimeAndDragFollows) {
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("drive.wq"), Drive(40)), false));
  TimelineWindow* window = OpenTimeline(form);
  ASSERT_NE(window, nullptr);
  window->resize(600, 240);
  ASSERT_EQ(window->Series().Points().size(), 80u);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("График скорости"));
  const std::int64_t start = DateTime{2012, 3, 7, 14, 0, 0}.SecondsSince2000();

  // Second 25 is recorded by records 50 and 51, at Units 100 and 102; the
  // first of them is shown, and the player stands behind it.
  Click(*window, window->XOf(start + 25) + 1);
  EXPECT_EQ(form.Engine().PictureHeader().ExtractDateTime().second, 25);
  EXPECT_EQ(form.Engine().PictureHeader().Speed(), 25);
  EXPECT_EQ(form.Source().Position(), 102 * kPackedUnitSize);
  EXPECT_TRUE(form.Engine().PositionJump());

  Click(*window, window->XOf(start + 7) + 1, Qt::LeftButton, QEvent::MouseMove);
  EXPECT_EQ(form.Engine().PictureHeader().ExtractDateTime().second, 7);
  // A move without the button held seeks nothing.
  Click(*window, window->XOf(start + 30) + 1, Qt::NoButton, QEvent::MouseMove);
  EXPECT_EQ(form.Engine().PictureHeader().ExtractDateTime().second, 7);
  // The cursor is told the time of the record the player stands in.
  EXPECT_EQ(window->Series().SecondsAtUnit(form.Engine().Bar().position), start + 7);
}

TEST_F(TimelineWindowTest, WheelZoomsAroundThePointerAndAPauseIsAGap) {
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("pause.wq"), Drive(40, true)), false));
  TimelineWindow* window = OpenTimeline(form);
  ASSERT_NE(window, nullptr);
  window->resize(600, 240);
  const auto gaps = window->Series().Gaps();
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0].to - gaps[0].from, 60);

  const TimelineView whole = window->View();
  const double x = window->XOf(whole.from + 30);
  const std::int64_t under = window->TimeAt(x);
  QWheelEvent wheel(QPointF(x, 100), window->mapToGlobal(QPointF(x, 100)), QPoint(), QPoint(0, 240),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &wheel);
  EXPECT_LT(window->View().to - window->View().from, whole.to - whole.from);
  EXPECT_NEAR(static_cast<double>(window->TimeAt(x)), static_cast<double>(under), 1.0);
}

TEST_F(TimelineWindowTest, AnotherRecordingOpenedIsGatheredAfresh) {
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("a.wq"), Drive(10)), false));
  TimelineWindow* window = OpenTimeline(form);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Series().Points().size(), 20u);
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("b.wq"), Drive(30)), false));
  EXPECT_TRUE(WaitUntil([&] { return window->Series().Points().size() == 60u; }));
}

TEST_F(TimelineWindowTest, PlacementIsKeptInTheSettings) {
  TForm1& form = MakeForm();
  TimelineWindow* window = OpenTimeline(form);
  ASSERT_NE(window, nullptr);
  window->resize(700, 250);
  window->close();
  WindowPlacement placement;
  ASSERT_TRUE(placement.Read(m_ini, TimelineWindow::kSection));
  EXPECT_EQ(placement.width, 700);
  EXPECT_EQ(placement.height, 250);
}

}  // namespace
}  // namespace wq::test
