// wqplay: the player for the raw recordings of WQ vehicle video recorders.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/common/application.h"
#include "app/common/command_line.h"
#include "app/common/program_paths.h"
#include "app/player/program.h"

namespace {

// Where the manual is, as "О программе" finds it; no window system needed.
void PrintManualPlace(int& argc, char* argv[]) {
  const QCoreApplication core(argc, argv);
  const QString manual = wq::ProgramDocumentPath(wq::ProgramFolder(), QStringLiteral("wqplay.pdf"));
  const QString line = QFileInfo::exists(manual)
                           ? QStringLiteral("Руководство: %1\n").arg(manual)
                           : QStringLiteral("Руководство не найдено: %1\n").arg(manual);
  std::fputs(line.toUtf8().constData(), stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before any window system is needed.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (const std::optional<int> code = wq::AnswerInfoOption(args, stdout)) {
    if (args.constFirst() == QStringLiteral("--version")) PrintManualPlace(argc, argv);
    return *code;
  }
  // The navigator's web view shares the window system's drawing contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  wq::ProgramApplication app(argc, argv);
  return wq::RunProgram(app, wq::ProgramApplication::arguments().mid(1));
}
