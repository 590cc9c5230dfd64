#pragma once
// The USB bridge on libftdi1: the first FTDI device the library lists under the
// bridges' usual vendor and product ids. The kernel's serial driver is
// detached while it is open. No baud rate, data format or flow control is set.

#include <cstdint>

#include "core/recorder/link_device.h"

struct ftdi_context;

namespace wq {

/// Time-outs of a freshly opened bridge, until SetTimeouts.
inline constexpr std::uint32_t kFtdiDefaultTimeoutMs = 5000;

class FtdiLink : public LinkDevice {
 public:
  FtdiLink();
  ~FtdiLink() override;
  FtdiLink(const FtdiLink&) = delete;
  FtdiLink& operator=(const FtdiLink&) = delete;

  /// Opening again without a Close first drops the older handle.
  bool Open() override;
  void Close() override;
  /// Reads until `n` bytes arrived or the read time-out ran out; libftdi
  /// returns as soon as one USB transfer comes back empty, so this loops.
  int Read(std::uint8_t* to, int n) override;
  int Write(const std::uint8_t* from, int n) override;
  void PurgeRx() override;
  void PurgeTx() override;
  void SetTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) override;

 private:
  ftdi_context* m_ftdi = nullptr;
  bool m_open = false;
  std::uint32_t m_read_timeout_ms = kFtdiDefaultTimeoutMs;
};

}  // namespace wq
