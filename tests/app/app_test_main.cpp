// The test program runs one QApplication on the offscreen platform for all
// window tests, with Qt's Russian texts and the Russian locale as the
// program sets them.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/common/translations.h"

int main(int argc, char** argv) {
  // Listing the tests runs this too, without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("WQplay"));
  app.setQuitOnLastWindowClosed(false);
  wq::InstallRussianQtTranslation(app);
  wq::UseRussianLocale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
