// The MP4 export from the AVI dialog: the file dialog offers MP4 beside AVI,
// a name ending in ".mp4" (any case) keeps it and writes MP4 after the codec
// dialog "H.264 (MP4)" with its quality, an existing file is replaced only
// after the user said so, and the batch mode writes MP4 for an output name
// ending in ".mp4".
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include "app/export/avi_dialog.h"
#include "app_fixture.h"
#include "mp4_test_support.h"

namespace wq::test {
namespace {

using ExportMp4 = AppTest;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T>
T* In(QWidget& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Runs `answer` on the next modal dialog of type D once it is shown.
template <typename D>
void AnswerNext(std::function<void(D&)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(*dialog);
  });
}

// Six records, cameras 1 and 2 in turn.
std::vector<TestFrame> TwoCameras() {
  std::vector<TestFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back({i % 2, 40 + 30 * i, 200 - 30 * i});
  return frames;
}

TEST_F(ExportMp4, ChosenMp4NameKeepsItsExtensionAndWritesMp4AtTheQualityChosen) {
  if (!avitest::HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  const struct {
    const char* chosen;  // in the file dialog
    int quality;         // set in the codec dialog
  } table[] = {{"movie.MP4", 75}, {"clip.mp4", 30}};
  std::vector<int> offered;
  for (const auto& row : table) {
    m_prompts.file_to_save = m_dir.filePath(QString::fromLatin1(row.chosen));
    AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
      In<QPushButton>(d, "btnDefault")->click();
      In<QPushButton>(d, "btView")->click();
      EXPECT_EQ(m_prompts.save_filters.back(),
                QStringLiteral("AVI Files (*.avi);;MP4 Files (*.mp4)"));
      EXPECT_EQ(In<QLineEdit>(d, "edFileName")->text(), m_prompts.file_to_save);
      AnswerNext<TMp4CodecDlg>([&](TMp4CodecDlg& c) {
        QListWidget* codecs = In<QListWidget>(c, "lbCodecs");
        ASSERT_EQ(codecs->count(), 1);
        EXPECT_EQ(codecs->item(0)->text(), QStringLiteral("H.264 (MP4)"));
        QSpinBox* quality = In<QSpinBox>(c, "seQuality");
        EXPECT_EQ(quality->minimum(), 1);
        EXPECT_EQ(quality->maximum(), 100);
        offered.push_back(quality->value());
        quality->setValue(row.quality);
        c.accept();
      });
      In<QPushButton>(d, "btOk")->click();
    });
    const AviExportResult result = form.Exports().SaveAvi1Click();
    ASSERT_TRUE(result.ready) << row.chosen;
    EXPECT_EQ(result.frames, 6);
    EXPECT_TRUE(m_prompts.export_errors.empty());
    auto video = mp4test::ProbeStream(m_prompts.file_to_save.toStdString(), 0);
    EXPECT_EQ(video["codec_name"], "h264") << video["error"];
    EXPECT_EQ(video["width"], "340");
    EXPECT_EQ(video["height"], "256");
    EXPECT_EQ(video["r_frame_rate"], "5/1");
    EXPECT_EQ(video["nb_read_frames"], "6");
    EXPECT_EQ(mp4test::SrtCues(m_prompts.file_to_save.toStdString()).size(), 6u);
    EXPECT_FALSE(QFile::exists(m_prompts.file_to_save + QStringLiteral(".avi")));
    EXPECT_EQ(m_ini.ReadInteger("Avi", "Mp4Quality", 0), row.quality);
  }
  // The first export offered the default, the second the quality kept.
  EXPECT_EQ(offered, (std::vector<int>{60, 75}));
}

TEST_F(ExportMp4, ExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  const QString target = WriteFile(QStringLiteral("old.mp4"), {1, 2, 3});
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  int codec_dialogs = 0;
  // Typed (not chosen with "...") and there: the question; "No" keeps the
  // dialog open and the file; then Cancel in the codec dialog still leaves
  // the file as it was.
  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    In<QLineEdit>(d, "edFileName")->setText(target);
    m_prompts.answer_yes = false;
    In<QPushButton>(d, "btOk")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(In<QLineEdit>(d, "edFileName")->text(), target);
    m_prompts.answer_yes = true;
    AnswerNext<TMp4CodecDlg>([&](TMp4CodecDlg& c) {
      ++codec_dialogs;
      EXPECT_EQ(c.Quality(), 60);
      c.reject();
    });
    In<QPushButton>(d, "btOk")->click();
  });
  const AviExportResult cancelled = form.Exports().SaveAvi1Click();
  EXPECT_FALSE(cancelled.ready);
  EXPECT_EQ(codec_dialogs, 1);
  EXPECT_EQ(m_prompts.replace_questions.size(), 2u);
  EXPECT_EQ(Bytes(target), QByteArray("\x01\x02\x03", 3));
  EXPECT_EQ(m_ini.ReadInteger("Avi", "Mp4Quality", 0), 60);  // kept as it was

  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    In<QLineEdit>(d, "edFileName")->setText(target);
    AnswerNext<TMp4CodecDlg>([&](TMp4CodecDlg& c) { c.accept(); });
    In<QPushButton>(d, "btOk")->click();
  });
  const AviExportResult replaced = form.Exports().SaveAvi1Click();
  EXPECT_TRUE(replaced.ready);
  EXPECT_EQ(replaced.frames, 6);
  EXPECT_TRUE(Bytes(target).mid(4, 4) == "ftyp");
}

TEST_F(ExportMp4, BatchModeWritesMp4ForAnMp4Name) {
  if (!avitest::HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
  const QString source = WriteFile(QStringLiteral("cam.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  const QString target = m_dir.filePath(QStringLiteral("cam.Mp4"));
  TForm1& form = MakeForm(QStringList{source, target}, false);
  QSignalSpy closed(&form, &TForm1::Closed);
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 20000));
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_TRUE(m_prompts.export_errors.empty());
  EXPECT_TRUE(m_prompts.save_proposals.empty());
  auto video = mp4test::ProbeStream(target.toStdString(), 0);
  EXPECT_EQ(video["codec_name"], "h264") << video["error"];
  EXPECT_EQ(video["nb_read_frames"], "6");
  EXPECT_EQ(video["r_frame_rate"], "5/1");
  EXPECT_EQ(mp4test::ProbeStream(target.toStdString(), 1)["codec_name"], "mov_text");
  EXPECT_FALSE(QFile::exists(target + QStringLiteral(".avi")));
  EXPECT_EQ(Bytes(source), before);
}

}  // namespace
}  // namespace wq::test
