// Where the program's windows open: stored placements brought onto the
// screen whatever the file holds, the same place again after every start
// (frame position and client size kept apart), first places that leave the
// picture free, on/off states kept through the program's end, column widths
// that fit their texts, and a failed write of the settings file told.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <climits>

#include "app/clips/clip_list.h"
#include "app/common/window_placement.h"
#include "app/player/settings_keys.h"
#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "app_fixture.h"
#include "core/clips/clip_rows.h"

namespace wq::test {
namespace {

using Placement = AppTest;

QRect Area() { return AvailableArea(nullptr); }

// The window lies on the screen with its title bar (its frame's top-left).
void ExpectOnScreen(const QWidget& window, const char* what) {
  const QRect area = Area();
  const QRect frame = window.frameGeometry();
  EXPECT_TRUE(area.contains(frame.topLeft())) << what << " at " << frame.x() << "," << frame.y();
  EXPECT_LE(window.width(), area.width()) << what;
  EXPECT_LE(window.height(), area.height()) << what;
}

TEST(FitPlacement, KeepsAWindowInsideTheArea) {
  const QRect area(0, 0, 800, 600);
  const struct {
    std::int64_t left, top;
    QSize outer;
    QPoint expected;
  } cases[] = {
      {100, 50, {300, 200}, {100, 50}},            // inside: kept
      {700, 500, {300, 200}, {500, 400}},          // past the far edges: pulled back
      {-20, -20, {300, 200}, {0, 0}},              // title bar above the screen
      {INT_MAX, INT_MAX, {300, 200}, {500, 400}},  // stored numbers at the int limits
      {INT_MIN, INT_MIN, {300, 200}, {0, 0}},
      {INT_MAX, 10, {INT_MAX, INT_MAX}, {0, 0}},  // larger than the area: the corner stays on it
      {3000000000LL, -3000000000LL, {10, 10}, {790, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitPosition(c.left, c.top, c.outer, area), c.expected) << c.left << "," << c.top;
  }
  EXPECT_EQ(FitSize({INT_MAX, INT_MAX}, {332, 222}, area), QSize(800, 600));
  EXPECT_EQ(FitSize({100, 100}, {332, 222}, area), QSize(332, 222));
  EXPECT_EQ(FitSize({100, 100}, {1000, 222}, area), QSize(800, 222));
}

TEST_F(Placement, StoredPlacementsBeyondTheScreenAreBroughtOntoIt) {
  const char* cases[] = {
      "Left=2147483647\nTop=2147483647\nWidth=2147483647\nHeight=2147483647\n",
      "Left=-2147483648\nTop=-2147483648\nWidth=30000\nHeight=30000\n",
      "Left=-5000\nTop=9000\nWidth=100000\nHeight=1\n",
  };
  for (const char* placement : cases) {
    SCOPED_TRACE(placement);
    m_ini = IniFile::Parse(std::string("[TForm1]\n") + placement + "[TPIP]\n" + placement +
                           "[TListForm]\n" + placement +
                           "[Stretch]\nleft=2147483647\ntop=-2147483648\n");
    TForm1& form = MakeForm();
    ExpectOnScreen(form, "main window");
    EXPECT_LE(form.PictureAreaSize().width(), Area().width());
    EXPECT_LE(form.PictureAreaSize().height(), Area().height());
    ExpectOnScreen(*form.Pip(), "PIP");
    TListForm* list = form.CreateClipList();
    ExpectOnScreen(*list, "clip list");
    ExpectOnScreen(*form.CreateControlPanel(), "panel");
    DestroyForm();
  }
}

TEST_F(Placement, WindowsOpenWhereTheyClosedStartAfterStart) {
  {
    TForm1& form = MakeForm();
    form.move(40, 30);
    form.Pip()->move(123, 77);
    form.Pip()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Pip()));
    TListForm* list = form.CreateClipList();
    list->resize(600, 400);
    list->move(60, 90);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    DestroyForm();
  }
  // Every start reads what the last one wrote; nothing creeps.
  const std::string first = m_ini.Text();
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    TForm1& form = MakeForm();
    EXPECT_EQ(form.pos(), QPoint(40, 30));
    form.Pip()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Pip()));
    EXPECT_EQ(form.Pip()->pos(), QPoint(123, 77));
    TListForm* list = form.CreateClipList();
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_EQ(list->pos(), QPoint(60, 90));
    DestroyForm();
    EXPECT_EQ(m_ini.Text(), first);
  }
}

TEST_F(Placement, ClipListNeverShownOpensWithItsTitleBarOnScreen) {
  MakeForm().CreateClipList();
  DestroyForm();
  TListForm* list = MakeForm().CreateClipList();
  list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  ExpectOnScreen(*list, "clip list");
  // Its close box is there: the window has its frame.
  EXPECT_TRUE(list->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Placement, PanelFirstAppearsBelowTheMainWindow) {
  TForm1& form = MakeForm();
  form.move(0, 0);
  TPBStretch* panel = form.CreateControlPanel();
  EXPECT_GT(panel->y(), form.frameGeometry().bottom());
  EXPECT_FALSE(panel->frameGeometry().intersects(form.frameGeometry()));
  ExpectOnScreen(*panel, "panel");
}

TEST_F(Placement, PipFirstOpensBesideThePicture) {
  m_ini = IniFile::Parse("[TForm1]\ncboxSIZE.ItemIndex=0\n");
  TForm1& form = MakeForm();
  form.move(0, 0);
  ASSERT_TRUE(WaitUntil([&] { return form.pos() == QPoint(0, 0); }));
  const QRect picture(form.mapToGlobal(QPoint(0, 0)), form.PictureAreaSize());
  // A PIP window with no stored position, as at the first start.
  TPIP pip(m_ini, &form);
  pip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pip));
  EXPECT_FALSE(pip.frameGeometry().intersects(picture));
  ExpectOnScreen(pip, "PIP");
}

TEST_F(Placement, PipAndPanelStayOnThroughTheProgramsEnd) {
  m_ini = IniFile::Parse("[AviSave]\nPBShow=1\n");
  TForm1& form = MakeForm();
  form.CreateControlPanel();
  Find<QCheckBox>("cbPIP")->setChecked(true);
  ASSERT_TRUE(form.Pip()->isVisible());
  ASSERT_TRUE(form.ControlPanel()->isVisible());
  // The program ends as the application quits: the main window closes
  // first, then every other window.
  form.close();
  form.Pip()->close();
  form.ControlPanel()->close();
  DestroyForm();
  EXPECT_EQ(m_ini.ReadString("AviSave", "PBShow", "?"), "1");
  EXPECT_EQ(m_ini.ReadString(main_window_keys::kSection, "cbPIP.Checked", "?"), "1");
}

TEST_F(Placement, FirstStartShowsThePictureAtThePresetSize) {
  for (const char* ini : {"", "[AviSave]\nPBShow=1\n", "[TForm1]\ncboxSIZE.ItemIndex=0\n"}) {
    SCOPED_TRACE(ini);
    m_ini = IniFile::Parse(ini);
    TForm1& form = MakeForm();
    const SizePreset preset = kSizePresets[form.SizeIndex()];
    EXPECT_EQ(form.PictureAreaSize(), QSize(preset.width, preset.height));
    DestroyForm();
  }
}

TEST_F(Placement, OutOfRangeValuesAreBroughtIntoRange) {
  const struct {
    const char* ini;
    int rate;
    int km_width;  // 0: the fitted default
  } cases[] = {
      {"[TForm1]\nseRate.Value=500\n[TListForm]\nLV.Column1.Width=100000\n", 99, 0},
      {"[TForm1]\nseRate.Value=-3\n[TListForm]\nLV.Column1.Width=-7\n", 1, 0},
      {"[TForm1]\nseRate.Value=12\n[TListForm]\nLV.Column1.Width=77\n", 12, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    m_ini = IniFile::Parse(c.ini);
    TForm1& form = MakeForm();
    EXPECT_EQ(Find<QSpinBox>("seRate")->value(), c.rate);
    EXPECT_EQ(form.PlaybackTimer()->interval(), 1000 / c.rate);
    TListForm* list = form.CreateClipList();
    const int km = list->View()->columnWidth(static_cast<int>(ClipColumn::Km));
    if (c.km_width > 0) {
      EXPECT_EQ(km, c.km_width);
    } else {
      EXPECT_GE(km, ClipColumnOf(ClipColumn::Km).width);
      EXPECT_LT(km, 300);
    }
    DestroyForm();
  }
}

TEST_F(Placement, ClipListColumnsShowTheirWholeTexts) {
  TForm1& form = MakeForm();
  QAction* counter = Find<QAction>("NCount");
  counter->trigger();  // the counter columns shown too
  TListForm* list = form.CreateClipList();
  list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  QTableView* view = list->View();
  const QFontMetrics header = view->horizontalHeader()->fontMetrics();
  const QFontMetrics cells = view->fontMetrics();
  // The header draws its caption inside the section less its margins.
  const int header_room = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin);
  for (int c = 0; c < kClipColumnCount; ++c) {
    const QString caption = QString::fromUtf8(
        ClipColumns()[c].caption.data(), static_cast<qsizetype>(ClipColumns()[c].caption.size()));
    EXPECT_LE(header.horizontalAdvance(caption) + header_room, view->columnWidth(c))
        << caption.toStdString();
  }
  // Cells lose a few pixels to the grid and the text margins.
  const int cell_room = 8;
  EXPECT_LE(cells.horizontalAdvance(QStringLiteral("88.88.88  88:88:88")) + cell_room,
            view->columnWidth(static_cast<int>(ClipColumn::DateTime)));
  for (int cause = 0; cause <= 6; ++cause) {
    const std::string_view word = ClipCauseWord(cause);
    EXPECT_LE(cells.horizontalAdvance(
                  QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()))) +
                  cell_room,
              view->columnWidth(static_cast<int>(ClipColumn::Cause)))
        << word;
  }
}

TEST_F(Placement, PanelShowsTheWholeLongitude) {
  const auto bytes = BuildRecording(
      {{0, 100, 100}}, 5, [](FrameHeader& header, int) { header.SetGps(55.7512, 137.6234); });
  TForm1& form = MakeForm({{WriteFile(QStringLiteral("gps.wq"), bytes)}});
  form.Engine().Stop();
  TPBStretch* panel = form.CreateControlPanel();
  form.SetControlPanelShown(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  auto* memo = panel->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(form.StatusText().contains(QStringLiteral("Долгота")));
  const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
  bool longitude = false;
  for (const QString& line : lines) {
    EXPECT_LE(memo->fontMetrics().horizontalAdvance(line), memo->viewport()->width())
        << line.toStdString();
    longitude = longitude || line.startsWith(QStringLiteral("Долгота: 137"));
  }
  EXPECT_TRUE(longitude) << memo->toPlainText().toStdString();
  // Every line is within the box's height as well.
  EXPECT_LE(lines.size() * memo->fontMetrics().lineSpacing(), memo->viewport()->height());
}

TEST_F(Placement, AFailedWriteOfTheSettingsFileIsToldAndKeepsTheOldFile) {
  // The settings file's name is taken by a folder: the write cannot replace it.
  const QString path = m_dir.filePath(QStringLiteral("wqplay.ini"));
  ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/kept")));
  IniFile ini;
  ini.WriteInteger("AviSave", "T_left", 3);
  EXPECT_FALSE(SaveSettingsFile(ini, path, &m_prompts));
  ASSERT_EQ(m_prompts.errors.size(), 1U);
  EXPECT_TRUE(m_prompts.errors[0].contains(QDir::toNativeSeparators(path)))
      << m_prompts.errors[0].toStdString();
  EXPECT_TRUE(QDir(path + QStringLiteral("/kept")).exists());
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());

  const QString good = m_dir.filePath(QStringLiteral("good.ini"));
  EXPECT_TRUE(SaveSettingsFile(ini, good, &m_prompts));
  // Unattended, the line on stderr is all.
  EXPECT_FALSE(SaveSettingsFile(ini, path, nullptr));
  EXPECT_EQ(m_prompts.errors.size(), 1U);
  EXPECT_EQ(IniFile::Load(good.toStdString()).ReadInteger("AviSave", "T_left", 0), 3);
}

}  // namespace
}  // namespace wq::test
