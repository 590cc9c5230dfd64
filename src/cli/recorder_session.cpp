/*
 * Builds what each recorder subcommand needs: the device (the FTDI bridge or a configured
 * simulator), a link over it with an optional trace file, and a settings transfer. The transfer is
 * wired to the session's description, block, rows, editor state and PrintingUi. PrintingUi keeps
 * only the first error message it sees, and Fail prints that message or the caller's fallback.
 */
#include "cli/recorder_session.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/recorder/ftdi_link.h"
#include "core/recorder/wqs_file.h"

namespace wqtool {
namespace {

// Accepts one hex byte, with or without a 0x prefix. "0x12" gives 18 and "ff" gives 255, while
// "100" (256) is refused. Text with no digits at all is forced to 256, so it fails the same check.
std::uint8_t ParseModelCode(const std::string& text) {
  std::string digits = text;
  if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits = digits.substr(2);
  char* end = nullptr;
  errno = 0;
  const unsigned long value = digits.empty() ? 256 : std::strtoul(digits.c_str(), &end, 16);
  if (digits.empty() || errno || *end || value > 0xFF)
    throw UsageError("--sim-model must be a byte in hex (0x00..0xFF), not '" + text + "'");
  return static_cast<std::uint8_t>(value);
}

std::unique_ptr<wq::SimulatedRecorder> BuildSimulator(const Args& args) {
  auto sim = std::make_unique<wq::SimulatedRecorder>();
  const std::uint8_t code = ParseModelCode(args.ValueOr("--sim-model", "0x12"));
  const std::string text = args.ValueOr("--sim-text", "KTD Time_G 1.0");
  // The limit counts the string's bytes.
  if (text.size() > 14)
    throw UsageError("--sim-text holds 14 characters at most, not " + std::to_string(text.size()));
  sim->SetModel(code, text);
  if (const auto settings = args.Value("--sim-settings")) {
    wq::RecorderDescription file_description;
    wq::SettingsBlock file_block;
    wq::LoadWqsFile(*settings, file_description, file_block);
    sim->LoadSettings(file_block);
  }
  if (const auto recording = args.Value("--sim-recording")) sim->SetRecording(*recording);
  if (const auto fault = args.Value("--sim-fault")) {
    try {
      sim->SetFault(wq::ParseSimulatorFault(*fault));
    } catch (const std::invalid_argument& e) {
      // A fault text the simulator cannot parse becomes a usage error instead of a runtime
      // failure.
      throw UsageError(e.what());
    }
  }
  return sim;
}

}  // namespace

void PrintingUi::ShowDeviceDialog(wq::RecorderDescription&) {
  // Any read that would ask for a device fails as NotConnected, unless an earlier error was
  // already noted.
  if (!m_error) m_error = wq::RecorderMessage::NotConnected;
}

void PrintingUi::ShowMessage(wq::RecorderMessage message) {
  // Errors are kept for Fail to print on stderr, and the first one wins. Other messages go to
  // stdout at once.
  if (wq::IsRecorderError(message)) {
    if (!m_error) m_error = message;
    return;
  }
  std::printf("%s\n", wq::RecorderMessageText(message));
}

void PrintingUi::ShowClockSet(const wq::ClockTime& t) {
  std::printf("Установлено текущее время %04d-%02d-%02d %02d:%02d:%02d\n", t.year, t.month, t.day,
              t.hour, t.minute, t.second);
}

RecorderSession::RecorderSession(const Args& args) {
  if (args.Has("--simulated")) {
    m_device = BuildSimulator(args);
  } else {
    // Simulator options given without --simulated are refused instead of ignored.
    for (const char* option :
         {"--sim-model", "--sim-text", "--sim-settings", "--sim-recording", "--sim-fault"})
      if (args.Has(option)) throw UsageError(std::string(option) + " needs --simulated");
    m_device = std::make_unique<wq::FtdiLink>();
  }
  m_link = std::make_unique<wq::RecorderLink>(*m_device, m_host);
  if (const auto trace = args.Value("--trace")) {
    m_trace_file = std::fopen(trace->c_str(), "w");
    if (!m_trace_file)
      throw std::runtime_error("cannot create the trace file " + *trace + ": " +
                               std::strerror(errno));
    m_trace = std::make_unique<wq::FileLinkTrace>(m_trace_file);
    m_link->SetTrace(m_trace.get());
  }
  m_transfer =
      std::make_unique<wq::SettingsTransfer>(*m_link, description, block, rows, editor, ui);
}

RecorderSession::~RecorderSession() {
  if (m_trace_file) std::fclose(m_trace_file);
}

int RecorderSession::Fail(wq::RecorderMessage fallback) {
  std::fprintf(stderr, "wqtool recorder: %s\n", wq::RecorderMessageText(ui.Error(fallback)));
  return 1;
}

}  // namespace wqtool
