#pragma once
// The QtGui application that wqtool's title drawing needs. It runs on the
// offscreen platform unless the environment names another one, so wqtool
// works without a display.

#include <memory>

class QGuiApplication;

namespace wqtool {

/// Holds a QGuiApplication for the life of a subcommand: create it before
/// any title renderer and let it end after them.
class GuiApplication {
 public:
  GuiApplication();
  ~GuiApplication();
  GuiApplication(const GuiApplication&) = delete;
  GuiApplication& operator=(const GuiApplication&) = delete;

 private:
  std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace wqtool
