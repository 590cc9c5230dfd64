// wqplay: the player for the raw recordings of WQ vehicle video recorders.
#include "app/common/application.h"
#include "app/player/program.h"

int main(int argc, char* argv[]) {
  wq::ProgramApplication app(argc, argv);
  return wq::RunProgram(app, wq::ProgramApplication::arguments().mid(1));
}
