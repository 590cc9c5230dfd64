/*
 * Holds the process's single recorder station. The station owns the link device (the USB bridge by
 * default, or a simulated recorder) and the RecorderLink built over it. It also supplies the Qt
 * side of transfers: message boxes, the device dialog and enabling the editor.
 * TakeSimulatedRecorderOption removes the simulator option from the command line and switches the
 * station to the simulator before the rest of the arguments are handled.
 */
#include "app/recorder/recorder_station.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include "app/common/prompts.h"
#include "app/recorder/device_dialog.h"
#include "core/recorder/ftdi_link.h"

namespace wq {

void QtLinkHost::ProcessPendingMessages() {
  // Handles pending events so the windows keep responding while the link waits. It then sleeps 1
  // ms so repeated calls do not busy-spin.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QThread::msleep(1);
}

ProgramTransferUi::ProgramTransferUi(Prompts& prompts, QWidget* parent)
    : m_prompts(prompts),
      m_parent(parent),
      m_device_dialog(RunDeviceDialog),
      m_information([](QWidget* p, const QString& text) {
        QMessageBox::information(p, QCoreApplication::applicationName(), text, QMessageBox::Ok);
      }) {}

void ProgramTransferUi::ShowDeviceDialog(RecorderDescription& description) {
  m_device_dialog(m_parent, description);
}

void ProgramTransferUi::ShowMessage(RecorderMessage message) {
  const QString text = QString::fromUtf8(RecorderMessageText(message));
  // Errors go through Refusal. Other messages appear as an information box titled with the
  // application name.
  if (IsRecorderError(message))
    m_prompts.Refusal(m_parent, text);
  else
    m_information(m_parent, text);
}

void ProgramTransferUi::ShowClockSet(const ClockTime& t) {
  const QDateTime when(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
  m_information(m_parent, QString::fromUtf8(RecorderMessageText(RecorderMessage::ClockSet)) +
                              QLocale().toString(when, QLocale::ShortFormat));
}

void ProgramTransferUi::SetEditorEnabled(bool enabled) {
  if (m_parent) m_parent->setEnabled(enabled);
}

RecorderStation& RecorderStation::Instance() {
  static RecorderStation station;
  return station;
}

RecorderStation::RecorderStation() { Attach(std::make_unique<FtdiLink>()); }

void RecorderStation::Attach(std::unique_ptr<LinkDevice> device) {
  // The old link is destroyed before its device is replaced, because it holds a reference to that
  // device.
  m_link.reset();
  m_device = std::move(device);
  m_link = std::make_unique<RecorderLink>(*m_device, m_host);
}

void RecorderStation::UseSimulator(const std::string& recording) {
  auto simulator = std::make_unique<SimulatedRecorder>();
  m_simulator = simulator.get();
  Attach(std::move(simulator));
  if (!recording.empty()) m_simulator->SetRecording(recording);
}

QStringList TakeSimulatedRecorderOption(const QStringList& args, QString* error) {
  static const QString kOption = QStringLiteral("--simulated-recorder");
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    QString recording;
    if (arg == kOption) {
      // With "--simulated-recorder rec.bin", rec.bin is taken as the recording. With
      // "--simulated-recorder /A" or a following "--" option, the recording stays empty and that
      // argument is handled on the next pass.
      const bool next_is_recording =
          i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")) &&
          args[i + 1].compare(QLatin1String("/a"), Qt::CaseInsensitive) != 0;
      if (next_is_recording) recording = args[++i];
    } else if (arg.startsWith(kOption + QLatin1Char('='))) {
      recording = arg.mid(kOption.size() + 1);
    } else {
      rest << arg;
      continue;
    }
    try {
      RecorderStation::Instance().UseSimulator(recording.toStdString());
    } catch (const std::exception& e) {
      if (error)
        *error = QStringLiteral("Имитатор регистратора не может открыть запись: ") +
                 QString::fromUtf8(e.what());
    }
    // The program's live view shows pictures at a bridge's pace.
    if (SimulatedRecorder* simulator = RecorderStation::Instance().Simulator())
      simulator->SetPaced(true);
  }
  return rest;
}

}  // namespace wq
