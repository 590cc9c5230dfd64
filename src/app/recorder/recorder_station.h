#pragma once
// The program's one recorder link and the state around it, for the life of
// the process: the USB bridge (or the simulated recorder of
// "--simulated-recorder"), the link with its two areas, the Recorder
// description, the Settings block with its zone maps, the WQ-GSM text rows and
// the editor state. Every exchange runs through Transfer().

#include <QString>
#include <functional>
#include <memory>

#include "core/recorder/link.h"
#include "core/recorder/settings_transfer.h"
#include "core/recorder/simulated_recorder.h"

class QWidget;

namespace wq {

class Prompts;

/// Pumps the Qt event loop during the link's waits; a millisecond's sleep
/// between passes keeps a wait from spinning a core.
class QtLinkHost : public LinkHost {
 public:
  void ProcessPendingMessages() override;
};

/// What the exchanges show in the program: the recorder's errors as boxes
/// with the error icon and a single Cancel button, the completions as
/// information boxes, the device dialog TDevDlg.
class ProgramTransferUi : public TransferUi {
 public:
  using DeviceDialog = std::function<void(QWidget* parent, RecorderDescription&)>;
  using Information = std::function<void(QWidget* parent, const QString& text)>;

  ProgramTransferUi(Prompts& prompts, QWidget* parent);
  /// Tests answer the dialog and the information boxes instead of a user.
  void SetDeviceDialog(DeviceDialog dialog) { m_device_dialog = std::move(dialog); }
  void SetInformation(Information information) { m_information = std::move(information); }

  void ShowDeviceDialog(RecorderDescription& description) override;
  void ShowMessage(RecorderMessage message) override;
  void ShowClockSet(const ClockTime& time) override;
  void SetEditorEnabled(bool enabled) override;

 private:
  Prompts& m_prompts;
  QWidget* m_parent;
  DeviceDialog m_device_dialog;
  Information m_information;
};

class RecorderStation {
 public:
  /// The process's station; the bridge until UseSimulator is called.
  static RecorderStation& Instance();

  /// Puts a simulated recorder in the bridge's place for the rest of the run;
  /// with a non-empty `recording` it serves that Recording's pictures (the
  /// platform's error when it cannot be opened; the simulator is in place
  /// regardless).
  void UseSimulator(const std::string& recording);
  /// The simulated recorder in use, or nullptr with the bridge.
  SimulatedRecorder* Simulator() { return m_simulator; }

  RecorderLink& Link() { return *m_link; }
  RecorderDescription description;
  SettingsBlock block;
  GsmTextRows rows;
  EditorState editor;

  /// A transfer over the station's state that shows through `ui`.
  SettingsTransfer Transfer(TransferUi& ui) {
    return {*m_link, description, block, rows, editor, ui};
  }

 private:
  RecorderStation();
  void Attach(std::unique_ptr<LinkDevice> device);

  QtLinkHost m_host;
  std::unique_ptr<LinkDevice> m_device;
  SimulatedRecorder* m_simulator = nullptr;
  std::unique_ptr<RecorderLink> m_link;
};

/// Takes "--simulated-recorder [RECORDING]" (or "--simulated-recorder=RECORDING")
/// out of the program's arguments and puts the simulated recorder in place.
/// RECORDING is the next argument unless it is an option or "/a". Returns the
/// arguments without them; `error` gets the reason when RECORDING cannot be
/// opened.
QStringList TakeSimulatedRecorderOption(const QStringList& args, QString* error);

}  // namespace wq
