// "Отчёт *.pdf": the evidence report written from the window, over a player
// of its own, so the window's position and marks stay as they were.
#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include "app/player/main_window.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

using ExportReport = AppTest;

// Lowercase hex of the SHA-256, the form searched for in the report text; empty when the file
// cannot be read.
QByteArray Sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

// The text of a PDF as pdftotext reads it; empty when it cannot.
QString PdfText(const QString& pdf) {
  // pdftotext writes to "-" (standard output); a run that exceeds 60 s or exits non-zero yields
  // empty text, which the test asserts against.
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
  return QString::fromUtf8(run.readAllStandardOutput());
}

TEST_F(ExportReport, WritesTheFileHashAndLeavesTheWindowAsItWas) {
  const QString recording = DataFile("packed-mixed-gaps.wq");
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(recording, false));
  // Two steps move the position off the start, so an export that reset or moved it would show.
  form.Engine().NextFrameCommand();
  form.Engine().NextFrameCommand();
  const std::int64_t position = form.Source().Position();
  // A block start is set so the test can check that the report's own player leaves the window's
  // marks alone.
  form.Engine().MarkStartButton();
  ASSERT_TRUE(form.Engine().StartMarked());
  const std::int32_t mark = form.Engine().BlockStart();

  QAction* item = form.findChild<QAction*>(QStringLiteral("SaveReport1"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
  m_prompts.file_to_save = pdf;
  item->trigger();

  ASSERT_TRUE(m_prompts.export_errors.empty()) << m_prompts.export_errors.front().toStdString();
  EXPECT_EQ(m_prompts.save_filters.front(), QStringLiteral("PDF (*.pdf)"));
  const QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains(QString::fromLatin1(Sha256Of(recording)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("packed-mixed-gaps.wq")));
  EXPECT_EQ(form.Source().Position(), position);
  EXPECT_TRUE(form.Engine().StartMarked());
  EXPECT_EQ(form.Engine().BlockStart(), mark);
  EXPECT_FALSE(form.Engine().Busy());
}

TEST_F(ExportReport, TheRecordingItselfIsNoTargetAndCancelWritesNothing) {
  // A copy in the test directory, so targeting the open recording cannot touch the shared data
  // file.
  const QString recording = WriteFile(QStringLiteral("copy.wq"), [] {
    QFile file(AppTest::DataFile("packed-colour.wq"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }());
  const QByteArray before = Sha256Of(recording);
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(recording, false));
  QAction* item = form.findChild<QAction*>(QStringLiteral("SaveReport1"));

  // An empty name stands for a cancelled file dialog: no report and no error.
  m_prompts.file_to_save.clear();
  item->trigger();
  EXPECT_TRUE(m_prompts.export_errors.empty());

  // Choosing the open recording as the target must give exactly one error and leave its hash
  // unchanged.
  m_prompts.file_to_save = recording;
  item->trigger();
  ASSERT_EQ(m_prompts.export_errors.size(), 1u);
  EXPECT_EQ(Sha256Of(recording), before);
  EXPECT_FALSE(form.Engine().Busy());
}

}  // namespace
}  // namespace wq::test
