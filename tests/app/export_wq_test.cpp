// "Сохранить в формате *.wq" and the button "WQ": the marked block (or the
// whole recording) of the cameras shown, copied into a new recording that
// plays again; the open recording is never touched.
#include <QAction>
#include <QFile>
#include <QTimer>
#include <QToolButton>

#include "app_fixture.h"
#include "core/recording/layout.h"

namespace wq::test {
namespace {

using ExportWq = AppTest;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Frame counters and cameras of the frame records `path` plays, stepping
// through it in the window from its start.
std::vector<std::pair<std::uint32_t, int>> Played(TForm1& form, const QString& path) {
  std::vector<std::pair<std::uint32_t, int>> played;
  if (!form.OpenRecording(path, false) || !form.Source().IsOpen()) return played;
  form.Engine().ResetMarks();
  const std::int64_t records =
      QFileInfo(path).size() / RecordBytes(false, form.Source().Unpacked());
  // Opening shows the first frame record; each step shows the next.
  for (std::int64_t i = 0; i < records; ++i) {
    if (i > 0) form.Engine().NextFrameCommand();
    played.emplace_back(form.Engine().PictureHeader().FrameCounter(),
                        form.Engine().PictureHeader().ChannelIndex());
  }
  return played;
}

// Six records, cameras 1 and 2 in turn, counters 1..6.
std::vector<TestFrame> TwoCameras() {
  std::vector<TestFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back({i % 2, 40 + 30 * i, 200 - 30 * i});
  return frames;
}

TEST_F(ExportWq, WholeRecordingOfTheCamerasShownPlaysAgain) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  const struct {
    int layout;
    std::vector<std::pair<std::uint32_t, int>> played;
  } cases[] = {
      {0, {{1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 1}}},  // "Все"
      {2, {{2, 1}, {4, 1}, {6, 1}}},                          // "Канал 2"
      {5, {{1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 1}}},  // Quad
  };
  TForm1& form = MakeForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_TRUE(form.OpenRecording(source, false));
    form.Engine().ResetMarks();
    form.SetLayoutIndex(c.layout);
    m_prompts.file_to_save = m_dir.filePath(QStringLiteral("cut%1").arg(c.layout));
    Find<QToolButton>("BtnWQ")->click();
    const QString written = m_prompts.file_to_save + QStringLiteral(".wq");
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(QFileInfo(written).size(),
              static_cast<qint64>(c.played.size()) * RecordBytes(false, form.Source().Unpacked()));
    form.SetLayoutIndex(0);
    EXPECT_EQ(Played(form, written), c.played);
  }
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(m_prompts.save_filters.front(), QStringLiteral("WQ Files (*.wq)"));
  // The recording start name is proposed beside the recording.
  EXPECT_EQ(m_prompts.save_proposals.front(),
            m_dir.filePath(QStringLiteral("2012-03-07 14-05-09")));
  EXPECT_EQ(Bytes(source), before);
}

TEST_F(ExportWq, TheMarkedBlockOnly) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  form.Engine().NextFrameCommand();
  form.Engine().NextFrameCommand();
  form.Engine().MarkStart();
  form.Engine().NextFrameCommand();
  form.Engine().NextFrameCommand();
  form.Engine().MarkEnd();
  const std::int32_t start = form.Engine().BlockStart(), end = form.Engine().BlockEnd();
  ASSERT_GT(start, 0);
  ASSERT_GT(end, start);
  // Record i (counter i + 1) starts at Unit 2 i; the block holds those that
  // start inside it.
  const int unit = form.Source().Unpacked() ? 1 : 2;  // Units of a monochrome record
  std::vector<std::pair<std::uint32_t, int>> expected;
  for (int i = 0; i < 6; ++i) {
    if (i * unit >= start && i * unit < end)
      expected.emplace_back(static_cast<std::uint32_t>(i + 1), i % 2);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), 6u);

  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("block.wq"));
  form.findChild<QAction*>(QStringLiteral("SaveWq1"))->trigger();
  EXPECT_EQ(Played(form, m_prompts.file_to_save), expected);
}

TEST_F(ExportWq, StopEndsTheExportWithTheRecordsWritten) {
  std::vector<TestFrame> frames(400, TestFrame{0, 90, 90});
  const QString source = WriteFile(QStringLiteral("long.wq"), BuildRecording(frames));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("part.wq"));
  // "Остановить" while the export lets window messages run.
  QTimer::singleShot(0, &form,
                     [&form] { form.findChild<QAction*>(QStringLiteral("StopPlay"))->trigger(); });
  form.findChild<QAction*>(QStringLiteral("SaveWq1"))->trigger();
  const qint64 record = RecordBytes(false, form.Source().Unpacked());
  const qint64 written = QFileInfo(m_prompts.file_to_save).size();
  EXPECT_LT(written, 400 * record);
  EXPECT_EQ(written % record, 0);
  // What was written plays.
  EXPECT_EQ(Played(form, m_prompts.file_to_save).size(),
            static_cast<std::size_t>(written / record));
}

TEST_F(ExportWq, ExtensionRuleCancelAndTheOpenRecordingRefused) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  const QByteArray before = Bytes(source);
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  auto* item = form.findChild<QAction*>(QStringLiteral("SaveWq1"));

  // The extension test is case-sensitive.
  const struct {
    const char* chosen;
    const char* written;
  } names[] = {{"cut", "cut.wq"}, {"cut.WQ", "cut.WQ.wq"}, {"ready.wq", "ready.wq"}};
  for (const auto& n : names) {
    m_prompts.file_to_save = m_dir.filePath(QString::fromLatin1(n.chosen));
    item->trigger();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QString::fromLatin1(n.written)))) << n.written;
  }
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("cut.WQ"))));

  // Cancel: nothing written, and the position is where it was.
  const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
  form.Engine().NextFrameCommand();
  const std::int64_t position = form.Source().Position();
  m_prompts.file_to_save.clear();
  item->trigger();
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), files);
  EXPECT_EQ(form.Source().Position(), position);

  // The open recording as its own target: refused, reported, untouched.
  m_prompts.file_to_save = source;
  item->trigger();
  ASSERT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_EQ(Bytes(source), before);
  EXPECT_TRUE(form.Source().IsOpen());
}

TEST_F(ExportWq, NoBlockExportStartsWhileASearchPassWalksTheRecording) {
  const QString source = WriteFile(QStringLiteral("two.wq"), BuildRecording(TwoCameras()));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().NextFrameCommand();
  const std::int64_t position = form.Source().Position();
  form.Engine().SetBusy(true);
  for (const char* name : {"SaveWq1", "SaveGpx1"}) {
    SCOPED_TRACE(name);
    m_prompts.file_to_save = m_dir.filePath(QStringLiteral("busy"));
    form.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    EXPECT_TRUE(m_prompts.save_proposals.empty());  // not even asked where
    EXPECT_EQ(form.Source().Position(), position);
  }
  form.Engine().SetBusy(false);
  EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("busy*")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace wq::test
