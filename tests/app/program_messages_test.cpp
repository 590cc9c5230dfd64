// What the program tells its user: core errors worded in Russian, the batch
// run that never waits on a box and says how it ended, --help and --version,
// the status box line after each export, and the AVI export holding the
// position against searches and openings.
#include <sys/stat.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cerrno>

#include "app/common/command_line.h"
#include "app/common/error_text.h"
#include "app/export/avi_dialog.h"
#include "app_fixture.h"
#include "core/clips/search_settings.h"
#include "core/export/bmp.h"
#include "core/export/recording_export_target.h"
#include "core/platform/byte_stream.h"
#include "core/recording/date_time.h"

namespace wq::test {
namespace {

TEST(ErrorText, CoreErrorsAreToldInRussianFromTheirFacts) {
  const struct {
    // Each lambda throws one exception. The loop catches it as std::exception and passes it to
    // ErrorText.
    std::function<void()> raise;
    QString text;
  } cases[] = {
      {[] { throw OpenError(OpenErrorKind::System, "/card/x.wq", ENOENT); },
       QStringLiteral("Невозможно открыть «/card/x.wq»: Файл или папка не найдены.")},
      {[] { throw OpenError(OpenErrorKind::System, "/card/x.wq", EACCES); },
       QStringLiteral("Невозможно открыть «/card/x.wq»: Нет доступа.")},
      {[] { throw OpenError(OpenErrorKind::NotReadable, "/tmp/f.wq", 0); },
       QStringLiteral("Невозможно открыть «/tmp/f.wq»: это не файл и не диск.")},
      // The reason comes as the system's English text.
      {[] { throw ExportFileError("/ro/a.wq", std::strerror(EROFS)); },
       QStringLiteral("Невозможно записать файл «/ro/a.wq»: Диск доступен только для чтения.")},
      {[] { throw ExportFileError("/a.wq", "it is the open recording itself"); },
       QStringLiteral("Невозможно записать файл «/a.wq»: it is the open recording itself.")},
      {[] { throw BmpWriteError(BmpWriteError::Cause::CannotCreate, "/m/no/shot.bmp", ENOENT); },
       QStringLiteral("Невозможно создать файл «/m/no/shot.bmp»: Файл или папка не найдены.")},
      {[] { throw BmpWriteError(BmpWriteError::Cause::CannotWrite, "/dev/full", ENOSPC); },
       QStringLiteral("Невозможно записать файл «/dev/full»: Нет места на диске.")},
      {[] { throw InvalidDateError(2026, 2, 31); },
       QStringLiteral("Несуществующая дата: 31.02.2026")},
      {[] { throw InvalidTimeError("25:00"); }, QStringLiteral("Неправильное время: «25:00»")},
      {[] { throw ReadError("Read error at byte 7"); },
       QStringLiteral("Ошибка чтения записи: данные кончились раньше, чем ожидалось.")},
      {[] { throw std::runtime_error("Invalid bitmap"); },
       QStringLiteral("Ошибка: Invalid bitmap")},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      // Reached only if a lambda returned without throwing.
      FAIL() << "nothing raised";
    } catch (const std::exception& error) {
      // what() is printed on a mismatch, to show which case failed.
      EXPECT_EQ(ErrorText(error), c.text) << error.what();
    }
  }
}

TEST(BatchAviName, AnyCaseOfTheExtension) {
  // Every ".wq", in any case, becomes ".avi": "a.wq.Wq" gives "a.avi.avi". A name without it gets
  // ".avi" appended, so the output never overwrites the input.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("/m/rec.wq"), QStringLiteral("/m/rec.avi")},
      {QStringLiteral("/m/REC.WQ"), QStringLiteral("/m/REC.avi")},
      {QStringLiteral("/m/a.wq.Wq"), QStringLiteral("/m/a.avi.avi")},
      // Never the recording itself.
      {QStringLiteral("/m/rec.bin"), QStringLiteral("/m/rec.bin.avi")},
  };
  for (const auto& [recording, avi] : cases)
    EXPECT_EQ(BatchAviName(recording), avi) << recording.toStdString();
}

// A recording of `count` monochrome records of camera 1, one second apart.
std::vector<std::uint8_t> Seconds(int count) {
  // Camera index 0, which the texts call camera 1. 60 and 180 are the same two grey values in
  // every record.
  return BuildRecording(
      std::vector<TestFrame>(static_cast<std::size_t>(count), TestFrame{0, 60, 180}), 5,
      [](FrameHeader& header, int index) {
        // The seconds field equals the index, so records are one second apart.
        header.SetDateTime(DateTime{2012, 3, 7, 14, 0, index});
      });
}

// The same with an impossible day in the first header: 31 February. The date
// lies outside the part the CRC covers (header bytes 10-11, in the sector
// words of sectors 5).
std::vector<std::uint8_t> ImpossibleFirstDate(int count) {
  // Only the two bytes below change. The rest stays as Seconds built it.
  std::vector<std::uint8_t> bytes = Seconds(count);
  bytes[2560] = 0x31;
  bytes[2561] = 0x02;
  return bytes;
}

// Runs the program built beside the tests, copied into `folder` so that its
// wqplay.ini stays there; gives up after `ms`.
struct ProgramRun {
  // Stays -1 until the exit code is read. After a kill it holds whatever QProcess reports.
  int code = -1;
  // False when the time-out ran out and the process had to be killed.
  bool finished = false;
  QString out, err;
};
ProgramRun RunWqplay(const QString& folder, const QStringList& args, int ms = 30000) {
  const QString program = QDir(folder).filePath(QStringLiteral("wqplay"));
  // Copied only when absent, so later runs in the same folder reuse the copy and its settings
  // file.
  if (!QFile::exists(program)) QFile::copy(QStringLiteral(WQPLAY_FOLDER "/wqplay"), program);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Lets the program start its windows without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProgramRun run;
  // waitForFinished returns false on time-out.
  run.finished = process.waitForFinished(ms);
  if (!run.finished) {
    // Killed and then waited for, so the process has ended before its output is read.
    process.kill();
    process.waitForFinished();
  }
  run.code = process.exitCode();
  // The whole of stdout and stderr is read at once, after the end.
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

using Program = AppTest;

TEST_F(Program, HelpAndVersionPrintAndEnd) {
  const ProgramRun version = RunWqplay(m_dir.path(), {QStringLiteral("--version")});
  ASSERT_TRUE(version.finished);
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("wqplay "))) << version.out.toStdString();
  const ProgramRun help = RunWqplay(m_dir.path(), {QStringLiteral("--help")});
  ASSERT_TRUE(help.finished);
  EXPECT_EQ(help.code, 0);
  // Help must mention "/a", the switch the batch runs below use.
  EXPECT_TRUE(help.out.contains(QStringLiteral("/a"))) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains(QStringLiteral("Использование")));
}

TEST_F(Program, BatchRunNeverWaitsAndTellsItsEnd) {
  // An impossible date on the first frame: the run once waited on an error
  // box forever.
  const QString odd = WriteFile(QStringLiteral("ODD.WQ"), ImpossibleFirstDate(6));
  // A path followed by "/a" runs the batch AVI conversion. The output name comes from
  // BatchAviName, here ODD.avi.
  const ProgramRun converted = RunWqplay(m_dir.path(), {odd, QStringLiteral("/a")});
  ASSERT_TRUE(converted.finished) << "the batch run hung";
  EXPECT_EQ(converted.code, 0) << converted.err.toStdString();
  EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("ODD.avi"))));

  // Errors go to stderr and the exit status, in Russian.
  const ProgramRun missing =
      RunWqplay(m_dir.path(), {m_dir.filePath(QStringLiteral("gone.wq")), QStringLiteral("/a")});
  ASSERT_TRUE(missing.finished) << "the batch run hung";
  EXPECT_NE(missing.code, 0);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("Невозможно открыть")))
      << missing.err.toStdString();

  const QString fifo = m_dir.filePath(QStringLiteral("pipe.wq"));
  // Opening a FIFO for reading blocks until a writer appears, so a batch run that tried to read it
  // would hang instead of refusing it.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const ProgramRun piped = RunWqplay(m_dir.path(), {fifo, QStringLiteral("/a")});
  ASSERT_TRUE(piped.finished) << "the batch run hung on a FIFO";
  EXPECT_NE(piped.code, 0);
  EXPECT_TRUE(piped.err.contains(QStringLiteral("это не файл и не диск")))
      << piped.err.toStdString();
}

using ExportMessages = AppTest;

TEST_F(ExportMessages, EachExportSaysWhatItWroteWhere) {
  const QString source = WriteFile(QStringLiteral("rec.wq"), Seconds(6));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  const struct {
    const char* action;
    const char* file;
    QString said;
  } cases[] = {
      {"SaveBmp1", "frame.bmp", QStringLiteral("Кадр ")},
      {"SaveWq1", "part.wq", QStringLiteral("Сохранено кадров: 6")},
      {"SaveGpx1", "track.gpx", QStringLiteral("Сохранено точек трека: ")},
  };
  for (const auto& c : cases) {
    // The path the stubbed save dialog will return.
    m_prompts.file_to_save = m_dir.filePath(QString::fromLatin1(c.file));
    form.findChild<QAction*>(QString::fromLatin1(c.action))->trigger();
    // Read right after trigger: each of these exports runs to its end inside the call.
    const QString said = form.StatusText();
    EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
    // The path appears in native separators inside «».
    EXPECT_TRUE(
        said.contains(QStringLiteral("«%1»").arg(QDir::toNativeSeparators(m_prompts.file_to_save))))
        << said.toStdString();
    EXPECT_TRUE(QFile::exists(m_prompts.file_to_save)) << c.file;
  }
  EXPECT_TRUE(m_prompts.errors.empty());

  const QString avi = m_dir.filePath(QStringLiteral("film.avi"));
  // Fires once SaveAvi1Click's modal dialog is running its own event loop, which is when
  // activeModalWidget finds it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TAviDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("edFileName"))->setText(avi);
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
  });
  // Set before the export starts, so the export runs uncompressed.
  m_ini.WriteBool("AviSave", "AviCompression", false);
  form.Exports().SaveAvi1Click();
  // Six frames, the whole recording.
  EXPECT_EQ(form.StatusText(), QStringLiteral("Сохранено кадров AVI: 6 в файл «%1»").arg(avi));
}

TEST_F(ExportMessages, AnImpossibleStartDateStillProposesAName) {
  const QString source = WriteFile(QStringLiteral("odd.wq"), ImpossibleFirstDate(4));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  for (const char* action : {"SaveWq1", "SaveGpx1"}) {
    // Recorded before each action, so the position afterwards can be compared.
    const std::int64_t position = form.Source().Position();
    m_prompts.save_proposals.clear();
    // An empty answer stands for a cancelled dialog.
    m_prompts.file_to_save.clear();  // cancelled
    form.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    // The file dialog came up, and the position is back where it was.
    EXPECT_EQ(m_prompts.save_proposals.size(), 1u) << action;
    EXPECT_EQ(form.Source().Position(), position) << action;
  }
  EXPECT_TRUE(m_prompts.errors.empty()) << m_prompts.errors.front().toStdString();
}

TEST_F(ExportMessages, AviExportHoldsThePositionAgainstSearchesAndOpenings) {
  const QString source = WriteFile(QStringLiteral("long.wq"), Seconds(40));
  const QString other = WriteFile(QStringLiteral("other.wq"), Seconds(3));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  m_ini.WriteBool("AviSave", "AviCompression", false);
  const QString avi = m_dir.filePath(QStringLiteral("held.avi"));
  bool tried = false;
  // The outer timer fills in the dialog. The inner one, queued before OK is clicked, fires while
  // the export processes pending events.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TAviDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("edFileName"))->setText(avi);
    // Runs while the export processes pending messages.
    QTimer::singleShot(0, [&] {
      tried = true;
      // Busy is true during the export, and LastClick shows the earlier click never ran.
      EXPECT_TRUE(form.Engine().Busy());
      EXPECT_FALSE(form.LastClick().ran);
      // Both a drop and the Open menu are tried mid-export. Neither changes the open recording.
      form.OpenDroppedFiles({other});
      m_prompts.file_to_open = other;
      form.findChild<QAction*>(QStringLiteral("OpenFile1"))->trigger();
      EXPECT_EQ(form.Source().Path(), source.toStdString());
    });
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
  });
  const AviExportResult result = form.Exports().SaveAvi1Click();
  EXPECT_TRUE(tried);
  // All 40 frames are written despite the attempts.
  EXPECT_EQ(result.frames, 40);
  EXPECT_EQ(form.Source().Path(), source.toStdString());
  // No open dialog was ever shown.
  EXPECT_EQ(m_prompts.file_dialogs, 0);
  EXPECT_FALSE(form.Engine().Busy());
}

TEST_F(ExportMessages, AviSizeFieldsTakeFourTypedCharacters) {
  const QString source = WriteFile(QStringLiteral("rec.wq"), Seconds(2));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TAviDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"seWidth", "seHeight"}) {
      auto* spin = dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
      // The line edit inside the spin box, where typed keys land.
      auto* edit = spin->findChild<QLineEdit*>();
      edit->selectAll();
      // Six digits are typed and only the first four are taken.
      QTest::keyClicks(edit, QStringLiteral("123456"));
      EXPECT_EQ(edit->text(), QStringLiteral("1234")) << name;
    }
    // An empty name is refused with the Cancel box and the dialog stays.
    dialog->findChild<QLineEdit*>(QStringLiteral("edFileName"))->clear();
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    EXPECT_TRUE(dialog->isVisible());
    // Rejecting closes the dialog, so SaveAvi1Click returns.
    dialog->reject();
  });
  form.Exports().SaveAvi1Click();
  // The message of the refusal box, recorded by the stub.
  EXPECT_EQ(m_prompts.refusals,
            std::vector<QString>{QStringLiteral("Введено неправильное имя файла")});
}

}  // namespace
}  // namespace wq::test
