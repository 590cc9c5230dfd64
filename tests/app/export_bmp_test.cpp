// "Сохранить кадр *.bmp" and the button "BMP": the picture the window shows,
// saved under the name as chosen.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QToolButton>

#include "app_fixture.h"

namespace wq::test {
namespace {

using ExportBmp = AppTest;

// The picture area as the user sees it.
QImage Shown(TForm1& form) {
  auto* area = form.findChild<QWidget*>(QStringLiteral("PictureArea"));
  EXPECT_NE(area, nullptr);
  return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between two pictures of the same size (-1: sizes differ).
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x)
      differ += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  }
  return differ;
}

TEST_F(ExportBmp, SnapshotEqualsThePictureAreaInEveryLayout) {
  // Two cameras with different halves, so a wrong camera, a mirrored or a
  // shifted picture would all show.
  const QString path = WriteFile(QStringLiteral("two.wq"),
                                 BuildRecording({{0, 30, 200}, {1, 220, 60}, {0, 30, 200}}));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(path, false));
  form.Engine().NextFrameCommand();
  form.Engine().NextFrameCommand();
  const struct {
    int layout;
    const char* name;
  } cases[] = {{0, "all"}, {1, "camera1"}, {5, "quad"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.SetLayoutIndex(c.layout);
    QApplication::processEvents();
    m_prompts.file_to_save = m_dir.filePath(QString::fromLatin1(c.name));
    Find<QToolButton>("BtnBMP")->click();
    // The name is kept as chosen: no ".bmp" is added.
    EXPECT_FALSE(QFile::exists(m_prompts.file_to_save + QStringLiteral(".bmp")));
    QImage saved(m_prompts.file_to_save, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), form.PictureAreaSize());
    EXPECT_EQ(DifferingPixels(saved.convertToFormat(QImage::Format_RGB32), Shown(form)), 0);
  }
  ASSERT_EQ(m_prompts.save_proposals.size(), 3u);
  // The current frame's date-time is proposed beside the recording.
  EXPECT_EQ(m_prompts.save_proposals.front(),
            m_dir.filePath(QStringLiteral("2012-03-07 14-05-09")));
  EXPECT_EQ(m_prompts.save_filters.front(), QStringLiteral("Bitmap (*.bmp)"));
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(ExportBmp, CancelWritesNothingAndAnUnwritableNameIsReported) {
  const QString path = WriteFile(QStringLiteral("one.wq"), BuildRecording({{0, 90, 90}}));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(path, false));
  form.Engine().NextFrameCommand();
  auto* item = form.findChild<QAction*>(QStringLiteral("SaveBmp1"));
  ASSERT_NE(item, nullptr);

  m_prompts.file_to_save.clear();
  item->trigger();
  EXPECT_EQ(m_prompts.save_proposals.size(), 1u);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("one.wq")});

  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("missing/folder/shot.bmp"));
  item->trigger();
  ASSERT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_EQ(m_prompts.errors.front(),
            QStringLiteral("Невозможно создать файл «%1»: Файл или папка не найдены.")
                .arg(m_prompts.file_to_save));
}

}  // namespace
}  // namespace wq::test
