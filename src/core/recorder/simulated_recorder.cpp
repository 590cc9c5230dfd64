/*
 * Emulates a recorder behind the LinkDevice interface: Write gathers bytes into a request, Execute
 * runs each complete request against the held settings and zone maps, and Reply queues the answer
 * for Read. Every interface call passes through Gone, which counts operations and lets an Unplug
 * fault cut the device off, while Admit trims or stops replies under the other faults.
 * ParseSimulatorFault turns the command-line fault text into a SimulatorFault. SetModel loads
 * factory settings, LoadSettings replaces them, and SetRecording supplies the pictures served for
 * the picture request.
 */
#include "core/recorder/simulated_recorder.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/recorder/command_set.h"
#include "core/recorder/gsm_fields.h"
#include "core/recorder/picture_server.h"
#include "core/recorder/settings_transfer.h"
#include "core/recorder/zone_bits.h"

namespace wq {
namespace {

// Two of the largest replies (status byte and colour picture) fit in the
// receive queue.
constexpr int kRxQueueSize = 2 * (cmd::kColourPicture + 1);

// Parses the whole of `text` as a decimal int within lo..hi inclusive, and throws with the fault
// name otherwise: "6" gives 6, "6x" throws because parsing stops at the x, "-1" throws when lo is
// 0, and an overflowing number throws through from_chars' error.
int ParseCount(std::string_view text, std::string_view fault, int lo, int hi) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    throw std::invalid_argument("--sim-fault " + std::string(fault) + ": '" + std::string(text) +
                                "' is not a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
  return value;
}

// "CC:N" of "cut:CC:N": a command byte of the catalogue in hex, then a count.
SimulatorFault ParseCut(std::string_view text) {
  // With no colon, substr(0, npos) takes the whole text as hex, and the npos check below refuses
  // it; text.substr(colon + 1) is only reached once that check has passed.
  const std::size_t colon = text.find(':');
  const std::string_view hex = text.substr(0, colon);
  int command = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), command, 16);
  // The command must fit in a byte and be one RequestLength knows, so it is a byte that Write
  // accepts as the start of a request. "c4:6" gives 0xC4 with count 6, while "0xc4:6" throws
  // because from_chars stops at the x.
  if (colon == std::string_view::npos || hex.empty() || error != std::errc() ||
      end != hex.data() + hex.size() || command > 0xFF ||
      cmd::RequestLength(static_cast<std::uint8_t>(command)) == 0)
    throw std::invalid_argument("--sim-fault cut: '" + std::string(text) +
                                "' is not a command byte in hex (as 'c4') and a count, as 'c4:6'");
  return {SimulatorFault::Kind::Cut, ParseCount(text.substr(colon + 1), "cut", 0, cmd::kColourPicture),
          static_cast<std::uint8_t>(command)};
}

}  // namespace

// Only "absent" stands alone; every other fault needs a name, a colon and a count, and "cut"
// passes everything after its first colon to ParseCut. Counts are bounded by kind: short, stall
// and cut up to one colour picture's length, no-mail-ack 1..8, and unplug up to 2^30 operations.
SimulatorFault ParseSimulatorFault(std::string_view text) {
  using Kind = SimulatorFault::Kind;
  if (text == "absent") return {Kind::Absent, 0};
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view count = text.substr(colon + 1);
    if (name == "short") return {Kind::Short, ParseCount(count, name, 0, cmd::kColourPicture)};
    if (name == "stall") return {Kind::Stall, ParseCount(count, name, 0, cmd::kColourPicture)};
    if (name == "no-mail-ack") return {Kind::NoMailAck, ParseCount(count, name, 1, 8)};
    if (name == "unplug") return {Kind::Unplug, ParseCount(count, name, 0, 1 << 30)};
    if (name == "cut") return ParseCut(count);
  }
  // A known name without a colon, such as "short", ends here just as an unknown name does.
  throw std::invalid_argument("--sim-fault '" + std::string(text) +
                              "': expected absent, short:N, stall:N, no-mail-ack:K or unplug:N");
}

// The receive queue starts zero-filled and the picture buffer holds one colour picture; SetModel
// then fills the settings and zone maps for the default model.
SimulatedRecorder::SimulatedRecorder()
    : m_rx(new std::uint8_t[kRxQueueSize]()),
      m_picture(new std::uint8_t[cmd::kColourPicture]),
      m_pictures(new PictureServer) {
  SetModel(0x12, "KTD Time_G 1.0");
}

SimulatedRecorder::~SimulatedRecorder() = default;

RecorderDescription SimulatedRecorder::Description() const {
  RecorderIdentity identity;
  identity.model_code = m_model_code;
  identity.model_text = m_model_text;
  RecorderDescription description;
  ApplyIdentity(identity, description);
  return description;
}

// A model code whose high nibble is 0xA, such as 0xA3, uses the 4-channel layout; every other
// code, including the default 0x12, uses the 2-channel one.
int SimulatedRecorder::Layout() const {
  return (m_model_code & 0xF0) == 0xA0 ? kLayout4Channel : kLayout2Channel;
}

// Builds a whole description on each call, so every extra-area read asks it afresh.
bool SimulatedRecorder::Gsm() const { return Description().Gsm(); }

void SimulatedRecorder::SetModel(std::uint8_t code, std::string_view text) {
  m_model_code = code;
  m_model_text.Assign(text.substr(0, cmd::kModelTextMax));
  const RecorderDescription description = Description();
  ApplyFactoryTable(m_settings, description.product, description.layout_offset);
  // Every cell of all four channels' maps becomes 1 on each model change, so zones loaded before
  // SetModel are lost.
  for (auto& zones : m_zones) zones.fill(1);
}

// Only channels 0 and 1 take zone stores from the block, and channels 2 and 3 keep what they held.
// Call this after SetModel, which would overwrite both settings and zones.
void SimulatedRecorder::LoadSettings(const SettingsBlock& block) {
  m_settings = block;
  m_zones[0] = block.zone_stores[0];
  m_zones[1] = block.zone_stores[1];
}

void SimulatedRecorder::SetRecording(const std::string& path) { m_pictures->Open(path); }

// Each device-interface call passes through here once, so m_operations counts link operations.
// With unplug:2, the first two calls succeed and the third and every later one find the device
// gone.
bool SimulatedRecorder::Gone() {
  ++m_operations;
  return m_fault.kind == SimulatorFault::Kind::Unplug && m_operations > m_fault.n;
}

bool SimulatedRecorder::Open() {
  // Absent refuses every open but the call is still counted. Opening empties the receive queue and
  // any partial request, so replies left from before a reopen are lost.
  if (Gone() || m_fault.kind == SimulatorFault::Kind::Absent) return false;
  m_open = true;
  m_rx_begin = m_rx_end = 0;
  m_request_length = 0;
  return true;
}

void SimulatedRecorder::Close() {
  // Close is counted even when the device is gone, and it always leaves the device closed.
  Gone();
  m_open = false;
}

int SimulatedRecorder::Read(std::uint8_t* to, int n) {
  if (Gone() || !m_open) return 0;
  // What has not arrived is not waited for: a short read returns at once.
  const int count = std::min(n, m_rx_end - m_rx_begin);
  std::memcpy(to, m_rx.get() + m_rx_begin, count);
  m_rx_begin += count;
  return count;
}

int SimulatedRecorder::Write(const std::uint8_t* from, int n) {
  if (Gone() || !m_open) return 0;
  for (int i = 0; i < n; ++i) {
    // A byte that arrives while no request is open and starts no known command is skipped, so
    // stray bytes cannot shift the framing of the next command.
    if (m_request_length == 0 && cmd::RequestLength(from[i]) == 0)
      continue;  // not a command: dropped
    m_request[m_request_length++] = from[i];
    // Once the count reaches the length named by the first byte, the request runs and the next
    // byte may start a new one; a request split across several Write calls completes across them,
    // because m_request_length persists.
    if (m_request_length == cmd::RequestLength(m_request[0])) {
      Execute();
      m_request_length = 0;
    }
  }
  // The whole input is reported as written, skipped bytes included.
  return n;
}

void SimulatedRecorder::PurgeRx() {
  // A purge does nothing once the device is gone, but it is still counted.
  if (Gone()) return;
  m_rx_begin = m_rx_end = 0;
}

void SimulatedRecorder::PurgeTx() {
  if (Gone()) return;
  // Discards a partly received request, so the next command byte starts a fresh one.
  m_request_length = 0;
}

// Timeouts have no effect because reads never wait; the call only counts as an operation.
void SimulatedRecorder::SetTimeouts(std::uint32_t, std::uint32_t) { Gone(); }

void SimulatedRecorder::Waited(std::uint32_t) { Gone(); }

int SimulatedRecorder::Admit(int count) {
  using Kind = SimulatorFault::Kind;
  // Once stalled, every later reply is dropped whole; neither Open nor Close clears m_stalled.
  if (m_stalled) return 0;
  if (m_fault.kind == Kind::Short) count = std::min(count, m_fault.n);
  // cut:c4:6 trims a longer reply to request 0xC4 to 6 bytes and leaves the replies to other
  // commands whole.
  if (m_fault.kind == Kind::Cut && m_request[0] == m_fault.command)
    count = std::min(count, m_fault.n);
  // stall:10 lets a 4-byte or a 10-byte reply through whole, but sends only 10 bytes of a 20-byte
  // reply and then stalls.
  if (m_fault.kind == Kind::Stall && count > m_fault.n) {
    count = m_fault.n;
    m_stalled = true;
  }
  return count;
}

void SimulatedRecorder::Reply(const std::uint8_t* bytes, int count) {
  count = Admit(count);
  // An empty queue restarts at offset 0, so its space is reused without copying.
  if (m_rx_begin == m_rx_end) m_rx_begin = m_rx_end = 0;
  // When the new reply does not fit after the tail, the unread bytes move to the front to reclaim
  // the space already read.
  if (m_rx_end + count > kRxQueueSize) {
    std::memmove(m_rx.get(), m_rx.get() + m_rx_begin, m_rx_end - m_rx_begin);
    m_rx_end -= m_rx_begin;
    m_rx_begin = 0;
  }
  // If it still does not fit, the whole reply is dropped rather than partly queued.
  if (m_rx_end + count > kRxQueueSize) return;  // nobody reads: the bridge's queue overflows
  std::memcpy(m_rx.get() + m_rx_end, bytes, count);
  m_rx_end += count;
}

void SimulatedRecorder::ReplyPicture() {
  const int length = m_pictures->Next(m_picture.get());
  if (m_paced) {
    // One byte a microsecond, from when the bridge is free again.
    const auto now = std::chrono::steady_clock::now();
    // Pictures queue behind each other: an 87 000-byte picture is due 87 ms after the later of now
    // and the previous picture's end, so back-to-back requests cannot outrun the pace.
    m_picture_carried = std::max(now, m_picture_carried) + std::chrono::microseconds(length);
    std::this_thread::sleep_until(m_picture_carried);
  }
  // Status bits 0-1 not both 0 announce a colour picture.
  const std::uint8_t status = length == cmd::kColourPicture ? 1 : 0;
  Reply(&status, 1);
  Reply(m_picture.get(), length);
}

void SimulatedRecorder::Execute() {
  const std::uint8_t* request = m_request.data();
  // `zones` is the map of the channel chosen by the last channel-select request.
  const int layout = Layout();
  std::uint8_t* block = m_settings.bytes.data();
  std::uint8_t* extra = block + kExtraAreaOffset;
  ZoneMap& zones = m_zones[m_current_channel];
  // Zeroed so that the unset bytes of the identify and model-text replies go out as 0.
  std::uint8_t reply[cmd::kBaseReply2Channel + kLayout4Channel + kGsmExtraSize] = {};
  switch (request[0]) {
    case cmd::kIdentify:
      reply[0] = m_model_code;
      Reply(reply, cmd::kIdentifyReply);
      break;
    case cmd::kModelText:
      std::memcpy(reply + cmd::kModelTextStart, m_model_text.data(), m_model_text.size());
      Reply(reply, cmd::kModelTextReply);
      break;
    case cmd::kReadBase: {
      // The base reply is the layout's base length of settings, followed at once by the current
      // channel's zone cells.
      const int base = SettingsBlock::BaseLength(layout);
      std::memcpy(reply, block, base);
      std::memcpy(reply + base, zones.data(), kZoneCells);
      Reply(reply, base + kZoneCells);
      break;
    }
    case cmd::kReadAlarmOutput:
      Reply(m_settings.alarm_output.data(), kAlarmOutputSize);
      break;
    case cmd::kReadExtra:
      // The length of the extra area depends on whether the current model is GSM.
      Reply(extra, Gsm() ? kGsmExtraSize : kAutoExtraSize);
      break;
    case cmd::kReadLines:
      std::memcpy(reply, block + kAccessPointLineOffset, kAccessPointLineSize);
      std::memcpy(reply + kAccessPointLineSize, block + kServerLineOffset, kServerLineSize);
      std::memcpy(reply + kAccessPointLineSize + kServerLineSize, block + kDnsLineOffset,
                  kDnsLineSize);
      Reply(reply, cmd::kLinesReply);
      break;
    case cmd::kReadSender:
      Reply(block + kSenderLineOffset, kSenderLineSize);
      break;
    case cmd::kWriteBase:
      // Writes change the held settings without a reply; among the writes, only the mail write
      // answers.
      std::memcpy(block, request + 1, kBaseSettings2Channel);
      break;
    case cmd::kWriteBaseRest:
      std::memcpy(block + 61, request + 1, 14);
      break;
    case cmd::kWriteAutoExtra:
      std::memcpy(extra, request + 1, kAutoExtraSize);
      break;
    case cmd::kWritePhones1:
      std::memcpy(extra, request + 1, 48);
      break;
    case cmd::kWritePhones2:
      std::memcpy(extra + 48, request + 1, 48);
      break;
    case cmd::kWriteCodes:
      std::memcpy(extra + kCodesOffset, request + 1, 13);
      break;
    case cmd::kWriteAlarmOutput:
      std::memcpy(m_settings.alarm_output.data(), request + 1, kAlarmOutputSize);
      break;
    case cmd::kWriteMail: {
      // The second byte picks the mail slot; an index of kMailCount or more is ignored with no
      // reply.
      const int k = request[1];
      if (k >= kMailCount) break;
      std::memcpy(extra + kMailOffset + kMailSlot * k, request + 2, cmd::kMailSentBytes);
      // no-mail-ack:K matches slot K-1, so no-mail-ack:1 leaves the first slot unacknowledged
      // though its bytes are stored.
      if (m_fault.kind == SimulatorFault::Kind::NoMailAck && m_fault.n == k + 1) break;
      reply[0] = cmd::kWriteMail;
      Reply(reply, 1);
      break;
    }
    case cmd::kWriteServer:
      std::memcpy(block + kServerLineOffset, request + 1, kServerLineSize);
      break;
    case cmd::kWriteDns:
      std::memcpy(block + kDnsLineOffset, request + 1, kDnsLineSize);
      break;
    case cmd::kWriteAccessPoint:
      // One byte short of the line's size is written, so the last byte of the line keeps its
      // value.
      std::memcpy(block + kAccessPointLineOffset, request + 1, kAccessPointLineSize - 1);
      break;
    case cmd::kWriteSender:
      std::memcpy(block + kSenderLineOffset, request + 1, kSenderLineSize);
      break;
    case cmd::kSelectChannel:
      // A channel of 4 or more is ignored, which keeps m_current_channel a valid index of m_zones.
      if (request[1] < 4) m_current_channel = request[1];
      break;
    case cmd::kWriteZones:
      // Zones arrive packed as bits and are stored one cell per zone; kReadZones sends the cells
      // back unpacked.
      UnpackZoneBits(request + 1, zones);
      break;
    case cmd::kReadZones:
      Reply(zones.data(), kZoneCells);
      break;
    case cmd::kReadPicture:
      ReplyPicture();
      break;
    case cmd::kSetClock: {
      std::array<std::uint8_t, 6> clock{};
      std::memcpy(clock.data(), request + 1, 6);
      m_clock = clock;
      break;
    }
    case cmd::kStartStream:
      m_streaming = true;
      break;
    case cmd::kEndStream:
      m_streaming = false;
      break;
    case cmd::kLockButtons:
      m_locked = true;
      break;
    case cmd::kUnlockButtons:
      m_locked = false;
      break;
    // A command that RequestLength frames but this switch does not handle is accepted with no
    // effect and no reply.
    default:
      break;
  }
}

}  // namespace wq
