#pragma once
// Test doubles around the recorder link: a host whose tick counter advances a
// little on every pump (waits take no real time but keep their order and
// length), a trace that keeps its lines, a UI that notes what it was asked to
// show, and one link over a simulated recorder with all of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/recorder/link.h"
#include "core/recorder/settings_transfer.h"
#include "core/recorder/simulated_recorder.h"

namespace wq::test {

class VirtualClockHost : public LinkHost {
 public:
  void ProcessPendingMessages() override {
    ++pumps;
    ticks += 7;
  }
  std::uint32_t TickCount() override { return ticks; }
  int pumps = 0;
  std::uint32_t ticks = 0;
};

class LinesTrace : public LinkTrace {
 public:
  void Line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class NotingUi : public TransferUi {
 public:
  void ShowDeviceDialog(RecorderDescription& description) override {
    ++dialogs;
    if (dialog_ok) {
      description.product = dialog_product;
      description.layout_offset = dialog_layout;
      description.gps = dialog_gps;
    }
  }
  void ShowMessage(RecorderMessage message) override { messages.push_back(message); }
  void ShowClockSet(const ClockTime& time) override { clock_shown.push_back(time); }
  void SetEditorEnabled(bool enabled) override { enabled_calls.push_back(enabled); }

  int dialogs = 0;
  bool dialog_ok = false;
  Product dialog_product = Product::WqAuto;
  std::uint8_t dialog_layout = 0;
  bool dialog_gps = false;
  std::vector<RecorderMessage> messages;
  std::vector<ClockTime> clock_shown;
  std::vector<bool> enabled_calls;
};

/// The whole chain: simulated recorder, link with trace, program-wide state
/// and the transfer over them.
struct RecorderRig {
  RecorderRig() { link.SetTrace(&trace); }

  /// Trace lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : trace.lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  /// Index of the first trace line equal to `line`, or -1.
  int Find(const std::string& line, int from = 0) const {
    for (int i = from; i < static_cast<int>(trace.lines.size()); ++i)
      if (trace.lines[i] == line) return i;
    return -1;
  }

  SimulatedRecorder recorder;
  VirtualClockHost host;
  LinesTrace trace;
  RecorderLink link{recorder, host};
  RecorderDescription description;
  SettingsBlock block;
  GsmTextRows rows;
  EditorState editor;
  NotingUi ui;
  SettingsTransfer transfer{link, description, block, rows, editor, ui};
};

/// Lowercase hex of bytes, as the trace writes them.
inline std::string Hex(const std::uint8_t* bytes, int count) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace wq::test
