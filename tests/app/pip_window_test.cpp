// The picture-in-picture window: shown and hidden by "PIP" and its close
// box, its own camera choice (which may be left empty), its own Flip, its
// size following the main window's preset, and no drawing during a block
// AVI export.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

#include "app/windows/pip_window.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

using Pip = AppTest;

QAction* PipItem(TPIP& pip, const char* name) {
  auto* item = pip.findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(item, nullptr) << name;
  return item;
}

QImage PipPicture(TPIP& pip) { return pip.grab().toImage(); }

// Four cameras in turn, each a flat picture of its own grey: 40, 90, 140, 190.
std::vector<TestFrame> FourCameras(int rounds) {
  std::vector<TestFrame> frames;
  for (int r = 0; r < rounds; ++r) {
    for (int c = 0; c < 4; ++c) frames.push_back({c, 40 + 50 * c, 40 + 50 * c});
  }
  return frames;
}

TEST_F(Pip, CheckboxShowsAndCloseBoxUnchecks) {
  TForm1& form = MakeForm();
  TPIP* pip = form.Pip();
  ASSERT_NE(pip, nullptr);
  EXPECT_EQ(pip->windowTitle(), QStringLiteral("PIP"));
  EXPECT_FALSE(pip->isVisible());
  auto* box = Find<QCheckBox>("cbPIP");
  box->setChecked(true);
  EXPECT_TRUE(pip->isVisible());
  box->setChecked(false);
  EXPECT_FALSE(pip->isVisible());
  box->setChecked(true);
  pip->close();
  EXPECT_FALSE(pip->isVisible());
  EXPECT_FALSE(box->isChecked());
  // It lives on: shown again, it is the same window.
  box->setChecked(true);
  EXPECT_EQ(form.Pip(), pip);
  EXPECT_TRUE(pip->isVisible());
}

TEST_F(Pip, OpeningWhilePipIsCheckedShowsItAtTheNextPaint) {
  m_ini = IniFile::Parse("[TForm1]\ncbPIP.Checked=1\n");
  TForm1& form = MakeForm();
  // Checked from the last run, but nothing to show yet.
  EXPECT_TRUE(Find<QCheckBox>("cbPIP")->isChecked());
  EXPECT_FALSE(form.Pip()->isVisible());
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  EXPECT_TRUE(WaitUntil([&] { return form.Pip()->isVisible(); }));
}

TEST_F(Pip, CameraItemsFormAGroupThatMayBeLeftEmpty) {
  TForm1& form = MakeForm();
  TPIP& pip = *form.Pip();
  EXPECT_EQ(pip.Layout(), CameraLayout::All);
  QStringList texts;
  for (QAction* a : pip.Menu()->actions())
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"Канал 1", "Канал 2", "Канал 3", "Канал 4", "Все", "QUAD", "-",
                                "Flip", "Flop"}));

  PipItem(pip, "Chanel3")->trigger();
  EXPECT_EQ(pip.Layout(), CameraLayout::Channel3);
  EXPECT_FALSE(PipItem(pip, "N2")->isChecked());
  EXPECT_EQ(form.Engine().PipLayout(), CameraLayout::Channel3);
  // The checked item chosen again leaves none checked.
  PipItem(pip, "Chanel3")->trigger();
  EXPECT_EQ(pip.Layout(), std::nullopt);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(pip.Accepts(c)) << c;
  // The main window's choice is not touched.
  EXPECT_EQ(form.Engine().MainLayout(), CameraLayout::All);
}

TEST_F(Pip, ShowsItsOwnCameraWhileTheMainWindowShowsAnother) {
  TForm1& form = MakeForm();
  Find<QCheckBox>("cbPIP")->setChecked(true);
  TPIP& pip = *form.Pip();
  form.OpenRecording(WriteFile(QStringLiteral("four.wq"), BuildRecording(FourCameras(2))), false);
  form.SetLayoutIndex(1);              // main: "Канал 1"
  PipItem(pip, "Chanel2")->trigger();  // PIP: "Канал 2"
  const QSize area = form.PictureAreaSize();
  for (int step = 0; step < 7; ++step) {
    form.Engine().NextFrameCommand();
    QApplication::processEvents();
    const int main_grey = GreenAt(form.grab(QRect(QPoint(0, 0), area)).toImage(), area.width() / 2,
                                  area.height() / 2);
    const QImage pip_picture = PipPicture(pip);
    const int pip_grey = GreenAt(pip_picture, pip_picture.width() / 2, pip_picture.height() / 2);
    // Camera 1 (grey 40) stays in the main window, camera 2 (grey 90) here.
    EXPECT_LT(main_grey, 60) << step;
    EXPECT_GT(pip_grey, 70) << step;
    EXPECT_LT(pip_grey, 120) << step;
  }
}

TEST_F(Pip, EmptyChoiceAndExportingKeepTheLastPicture) {
  TForm1& form = MakeForm();
  Find<QCheckBox>("cbPIP")->setChecked(true);
  TPIP& pip = *form.Pip();
  form.OpenRecording(WriteFile(QStringLiteral("four.wq"), BuildRecording(FourCameras(2))), false);
  ASSERT_TRUE(WaitUntil([&] { return pip.isVisible(); }));
  const QImage first = PipPicture(pip);  // camera 1, shown at opening
  const int grey = GreenAt(first, first.width() / 2, first.height() / 2);

  form.Engine().SetExporting(true);
  form.Engine().NextFrameCommand();
  QApplication::processEvents();
  EXPECT_EQ(GreenAt(PipPicture(pip), first.width() / 2, first.height() / 2), grey);
  form.Engine().SetExporting(false);

  PipItem(pip, "N2")->trigger();  // none checked now
  ASSERT_EQ(pip.Layout(), std::nullopt);
  // The frame is drawn in the main window only: nothing counts as drawn here.
  EXPECT_EQ(form.Engine().StepForward(), std::optional<Shown>(Shown::Main));
  QApplication::processEvents();
  EXPECT_EQ(GreenAt(PipPicture(pip), first.width() / 2, first.height() / 2), grey);

  PipItem(pip, "N2")->trigger();
  form.Engine().NextFrameCommand();
  QApplication::processEvents();
  EXPECT_NE(GreenAt(PipPicture(pip), first.width() / 2, first.height() / 2), grey);
}

TEST_F(Pip, FlipHereLeavesTheMainWindowAlone) {
  TForm1& form = MakeForm();
  Find<QCheckBox>("cbPIP")->setChecked(true);
  TPIP& pip = *form.Pip();
  PipItem(pip, "Flip1")->trigger();
  // Dark left half, bright right half.
  form.OpenRecording(WriteFile(QStringLiteral("halves.wq"), BuildRecording({{0, 30, 220}})), false);
  const QImage here = PipPicture(pip);
  EXPECT_GT(GreenAt(here, here.width() / 4, here.height() / 2),
            GreenAt(here, here.width() * 3 / 4, here.height() / 2));
  const QSize area = form.PictureAreaSize();
  const QImage main = form.grab(QRect(QPoint(0, 0), area)).toImage();
  EXPECT_LT(GreenAt(main, area.width() / 4, area.height() / 2),
            GreenAt(main, area.width() * 3 / 4, area.height() / 2));
}

TEST_F(Pip, SizeFollowsThePictureSizePreset) {
  TForm1& form = MakeForm();
  TPIP& pip = *form.Pip();
  auto* size = Find<QComboBox>("cboxSIZE");
  size->setCurrentIndex(0);
  emit size->activated(0);
  EXPECT_TRUE(WaitUntil([&] { return pip.size() == QSize(340, 256); }));
  size->setCurrentIndex(4);
  emit size->activated(4);
  EXPECT_TRUE(WaitUntil([&] { return pip.size() == QSize(1024, 768); }));
}

TEST_F(Pip, RemembersItsChoicesAndPosition) {
  {
    TForm1& form = MakeForm();
    TPIP& pip = *form.Pip();
    PipItem(pip, "QUAD1")->trigger();
    PipItem(pip, "Flop1")->trigger();
    pip.move(123, 77);
    DestroyForm();
  }
  EXPECT_EQ(m_ini.ReadString(TPIP::kSection, "QUAD1.Checked", "?"), "1");
  EXPECT_EQ(m_ini.ReadString(TPIP::kSection, "Flop1.Checked", "?"), "1");
  EXPECT_EQ(m_ini.ReadString(TPIP::kSection, "Flip1.Checked", "?"), "0");
  EXPECT_EQ(m_ini.ReadInteger(TPIP::kSection, "Left", -1), 123);
  EXPECT_EQ(m_ini.ReadInteger(TPIP::kSection, "Top", -1), 77);
  TForm1& form = MakeForm();
  EXPECT_EQ(form.Pip()->Layout(), CameraLayout::Quad);
  EXPECT_EQ(form.Engine().PipLayout(), CameraLayout::Quad);
  EXPECT_TRUE(form.Pip()->Flop());
  EXPECT_FALSE(form.Pip()->Flip());
}

}  // namespace
}  // namespace wq::test
