#include "cli/qt_offscreen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

namespace wqtool {

GuiApplication::GuiApplication() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt falls back to this folder anyway, but warns on every run; a tool
    // whose stderr scripts read should stay quiet.
    const std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  // Qt keeps references to argc and argv for the life of the application.
  static int argc = 1;
  static char name[] = "wqtool";
  static char* argv[] = {name, nullptr};
  m_app = std::make_unique<QGuiApplication>(argc, argv);
}

GuiApplication::~GuiApplication() = default;

}  // namespace wqtool
