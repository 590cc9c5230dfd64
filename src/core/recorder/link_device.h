#pragma once
// The bridge under the recorder link: the USB bridge itself (FtdiLink) or the
// simulated recorder. The link owns the areas and the trace; a device only
// moves bytes.

#include <cstdint>

namespace wq {

class LinkDevice {
 public:
  virtual ~LinkDevice() = default;

  /// Opens the first bridge; true when it opened. A failure of any kind (no
  /// device, no permission, in use) is "not connected" to the callers.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  /// Reads up to `n` bytes into `to`; returns when all `n` arrived or when the
  /// read time-out in force ran out, with the count received.
  virtual int Read(std::uint8_t* to, int n) = 0;
  /// Queues `n` bytes for sending; returns the count accepted.
  virtual int Write(const std::uint8_t* from, int n) = 0;
  /// Discards the receive queue.
  virtual void PurgeRx() = 0;
  /// Discards the transmit queue.
  virtual void PurgeTx() = 0;
  /// Read and write time-outs in milliseconds, in force until Close.
  virtual void SetTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) = 0;
  /// The link has just waited `ms` milliseconds (a bridge has nothing to do;
  /// the simulated recorder counts it as one operation).
  virtual void Waited(std::uint32_t /*ms*/) {}
};

}  // namespace wq
