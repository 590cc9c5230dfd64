#include "core/recorder/settings_transfer.h"

#include <cstring>
#include <string_view>

#include "core/recorder/command_set.h"
#include "core/recorder/wqs_file.h"
#include "core/recorder/zone_bits.h"

namespace wq {
namespace {

constexpr std::uint32_t kRequestWaitMs = 100;
constexpr std::uint32_t kLineWaitMs = 500;
constexpr std::uint32_t kExtraReplyWaitMs = 500;
constexpr std::uint32_t kSecondBasePartWaitMs = 1000;
constexpr std::uint32_t kZoneWaitMs = 200;
constexpr std::uint32_t kSenderTimeoutMs = 500;

}  // namespace

void ClockRequest(const ClockTime& time, std::uint8_t* request) {
  request[0] = cmd::kSetClock;
  request[1] = static_cast<std::uint8_t>(time.day);
  request[2] = static_cast<std::uint8_t>(time.month);
  request[3] = static_cast<std::uint8_t>((time.year - 2000) & 0xFF);
  request[4] = static_cast<std::uint8_t>(time.hour);
  request[5] = static_cast<std::uint8_t>(time.minute);
  request[6] = static_cast<std::uint8_t>(time.second);
}

void ApplyIdentity(const RecorderIdentity& identity, RecorderDescription& description) {
  const std::uint8_t m = identity.model_code;
  description.layout_offset = (m & 0xF0) == 0xA0 ? kLayout4Channel : kLayout2Channel;
  description.gps = m == 0xA4;
  description.four_state_duplet = (m & 0x0F) == 7 || (m & 0x0F) == 8;
  const std::string_view text = identity.model_text.View();
  const bool gsm = text.find("Pict_G") != std::string_view::npos ||
                   text.find("Time_G") != std::string_view::npos;
  description.product = gsm ? Product::WqGsm : Product::WqAuto;
}

SettingsTransfer::SettingsTransfer(RecorderLink& link, RecorderDescription& description,
                                   SettingsBlock& block, GsmTextRows& rows, EditorState& editor,
                                   TransferUi& ui)
    : m_link(link),
      m_description(description),
      m_block(block),
      m_rows(rows),
      m_editor(editor),
      m_ui(ui) {}

bool SettingsTransfer::Fail(RecorderMessage message) {
  m_ui.ShowMessage(message);
  return false;
}

// A request that does not go out whole means the bridge is gone; reporting the
// exchange as done then would be false.
bool SettingsTransfer::SendRequest(int length) { return m_link.WriteLink(length) == length; }

bool SettingsTransfer::IdentifySteps() {
  m_link.ResyncLink();
  m_link.WriteLinkByte(cmd::kIdentify);
  // Neither the second byte nor the reply's length is looked at, as long as
  // the model code came: without it the code would be an earlier reply's.
  const bool answered = m_link.ReadLink(cmd::kIdentifyReply) > 0;
  m_identity.model_code = m_link.ReceiveArea()[0];
  m_link.WriteLinkByte(cmd::kModelText);
  // A model text cut short would name another product (no "Time_G", so a
  // WQ-GSM read as a WQ-Auto) with the rest from an earlier reply.
  const bool named = m_link.ReadLink(cmd::kModelTextReply) == cmd::kModelTextReply;
  m_identity.model_text.AssignField(m_link.ReceiveArea() + cmd::kModelTextStart,
                                    cmd::kModelTextMax);
  ApplyIdentity(m_identity, m_description);
  return answered && named;
}

bool SettingsTransfer::Identify() {
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  // The read goes on to replies whose lengths are compared; on its own, an
  // identification that got no byte back must not name a recorder from what
  // the receive area held before.
  const bool answered = IdentifySteps();
  m_link.CloseLink();
  return answered ? true : Fail(RecorderMessage::LinkLost);
}

ReadOutcome SettingsTransfer::Read() {
  const ReadOutcome base = ReadBase();
  if (base != ReadOutcome::Succeeded) return base;
  return ReadExtra() ? ReadOutcome::Succeeded : ReadOutcome::Failed;
}

ReadOutcome SettingsTransfer::ReadBase() {
  m_description.offline = false;
  if (m_link.OpenLink() != 0) {
    m_ui.ShowDeviceDialog(m_description);
    m_description.offline = true;
    m_description.four_state_duplet = m_description.product == Product::WqAuto;
    return ReadOutcome::Offline;
  }
  if (!IdentifySteps()) {
    // Read on, the base settings would be taken in the layout of a model
    // code or text that never came.
    m_link.CloseLink();
    Fail(RecorderMessage::LinkLost);
    return ReadOutcome::Failed;
  }

  const int layout = m_description.layout_offset;
  const int base_length = SettingsBlock::BaseLength(layout);
  m_link.WriteLinkByte(cmd::kReadBase);
  m_link.WaitPumping(kRequestWaitMs);
  const int n = m_link.ReadLink(cmd::kBaseReply2Channel + layout);
  if (n != cmd::kBaseReply2Channel + layout && n != cmd::kBaseReplyShort) {
    m_link.CloseLink();
    Fail(RecorderMessage::LinkLost);
    return ReadOutcome::Failed;
  }
  // A 225-byte reply is copied like a full one: the bytes that did not come
  // keep what the receive area held before.
  const std::uint8_t* reply = m_link.ReceiveArea();
  std::memcpy(m_block.bytes.data(), reply, base_length);
  ZoneCellsFromBytes(reply + base_length, m_block.working_zones);

  if (!m_description.Gsm()) {
    m_link.CloseLink();
    return ReadOutcome::Succeeded;
  }
  m_link.WaitPumping(kRequestWaitMs);
  m_link.WriteLinkByte(cmd::kReadAlarmOutput);
  if (m_link.ReadLink(kAlarmOutputSize) != kAlarmOutputSize) {
    m_link.CloseLink();
    Fail(RecorderMessage::LinkLost);
    return ReadOutcome::Failed;
  }
  std::memcpy(m_block.alarm_output.data(), m_link.ReceiveArea(), kAlarmOutputSize);
  m_link.CloseLink();
  return ReadOutcome::Succeeded;
}

bool SettingsTransfer::ReadExtra() {
  if (m_description.offline) return true;
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  m_editor.operator_changed = false;
  m_link.WaitPumping(kRequestWaitMs);
  m_link.PurgeLinkRx();
  m_link.PurgeLinkTx();
  m_link.SendArea()[0] = cmd::kReadExtra;
  m_link.WriteLink(1);
  m_link.WaitPumping(kExtraReplyWaitMs);
  // A reply that falls short ends the read as a lost link and the fields keep
  // what they held: the bytes it did not bring would be an earlier reply's
  // (the access point's line read as the sender's), shown as read and written
  // back on the next write. The rows change only once every reply is whole.
  const auto lost = [this] {
    m_link.CloseLink();
    return Fail(RecorderMessage::LinkLost);
  };
  if (!m_description.Gsm()) {
    if (m_link.ReadLink(kAutoExtraSize) != kAutoExtraSize) return lost();
    std::memcpy(m_block.bytes.data() + kExtraAreaOffset, m_link.ReceiveArea(), kAutoExtraSize);
    m_link.CloseLink();
    return true;
  }
  GsmTextRows rows = m_rows;
  if (m_link.ReadLink(kGsmExtraSize) != kGsmExtraSize) return lost();
  SpreadGsmExtra(m_link.ReceiveArea(), rows);
  m_link.SendArea()[0] = cmd::kReadLines;
  m_link.WriteLink(1);
  if (m_link.ReadLink(cmd::kLinesReply) != cmd::kLinesReply) return lost();
  SpreadGsmLines(m_link.ReceiveArea(), rows);
  m_link.SetLinkTimeouts(kSenderTimeoutMs, kSenderTimeoutMs);
  m_link.SendArea()[0] = cmd::kReadSender;
  m_link.WriteLink(1);
  // The sender's line may end before its 60 bytes (its short time-out lets
  // the read end there): what came is the line, the rest NUL. Nothing at all
  // is a lost link.
  const int sender_bytes = m_link.ReadLink(kSenderLineSize);
  if (sender_bytes <= 0) return lost();
  std::uint8_t sender[kSenderLineSize] = {};
  std::memcpy(sender, m_link.ReceiveArea(), sender_bytes);
  SpreadGsmSender(sender, rows);
  m_link.CloseLink();
  m_rows = rows;
  return true;
}

SettingsTransfer::WriteStep SettingsTransfer::WriteGsm() {
  std::uint8_t* send = m_link.SendArea();
  const std::uint8_t* extra = m_block.bytes.data() + kExtraAreaOffset;
  if (m_editor.operator_changed)
    m_block.SetOperatorField(m_description.layout_offset, Operator::User);
  m_link.WaitPumping(kRequestWaitMs);
  AssembleGsmFields(m_rows, m_block);

  struct Part {
    std::uint8_t command;
    const std::uint8_t* data;
    int size;
  };
  const Part parts[] = {{cmd::kWritePhones1, extra, 48},
                        {cmd::kWritePhones2, extra + 48, 48},
                        {cmd::kWriteCodes, extra + kCodesOffset, 13},
                        {cmd::kWriteAlarmOutput, m_block.alarm_output.data(), kAlarmOutputSize}};
  for (const Part& part : parts) {
    send[0] = part.command;
    std::memcpy(send + 1, part.data, part.size);
    if (!SendRequest(part.size + 1)) return WriteStep::Lost;
    m_link.WaitPumping(kRequestWaitMs);
  }
  for (int k = 0; k < kMailCount; ++k) {
    send[0] = cmd::kWriteMail;
    send[1] = static_cast<std::uint8_t>(k);
    std::memcpy(send + 2, extra + kMailOffset + kMailSlot * k, kMailSlot);
    // Only the first 60 address bytes go out.
    if (!SendRequest(cmd::kMailRequest)) return WriteStep::Lost;
    m_link.WaitPumping(kRequestWaitMs);
    if (m_link.ReadLink(1) != 1) return WriteStep::Unacknowledged;
  }
  const std::uint8_t* b = m_block.bytes.data();
  const Part lines[] = {
      {cmd::kWriteServer, b + kServerLineOffset, kServerLineSize},
      {cmd::kWriteDns, b + kDnsLineOffset, kDnsLineSize},
      // the last byte of the access point line does not go out
      {cmd::kWriteAccessPoint, b + kAccessPointLineOffset, kAccessPointLineSize - 1},
      {cmd::kWriteSender, b + kSenderLineOffset, kSenderLineSize}};
  for (const Part& line : lines) {
    send[0] = line.command;
    std::memcpy(send + 1, line.data, line.size);
    if (!SendRequest(line.size + 1)) return WriteStep::Lost;
    if (line.command != cmd::kWriteSender) m_link.WaitPumping(kLineWaitMs);
  }
  return WriteStep::Done;
}

bool SettingsTransfer::Write() {
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  m_ui.SetEditorEnabled(false);
  // A request that does not go out whole ends the write like a lost reply:
  // link closed, window enabled, the lost link reported, no completion
  // message.
  const auto lost = [this] {
    m_link.CloseLink();
    m_ui.SetEditorEnabled(true);
    return Fail(RecorderMessage::LinkLost);
  };
  std::uint8_t* send = m_link.SendArea();
  if (m_description.Gsm()) {
    switch (WriteGsm()) {
      case WriteStep::Done:
        break;
      case WriteStep::Lost:
        return lost();
      case WriteStep::Unacknowledged:
        m_ui.ShowMessage(RecorderMessage::NotConnected);
        m_link.CloseLink();
        m_ui.SetEditorEnabled(true);
        return false;
    }
  } else {
    send[0] = cmd::kWriteAutoExtra;
    std::memcpy(send + 1, m_block.bytes.data() + kExtraAreaOffset, kAutoExtraSize);
    if (!SendRequest(kAutoExtraSize + 1)) return lost();
    m_link.WaitPumping(kRequestWaitMs);
  }
  m_ui.SetEditorEnabled(true);
  if (m_description.Gsm()) m_ui.ShowMessage(RecorderMessage::GsmSetupDone);

  send[0] = cmd::kWriteBase;
  std::memcpy(send + 1, m_block.bytes.data(), kBaseSettings2Channel);
  if (!SendRequest(kBaseSettings2Channel + 1)) return lost();
  if (m_description.layout_offset == kLayout4Channel) {
    m_link.WaitPumping(kSecondBasePartWaitMs);
    // Byte 61 goes out a second time; byte 75 never.
    send[0] = cmd::kWriteBaseRest;
    std::memcpy(send + 1, m_block.bytes.data() + 61, 14);
    if (!SendRequest(15)) return lost();
  }
  m_link.CloseLink();
  m_ui.ShowMessage(RecorderMessage::SettingsWritten);
  return true;
}

bool SettingsTransfer::ApplyFactorySettings() {
  ApplyFactoryTable(m_block, m_description.product, m_description.layout_offset);
  return SendZones();
}

bool SettingsTransfer::SendZones() {
  if (m_description.offline) {
    // Offline only channels 1 and 2 have a store.
    if (m_editor.current_channel < 2)
      m_block.zone_stores[m_editor.current_channel] = m_block.working_zones;
    return true;
  }
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  std::uint8_t* send = m_link.SendArea();
  send[0] = cmd::kWriteZones;
  PackZoneBits(m_block.working_zones, send + 1);
  const bool sent = SendRequest(cmd::kZoneRequest);
  m_link.CloseLink();
  return sent ? true : Fail(RecorderMessage::LinkLost);
}

bool SettingsTransfer::ReadZones() {
  if (m_description.offline) return true;
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  m_link.WaitPumping(kZoneWaitMs);
  m_link.WriteLinkByte(cmd::kReadZones);
  m_link.WaitPumping(kZoneWaitMs);
  const int n = m_link.ReadLink(kZoneCells);
  m_link.CloseLink();
  if (n != kZoneCells) return Fail(RecorderMessage::LinkLost);
  ZoneCellsFromBytes(m_link.ReceiveArea(), m_block.working_zones);
  return true;
}

bool SettingsTransfer::SelectChannel(int channel) {
  m_editor.current_channel = channel;
  if (m_description.offline) return true;
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  m_link.SendArea()[0] = cmd::kSelectChannel;
  m_link.SendArea()[1] = static_cast<std::uint8_t>(channel);
  const bool sent = SendRequest(2);
  m_link.CloseLink();
  return sent ? true : Fail(RecorderMessage::LinkLost);
}

bool SettingsTransfer::SetClock(const ClockTime& time) {
  if (m_description.offline) return true;
  if (m_link.OpenLink() != 0) return Fail(RecorderMessage::NotConnected);
  m_link.ResyncLink();
  ClockRequest(time, m_link.SendArea());
  const bool sent = SendRequest(cmd::kClockRequest);
  m_link.CloseLink();
  if (!sent) return Fail(RecorderMessage::LinkLost);
  m_ui.ShowClockSet(time);
  return true;
}

bool SettingsTransfer::LockButtons(bool lock) {
  // The button commands give up silently when nothing opens.
  if (m_link.OpenLink() != 0) return false;
  const bool sent = m_link.WriteLinkByte(lock ? cmd::kLockButtons : cmd::kUnlockButtons) == 1;
  m_link.CloseLink();
  return sent ? true : Fail(RecorderMessage::LinkLost);
}

void SettingsTransfer::SaveFile(const std::string& path) {
  if (m_description.Gsm()) AssembleGsmFields(m_rows, m_block);
  SaveWqsFile(path, m_description, m_block);
}

void SettingsTransfer::LoadFile(const std::string& path) {
  LoadWqsFile(path, m_description, m_block);
  SpreadGsmFields(m_block, m_rows);
}

}  // namespace wq
