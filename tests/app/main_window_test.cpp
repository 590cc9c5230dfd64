// The main window driven as a user drives it: the command line, the entry
// points for recordings, the transport, the bars and block marks, the camera
// layout, the panel and full screen, the menus and the keyboard.
#include <string_view>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/common/bar_widgets.h"
#include "app/windows/pip_window.h"
#include "app_fixture.h"
#include "core/player/block_bars.h"

namespace wq::test {
namespace {

using Main = AppTest;

// Frame i goes to channel i % channels, and both of its other values are 40 + 40 * that channel.
// With the default single channel every frame is channel 0 at 40; with two channels the frames
// alternate channel 0 at 40 and channel 1 at 80.
std::vector<TestFrame> Frames(int count, int channels = 1) {
  std::vector<TestFrame> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back({i % channels, 40 + 40 * (i % channels), 40 + 40 * (i % channels)});
  return frames;
}

// Flattens a menu into the texts of its visible items in order, with each separator written as
// "-", so a whole menu can be compared against one expected list.
QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Only invisible non-separators are skipped; separators stay whatever their visibility. So
    // hidden export items leave their two separators side by side, as the window menu shows before
    // anything is opened.
    if (!action->isVisible() && !action->isSeparator()) continue;
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return texts;
}

// The keys go to the window with the main bar holding the focus, as after
// any choice in the panel.
void FocusMainBarForKeys(TForm1& form) {
  // The event loop runs once so the focus change is delivered before the caller sends keys;
  // otherwise the keys could reach the widget that held focus before.
  form.FocusMainBar();
  QApplication::processEvents();
}

// Looks the action up by object name. A missing name is recorded as a test failure carrying that
// name, and the pointer is returned as found.
QAction* Action(TForm1& form, const char* name) {
  auto* action = form.findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(action, nullptr) << name;
  return action;
}

// ---- Start-up -----------------------------------------------------------------

TEST_F(Main, CommandLineOpensAndPlaysAtTheRecordingsRate) {
  // Six one-channel frames written at rate 7 and given as the only command-line argument.
  const QString path = WriteFile(QStringLiteral("seven.wq"), BuildRecording(Frames(6), 7));
  TForm1& form = MakeForm(QStringList{path});
  // An argument opens the file directly: the removable-disk question is never asked.
  EXPECT_TRUE(m_prompts.questions.empty());
  ASSERT_TRUE(form.Source().IsOpen());
  EXPECT_TRUE(form.Engine().Run());
  auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  // A running timer means the command line started playback, not only opened the file.
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 142);  // trunc(1000 / 7)
  // The rate field takes the recording's rate, not the stored one.
  EXPECT_EQ(Find<QSpinBox>("seRate")->value(), 7);
  EXPECT_TRUE(Action(form, "Run1")->isChecked());
  // 6 records of 2 Units of 16384 bytes.
  EXPECT_EQ(form.windowTitle(), path + QStringLiteral("  192 Kb"));
  // Playing moves the bar on its own.
  EXPECT_TRUE(WaitUntil([&] { return Find<ProgressBarWidget>("pbAll")->Position() > 2; }));
}

TEST_F(Main, CommandLineWithAMissingFileReportsAndStaysStopped) {
  TForm1& form = MakeForm(QStringList{m_dir.filePath(QStringLiteral("missing.wq"))});
  // Exactly one error report with a non-empty text; nothing else is opened in place of the missing
  // file.
  ASSERT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_FALSE(m_prompts.errors[0].isEmpty());
  EXPECT_FALSE(form.Source().IsOpen());
  EXPECT_FALSE(form.PlaybackTimer()->isActive());
  // With nothing open the caption is the bare program name, without a path or size.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("WQ Play"));
  EXPECT_FALSE(Action(form, "NextFrame")->isEnabled());
}

TEST_F(Main, WithoutArgumentsAsksForTheCardAndScansOnYes) {
  const QString card = WriteFile(QStringLiteral("card.img"), BuildRecording(Frames(8)));
  // The question is tested with both answers, each on a fresh form and a fresh prompt record.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // Resetting the prompts clears the questions and errors left by the previous pass, so the
    // counts below cover one form only.
    m_prompts = FakePrompts{};
    m_prompts.answer_yes = yes;
    // The form is built directly, without a command line, so the device finder can be installed
    // before HandleCommandLine runs with an empty list.
    m_form = std::make_unique<TForm1>(m_ini, m_prompts, nullptr, m_dir.path());
    int scans = 0;
    // The finder counts its calls, so the test can see whether a scan happened at all.
    m_form->SetDeviceFinder([&] {
      ++scans;
      // A reader without a card comes first and is passed over.
      return std::vector<RemovableDevice>{{"sdx", "/dev/wq-no-such-reader", "Empty Reader", 0},
                                          {"sdy", card.toStdString(), "Card Reader", 131072}};
    });
    m_form->HandleCommandLine({});
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_EQ(m_prompts.questions[0], QStringLiteral("Открыть съемный диск?"));
    // The scan runs only after a yes; a no leaves the finder untouched.
    EXPECT_EQ(scans, yes ? 1 : 0);
    EXPECT_EQ(m_form->Source().IsOpen(), yes);
    if (yes) {
      EXPECT_TRUE(m_form->Source().Disk());
      // The second device is the one opened, since its path points at the written card image.
      EXPECT_EQ(QString::fromStdString(m_form->Source().Path()), card);
      // The scan opens the card without starting to play.
      EXPECT_FALSE(m_form->Engine().Run());
    }
    EXPECT_TRUE(m_prompts.errors.empty());
    // Destroying the form ends the pass, so the next answer starts without an open source.
    DestroyForm();
  }
}

// The recording name holds ".wq" twice, which shows that every occurrence is replaced, not only
// the last.
TEST_F(Main, SecondArgumentNamesTheBatchAviFile) {
  const QString rec = WriteFile(QStringLiteral("a.wq.wq"), BuildRecording(Frames(2)));
  // Each case pairs a second argument with the expected AVI target. "/a" in either case derives
  // the target from the recording path; any other text is taken as the target itself.
  const struct {
    QString second;
    QString target;
  } cases[] = {
      {QStringLiteral("/a"), m_dir.filePath(QStringLiteral("a.avi.avi"))},
      {QStringLiteral("/A"), m_dir.filePath(QStringLiteral("a.avi.avi"))},
      {QStringLiteral("/tmp/out.avi"), QStringLiteral("/tmp/out.avi")},
  };
  for (const auto& c : cases) {
    MakeForm(QStringList{rec, c.second}, false);
    // The second argument is printed on failure to tell the cases apart.
    EXPECT_EQ(m_form->BatchAviTarget(), c.target) << c.second.toStdString();
    DestroyForm();
  }
  // Cards name their files in upper case: ".WQ" is replaced too.
  const QString upper = WriteFile(QStringLiteral("B.WQ"), BuildRecording(Frames(2)));
  // The upper-case extension maps to lower-case ".avi": "B.WQ" with "/a" gives "B.avi".
  MakeForm(QStringList{upper, QStringLiteral("/a")}, false);
  EXPECT_EQ(m_form->BatchAviTarget(), m_dir.filePath(QStringLiteral("B.avi")));
}

// ---- Opening --------------------------------------------------------------------

TEST_F(Main, OpenFileShowsTheCaptionAndExportItemsAndClearsTheMarks) {
  TForm1& form = MakeForm();
  const QString first = WriteFile(QStringLiteral("first.wq"), BuildRecording(Frames(10)));
  // Nothing open: no export items, the transport disabled.
  EXPECT_FALSE(Action(form, "SaveAvi1")->isVisible());
  EXPECT_FALSE(Find<QToolButton>("BtnAVI")->isVisible());
  EXPECT_FALSE(Action(form, "PrevFrame")->isEnabled());

  // file_to_open is the path the open dialog answers with; an empty string stands for Cancel.
  m_prompts.file_to_open = first;
  Action(form, "OpenFile1")->trigger();
  // Triggering the action shows the dialog exactly once.
  EXPECT_EQ(m_prompts.file_dialogs, 1);
  ASSERT_TRUE(form.Source().IsOpen());
  EXPECT_FALSE(form.Source().Disk());
  // Ten records of 2 Units of 16384 bytes: 10 * 2 * 16384 = 327680 bytes, shown as "320 Kb".
  EXPECT_EQ(form.windowTitle(), first + QStringLiteral("  320 Kb"));
  // Every save item is both visible and enabled once a file from disk is open.
  for (const char* item :
       {"SaveAvi1", "SaveWq1", "SaveCard1", "SaveBmp1", "SaveGpx1", "SaveReport1"}) {
    EXPECT_TRUE(Action(form, item)->isVisible()) << item;
    EXPECT_TRUE(Action(form, item)->isEnabled()) << item;
  }
  for (const char* button : {"BtnGPS", "BtnWQ", "BtnAVI", "BtnBMP"}) {
    EXPECT_TRUE(Find<QToolButton>(button)->isVisible()) << button;
  }
  EXPECT_TRUE(Action(form, "PrevFrame")->isEnabled());

  // A mark set on this recording is gone after the next opening.
  form.Engine().NextFrameCommand();
  QTest::mouseClick(Find<QToolButton>("bbMarkStart"), Qt::LeftButton);
  ASSERT_TRUE(form.Engine().StartMarked());
  // file_to_open still holds the same path, so this reopens the recording; reopening alone must
  // clear the mark and hide its bar.
  Action(form, "OpenFile1")->trigger();
  EXPECT_FALSE(form.Engine().StartMarked());
  EXPECT_FALSE(Find<ProgressBarWidget>("pbBlockStart")->isVisible());

  // Cancelling the dialog changes nothing.
  m_prompts.file_to_open.clear();
  Action(form, "OpenFile1")->trigger();
  // After Cancel the previous recording stays open, and no error is reported.
  EXPECT_TRUE(form.Source().IsOpen());
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(Main, OpeningAnotherRecordingWhilePlayingKeepsPlaying) {
  TForm1& form =
      MakeForm(QStringList{WriteFile(QStringLiteral("one.wq"), BuildRecording(Frames(6)))});
  // The first recording starts playing from the command line.
  ASSERT_TRUE(form.PlaybackTimer()->isActive());
  const QString two = WriteFile(QStringLiteral("two.wq"), BuildRecording(Frames(20), 9));
  m_prompts.file_to_open = two;
  Action(form, "OpenFile1")->trigger();
  EXPECT_EQ(QString::fromStdString(form.Source().Path()), two);
  EXPECT_TRUE(form.Engine().Run());
  EXPECT_TRUE(form.PlaybackTimer()->isActive());
  // The new recording's rate of 9 sets the interval to trunc(1000 / 9) = 111 ms, and playback
  // carries on.
  EXPECT_EQ(form.PlaybackTimer()->interval(), 111);
  EXPECT_TRUE(Action(form, "Run1")->isChecked());
  // The bar moving on its own shows the timer is really stepping through the new file.
  EXPECT_TRUE(WaitUntil([&] { return Find<ProgressBarWidget>("pbAll")->Position() > 2; }));
}

TEST_F(Main, OpenErrorsAndEmptyFilesLeaveNothingOpen) {
  TForm1& form = MakeForm();
  const QString good = WriteFile(QStringLiteral("good.wq"), BuildRecording(Frames(4)));
  const QString empty = WriteFile(QStringLiteral("empty.wq"), {});
  form.OpenRecording(good, false);
  ASSERT_TRUE(form.Source().IsOpen());

  // An empty file is closed at once, without a message.
  form.OpenRecording(empty, false);
  EXPECT_FALSE(form.Source().IsOpen());
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("WQ Play"));
  EXPECT_FALSE(Action(form, "SaveAvi1")->isVisible());
  EXPECT_FALSE(Find<QToolButton>("BtnBMP")->isVisible());

  // A path that cannot be opened goes to the error report.
  form.OpenRecording(good, false);
  form.OpenRecording(m_dir.filePath(QStringLiteral("gone.wq")), false);
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_FALSE(form.Source().IsOpen());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("WQ Play"));

  // A file of 100 bytes opens without a frame, in the packed layout.
  const QString tiny = WriteFile(QStringLiteral("tiny.wq"), std::vector<std::uint8_t>(100, 0));
  form.OpenRecording(tiny, false);
  EXPECT_TRUE(form.Source().IsOpen());
  EXPECT_EQ(form.windowTitle(), tiny + QStringLiteral("  100 b"));
  EXPECT_TRUE(Action(form, "Time1")->isChecked());
  EXPECT_FALSE(Action(form, "Picture1")->isChecked());
}

TEST_F(Main, CaptionUsesTheLocalesDecimalSeparator) {
  // The current default locale is kept so it can be restored once the caption is built.
  const QLocale before;
  // The Russian locale uses a comma as its decimal separator, which the caption must follow.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // A sparse file of 1.5 GiB: only its size matters.
  const QString big = m_dir.filePath(QStringLiteral("big.wq"));
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1610612736 bytes is 1.5 * 1073741824, so the caption reads "1,5 Gb".
    ASSERT_TRUE(file.resize(1610612736));
  }
  // std::nullopt: the form starts without a command line.
  TForm1& form = MakeForm(std::nullopt, false);
  form.OpenRecording(big, false);
  QLocale::setDefault(before);
  EXPECT_EQ(form.windowTitle(), big + QStringLiteral("  1,5 Gb"));
}

TEST_F(Main, DroppedFilesOpenInOrderAndAMissingOneIsSkipped) {
  TForm1& form = MakeForm();
  const QString a = WriteFile(QStringLiteral("a.wq"), BuildRecording(Frames(4)));
  const QString b = WriteFile(QStringLiteral("b.wq"), BuildRecording(Frames(6)));
  const QString missing = m_dir.filePath(QStringLiteral("missing.wq"));
  QStringList titles;
  // Every caption change is collected, so the number of files actually opened can be counted.
  QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });

  QMimeData mime;
  // The missing file sits between the two good ones, to show that it is skipped without stopping
  // the rest.
  mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(b)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  // The window accepts a drag that carries file URLs; the drop is sent only after that.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);

  // Only two captions appear: a with four records (4 * 2 * 16384 bytes = 128 Kb), then b with six
  // (192 Kb). The missing file changes nothing and raises no error.
  EXPECT_EQ(titles, (QStringList{a + QStringLiteral("  128 Kb"), b + QStringLiteral("  192 Kb")}));
  EXPECT_EQ(QString::fromStdString(form.Source().Path()), b);
  EXPECT_TRUE(m_prompts.errors.empty());
}

// ---- Transport and bars -------------------------------------------------------------

TEST_F(Main, NextAndPreviousFrameMoveTheBar) {
  TForm1& form = MakeForm();
  // Monochrome records at Units 0, 2 and 4.
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  auto* bar = Find<ProgressBarWidget>("pbAll");
  auto* next = Find<QToolButton>("tbNextFrame");
  auto* prev = Find<QToolButton>("tbPrevFrame");
  // The maximum is the file length in Units: three two-Unit records give 6.
  EXPECT_EQ(bar->Maximum(), 6);
  EXPECT_EQ(bar->Position(), 0);
  // Stepping forward leaves the bar past the whole record shown: the record at Unit 2 gives 4, the
  // one at Unit 4 gives 6.
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(bar->Position(), 4);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(bar->Position(), 6);
  // A step back stops behind the header Unit of the record it shows.
  QTest::mouseClick(prev, Qt::LeftButton);
  EXPECT_EQ(bar->Position(), 3);
  QTest::mouseClick(prev, Qt::LeftButton);
  EXPECT_EQ(bar->Position(), 1);
  // Single steps never start playback.
  EXPECT_FALSE(form.Engine().Run());
}

TEST_F(Main, PlayStopAndCtrlRDriveTheTimer) {
  TForm1& form = MakeForm();
  form.OpenRecording(WriteFile(QStringLiteral("r.wq"), BuildRecording(Frames(8))), false);
  // The window must be active for the Ctrl+R shortcut to reach it.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::mouseClick(Find<QToolButton>("tbPlayPause"), Qt::LeftButton);
  EXPECT_TRUE(form.PlaybackTimer()->isActive());
  QTest::mouseClick(Find<QToolButton>("tbStopPlay"), Qt::LeftButton);
  EXPECT_FALSE(form.PlaybackTimer()->isActive());
  EXPECT_FALSE(form.Engine().Run());
  // Ctrl+R toggles playback just like the Run item: the first press starts the timer and the
  // second stops it.
  QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(form.Engine().Run());
  EXPECT_TRUE(form.PlaybackTimer()->isActive());
  QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(form.PlaybackTimer()->isActive());
}

TEST_F(Main, PlayerKeysStepPlayJumpAndGoFullScreen) {
  TForm1& form = MakeForm();
  // Monochrome records at Units 0, 2, ..., 14; the second carries the
  // greatest frame counter, as the newest record of a card that wrapped.
  const auto bytes = BuildRecording(Frames(8), 5, [](FrameHeader& header, int i) {
    header.SetFrameCounter(i == 1 ? 1000u : static_cast<std::uint32_t>(i));
  });
  form.OpenRecording(WriteFile(QStringLiteral("keys.wq"), bytes), false);
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  FocusMainBarForKeys(form);
  // The bar is read from the engine, so the checks do not depend on the widget being repainted.
  const auto bar = [&] { return form.Engine().Bar().position; };

  QTest::keyClick(&form, Qt::Key_Right);
  EXPECT_EQ(bar(), 4);
  QTest::keyClick(&form, Qt::Key_Right);
  EXPECT_EQ(bar(), 6);
  QTest::keyClick(&form, Qt::Key_Left);
  // Back from 6 the record at Unit 2 is shown again and the bar stands behind its header Unit, at
  // 3.
  EXPECT_EQ(bar(), 3);
  // End: the newest frame, the one with the greatest counter, as
  // "Последний клип" finds it.
  QTest::keyClick(&form, Qt::Key_End);
  EXPECT_EQ(form.Engine().PictureHeader().FrameCounter(), 1000u);
  // Record 1 lies at Units 2 and 3, so showing it leaves the bar at 4.
  EXPECT_EQ(bar(), 4);
  QTest::keyClick(&form, Qt::Key_Home);
  EXPECT_EQ(bar(), 2);
  // Home shows record 0 (Units 0 and 1), which leaves both the bar and the source at Unit 2.
  EXPECT_EQ(form.Source().Position(), 2 * kPackedUnitSize);

  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_TRUE(form.Engine().Run());
  EXPECT_TRUE(form.PlaybackTimer()->isActive());
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_FALSE(form.Engine().Run());

  QTest::keyClick(&form, Qt::Key_F11);
  // In full screen the panel height is 0; the second F11 brings back the full panel.
  EXPECT_TRUE(form.InFullScreen());
  EXPECT_EQ(form.PanelHeight(), 0);
  QTest::keyClick(&form, Qt::Key_F11);
  EXPECT_FALSE(form.InFullScreen());
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelFull);

  // With the floating panel on, the toolbar is hidden and the keys still work.
  form.SetControlPanelShown(true);
  // Turning the floating panel on can move the focus, so the main bar is focused again before
  // sending keys.
  FocusMainBarForKeys(form);
  QTest::keyClick(&form, Qt::Key_Right);
  EXPECT_EQ(bar(), 4);
  form.SetControlPanelShown(false);
}

TEST_F(Main, PlayerKeysLeaveTheRateFieldItsEditingKeys) {
  TForm1& form = MakeForm();
  form.OpenRecording(WriteFile(QStringLiteral("keys.wq"), BuildRecording(Frames(8))), false);
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* rate = Find<QSpinBox>("seRate");
  rate->setFocus();
  // The keys are sent only once the rate field really holds the focus.
  ASSERT_TRUE(WaitUntil([&] { return rate->hasFocus(); }));
  const int before = form.Engine().Bar().position;
  // None of the player keys may move the bar or start playback while the rate field has the focus.
  for (const Qt::Key key :
       {Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Space}) {
    QTest::keyClick(rate, key);
    EXPECT_EQ(form.Engine().Bar().position, before) << key;
    EXPECT_FALSE(form.Engine().Run()) << key;
  }
  // The field took the keys: typing after Home lands in front of the rate.
  QTest::keyClick(rate, Qt::Key_End);
  QTest::keyClick(rate, Qt::Key_Home);
  QTest::keyClicks(rate, QStringLiteral("1"));
  // The typed digit lands in front of the value, which proves Home reached the field's editor.
  EXPECT_EQ(rate->text().left(1), QStringLiteral("1"));
  // F11 was never sent, and none of the other keys switched to full screen either.
  EXPECT_FALSE(form.InFullScreen());
}

TEST_F(Main, ClickOnThePictureTogglesPlayAndTheWheelSteps) {
  TForm1& form = MakeForm();
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  QWidget* picture = Find<QWidget>("PictureArea");
  // A click on the picture toggles playback; the second click stops it again.
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_TRUE(form.Engine().Run());
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_FALSE(form.Engine().Run());

  // A wheel turned over the picture reaches the window (a spontaneous wheel
  // event climbs from the picture area; a sent one would not).
  auto wheel = [&](int delta) {
    // The angle delta is vertical; 120 is one notch of a standard wheel.
    QWheelEvent event(QPointF(50, 50), form.mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &event);
  };
  auto* bar = Find<ProgressBarWidget>("pbAll");
  wheel(120);  // up: forward
  // From 0, one notch forward shows the record at Unit 2 and leaves the bar at 4.
  EXPECT_EQ(bar->Position(), 4);
  wheel(60);  // half a notch waits for the other half
  EXPECT_EQ(bar->Position(), 4);
  wheel(60);
  EXPECT_EQ(bar->Position(), 6);
  wheel(-120);  // down: back
  // One notch back from 6 shows the record at Unit 2 and stops behind its header Unit, at 3.
  EXPECT_EQ(bar->Position(), 3);
}

TEST_F(Main, RateFieldSetsTheTimerAndZeroBecomesOne) {
  TForm1& form = MakeForm();
  auto* rate = Find<QSpinBox>("seRate");
  // Each case gives the value set, the value the field then shows, and the timer interval, which
  // is trunc(1000 / rate).
  const struct {
    int typed;
    int shown;
    int interval;
  } cases[] = {{1, 1, 1000}, {7, 7, 142}, {3, 3, 333}, {99, 99, 10}, {0, 1, 1000}};
  for (const auto& c : cases) {
    rate->setValue(c.typed);
    EXPECT_EQ(rate->value(), c.shown) << c.typed;
    EXPECT_EQ(form.PlaybackTimer()->interval(), c.interval) << c.typed;
  }
}

TEST_F(Main, PressAndDragOnTheMainBarGoThere) {
  TForm1& form = MakeForm();
  // 40 monochrome records: 80 Units, a record on every even Unit.
  form.OpenRecording(WriteFile(QStringLiteral("long.wq"), BuildRecording(Frames(40))), false);
  auto* bar = Find<ProgressBarWidget>("pbAll");
  const int width = bar->width();
  // The bar must be wide enough for half and quarter positions to land on different records.
  ASSERT_GT(width, 100);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(width / 2, 5));
  // The engine keeps the pressed pixel as given.
  EXPECT_EQ(form.Engine().Bar().pixel, width / 2);
  // Pixel to Unit is round(80 * pixel / width); at width 400 the pixel 200 gives Unit 40.
  const int unit = static_cast<int>(std::lround(80.0 * (width / 2) / width));
  // The record at (or right after) that Unit is shown; the bar stands behind it.
  EXPECT_EQ(bar->Position(), (unit + 1) / 2 * 2 + 2);
  QTest::mouseMove(bar, QPoint(width / 4, 5));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(width / 4, 5));
  // Dragging to a quarter of the width and releasing there moves the bar back near Unit 20, below
  // 30.
  EXPECT_LT(bar->Position(), 30);
  // Once the button is released the engine is no longer busy with the drag.
  EXPECT_FALSE(form.Engine().Busy());
}

TEST_F(Main, MarkButtonsPlaceTheBlockBars) {
  TForm1& form = MakeForm();
  form.OpenRecording(WriteFile(QStringLiteral("marks.wq"), BuildRecording(Frames(40))), false);
  auto* next = Find<QToolButton>("tbNextFrame");
  auto* main_bar = Find<ProgressBarWidget>("pbAll");
  auto* start_bar = Find<ProgressBarWidget>("pbBlockStart");
  auto* end_bar = Find<ProgressBarWidget>("pbBlockEnd");
  // Five steps forward; the bar position there becomes the block start.
  for (int i = 0; i < 5; ++i) QTest::mouseClick(next, Qt::LeftButton);
  const int start = main_bar->Position();
  QTest::mouseClick(Find<QToolButton>("bbMarkStart"), Qt::LeftButton);
  // The start mark takes the bar position exactly, and its menu item shows as checked.
  EXPECT_EQ(form.Engine().BlockStart(), start);
  EXPECT_TRUE(Action(form, "MarkStart1")->isChecked());
  for (int i = 0; i < 10; ++i) QTest::mouseClick(next, Qt::LeftButton);
  const int end = main_bar->Position();
  QTest::mouseClick(Find<QToolButton>("bbMarkEnd"), Qt::LeftButton);
  EXPECT_EQ(form.Engine().BlockEnd(), end);
  EXPECT_TRUE(Action(form, "MarkEnd1")->isChecked());

  // The red bar spans the block over the main bar.
  ASSERT_TRUE(start_bar->isVisible());
  // With both marks set a single bar, the start bar, spans the block; the end bar stays hidden.
  EXPECT_FALSE(end_bar->isVisible());
  const int width = main_bar->width();
  // BarPixel maps a Unit position on the 80-Unit bar to a window x coordinate. The block bar's
  // left and right edges match the start and end marks.
  EXPECT_EQ(start_bar->x(), BarPixel(start, 80, width, main_bar->x()));
  EXPECT_EQ(start_bar->x() + start_bar->width(), BarPixel(end, 80, width, main_bar->x()));
  EXPECT_EQ(start_bar->Maximum(), end - start);
  // The block bar lies inside the main bar's height, starting below its top.
  EXPECT_GT(start_bar->y(), main_bar->y());
  EXPECT_LE(start_bar->geometry().bottom(), main_bar->geometry().bottom());

  // A press in the middle of the block bar goes into the block.
  QTest::mouseClick(start_bar, Qt::LeftButton, {}, QPoint(start_bar->width() / 2, 2));
  EXPECT_GT(main_bar->Position(), start);
  // A press inside the block shows a record within it; the bar can stand up to two Units past the
  // end mark because it stands behind the record shown.
  EXPECT_LE(main_bar->Position(), end + 2);

  // The menu item does not move a mark that is set; the button does.
  form.Engine().NextFrameCommand();
  Action(form, "MarkStart1")->trigger();
  EXPECT_EQ(form.Engine().BlockStart(), start);
  EXPECT_TRUE(Action(form, "MarkStart1")->isChecked());

  QTest::mouseClick(Find<QToolButton>("bbMarkClear"), Qt::LeftButton);
  EXPECT_FALSE(start_bar->isVisible());
  EXPECT_FALSE(Action(form, "MarkStart1")->isChecked());
  EXPECT_FALSE(Action(form, "MarkEnd1")->isChecked());
  // Clearing hides the block bar, unchecks both mark items and resets the start to 0.
  EXPECT_EQ(form.Engine().BlockStart(), 0);
}

// ---- Camera layout ------------------------------------------------------------------

TEST_F(Main, CameraComboAndPopupItemsStayInStep) {
  TForm1& form = MakeForm();
  auto* combo = Find<QComboBox>("cboxCANEL");
  // The order of these items matches the combo indexes 0 to 5 and the engine's layout values.
  const char* items[] = {"N2", "Chanel1", "Chanel2", "Chanel3", "Chanel4", "QUAD1"};
  // The names of all checked items are joined, so a match with one name proves that exactly one
  // item is checked.
  auto checked_item = [&] {
    QString name;
    for (const char* item : items) {
      if (Action(form, item)->isChecked()) name += QString::fromLatin1(item);
    }
    return name;
  };
  EXPECT_EQ(checked_item(), QStringLiteral("N2"));
  for (int i = 0; i < 6; ++i) {
    // Through the combo, as a user picks an entry.
    combo->setFocus();
    combo->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    emit combo->activated(i);
    EXPECT_EQ(checked_item(), QString::fromLatin1(items[i])) << i;
    EXPECT_EQ(static_cast<int>(form.Engine().MainLayout()), i);
  }
  // The popup items are checked in reverse order; each must move the combo and the engine to its
  // index.
  for (int i = 5; i >= 0; --i) {
    Action(form, items[i])->trigger();
    EXPECT_EQ(combo->currentIndex(), i) << items[i];
    EXPECT_EQ(checked_item(), QString::fromLatin1(items[i]));
    EXPECT_EQ(static_cast<int>(form.Engine().MainLayout()), i);
  }
  // Choosing the chosen item again keeps it.
  Action(form, "QUAD1")->trigger();
  // Triggering the checked item again must not uncheck it and leave no layout chosen.
  Action(form, "QUAD1")->trigger();
  EXPECT_EQ(checked_item(), QStringLiteral("QUAD1"));
  EXPECT_EQ(combo->currentIndex(), 5);
}

TEST_F(Main, OnlyTheChosenCameraIsDrawn) {
  TForm1& form = MakeForm();
  // Cameras 1 and 2 alternate: dark and bright pictures.
  std::vector<TestFrame> frames;
  for (int i = 0; i < 6; ++i)
    frames.push_back(i % 2 == 0 ? TestFrame{0, 40, 40} : TestFrame{1, 200, 200});
  form.OpenRecording(WriteFile(QStringLiteral("two.wq"), BuildRecording(frames)), false);
  // Index 2 is the third combo entry, the one for the second camera.
  form.SetLayoutIndex(2);  // "Канал 2"
  const QSize area = form.PictureAreaSize();
  // Samples the green value at the centre of the grabbed picture area.
  auto centre = [&] {
    return GreenAt(form.grab(QRect(QPoint(0, 0), area)).toImage(), area.width() / 2,
                   area.height() / 2);
  };
  for (int i = 0; i < 4; ++i) {
    form.Engine().NextFrameCommand();
    QApplication::processEvents();
    // Every step shows camera 2's bright picture: camera 1's frames are not drawn.
    EXPECT_GT(centre(), 150) << i;
  }
}

// ---- Panel, size presets and full screen -----------------------------------------------

TEST_F(Main, TogglingTheControlPanelKeepsThePictureAreaSize) {
  TForm1& form = MakeForm();
  // Preset 1 is 640 x 480, and the wait lets the resize finish before the panel is toggled.
  form.ApplySizePreset(1);
  ASSERT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));
  // The spy counts ControlPanelToggled emissions over both toggles.
  QSignalSpy toggled(&form, &TForm1::ControlPanelToggled);

  QTest::mouseClick(Find<QToolButton>("ButtonTab"), Qt::LeftButton);
  // ButtonTab switches to the slim panel, and both panel menu items show it checked.
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelSlim);
  EXPECT_TRUE(form.ControlPanelShown());
  EXPECT_TRUE(Action(form, "PanelItem1")->isChecked());
  EXPECT_TRUE(Action(form, "PanelItem2")->isChecked());
  // The picture area keeps its size; the window changes height instead.
  EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));
  // Each of these controls is hidden in the slim panel, while the main bar and the tab button stay
  // visible.
  for (const char* hidden : {"Memo1", "ToolBar1", "cbGamma", "CheckBox5", "CheckBox6", "CheckBox7",
                             "Label1", "Label2", "slideGamma", "slideSharpen"}) {
    EXPECT_FALSE(Find<QWidget>(hidden)->isVisible()) << hidden;
  }
  EXPECT_TRUE(Find<QWidget>("pbAll")->isVisible());
  EXPECT_TRUE(Find<QWidget>("ButtonTab")->isVisible());

  // Either menu item switches it back.
  Action(form, "PanelItem2")->trigger();
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelFull);
  EXPECT_FALSE(Action(form, "PanelItem1")->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));
  EXPECT_TRUE(Find<QWidget>("Memo1")->isVisible());
  // One signal for each switch: 2.
  EXPECT_EQ(toggled.count(), 2);
}

TEST_F(Main, SizePresetsSetThePictureArea) {
  TForm1& form = MakeForm();
  auto* combo = Find<QComboBox>("cboxSIZE");
  // Each preset index sets the picture area to the size at that position.
  const QSize sizes[] = {{340, 256}, {640, 480}, {680, 512}, {800, 600}, {1024, 768}};
  for (int i = 0; i < 5; ++i) {
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == sizes[i]; })) << i;
    // The window is the picture area plus the full panel height.
    EXPECT_EQ(form.size(), sizes[i] + QSize(0, TForm1::kPanelFull));
    // After a choice the main bar has the focus, so the player keys work at once.
    EXPECT_TRUE(Find<QWidget>("pbAll")->hasFocus());
  }
}

TEST_F(Main, DoubleClickTogglesFullScreen) {
  for (const bool panel : {false, true}) {
    SCOPED_TRACE(panel);
    TForm1& form = MakeForm();
    form.SetControlPanelShown(panel);
    // After leaving full screen the panel returns to the height it had before, slim or full.
    const int normal_height = panel ? TForm1::kPanelSlim : TForm1::kPanelFull;
    QWidget* picture = Find<QWidget>("PictureArea");
    QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(form.InFullScreen());
    EXPECT_EQ(form.PanelHeight(), 0);
    // Panel2 is hidden for as long as full screen lasts.
    EXPECT_FALSE(Find<QWidget>("Panel2")->isVisible());
    // The picture area is looked up again before the second double click instead of reusing the
    // first pointer.
    QTest::mouseDClick(Find<QWidget>("PictureArea"), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(form.InFullScreen());
    EXPECT_EQ(form.PanelHeight(), normal_height);
    // Each pass builds its own form, so the next panel setting starts from a new window.
    DestroyForm();
  }
}

// ---- Adjustments -----------------------------------------------------------------------

TEST_F(Main, GammaCheckboxEnablesItsSlidersAndLabels) {
  MakeForm();
  auto* gamma = Find<QCheckBox>("cbGamma");
  const char* controls[] = {"slideGamma", "slideSharpen", "Label1", "Label2"};
  // Both sliders and their labels start disabled.
  for (const char* c : controls) EXPECT_FALSE(Find<QWidget>(c)->isEnabled()) << c;
  // The click falls at the left edge, vertically centred, rather than at the widget's middle.
  QTest::mouseClick(gamma, Qt::LeftButton, {}, QPoint(8, gamma->height() / 2));
  ASSERT_TRUE(gamma->isChecked());
  for (const char* c : controls) EXPECT_TRUE(Find<QWidget>(c)->isEnabled()) << c;
}

TEST_F(Main, FlipMirrorsTheHeldFrameAtOnce) {
  TForm1& form = MakeForm();
  // Dark left half, bright right half.
  form.OpenRecording(WriteFile(QStringLiteral("halves.wq"), BuildRecording({{0, 30, 220}})), false);
  const QSize area = form.PictureAreaSize();
  auto left_and_right = [&] {
    const QImage image = form.grab(QRect(QPoint(0, 0), area)).toImage();
    return std::pair{GreenAt(image, area.width() / 4, area.height() / 2),
                     GreenAt(image, area.width() * 3 / 4, area.height() / 2)};
  };
  auto [left, right] = left_and_right();
  // Before flipping, the left half is darker than the right.
  EXPECT_LT(left, right);
  // Checking the flip box redraws the held frame mirrored without any step.
  Find<QCheckBox>("CheckBox6")->setChecked(true);
  std::tie(left, right) = left_and_right();
  EXPECT_GT(left, right);
  // Repainting the same frame gives the same picture.
  EXPECT_EQ(left_and_right(), std::pair(left, right));
  // "ЧБ" decodes again and keeps the picture (it is grey already).
  Find<QCheckBox>("CheckBox5")->setChecked(true);
  EXPECT_EQ(left_and_right(), std::pair(left, right));
}

// ---- Menus and keys ------------------------------------------------------------------------

TEST_F(Main, PopupMenusHoldEveryItemInOrder) {
  TForm1& form = MakeForm();
  // Before any recording is open the export items are hidden, which leaves two separators next to
  // each other at positions 10 and 11.
  EXPECT_EQ(MenuTexts(form.Menus().WindowMenu()), (QStringList{"Открыть Файл",
                                                               "Открыть Диск",
                                                               "Панель управления",
                                                               "-",
                                                               "Канал 1",
                                                               "Канал 2",
                                                               "Канал 3",
                                                               "Канал 4",
                                                               "Все",
                                                               "QUAD",
                                                               "-",
                                                               "-",
                                                               "GPS трекер",
                                                               "Последний клип",
                                                               "-",
                                                               "Эксперт",
                                                               "Настройка KTD-WQxx",
                                                               "Кнопки",
                                                               "-",
                                                               "О программе",
                                                               "ReadMe.txt",
                                                               "Выход"}));
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  // Once a file is open, the seven entries from position 10 hold the export items between those
  // two separators.
  EXPECT_EQ(MenuTexts(form.Menus().WindowMenu()).mid(10, 7),
            (QStringList{"-", "Сохранить в формате *.avi", "Сохранить в формате *.wq",
                         "Сохранить оригинал на карту", "Сохранить кадр *.bmp", "Отчёт *.pdf",
                         "-"}));
  EXPECT_EQ(MenuTexts(form.Menus().BarsMenu()),
            (QStringList{"Панель управления", "-", "Отметить начало блока", "Отметить конец блока",
                         "Поиск по условию...", "Снять отметки", "-", "О программе"}));
  EXPECT_EQ(MenuTexts(form.findChild<QMenu*>(QStringLiteral("GpsMenu1"))),
            (QStringList{"Настройка", "Навигатор", "Сохранить GPX файл", "График скорости"}));
  EXPECT_EQ(MenuTexts(form.findChild<QMenu*>(QStringLiteral("ExpertMenu1"))),
            (QStringList{"Time", "Picture", "Счетчик", "Init SD-card"}));
  EXPECT_EQ(MenuTexts(form.findChild<QMenu*>(QStringLiteral("ButtonsMenu1"))),
            (QStringList{"Блокировать", "Разблокировать"}));
  // Each of the three window actions carries its Ctrl shortcut.
  EXPECT_EQ(Action(form, "OpenFile1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(Action(form, "OpenDisk1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_EQ(Action(form, "Run1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
  // The card tools and the settings editor can be chosen.
  for (const char* item : {"InitSD1", "Setup1"}) {
    EXPECT_TRUE(Action(form, item)->isEnabled()) << item;
  }
  for (const char* navigator : {"Navigator1", "NavigatorButton"})
    EXPECT_TRUE(Action(form, navigator)->isEnabled()) << navigator;
  // The searches can be chosen; they do nothing while no recording is open.
  for (const char* search : {"LastClip1", "Find1"})
    EXPECT_TRUE(Action(form, search)->isEnabled()) << search;
  // The find button is enabled together with its menu item.
  EXPECT_TRUE(Find<QToolButton>("bbFind")->isEnabled());
}

TEST_F(Main, ManualAndReadMeOpenFromTheProgramFolder) {
  TForm1& form = MakeForm();
  // The button and both About items open the same manual, then ReadMe1 opens ReadMe.txt. The
  // prompts record each path in the order requested.
  QTest::mouseClick(Find<QToolButton>("Button13"), Qt::LeftButton);
  Action(form, "About1")->trigger();
  Action(form, "About2")->trigger();
  Action(form, "ReadMe1")->trigger();
  const QString pdf = m_dir.filePath(QStringLiteral("wqplay.pdf"));
  EXPECT_EQ(m_prompts.documents,
            (std::vector<QString>{pdf, pdf, pdf, m_dir.filePath(QStringLiteral("ReadMe.txt"))}));
}

TEST_F(Main, EscAndExitCloseTheWindowAndStopTheTimer) {
  for (const bool by_key : {true, false}) {
    TForm1& form = MakeForm();
    form.OpenRecording(DataFile("packed-mono.wq"), false);
    // Playback is started through the engine, and the timer must follow.
    form.Engine().SetRun(true);
    ASSERT_TRUE(form.PlaybackTimer()->isActive());
    QSignalSpy closed(&form, &TForm1::Closed);
    if (by_key) {
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      // Escape goes to the size combo, so the window must close even while a child holds the
      // focus.
      QTest::keyClick(Find<QWidget>("cboxSIZE"), Qt::Key_Escape);
    } else {
      Action(form, "Exit1")->trigger();
    }
    // Each way closes the window exactly once and stops the timer.
    EXPECT_EQ(closed.count(), 1) << by_key;
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.PlaybackTimer()->isActive());
    DestroyForm();
  }
}

TEST_F(Main, TimeAndPictureChooseTheLayoutByHand) {
  TForm1& form = MakeForm();
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  // The packed file is detected as Time; Picture1 forces the unpacked reading and unchecks Time1.
  EXPECT_TRUE(Action(form, "Time1")->isChecked());
  Action(form, "Picture1")->trigger();
  EXPECT_TRUE(form.Source().Unpacked());
  EXPECT_FALSE(Action(form, "Time1")->isChecked());
  // Opening detects the layout again.
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  EXPECT_FALSE(form.Source().Unpacked());
  EXPECT_TRUE(Action(form, "Time1")->isChecked());
  form.OpenRecording(DataFile("unpacked-mono.wq"), false);
  EXPECT_TRUE(Action(form, "Picture1")->isChecked());
}

TEST_F(Main, TimeAndPictureRescaleTheMainBar) {
  TForm1& form = MakeForm();
  const QString path = DataFile("unpacked-mono.wq");
  const std::int64_t size = QFileInfo(path).size();
  form.OpenRecording(path, false);
  auto* bar = Find<ProgressBarWidget>("pbAll");
  // The bar maximum is the file size in whole Units of the current layout.
  ASSERT_EQ(bar->Maximum(), size / kUnpackedUnitSize);
  // The bar covers the whole recording in the Units of either layout.
  Action(form, "Time1")->trigger();
  EXPECT_EQ(bar->Maximum(), size / kPackedUnitSize);
  // The engine's bar follows the widget's maximum when the layout changes.
  EXPECT_EQ(form.Engine().Bar().maximum, size / kPackedUnitSize);
  Action(form, "Picture1")->trigger();
  EXPECT_EQ(bar->Maximum(), size / kUnpackedUnitSize);
}

TEST_F(Main, ARecordingWithoutFramesSaysSoAndDoesNotPlay) {
  TForm1& form = MakeForm();
  // The rate before the file is opened, which must survive it.
  const int rate = form.RateValue();
  // Every header carries Fps 250 but also the invalid flag.
  const auto invalid = BuildRecording(Frames(4), 250, [](FrameHeader& header, int) {
    header.SetFlags(static_cast<std::uint8_t>(header.Flags() | flag::kInvalid));
  });
  const QString path = WriteFile(QStringLiteral("noframes.wq"), invalid);
  // The form is rebuilt so the file is opened from the command line, where it would otherwise
  // start playing.
  DestroyForm();
  TForm1& started = MakeForm(QStringList{path});
  EXPECT_TRUE(started.Source().IsOpen());
  EXPECT_FALSE(started.Engine().Run());
  EXPECT_FALSE(started.PlaybackTimer()->isActive());
  // No valid frame, so the rate field keeps its earlier value instead of taking 250.
  EXPECT_EQ(started.RateValue(), rate);
  EXPECT_EQ(m_prompts.warnings,
            std::vector<QString>{QStringLiteral("Файл не содержит кадров записи.")});
  EXPECT_EQ(started.StatusText(), QStringLiteral("Файл не содержит кадров записи."));
  EXPECT_TRUE(m_prompts.errors.empty());
  // The rate kept is the one written back.
  DestroyForm();
  // Closing the form writes the rate to the INI file under TForm1, seRate.Value; the -1 default
  // would show that nothing was written.
  EXPECT_EQ(m_ini.ReadInteger("TForm1", "seRate.Value", -1), rate);

  // An empty file: closed without a message box, the status box says why.
  TForm1& again = MakeForm();
  const QString empty = WriteFile(QStringLiteral("empty.wq"), {});
  again.OpenRecording(empty, false);
  EXPECT_FALSE(again.Source().IsOpen());
  // The warning count is still 1: an empty file shows no message box, only status text with its
  // native path.
  EXPECT_EQ(m_prompts.warnings.size(), 1u);
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(again.StatusText(), QStringLiteral("Файл пуст: ") + QDir::toNativeSeparators(empty));
}

TEST_F(Main, PlayingKnowsWhetherThePictureInPictureWindowIsShown) {
  TForm1& form = MakeForm();
  // The PiP window is created before the check box is toggled.
  form.CreatePipWindow();
  EXPECT_FALSE(form.Engine().PipVisible());
  Find<QCheckBox>("cbPIP")->setChecked(true);
  // The engine follows the cbPIP box both ways.
  EXPECT_TRUE(form.Engine().PipVisible());
  Find<QCheckBox>("cbPIP")->setChecked(false);
  EXPECT_FALSE(form.Engine().PipVisible());
}

TEST_F(Main, StatusBoxShowsTheFrame) {
  TForm1& form = MakeForm();
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  // 2012-03-07 14:05:00, cause 6 (Timer), camera 1 at 5 FPS, course 46.
  const QStringList lines = form.StatusText().split(QLatin1Char('\n'));
  // The status text holds at least two lines: date, time and cause, then channel, rate and course.
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("07.03.12  14:05:00  Timer   "));
  EXPECT_EQ(lines[1], QStringLiteral("Ch 1  5 FPS  Азимут: 46°"));
  // The step to the next record rewrites it.
  form.Engine().NextFrameCommand();
  // Only the start of the first line is compared, since the rest of it follows from the new
  // record.
  EXPECT_TRUE(form.StatusText().startsWith(QStringLiteral("07.03.12  14:05:01")))
      << form.StatusText().toStdString();
}

}  // namespace
}  // namespace wq::test
