// The floating control panel: shown and hidden with the main window's
// toggle, its twins mirrored both ways (the sliders only towards the main
// window), the fine seek bar and its spring back, the wheel, following the
// main window inside the screen, translucency over it, dragging by its free
// surface and its position in wqplay.ini.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "app/common/bar_widgets.h"
#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

class Panel : public AppTest {
 protected:
  /// The main window with its panel, created in the program's order: the
  /// panel exists before the main window is first shown and painted.
  TPBStretch& MakePanel(std::optional<QStringList> args = std::nullopt) {
    TForm1& form = MakeForm(std::move(args), false);
    TPBStretch* panel = form.CreateControlPanel();
    EXPECT_NE(panel, nullptr);
    QSignalSpy painted(&form, &TForm1::FirstPainted);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(WaitUntil([&] { return painted.count() > 0; }));
    return *panel;
  }

  template <typename T>
  T* InPanel(const char* name) const {
    T* found = m_form->ControlPanel()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  void ShowPanel() {
    m_form->SetControlPanelShown(true);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form->ControlPanel()));
  }

  static QRect Screen() { return QGuiApplication::primaryScreen()->virtualGeometry(); }
};

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void Wheel(QWidget* target, int delta) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// ---- Showing and hiding ------------------------------------------------------------

TEST_F(Panel, ShownAtStartOnlyWithPBShowOrABatchExport) {
  const QString rec =
      WriteFile(QStringLiteral("a.wq"), BuildRecording({{0, 100, 100}, {0, 100, 100}}));
  const struct {
    const char* ini;
    QStringList args;
    bool shown;
  } cases[] = {
      {"", {}, false},
      {"[AviSave]\nPBShow=1\n", {}, true},
      {"", {rec, QStringLiteral("/a")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    m_ini = IniFile::Parse(c.ini);
    TPBStretch& panel = MakePanel(c.args.isEmpty() ? std::nullopt : std::optional(c.args));
    EXPECT_EQ(panel.isVisible(), c.shown);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.size(), TPBStretch::kClientSize);
    DestroyForm();
  }
}

TEST_F(Panel, ToggleShowsItAndKeepsThePictureAreaSize) {
  TPBStretch& panel = MakePanel();
  TForm1& form = *m_form;
  form.ApplySizePreset(1);
  ASSERT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));
  ASSERT_EQ(form.PanelHeight(), TForm1::kPanelFull);
  EXPECT_FALSE(panel.isVisible());

  QTest::mouseClick(Find<QToolButton>("ButtonTab"), Qt::LeftButton);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelSlim);
  EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));

  // A close from the window manager hides it as the toggle does.
  panel.close();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(form.ControlPanelShown());
  EXPECT_FALSE(Find<QAction>("PanelItem1")->isChecked());
  EXPECT_FALSE(Find<QAction>("PanelItem2")->isChecked());
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelFull);
  EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(640, 480); }));
  DestroyForm();
  EXPECT_EQ(m_ini.ReadInteger("AviSave", "PBShow", -1), 0);
}

// ---- Twins ------------------------------------------------------------------------------

TEST_F(Panel, CheckboxTwinsMirrorBothWays) {
  MakePanel();
  ShowPanel();
  const struct {
    const char* panel;
    const char* main;
  } twins[] = {{"cbARU2", "cbARU"},        {"cbGamma2", "cbGamma"},     {"CheckBox8", "CheckBox5"},
               {"CheckBox9", "CheckBox6"}, {"CheckBox10", "CheckBox7"}, {"CheckBox11", "CheckBox1"},
               {"cbPIP2", "cbPIP"}};
  for (const auto& twin : twins) {
    SCOPED_TRACE(twin.panel);
    auto* mine = InPanel<QCheckBox>(twin.panel);
    auto* main = Find<QCheckBox>(twin.main);
    const bool start = main->isChecked();
    ASSERT_EQ(mine->isChecked(), start);
    QTest::mouseClick(mine, Qt::LeftButton, {}, QPoint(6, mine->height() / 2));
    EXPECT_EQ(main->isChecked(), !start);
    main->setChecked(start);
    EXPECT_EQ(mine->isChecked(), start);
  }
}

TEST_F(Panel, PanelTwinsRunTheMainWindowsHandlers) {
  MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  // Dark left half, bright right half.
  form.OpenRecording(WriteFile(QStringLiteral("halves.wq"), BuildRecording({{0, 30, 200}})), false);
  const QSize area = form.PictureAreaSize();
  auto sample = [&](int x) {
    return GreenAt(form.grab(QRect(QPoint(0, 0), area)).toImage(), x, area.height() / 2);
  };
  const int dark = sample(area.width() / 4);
  ASSERT_LT(dark, sample(area.width() * 3 / 4));

  // "Flip" mirrors the main window's picture at once.
  InPanel<QCheckBox>("CheckBox9")->setChecked(true);
  EXPECT_GT(sample(area.width() / 4), sample(area.width() * 3 / 4));
  InPanel<QCheckBox>("CheckBox9")->setChecked(false);

  // The gamma box enables the panel's sliders; the sliders brighten the picture.
  for (const char* name : {"slideGamma", "slideSharpen", "Label1", "Label2"}) {
    EXPECT_FALSE(InPanel<QWidget>(name)->isEnabled()) << name;
  }
  InPanel<QCheckBox>("cbGamma2")->setChecked(true);
  for (const char* name : {"slideGamma", "slideSharpen", "Label1", "Label2"}) {
    EXPECT_TRUE(InPanel<QWidget>(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Find<QSlider>("slideGamma")->isEnabled());
  InPanel<QSlider>("slideGamma")->setValue(40);
  EXPECT_GT(sample(area.width() / 4), dark + 20);

  // "PIP" shows the picture-in-picture window.
  InPanel<QCheckBox>("cbPIP2")->setChecked(true);
  EXPECT_TRUE(form.Pip()->isVisible());
  form.Pip()->close();
  EXPECT_FALSE(InPanel<QCheckBox>("cbPIP2")->isChecked());
}

TEST_F(Panel, SlidersGoOnlyFromThePanelToTheMainWindow) {
  MakePanel();
  auto* gamma = InPanel<QSlider>("slideGamma");
  auto* sharpen = InPanel<QSlider>("slideSharpen");
  ASSERT_EQ(gamma->value(), 20);
  ASSERT_EQ(sharpen->value(), 0);

  gamma->setValue(30);
  EXPECT_EQ(Find<QSlider>("slideGamma")->value(), 30);
  EXPECT_EQ(Find<QSlider>("slideSharpen")->value(), 0);

  Find<QSlider>("slideSharpen")->setValue(5);
  Find<QSlider>("slideGamma")->setValue(10);
  EXPECT_EQ(gamma->value(), 30);
  EXPECT_EQ(sharpen->value(), 0);

  // Either panel slider sets both of the main window's.
  sharpen->setValue(3);
  EXPECT_EQ(Find<QSlider>("slideGamma")->value(), 30);
  EXPECT_EQ(Find<QSlider>("slideSharpen")->value(), 3);
}

TEST_F(Panel, CombosMirrorBothWays) {
  MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  auto* layout = InPanel<QComboBox>("cboxCANEL2");
  auto* size = InPanel<QComboBox>("cboxSIZE2");
  ASSERT_EQ(layout->currentIndex(), form.LayoutIndex());
  ASSERT_EQ(size->currentIndex(), form.SizeIndex());

  Choose(layout, 5);
  EXPECT_EQ(form.LayoutIndex(), 5);
  EXPECT_TRUE(Find<QAction>("QUAD1")->isChecked());
  EXPECT_EQ(form.Engine().MainLayout(), CameraLayout::Quad);
  EXPECT_EQ(form.focusWidget(), Find<QWidget>("pbAll"));
  Find<QAction>("Chanel2")->trigger();
  EXPECT_EQ(layout->currentIndex(), 2);

  Choose(size, 0);
  EXPECT_EQ(form.SizeIndex(), 0);
  EXPECT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(340, 256); }));
  Choose(Find<QComboBox>("cboxSIZE"), 3);
  EXPECT_EQ(size->currentIndex(), 3);
}

TEST_F(Panel, RateMirrorsBothWaysAndZeroBecomesOne) {
  MakePanel();
  TForm1& form = *m_form;
  auto* rate = InPanel<QSpinBox>("seRate2");
  rate->setValue(12);
  EXPECT_EQ(Find<QSpinBox>("seRate")->value(), 12);
  EXPECT_EQ(form.PlaybackTimer()->interval(), 83);
  rate->setValue(0);
  EXPECT_EQ(rate->value(), 1);
  EXPECT_EQ(Find<QSpinBox>("seRate")->value(), 1);
  EXPECT_EQ(form.PlaybackTimer()->interval(), 1000);
  Find<QSpinBox>("seRate")->setValue(30);
  EXPECT_EQ(rate->value(), 30);
  // Opening a recording takes its frame rate, on both.
  form.OpenRecording(WriteFile(QStringLiteral("seven.wq"), BuildRecording({{0, 90, 90}}, 7)),
                     false);
  EXPECT_EQ(rate->value(), 7);
}

// ---- Buttons and the status box ----------------------------------------------------------

TEST_F(Panel, ButtonsRunTheMainWindowsItems) {
  MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  const char* saves[] = {"Button5", "Button7", "Button8", "Button6"};
  for (const char* name : saves) EXPECT_FALSE(InPanel<QWidget>(name)->isVisible()) << name;

  std::vector<TestFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back({0, 40 + 20 * i, 40 + 20 * i});
  form.OpenRecording(WriteFile(QStringLiteral("six.wq"), BuildRecording(frames)), false);
  for (const char* name : saves) {
    // Shown with a recording, and enabled as their items are.
    EXPECT_TRUE(InPanel<QWidget>(name)->isVisible()) << name;
    EXPECT_TRUE(InPanel<QWidget>(name)->isEnabled()) << name;
  }
  for (const char* name : {"BtnGPS", "BtnWQ", "BtnAVI", "BtnBMP"})
    EXPECT_TRUE(Find<QWidget>(name)->isEnabled());

  // The transport runs the main window's items.
  QTest::mouseClick(InPanel<QWidget>("tbNextFrame"), Qt::LeftButton);
  EXPECT_EQ(form.Engine().Bar().position, 4);
  // The panel's narrower box puts the longitude on a line of its own.
  EXPECT_EQ(InPanel<QPlainTextEdit>("Memo1")->toPlainText(),
            form.StatusText().replace(QStringLiteral("    Долгота"), QStringLiteral("\nДолгота")));
  EXPECT_FALSE(form.StatusText().isEmpty());
  QTest::mouseClick(InPanel<QWidget>("tbPlayPause"), Qt::LeftButton);
  EXPECT_TRUE(form.PlaybackTimer()->isActive());
  QTest::mouseClick(InPanel<QWidget>("tbStopPlay"), Qt::LeftButton);
  EXPECT_FALSE(form.PlaybackTimer()->isActive());

  // "[" and "]" move the marks, "x" clears them.
  QTest::mouseClick(InPanel<QToolButton>("Button2"), Qt::LeftButton);
  EXPECT_TRUE(form.Engine().StartMarked());
  EXPECT_EQ(form.Engine().BlockStart(), form.Engine().Bar().position);
  form.Engine().NextFrameCommand();
  QTest::mouseClick(InPanel<QToolButton>("Button3"), Qt::LeftButton);
  EXPECT_EQ(form.Engine().BlockEnd(), form.Engine().Bar().position);
  QTest::mouseClick(InPanel<QToolButton>("Button2"), Qt::LeftButton);
  EXPECT_EQ(form.Engine().BlockStart(), form.Engine().Bar().position);
  QTest::mouseClick(InPanel<QToolButton>("Button4"), Qt::LeftButton);
  EXPECT_FALSE(form.Engine().StartMarked());
  EXPECT_FALSE(form.Engine().EndMarked());
  EXPECT_FALSE(Find<QWidget>("pbBlockStart")->isVisible());

  QTest::mouseClick(InPanel<QToolButton>("Button10"), Qt::LeftButton);
  EXPECT_EQ(m_prompts.documents,
            std::vector<QString>{m_dir.filePath(QStringLiteral("wqplay.pdf"))});
}

// ---- Fine seek and wheel ---------------------------------------------------------------

TEST_F(Panel, FineSeekMovesAroundThePositionAndSpringsBack) {
  // 1000 monochrome records of 2 Units: 2000 Units on a 320-pixel main bar,
  // so half a bar pixel is about three Units.
  const std::vector<std::uint8_t> record = BuildRecording({{0, 120, 120}});
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 1000; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
  TPBStretch& panel = MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  form.ApplySizePreset(0);
  ASSERT_TRUE(WaitUntil([&] { return form.Engine().Bar().width == 320; }));
  form.OpenRecording(WriteFile(QStringLiteral("long.wq"), bytes), false);
  ASSERT_EQ(form.Engine().Bar().maximum, 2000);
  QTest::mousePress(Find<QWidget>("pbAll"), Qt::LeftButton, {}, QPoint(160, 8));
  QTest::mouseRelease(Find<QWidget>("pbAll"), Qt::LeftButton, {}, QPoint(160, 8));
  ASSERT_EQ(form.Engine().Bar().position, 1002);  // the record at Unit 1000
  ASSERT_EQ(panel.SeekPosition(), TPBStretch::kSeekMiddle);

  auto* seek = InPanel<QWidget>("pbStr");
  const struct {
    int x;
    int position;  // the record at the Unit the seek lands on or after, read
  } cases[] = {
      {225, 1002},  // the middle keeps the position
      {0, 1000},    // half a pixel back: Unit 997, the record at 998
      {449, 1006},  // almost half a pixel on: Unit 1003, the record at 1004
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    QTest::mousePress(seek, Qt::LeftButton, {}, QPoint(c.x, 8));
    QTest::mouseRelease(seek, Qt::LeftButton, {}, QPoint(c.x, 8));
    EXPECT_EQ(form.Engine().Bar().position, c.position);
    EXPECT_EQ(panel.SeekPosition(), c.x);
    EXPECT_TRUE(panel.LiveViewStopRequested());
    // The next step springs the bar back to its middle.
    form.Engine().NextFrameCommand();
    EXPECT_EQ(panel.SeekPosition(), TPBStretch::kSeekMiddle);
    form.Engine().StepBack();
  }
}

TEST_F(Panel, WheelOverThePanelStepsThroughTheRecording) {
  TPBStretch& panel = MakePanel();
  TForm1& form = *m_form;
  std::vector<TestFrame> frames(6, TestFrame{0, 90, 90});
  form.OpenRecording(WriteFile(QStringLiteral("six.wq"), BuildRecording(frames)), false);
  ASSERT_EQ(form.Engine().Bar().position, 0);
  Wheel(&panel, 120);
  EXPECT_EQ(form.Engine().Bar().position, 4);
  Wheel(&panel, 120);
  EXPECT_EQ(form.Engine().Bar().position, 6);
  Wheel(&panel, -120);
  EXPECT_EQ(form.Engine().Bar().position, 3);
  // A fine wheel's small steps add up to a notch.
  Wheel(&panel, 60);
  EXPECT_EQ(form.Engine().Bar().position, 3);
  Wheel(&panel, 60);
  EXPECT_EQ(form.Engine().Bar().position, 6);
}

// ---- Place, moves and translucency ------------------------------------------------------

TEST_F(Panel, StretchKeysRoundTrip) {
  m_ini = IniFile::Parse("[Stretch]\nleft=123\ntop=45\n");
  TPBStretch& panel = MakePanel();
  EXPECT_EQ(panel.pos(), QPoint(123, 45));
  panel.move(200, 150);
  ASSERT_TRUE(WaitUntil([&] { return panel.pos() == QPoint(200, 150); }));
  DestroyForm();
  EXPECT_EQ(m_ini.ReadInteger("Stretch", "left", -1), 200);
  EXPECT_EQ(m_ini.ReadInteger("Stretch", "top", -1), 150);
  EXPECT_NE(m_ini.Text().find("[Stretch]\r\nleft=200\r\ntop=150\r\n"), std::string::npos)
      << m_ini.Text();

  // A position on no screen (a monitor unplugged since) comes back onto the
  // nearest place of the screen.
  m_ini = IniFile::Parse("[Stretch]\nleft=-5000\ntop=9000\n");
  EXPECT_EQ(MakePanel().pos(),
            QPoint(Screen().left(), Screen().bottom() + 1 - TPBStretch::kClientSize.height()));
  DestroyForm();

  // Its combos' store is written too.
  m_ini = IniFile();
  MakePanel();
  Choose(InPanel<QComboBox>("cboxCANEL2"), 5);
  DestroyForm();
  EXPECT_EQ(m_ini.ReadInteger("TPBStretch", "cboxCANEL2.ItemIndex", -1), 5);
}

TEST_F(Panel, FollowsTheMainWindowInsideTheScreen) {
  const QRect screen = Screen();
  const QSize size = TPBStretch::kClientSize;
  const struct {
    QPoint panel;
    QPoint move;
    QPoint expected;
  } cases[] = {
      {{100, 300}, {30, -20}, {130, 280}},
      {{10, 10}, {-30, -20}, {0, 0}},  // held at the left and top edges
      {{screen.width() - size.width() - 10, screen.height() - size.height() - 5},
       {30, 20},
       {screen.width() - size.width(),
        screen.height() - size.height()}},  // and at the right and bottom
  };
  TPBStretch& panel = MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.x());
    panel.move(c.panel);
    ASSERT_TRUE(WaitUntil([&] { return panel.pos() == c.panel; }));
    const QPoint main_to = form.pos() + c.move;
    form.move(main_to);
    ASSERT_TRUE(WaitUntil([&] { return form.pos() == main_to; }));
    EXPECT_TRUE(WaitUntil([&] { return panel.pos() == c.expected; }))
        << panel.pos().x() << "," << panel.pos().y();
  }
}

TEST_F(Panel, TranslucentWhileOverTheMainWindow) {
  TPBStretch& panel = MakePanel();
  ShowPanel();
  TForm1& form = *m_form;
  const QRect main = form.frameGeometry();
  const double translucent = TPBStretch::kOverlapOpacity / 255.0;

  panel.move(main.left() + 20, main.top() + 20);
  EXPECT_TRUE(WaitUntil([&] { return qAbs(panel.windowOpacity() - translucent) < 0.01; }));
  // Right below the main window, edge to edge, it is clear of it.
  panel.move(main.left(), main.bottom() + 1);
  EXPECT_TRUE(WaitUntil([&] { return panel.windowOpacity() == 1.0; }));

  // Dragged by its free surface back over the main window.
  const QPoint grip(300, 28);
  ASSERT_EQ(panel.childAt(grip), nullptr);
  const QPoint start = panel.pos();
  QTest::mousePress(&panel, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&panel, grip + QPoint(15, -60));
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, grip + QPoint(15, -60));
  EXPECT_TRUE(WaitUntil([&] { return panel.pos() == start + QPoint(15, -60); }))
      << panel.pos().x() << "," << panel.pos().y();
  EXPECT_TRUE(WaitUntil([&] { return qAbs(panel.windowOpacity() - translucent) < 0.01; }));

  // The main window growing under a panel that stays put counts as well.
  form.ApplySizePreset(0);
  ASSERT_TRUE(WaitUntil([&] { return form.PictureAreaSize() == QSize(340, 256); }));
  panel.move(form.frameGeometry().right() + 1, form.frameGeometry().top());
  ASSERT_TRUE(WaitUntil([&] { return panel.windowOpacity() == 1.0; }));
  form.ApplySizePreset(1);
  EXPECT_TRUE(WaitUntil([&] { return qAbs(panel.windowOpacity() - translucent) < 0.01; }));
}

}  // namespace
}  // namespace wq::test
