// wqplay: the player for the raw recordings of WQ vehicle video recorders.
#include <QApplication>

#include "app/player/program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return wq::RunProgram(app, QApplication::arguments().mid(1));
}
