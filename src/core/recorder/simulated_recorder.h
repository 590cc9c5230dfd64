#pragma once
// A recorder in software behind the link's device interface, so that tests,
// wqtool and the program can rehearse every exchange without hardware. It
// answers the whole command catalogue with each command's reply length, keeps
// what is written to it, sets its clock from 0x88 and serves pictures for 0x41
// from a Recording in turn. A read that falls short returns at once: the read
// time-out is not waited out. On request it misbehaves (SimulatorFault).

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/recorder/link_device.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"
#include "core/recorder/text_row.h"

namespace wq {

struct SimulatorFault {
  enum class Kind {
    None,
    Absent,     ///< every open fails
    Short,      ///< every reply is cut to its first n bytes
    Stall,      ///< the first reply longer than n stops after n bytes; nothing arrives after it
    NoMailAck,  ///< the 0x84 request for mail address n (1..8) gets no acknowledgement
    Unplug,     ///< after n link operations the device is gone
    Cut,        ///< every reply to the command byte `command` is cut to its first n bytes
  };
  Kind kind = Kind::None;
  int n = 0;
  std::uint8_t command = 0;
};

/// Parses "absent", "short:N", "stall:N", "no-mail-ack:K", "unplug:N" or
/// "cut:CC:N" (CC the command byte in hex); std::invalid_argument with the
/// reason otherwise.
SimulatorFault ParseSimulatorFault(std::string_view text);

class PictureServer;

class SimulatedRecorder : public LinkDevice {
 public:
  /// Model 0x12 with the text "KTD Time_G 1.0" (a 2-channel WQ-GSM) and the
  /// factory settings of that product and layout.
  SimulatedRecorder();
  ~SimulatedRecorder() override;
  SimulatedRecorder(const SimulatedRecorder&) = delete;
  SimulatedRecorder& operator=(const SimulatedRecorder&) = delete;

  /// Sets the model code and text (text up to 14 characters) and puts the
  /// factory settings of the product and layout they name in place.
  void SetModel(std::uint8_t code, std::string_view text);
  /// Takes the Settings block, the alarm-output block and the zone stores of
  /// channels 1 and 2 (as the recorder's zone maps of those channels).
  void LoadSettings(const SettingsBlock& block);
  /// Serves the frame records of the Recording at `path` for 0x41, in turn.
  /// Raises the platform's error when it cannot be opened.
  void SetRecording(const std::string& path);
  void SetFault(const SimulatorFault& fault) { m_fault = fault; }
  /// Pictures for 0x41 take the time a USB bridge needs to carry them (about
  /// 1 MB/s: 87 ms for a monochrome picture), so the program's live view runs
  /// at a recorder's pace instead of as fast as the host can draw. Off by
  /// default: tests and wqtool want every picture at once.
  void SetPaced(bool paced) { m_paced = paced; }

  std::uint8_t ModelCode() const { return m_model_code; }
  std::string_view ModelText() const { return m_model_text.View(); }
  /// The product and layout its model names.
  RecorderDescription Description() const;

  /// What the recorder holds now.
  SettingsBlock& Settings() { return m_settings; }
  const SettingsBlock& Settings() const { return m_settings; }
  ZoneMap& Zones(int channel) { return m_zones[channel]; }
  int CurrentChannel() const { return m_current_channel; }
  /// The last clock request's six bytes (day, month, year - 2000, h, m, s).
  std::optional<std::array<std::uint8_t, 6>> Clock() const { return m_clock; }
  bool ButtonsLocked() const { return m_locked; }
  bool Streaming() const { return m_streaming; }
  /// Link operations seen so far (every call of the device interface).
  int Operations() const { return m_operations; }

  bool Open() override;
  void Close() override;
  int Read(std::uint8_t* to, int n) override;
  int Write(const std::uint8_t* from, int n) override;
  void PurgeRx() override;
  void PurgeTx() override;
  void SetTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) override;
  void Waited(std::uint32_t ms) override;

 private:
  bool Gone();
  void Execute();
  /// How much of a reply of `count` bytes gets through the fault in force.
  int Admit(int count);
  void Reply(const std::uint8_t* bytes, int count);
  void ReplyPicture();
  int Layout() const;
  bool Gsm() const;

  std::uint8_t m_model_code = 0x12;
  TextRow m_model_text;
  SettingsBlock m_settings;
  std::array<ZoneMap, 4> m_zones{};
  int m_current_channel = 0;
  std::optional<std::array<std::uint8_t, 6>> m_clock;
  bool m_locked = false;
  bool m_streaming = false;
  bool m_paced = false;
  /// When the bridge would have finished carrying the last picture.
  std::chrono::steady_clock::time_point m_picture_carried{};

  SimulatorFault m_fault;
  int m_operations = 0;
  bool m_stalled = false;
  bool m_open = false;

  // The request being received, and the replies not yet read.
  std::array<std::uint8_t, 80> m_request{};
  int m_request_length = 0;
  std::unique_ptr<std::uint8_t[]> m_rx;
  int m_rx_begin = 0, m_rx_end = 0;
  std::unique_ptr<std::uint8_t[]> m_picture;
  std::unique_ptr<PictureServer> m_pictures;
};

}  // namespace wq
