// wqplay: the player for the raw recordings of WQ vehicle video recorders.
#include <cstdio>

#include "app/common/application.h"
#include "app/common/command_line.h"
#include "app/player/program.h"

int main(int argc, char* argv[]) {
  // Answered before any window system is needed.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (const std::optional<int> code = wq::AnswerInfoOption(args, stdout)) return *code;
  // The navigator's web view shares the window system's drawing contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  wq::ProgramApplication app(argc, argv);
  return wq::RunProgram(app, wq::ProgramApplication::arguments().mid(1));
}
