/*
 * Drives the recorder's USB bridge through libftdi: Open picks the first listed bridge and applies
 * the default time-outs, Read and Write move bytes only while open, and SetTimeouts keeps the read
 * time-out that Read's own loop enforces. The libftdi context is made on the first Open and reused
 * until destruction.
 */
#include "core/recorder/ftdi_link.h"

#include <ftdi.h>

#include <chrono>
#include <thread>

namespace wq {

FtdiLink::FtdiLink() = default;

// Close comes first because ftdi_usb_close needs the context that ftdi_free then releases.
FtdiLink::~FtdiLink() {
  Close();
  if (m_ftdi) ftdi_free(m_ftdi);
}

bool FtdiLink::Open() {
  Close();
  if (!m_ftdi) {
    m_ftdi = ftdi_new();
    if (!m_ftdi) return false;
  }
  // Vendor and product 0 list every FTDI bridge under the library's known
  // ids (0403:6001, 6010, 6011, 6014, 6015); the first one listed is used.
  ftdi_device_list* devices = nullptr;
  const int count = ftdi_usb_find_all(m_ftdi, &devices, 0, 0);
  if (count <= 0 || !devices) {
    if (devices) ftdi_list_free(&devices);
    return false;
  }
  // The device list is freed right after the open attempt, whether it succeeded or not.
  const int status = ftdi_usb_open_dev(m_ftdi, devices->dev);
  ftdi_list_free(&devices);
  if (status < 0) return false;
  m_open = true;
  SetTimeouts(kFtdiDefaultTimeoutMs, kFtdiDefaultTimeoutMs);
  return true;
}

void FtdiLink::Close() {
  if (m_open && m_ftdi) ftdi_usb_close(m_ftdi);
  m_open = false;
}

int FtdiLink::Read(std::uint8_t* to, int n) {
  if (!m_open || n <= 0) return 0;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(m_read_timeout_ms);
  int received = 0;
  while (received < n) {
    const int got = ftdi_read_data(m_ftdi, to + received, n - received);
    if (got < 0) break;  // the device is gone
    received += got;
    if (received >= n || Clock::now() >= deadline) break;
    // An empty transfer sleeps 1 ms before the next try, so the loop does not spin until the
    // deadline.
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return received;
}

int FtdiLink::Write(const std::uint8_t* from, int n) {
  if (!m_open || n <= 0) return 0;
  const int written = ftdi_write_data(m_ftdi, from, n);
  // A libftdi error counts as nothing written.
  return written < 0 ? 0 : written;
}

void FtdiLink::PurgeRx() {
  if (m_open) ftdi_tciflush(m_ftdi);
}

void FtdiLink::PurgeTx() {
  if (m_open) ftdi_tcoflush(m_ftdi);
}

void FtdiLink::SetTimeouts(std::uint32_t read_ms, std::uint32_t write_ms) {
  // The read time-out is stored even when there is no context yet; each successful Open resets
  // both time-outs to 5000 ms.
  m_read_timeout_ms = read_ms;
  if (!m_ftdi) return;
  // libftdi's own per-transfer time-outs; the read loop above enforces the
  // whole read's time-out.
  m_ftdi->usb_read_timeout = static_cast<int>(read_ms);
  m_ftdi->usb_write_timeout = static_cast<int>(write_ms);
}

}  // namespace wq
