#include "app/player/program.h"

#include <memory>

#include "app/common/application.h"
#include "app/common/program_paths.h"
#include "app/common/prompts.h"
#include "app/common/translations.h"
#include "app/navigator/navigator_window.h"
#include "app/player/main_window.h"
#include "app/recorder/recorder_station.h"
#include "app/windows/pip_window.h"
#include "app/windows/splash_window.h"
#include "core/platform/ini_file.h"
#include "text/qt_text_renderer.h"

namespace wq {

int RunProgram(ProgramApplication& app, const QStringList& program_args) {
  // "--simulated-recorder [RECORDING]" puts the simulated recorder in the USB
  // bridge's place; the rest is the usual command line.
  QString simulator_error;
  const QStringList args = TakeSimulatedRecorderOption(program_args, &simulator_error);
  // The application title: message boxes carry it.
  QApplication::setApplicationName(QStringLiteral("WQplay"));
  InstallRussianQtTranslation(app);
  UseRussianLocale();
  // The program ends when its main window closes, whatever else is open.
  app.setQuitOnLastWindowClosed(false);

  const QString ini_path = SettingsFilePath();
  IniFile ini = IniFile::Load(ini_path.toStdString());
  WindowPrompts window_prompts;
  ProgramPrompts prompts(window_prompts);
  // A batch export runs unattended: no message box may wait for a click.
  prompts.SetUnattended(args.size() > 1);
  if (!simulator_error.isEmpty()) prompts.Error(nullptr, simulator_error);
  QtTextRenderer text;

  // The round splash stays for a second; it is still up while the main window
  // is built.
  auto splash = std::make_unique<TSplash>();
  splash->ShowForStart();

  // The main window: its keys, surfaces, and the command line.
  auto form = std::make_unique<TForm1>(ini, prompts, &text, ProgramFolder());
  QObject::connect(form.get(), &TForm1::Closed, &app, &QApplication::quit);
  // The general error report: playback stops first, so that a failing tick
  // does not come back at once.
  app.SetErrorReport([&form, &prompts](const QString& text) {
    if (form) form->Engine().Stop();
    prompts.Error(form.get(), text);
  });
  form->HandleCommandLine(args);

  // The main window is ready: the splash goes before the other windows open.
  splash.reset();

  // The navigator, the floating control panel, the picture-in-picture
  // window, then the clip list.
  form->CreateNavigator(DefaultNavigatorPaths(ProgramFolder()));
  form->CreateControlPanel();
  form->CreatePipWindow();
  form->CreateClipList();

  // The panel stays hidden unless `PBShow` is set or a batch export was
  // asked for (CreateControlPanel); the first paint comes from the message
  // loop.
  form->show();
  const int code = QApplication::exec();

  // Shutdown: the windows write their keys as they go, then the file once.
  app.SetErrorReport({});
  form.reset();
  // A failed write keeps the old file and is told; no box waits in a batch run.
  SaveSettingsFile(ini, ini_path, prompts.Unattended() ? nullptr : &window_prompts);
  // A batch run that met an error says so to its caller.
  return prompts.Failed() && code == 0 ? 1 : code;
}

}  // namespace wq
