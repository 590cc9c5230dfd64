// Replies of the recorder link made of arbitrary bytes: a bridge whose every
// read hands out the next bytes of the input, whole, short or not at all as
// the input's control bytes say, runs the identification, the whole settings
// read, the zone read and the live view. No crash, no wait without end (the
// clock runs on with every wait), and what the replies fill stays in its
// bounds: the model text, the layout, the text rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/recorder/gsm_fields.h"
#include "core/recorder/link.h"
#include "core/recorder/link_device.h"
#include "core/recorder/link_host.h"
#include "core/recorder/live_view.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"
#include "core/recorder/settings_transfer.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "link_reply_fuzz: %s\n", what);
    std::abort();
  }
}

// The bridge: every read takes one control byte, then up to the bytes asked
// for. A control byte below 0xC0 hands out the whole reply; from 0xC0 on it
// and the next two bytes give a count, (c - 0xC0) x 65536 + u16, of at most
// the bytes asked for: a reply stopping half way. An input at its end
// answers nothing, as a recorder that has gone.
class ReplyDevice : public wq::LinkDevice {
 public:
  ReplyDevice(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Open() override { return m_at < m_size; }
  void Close() override {}
  int Read(std::uint8_t* to, int n) override {
    Check(n >= 0 && n <= wq::kReceiveAreaSize, "a read larger than the receive area");
    if (m_at >= m_size) return 0;
    const std::uint8_t control = m_data[m_at++];
    std::size_t want = static_cast<std::size_t>(n);
    if (control >= 0xC0) {
      std::size_t count = static_cast<std::size_t>(control - 0xC0) << 16;
      for (int k = 0; k < 2 && m_at < m_size; ++k) count |= std::size_t{m_data[m_at++]} << (8 * k);
      want = std::min(want, count);
    }
    const std::size_t given = std::min(want, m_size - m_at);
    std::memcpy(to, m_data + m_at, given);
    m_at += given;
    return static_cast<int>(given);
  }
  int Write(const std::uint8_t*, int n) override { return n; }
  void PurgeRx() override {}
  void PurgeTx() override {}
  void SetTimeouts(std::uint32_t, std::uint32_t) override {}

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// Time passes with every pump, so each wait ends; the live view is stopped
// after a few pictures.
class ClockHost : public wq::LinkHost {
 public:
  void ProcessPendingMessages() override {
    m_ticks += 50;
    if (view != nullptr && view->Requests() >= 3) view->RequestStop();
  }
  std::uint32_t TickCount() override { return m_ticks; }
  wq::LiveView* view = nullptr;

 private:
  std::uint32_t m_ticks = 0;
};

class QuietUi : public wq::TransferUi {
 public:
  void ShowDeviceDialog(wq::RecorderDescription&) override {}
  void ShowMessage(wq::RecorderMessage) override {}
  void ShowClockSet(const wq::ClockTime&) override {}
};

class ViewHost : public wq::LiveViewHost {
 public:
  void RunningChanged(bool) override {}
  void ShowMessage(wq::RecorderMessage) override {}
  void DrawPicture(const std::uint8_t* picture, const wq::FrameHeader& header) override {
    Check(picture != nullptr && !header.SpeedPresent(), "a live picture drawn with its speed");
  }
};

void CheckBounded(const wq::TextRow& row, int limit, const char* what) {
  Check(row.size() <= limit, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReplyDevice device(data, size);
  ClockHost host;
  wq::RecorderLink link(device, host);
  wq::RecorderDescription description;
  wq::SettingsBlock block;
  wq::GsmTextRows rows;
  wq::EditorState editor;
  QuietUi ui;
  wq::SettingsTransfer transfer(link, description, block, rows, editor, ui);

  (void)transfer.Identify();
  CheckBounded(transfer.Identity().model_text, 14, "the model text");
  (void)transfer.Read();
  (void)transfer.ReadZones();
  Check(description.layout_offset == 0 || description.layout_offset == 14, "the layout");
  for (const auto& phone : rows.phones) CheckBounded(phone, 18, "a phone row");
  for (const auto& code : rows.codes) CheckBounded(code, 6, "a code row");
  for (const auto& mail : rows.mails) CheckBounded(mail, 63, "a mail row");
  CheckBounded(rows.access_point, 64, "the access point");
  CheckBounded(rows.server, 46, "the server");
  CheckBounded(rows.dns, 18, "the DNS row");
  CheckBounded(rows.sender, 60, "the sender");

  ViewHost view_host;
  wq::LiveView view(link, view_host);
  host.view = &view;
  (void)view.Run();
  return 0;
}
