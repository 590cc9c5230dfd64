// "Сохранить в формате *.avi" and the button "AVI": the dialog
// `TAviDlgForm` with its proportions and defaults, the codec dialog, the
// block export as the window shows it, and the batch mode of the command line.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/export/avi_dialog.h"
#include "app/windows/pip_window.h"
#include "app_fixture.h"
#include "core/export/avi_codec.h"

namespace wq::test {
namespace {

using ExportAvi = AppTest;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t U32At(const QByteArray& bytes, int at) {
  if (bytes.size() < at + 4) return 0;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The main AVI header of a file: microseconds a frame, frames, size.
struct AviHeader {
  std::uint32_t us_per_frame = 0, frames = 0, width = 0, height = 0;
  bool operator==(const AviHeader&) const = default;
};
AviHeader ReadAviHeader(const QString& path) {
  const QByteArray b = Bytes(path);
  if (!b.startsWith("RIFF") || b.mid(8, 4) != "AVI " || b.mid(24, 4) != "avih") return {};
  return {U32At(b, 32), U32At(b, 48), U32At(b, 64), U32At(b, 68)};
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

TEST_F(ExportAvi, DialogProposesFollowsProportionsAndRestoresDefaults) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras(), 7));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.ApplySizePreset(0);  // 340 x 256
  const QSize area = form.PictureAreaSize();
  bool seen = false;
  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    seen = true;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Сохранение AVI"));
    // AviPath (the program's folder here) and the recording start name.
    EXPECT_EQ(In<QLineEdit>(d, "edFileName")->text(),
              QDir(m_dir.path()).filePath(QStringLiteral("2012-03-07 14-05-09.avi")));
    EXPECT_TRUE(In<QLineEdit>(d, "edFileName")->isReadOnly());
    // The playback rate is proposed; the size is the picture area's.
    EXPECT_EQ(In<QSpinBox>(d, "seDelay")->value(), form.RateValue());
    EXPECT_EQ(In<QSpinBox>(d, "seWidth")->value(), area.width());
    EXPECT_EQ(In<QSpinBox>(d, "seHeight")->value(), area.height());
    EXPECT_EQ(In<QComboBox>(d, "cbPixelFormat")->currentIndex(), 1);
    EXPECT_TRUE(In<QCheckBox>(d, "cbProportions")->isChecked());  // AviProportions
    EXPECT_FALSE(In<QCheckBox>(d, "cbCompression")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(d, "cbMultipl")->isChecked());

    // Width and height follow each other at the proportion of the start.
    In<QSpinBox>(d, "seWidth")->setValue(area.width() * 2);
    EXPECT_EQ(In<QSpinBox>(d, "seHeight")->value(), area.height() * 2);
    In<QSpinBox>(d, "seHeight")->setValue(area.height());
    EXPECT_EQ(In<QSpinBox>(d, "seWidth")->value(), area.width());
    // Without proportions they are free.
    In<QCheckBox>(d, "cbProportions")->click();
    In<QSpinBox>(d, "seWidth")->setValue(100);
    EXPECT_EQ(In<QSpinBox>(d, "seHeight")->value(), area.height());

    In<QPushButton>(d, "btnDefault")->click();
    const AviDialogValues v = d.Values();
    EXPECT_EQ(v.pixel_format_index, 1);
    EXPECT_EQ(v.rate, 5);
    EXPECT_FALSE(v.proportions);
    EXPECT_TRUE(v.compression);
    EXPECT_EQ(v.width, 340);
    EXPECT_EQ(v.height, 256);
    EXPECT_FALSE(v.multipl);

    In<QPushButton>(d, "btnHelp")->click();
    In<QPushButton>(d, "btCancel")->click();
  });
  Find<QToolButton>("BtnAVI")->click();
  EXPECT_TRUE(seen);
  // "Помощь" opens the manual; Cancel writes nothing, not even the keys.
  ASSERT_EQ(m_prompts.documents.size(), 1u);
  EXPECT_TRUE(m_prompts.documents.front().endsWith(QStringLiteral("wqplay.pdf")));
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("two.wq")});
  EXPECT_FALSE(m_ini.Has("AviSave", "AviDelay"));
}

TEST_F(ExportAvi, CompressedExportWithTheCodecDialog) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("movie"));
  std::int32_t offered = -1;
  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    In<QPushButton>(d, "btnDefault")->click();
    In<QPushButton>(d, "btView")->click();
    // The name chosen with "..." gets ".avi".
    EXPECT_EQ(In<QLineEdit>(d, "edFileName")->text(),
              m_prompts.file_to_save + QStringLiteral(".avi"));
    EXPECT_EQ(m_prompts.save_filters.back(),
              QStringLiteral("AVI Files (*.avi);;MP4 Files (*.mp4)"));
    In<QSpinBox>(d, "seDelay")->setValue(5);
    AnswerNext<TCodecDlg>([&](TCodecDlg& c) {
      offered = c.Handler();
      c.accept();
    });
    In<QPushButton>(d, "btOk")->click();
  });
  const AviExportResult result = form.Exports().SaveAvi1Click();
  EXPECT_TRUE(result.ready);
  EXPECT_EQ(offered, FindAviCodec(0)->handler);  // Motion JPEG first
  EXPECT_TRUE(m_prompts.warnings.empty());       // 340 x 256 is a usual size
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(ReadAviHeader(m_prompts.file_to_save + QStringLiteral(".avi")),
            (AviHeader{200000, 6, 340, 256}));
  EXPECT_EQ(form.PictureAreaSize(), QSize(340, 256));
  // The keys of the build and the codec chosen.
  EXPECT_EQ(m_ini.ReadInteger("AviSave", "AviDelay", 0), 5);
  EXPECT_EQ(m_ini.ReadInteger("AviSave", "AviWidth", 0), 340);
  EXPECT_TRUE(m_ini.ReadBool("AviSave", "AviCompression", false));
  EXPECT_EQ(m_ini.ReadInteger("Avi", "Handler", 0), FindAviCodec(0)->handler);
  EXPECT_EQ(Bytes(source), before);
}

TEST_F(ExportAvi, OnlyTheCamerasShownAtAnUnusualSizeAfterTheOverwriteQuestion) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  const QString target = WriteFile(QStringLiteral("old.avi"), {1, 2, 3});
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  form.SetLayoutIndex(2);  // "Канал 2"
  form.ApplySizePreset(0);
  int questions_before_ok = -1;
  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    // A name typed elsewhere (here the proposal) that exists is asked about.
    In<QLineEdit>(d, "edFileName")->setText(target);
    In<QCheckBox>(d, "cbProportions")->setChecked(false);
    In<QSpinBox>(d, "seWidth")->setValue(300);
    In<QSpinBox>(d, "seHeight")->setValue(200);
    In<QCheckBox>(d, "cbCompression")->setChecked(false);
    m_prompts.answer_yes = false;
    In<QPushButton>(d, "btOk")->click();
    EXPECT_TRUE(d.isVisible());  // "No" keeps the dialog open
    questions_before_ok = static_cast<int>(m_prompts.replace_questions.size());
    m_prompts.answer_yes = true;
    In<QPushButton>(d, "btOk")->click();
  });
  form.findChild<QAction*>(QStringLiteral("SaveAvi1"))->trigger();
  EXPECT_EQ(questions_before_ok, 1);
  ASSERT_EQ(m_prompts.replace_questions.size(), 2u);
  EXPECT_EQ(m_prompts.replace_questions.front(),
            QStringLiteral("Данный файл уже имеется на диске \n\rЗаменить имеющийся файл?"));
  ASSERT_EQ(m_prompts.warnings.size(), 1u);
  EXPECT_EQ(
      m_prompts.warnings.front(),
      QStringLiteral(
          "Нестандартные пропорции картинки.\n\rНекоторые кодеки могут работать неправильно."));
  const AviHeader header = ReadAviHeader(target);
  EXPECT_EQ(header.frames, 3u);  // the three records of camera 2
  EXPECT_EQ(header.width, 300u);
  EXPECT_EQ(header.height, 200u);
}

TEST_F(ExportAvi, ComposeModePutsThePipWindowsCameraOnTheRight) {
  // Camera 1 dark, camera 2 bright; the main window shows camera 1, the
  // picture-in-picture window camera 2.
  std::vector<TestFrame> frames;
  for (int i = 0; i < 8; ++i)
    frames.push_back(i % 2 == 0 ? TestFrame{0, 30, 30} : TestFrame{1, 220, 220});
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(frames));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  form.SetLayoutIndex(1);
  form.Pip()->SetLayout(CameraLayout::Channel2);
  form.SetPipChecked(true);
  const QString target = m_dir.filePath(QStringLiteral("both.avi"));
  AnswerNext<TAviDlgForm>([&](TAviDlgForm& d) {
    In<QLineEdit>(d, "edFileName")->setText(target);
    In<QCheckBox>(d, "cbProportions")->setChecked(false);
    In<QSpinBox>(d, "seWidth")->setValue(340);
    In<QSpinBox>(d, "seHeight")->setValue(256);
    In<QSpinBox>(d, "seDelay")->setValue(25);
    In<QCheckBox>(d, "cbCompression")->setChecked(false);
    In<QCheckBox>(d, "cbMultipl")->setChecked(true);
    In<QComboBox>(d, "cbPixelFormat")->setCurrentIndex(2);  // 32 bits
    In<QPushButton>(d, "btOk")->click();
  });
  const AviExportResult result = form.Exports().SaveAvi1Click();
  ASSERT_TRUE(result.ready);
  // Twice as wide, one frame per two pictures at exactly half the rate:
  // 25 pictures a second are 12.5 frames.
  const AviHeader header = ReadAviHeader(target);
  EXPECT_EQ(header.width, 680u);
  EXPECT_EQ(header.height, 256u);
  EXPECT_EQ(header.us_per_frame, 2000000u / 25);
  EXPECT_EQ(static_cast<int>(header.frames), result.frames);
  EXPECT_EQ(result.pictures, 8);
  EXPECT_EQ(result.frames, 4);
  ASSERT_EQ(m_prompts.warnings.size(), 1u);  // 680 x 256 is not a usual size
  // The last frame: the last "00db" chunk of a whole 32-bit picture (the
  // indexes name the chunks too); the middle row's left half dark, the
  // right half bright.
  const QByteArray avi = Bytes(target);
  const std::uint32_t frame_bytes = 680u * 256u * 4u;
  qsizetype last = avi.size();
  do {
    last = avi.lastIndexOf("00db", last - 1);
  } while (last > 0 && U32At(avi, static_cast<int>(last) + 4) != frame_bytes);
  ASSERT_GT(last, 0);
  const int pixels = static_cast<int>(last) + 8;
  const int row = 128 * 680 * 4;
  const auto green = [&](int x) {
    return static_cast<std::uint8_t>(avi[pixels + row + x * 4 + 1]);
  };
  EXPECT_LT(green(170), 80);
  EXPECT_GT(green(510), 170);
}

TEST_F(ExportAvi, BatchModeWritesTheAviWithoutDialogsAndEnds) {
  const QString source = WriteFile(QStringLiteral("cam.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  TForm1& form = MakeForm(QStringList{source, QStringLiteral("/a")}, false);
  // An unusual picture area size: the warning would hold up a batch run.
  form.resize(333, 250 + form.PanelHeight());
  const QSize area = form.PictureAreaSize();
  QSignalSpy closed(&form, &TForm1::Closed);
  bool saving_shown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&saving_shown] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QStringLiteral("TSplash") && window->isVisible()) {
        auto* label = window->findChild<QWidget*>(QStringLiteral("Label1"));
        saving_shown = saving_shown || (label != nullptr && label->isVisible());
      }
    }
  });
  watch.start(0);
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 10000));
  watch.stop();
  EXPECT_TRUE(saving_shown);
  EXPECT_TRUE(m_prompts.save_proposals.empty());
  EXPECT_TRUE(m_prompts.questions.empty());
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_TRUE(m_prompts.warnings.empty());
  // Rate 5, the picture area's size, every camera of the layout "Все".
  const AviHeader header = ReadAviHeader(m_dir.filePath(QStringLiteral("cam.avi")));
  EXPECT_EQ(header.us_per_frame, 200000u);
  EXPECT_EQ(header.frames, 6u);
  EXPECT_EQ(QSize(static_cast<int>(header.width), static_cast<int>(header.height)), area);
  EXPECT_EQ(Bytes(source), before);
}

TEST_F(ExportAvi, BatchModeNamesTheAviWhateverTheExtensionsCase) {
  // Cards name their files in upper case.
  const QString source = WriteFile(QStringLiteral("CAM.WQ"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  TForm1& form = MakeForm(QStringList{source, QStringLiteral("/A")}, false);
  QSignalSpy closed(&form, &TForm1::Closed);
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 10000));
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(ReadAviHeader(m_dir.filePath(QStringLiteral("CAM.avi"))).frames, 6u);
  EXPECT_EQ(Bytes(source), before);
}

TEST_F(ExportAvi, BatchModeRefusesTheRecordingItselfAndEnds) {
  const QString source = WriteFile(QStringLiteral("cam.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  TForm1& form = MakeForm(QStringList{source, source}, false);
  QSignalSpy closed(&form, &TForm1::Closed);
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 10000));
  ASSERT_EQ(m_prompts.export_errors.size(), 1u);
  EXPECT_EQ(m_prompts.export_errors.front(), QStringLiteral("Невозможно открыть файл."));
  EXPECT_EQ(Bytes(source), before);
}

}  // namespace
}  // namespace wq::test
