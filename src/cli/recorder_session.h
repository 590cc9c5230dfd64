#pragma once
// The pieces every "wqtool recorder" subcommand shares: the bridge or the
// simulated recorder with its options, the link with its trace, and a
// transfer UI that prints what the program would show.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/args.h"
#include "core/recorder/link.h"
#include "core/recorder/settings_transfer.h"
#include "core/recorder/simulated_recorder.h"

namespace wqtool {

/// Prints the information messages on stdout and notes the first error, which
/// the subcommand prints as its error line. The device dialog has no place in
/// a command: a read that would show it fails with "Не подключено".
class PrintingUi : public wq::TransferUi {
 public:
  void ShowDeviceDialog(wq::RecorderDescription& description) override;
  void ShowMessage(wq::RecorderMessage message) override;
  void ShowClockSet(const wq::ClockTime& time) override;

  /// The error to report: the first one shown, else `fallback`.
  wq::RecorderMessage Error(wq::RecorderMessage fallback) const {
    return m_error.value_or(fallback);
  }

 private:
  std::optional<wq::RecorderMessage> m_error;
};

class RecorderSession {
 public:
  /// Builds the bridge (or, with --simulated, the simulated recorder with its
  /// options) and the link; opens the trace file. UsageError for simulator
  /// options without --simulated or with bad values.
  explicit RecorderSession(const Args& args);
  ~RecorderSession();

  wq::RecorderDescription description;
  wq::SettingsBlock block;
  wq::GsmTextRows rows;
  wq::EditorState editor;
  PrintingUi ui;

  wq::SettingsTransfer& Transfer() { return *m_transfer; }
  wq::RecorderLink& Link() { return *m_link; }
  /// Prints the error line for a failed exchange and returns exit status 1.
  int Fail(wq::RecorderMessage fallback);

 private:
  std::unique_ptr<wq::LinkDevice> m_device;
  wq::SleepingLinkHost m_host;
  std::unique_ptr<wq::RecorderLink> m_link;
  std::FILE* m_trace_file = nullptr;
  std::unique_ptr<wq::FileLinkTrace> m_trace;
  std::unique_ptr<wq::SettingsTransfer> m_transfer;
};

}  // namespace wqtool
