/*
 * Wraps a LinkDevice with the shared send and receive areas and an optional trace. Each operation
 * clamps its count to the area it uses and passes it to the device. When tracing, it also writes
 * one line naming the operation and the bytes moved. Waits pump the host's messages.
 */
#include "core/recorder/link.h"

#include <cstdio>
#include <cstring>

namespace wq {
namespace {

// A read line: "read N M " plus two digits a byte.
constexpr int kLineBufferSize = 2 * kReceiveAreaSize + 64;

// Writes two lowercase digits per byte, high nibble first (0xA3 becomes "a3"), and returns the
// position after the last digit.
char* PutHex(char* at, const std::uint8_t* bytes, int count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < count; ++i) {
    *at++ = kDigits[bytes[i] >> 4];
    *at++ = kDigits[bytes[i] & 15];
  }
  return at;
}

}  // namespace

RecorderLink::RecorderLink(LinkDevice& device, LinkHost& host)
    : m_device(device),
      m_host(host),
      m_send(new std::uint8_t[kSendAreaSize]()),
      m_receive(new std::uint8_t[kReceiveAreaSize]()) {}

RecorderLink::~RecorderLink() = default;

void RecorderLink::SetTrace(LinkTrace* trace) {
  m_trace = trace;
  // Once made, the buffer is kept, so turning tracing off and on again reuses it.
  if (m_trace && !m_line) m_line.reset(new char[kLineBufferSize]);
}

void RecorderLink::TraceText(const char* text) {
  if (m_trace) m_trace->Line(text);
}

void RecorderLink::TraceBytes(const char* prefix, const std::uint8_t* bytes, int count) {
  if (!m_trace) return;
  const std::size_t length = std::strlen(prefix);
  // The buffer holds the longest line: a read prefix plus 2 x 130560 digits.
  std::memcpy(m_line.get(), prefix, length);
  char* end = PutHex(m_line.get() + length, bytes, count);
  m_trace->Line({m_line.get(), static_cast<std::size_t>(end - m_line.get())});
}

int RecorderLink::OpenLink() {
  const bool opened = m_device.Open();
  TraceText(opened ? "open OK" : "open FAIL");
  // Success maps to 0 and failure to 1, the reverse of the device's bool.
  return opened ? 0 : 1;
}

int RecorderLink::CloseLink() {
  m_device.Close();
  TraceText("close");
  return 0;
}

int RecorderLink::ReadLink(int n) {
  if (n < 0) n = 0;
  if (n > kReceiveAreaSize) n = kReceiveAreaSize;
  const int received = m_device.Read(m_receive.get(), n);
  if (m_trace) {
    char prefix[40];
    // With nothing received, the prefix has no trailing space, giving "read N 0".
    std::snprintf(prefix, sizeof prefix, received > 0 ? "read %d %d " : "read %d %d", n, received);
    TraceBytes(prefix, m_receive.get(), received);
  }
  return received;
}

int RecorderLink::WriteLink(int n) {
  if (n < 0) n = 0;
  if (n > kSendAreaSize) n = kSendAreaSize;
  const int written = m_device.Write(m_send.get(), n);
  // The trace shows the n bytes asked for, even when fewer were written.
  TraceBytes("write ", m_send.get(), n);
  return written;
}

int RecorderLink::WriteLinkByte(std::uint8_t b) {
  const int written = m_device.Write(&b, 1);
  TraceBytes("write ", &b, 1);
  return written;
}

void RecorderLink::PurgeLinkRx() {
  m_device.PurgeRx();
  TraceText("purge rx");
}

void RecorderLink::PurgeLinkTx() {
  m_device.PurgeTx();
  TraceText("purge tx");
}

void RecorderLink::SetLinkTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) {
  m_device.SetTimeouts(read_ms, write_ms);
  if (m_trace) {
    char line[48];
    std::snprintf(line, sizeof line, "timeouts %u %u", read_ms, write_ms);
    m_trace->Line(line);
  }
}

void RecorderLink::WaitPumping(std::uint32_t ms) {
  const std::uint32_t start = m_host.TickCount();
  // The unsigned difference stays right across the wrap: start 4294967290 and now 5 give 11. The
  // loop runs until the difference exceeds ms.
  while (static_cast<std::uint32_t>(m_host.TickCount() - start) <= ms)
    m_host.ProcessPendingMessages();
  m_device.Waited(ms);
  if (m_trace) {
    char line[32];
    std::snprintf(line, sizeof line, "wait %u", ms);
    m_trace->Line(line);
  }
}

void RecorderLink::ResyncLink() {
  WaitPumping(200);
  // The purges come after the wait, so they also discard bytes that arrived during it.
  SetLinkTimeouts(kResyncTimeoutMs, kResyncTimeoutMs);
  PurgeLinkTx();
  PurgeLinkRx();
}

}  // namespace wq
