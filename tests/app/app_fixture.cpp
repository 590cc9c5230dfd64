/*
 * Builds small packed recordings frame by frame through the encoder, pumps the event loop while
 * tests wait, and manages the main window over the fixture's temporary folder, settings and prompt
 * double. MakeForm installs a new window in m_form, and TearDown destroys it before closing any
 * top-level window still open.
 */
#include "app_fixture.h"

#include <QFile>
#include <QImage>

#include "core/recording/layout.h"
#include "core/sample/encoder.h"
#include "recording_builder.h"

namespace wq::test {

std::vector<std::uint8_t> BuildRecording(const std::vector<TestFrame>& frames, int fps,
                                         const HeaderEdit& edit) {
  // One luma buffer serves every frame and is refilled each time; the chroma buffer is filled with
  // 128 once and lent to both cb and cr of every colour frame.
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> luma(kEncoderWidth * kEncoderHeight);
  std::vector<std::uint8_t> chroma(kStoredChromaWidth * kStoredChromaHeight, 128);
  // The counter starts at 1 and is incremented as each header is made, so the header of the first
  // frame carries 1.
  std::uint32_t counter = 1;
  for (const TestFrame& frame : frames) {
    for (int y = 0; y < kEncoderHeight; ++y) {
      for (int x = 0; x < kEncoderWidth; ++x) {
        luma[static_cast<std::size_t>(y * kEncoderWidth + x)] =
            static_cast<std::uint8_t>(x < kEncoderWidth / 2 ? frame.left : frame.right);
      }
    }
    const std::uint8_t flags = static_cast<std::uint8_t>((frame.channel & flag::kChannelIndex) |
                                                         (frame.colour ? flag::kColour : 0));
    FrameHeader header = MakeHeader(flags, static_cast<std::uint8_t>(fps), counter++);
    if (edit) {
      // The counter has already been incremented, so counter - 2 is the zero-based frame index:
      // the first frame gets 0, the second 1.
      edit(header, static_cast<int>(counter - 2));
      // The CRC is sealed again only after an edit, so it covers the fields the edit changed.
      header.SealCrc();
    }
    const std::size_t at = bytes.size();
    // Each record is appended by growing the buffer by its size for the frame's colour setting,
    // then encoding in place at its start offset.
    bytes.resize(at + static_cast<std::size_t>(RecordBytes(frame.colour, false)));
    PicturePlanes planes;
    planes.luma = luma.data();
    // A monochrome frame leaves the chroma planes unset.
    if (frame.colour) {
      planes.cb = chroma.data();
      planes.cr = chroma.data();
    }
    EncodeFrame(header, planes, bytes.data() + at);
  }
  return bytes;
}

// done is checked before the clock, so a condition that already holds returns true at once; false
// comes only once more than ms have elapsed.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

int GreenAt(const QImage& image, int x, int y) { return qGreen(image.pixel(x, y)); }

void AppTest::SetUp() { ASSERT_TRUE(m_dir.isValid()); }

void AppTest::TearDown() {
  DestroyForm();
  // No window may be left over for the next test.
  for (QWidget* window : QApplication::topLevelWidgets()) window->close();
}

QString AppTest::WriteFile(const QString& name, const std::vector<std::uint8_t>& bytes) {
  const QString path = m_dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

QString AppTest::DataFile(const char* name) {
  return QDir(QStringLiteral(WQ_TEST_DATA_DIR)).filePath(QString::fromLatin1(name));
}

TForm1& AppTest::MakeForm(std::optional<QStringList> args, bool show) {
  m_form = std::make_unique<TForm1>(m_ini, m_prompts, nullptr, m_dir.path());
  // The command line runs before the picture-in-picture window is created.
  if (args) m_form->HandleCommandLine(*args);
  m_form->CreatePipWindow();
  if (show) {
    m_form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
  }
  return *m_form;
}

void AppTest::DestroyForm() { m_form.reset(); }

}  // namespace wq::test
