#pragma once
// The settings exchanges with the recorder over the link: the read (identify,
// model text, base settings and zones, alarm-output block, extra area), the
// write, the factory settings, the zone, channel and clock exchanges, the
// button lock, and the file load and save with their WQ-GSM assembly. The
// editor window and wqtool both drive this; what they show goes through
// TransferUi.

#include <cstdint>

#include "core/recorder/gsm_fields.h"
#include "core/recorder/link.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/recorder_messages.h"
#include "core/recorder/settings_block.h"

namespace wq {

/// A date and time as the clock command carries it, plain numbers.
struct ClockTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// The 7 bytes of the clock request: 0x88, day, month, year - 2000 (mod 256),
/// hour, minute, second.
void ClockRequest(const ClockTime& time, std::uint8_t* request);

/// What the exchanges show. Every call happens on the caller's thread, inside
/// the exchange.
class TransferUi {
 public:
  virtual ~TransferUi() = default;
  /// The device selection dialog, shown modally when the read finds no
  /// recorder. "Ok" sets the product, layout and GPS of `description`; the
  /// close box leaves them.
  virtual void ShowDeviceDialog(RecorderDescription& description) = 0;
  /// A message box: the error ones with a single Cancel button, the others
  /// with OK.
  virtual void ShowMessage(RecorderMessage message) = 0;
  /// The clock was set to `time`: "Установлено текущее время\n\r" and the date
  /// and time in the system's short form.
  virtual void ShowClockSet(const ClockTime& time) = 0;
  /// The editor window is disabled during the WQ-GSM part of the write.
  virtual void SetEditorEnabled(bool /*enabled*/) {}
};

/// Editor state kept beside the block that the exchanges use.
struct EditorState {
  /// Set whenever the operator row is stepped, cleared when the extra area is
  /// read from the recorder; a write then sends the operator as USER.
  bool operator_changed = false;
  /// Camera channel being edited, 0..3.
  int current_channel = 0;
};

/// What the identify steps found.
struct RecorderIdentity {
  std::uint8_t model_code = 0;
  /// From byte 5 of the 0xBB reply, up to 14 characters or the first NUL.
  TextRow model_text;
};

enum class ReadOutcome {
  Succeeded,
  /// No recorder answered: the device dialog was shown and the editor is
  /// offline (the caller applies the factory settings).
  Offline,
  /// A step failed and its message was shown.
  Failed,
};

/// Applies the model code and text to the description: layout 14 when the
/// code's high nibble is 0xA, GPS for 0xA4, four-state ДУПЛЕТ for a low nibble
/// of 7 or 8; WQ-GSM when the text contains "Pict_G" or "Time_G".
void ApplyIdentity(const RecorderIdentity& identity, RecorderDescription& description);

class SettingsTransfer {
 public:
  /// All references must outlive the transfer.
  SettingsTransfer(RecorderLink& link, RecorderDescription& description, SettingsBlock& block,
                   GsmTextRows& rows, EditorState& editor, TransferUi& ui);

  /// The whole read from the recorder: ReadBase, then ReadExtra. The editor
  /// calls CloseLink once before it, ignoring the result, since an exchange
  /// left early may have kept the handle open.
  ReadOutcome Read();
  /// Steps 1..5 of the read: Offline cleared, open (device dialog on failure,
  /// then Offline set and FourStateDuplet := WQ-Auto), resync, identify, model
  /// text (failing as IdentifySteps falls short), base settings and working zones (reply 254 + L or 225 bytes, else
  /// "Потеряна связь с устройством"), on WQ-GSM the alarm-output block.
  ReadOutcome ReadBase();
  /// Steps 6..10: the extra area (WQ-Auto) or the WQ-GSM text rows. Skipped
  /// (true) when offline. A reply that falls short (the sender's line: that
  /// brings nothing) shows "Потеряна связь с устройством" and returns false
  /// with the fields as they were; the rows change only when all came whole.
  bool ReadExtra();
  /// Open, resync, identify, model text, close: what `wqtool recorder info`
  /// shows. "Не подключено" and false when nothing opens; "Потеряна связь с
  /// устройством" and false when a reply fell short (see IdentifySteps).
  bool Identify();
  const RecorderIdentity& Identity() const { return m_identity; }

  /// The write to the recorder. False, after its message, when it ended early:
  /// the link could not be opened, a mail address was not acknowledged, or a
  /// request did not go out whole (the bridge is gone).
  bool Write();
  /// The factory table of the product and layout, all zones on, then SendZones.
  bool ApplyFactorySettings();
  /// Offline: the working map into the store of the current channel (1 or 2).
  /// Otherwise 0xA6 with the zone bits.
  bool SendZones();
  /// Offline: nothing. Otherwise 0x5B; a reply of other than 192 bytes leaves
  /// the map and shows "Потеряна связь с устройством".
  bool ReadZones();
  /// Makes `channel` (0..3) current: on the recorder unless offline.
  bool SelectChannel(int channel);
  /// Offline: nothing. Otherwise resync and 0x88 with `time`.
  bool SetClock(const ClockTime& time);
  /// 0xD0 (lock) or 0xD1 (unlock) on a link opened for it. When the link does
  /// not open it returns false without a message.
  bool LockButtons(bool lock);

  /// Save to file: assembles the WQ-GSM fields into the block (WQ-GSM only,
  /// operator untouched), then writes the file under `path` as given.
  void SaveFile(const std::string& path);
  /// Load from file: product and layout from the file (GPS and four-state
  /// ДУПЛЕТ keep their values), then the WQ-GSM rows spread from the block.
  void LoadFile(const std::string& path);

 private:
  bool Fail(RecorderMessage message);
  bool SendRequest(int length);
  /// Identify and model text on the open link, applied to the description;
  /// false when the identify reply brought no byte or the model text reply
  /// was not whole.
  bool IdentifySteps();
  enum class WriteStep { Done, Lost, Unacknowledged };
  WriteStep WriteGsm();

  RecorderLink& m_link;
  RecorderDescription& m_description;
  SettingsBlock& m_block;
  GsmTextRows& m_rows;
  EditorState& m_editor;
  TransferUi& m_ui;
  RecorderIdentity m_identity;
};

}  // namespace wq
