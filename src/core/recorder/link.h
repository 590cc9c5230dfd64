#pragma once
// The recorder link: one per process, shared by every user (settings transfer,
// live view, the main window's channel commands). A caller assembles a request
// in the send area (command in byte 0, data behind it) and reads every reply
// into the receive area from offset 0. A reply overwrites only the bytes it
// brings; the rest of the receive area keeps what earlier replies left there,
// and some exchanges rely on that.

#include <cstdint>
#include <memory>

#include "core/recorder/link_device.h"
#include "core/recorder/link_host.h"
#include "core/recorder/link_trace.h"

namespace wq {

/// Room for the largest request that is assembled (a mail address: 62 bytes)
/// with some to spare.
inline constexpr int kSendAreaSize = 66;
/// Room for the largest reply: a colour picture of 3 unpacked Units.
inline constexpr int kReceiveAreaSize = 130560;

/// The time-outs ResyncLink sets, in milliseconds.
inline constexpr std::uint32_t kResyncTimeoutMs = 2048;

class RecorderLink {
 public:
  /// `device` and `host` must outlive the link. The two areas are allocated
  /// here, once, and start zero.
  RecorderLink(LinkDevice& device, LinkHost& host);
  ~RecorderLink();
  RecorderLink(const RecorderLink&) = delete;
  RecorderLink& operator=(const RecorderLink&) = delete;

  /// Opens the first bridge: 0 when it opened, nonzero otherwise ("not
  /// connected" to every caller).
  int OpenLink();
  int CloseLink();
  /// Reads up to `n` bytes into the receive area; returns the count received.
  int ReadLink(int n);
  /// Sends the first `n` bytes of the send area; returns the count written.
  int WriteLink(int n);
  /// Sends one byte without touching the send area, so a request assembled
  /// there survives. Returns the count written (most callers ignore it).
  int WriteLinkByte(std::uint8_t b);
  void PurgeLinkRx();
  void PurgeLinkTx();
  void SetLinkTimeouts(std::uint32_t read_ms, std::uint32_t write_ms);
  /// Lets pending messages run until more than `ms` milliseconds have passed
  /// on the host's tick counter (unsigned 32-bit difference).
  void WaitPumping(std::uint32_t ms);
  /// WaitPumping(200), time-outs 2048/2048, purge tx, purge rx.
  void ResyncLink();

  std::uint8_t* SendArea() { return m_send.get(); }
  const std::uint8_t* ReceiveArea() const { return m_receive.get(); }
  /// Direct access for fixtures that preset what a short reply leaves behind.
  std::uint8_t* ReceiveArea() { return m_receive.get(); }

  /// Every later operation is traced to `trace` (nullptr stops tracing). The
  /// line buffer is allocated here, not per operation.
  void SetTrace(LinkTrace* trace);

  LinkDevice& Device() { return m_device; }
  LinkHost& Host() { return m_host; }

 private:
  void TraceText(const char* text);
  void TraceBytes(const char* prefix, const std::uint8_t* bytes, int count);

  LinkDevice& m_device;
  LinkHost& m_host;
  std::unique_ptr<std::uint8_t[]> m_send;
  std::unique_ptr<std::uint8_t[]> m_receive;
  LinkTrace* m_trace = nullptr;
  std::unique_ptr<char[]> m_line;
};

}  // namespace wq
