#include "core/recorder/live_view.h"

#include "core/recorder/command_set.h"
#include "core/recorder/link.h"
#include "core/recording/decoder.h"

namespace wq {
namespace {

/// Clears a flag when the scope ends, however it ends.
class FlagHold {
 public:
  explicit FlagHold(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagHold() { m_flag = false; }
  FlagHold(const FlagHold&) = delete;
  FlagHold& operator=(const FlagHold&) = delete;

 private:
  bool& m_flag;
};

/// Ends the picture stream and closes the link when the loop is left, also
/// by an error, so that the recorder does not go on streaming.
class StreamEnd {
 public:
  explicit StreamEnd(RecorderLink& link) : m_link(link) {}
  ~StreamEnd() {
    m_link.WriteLinkByte(cmd::kEndStream);
    m_link.CloseLink();
  }
  StreamEnd(const StreamEnd&) = delete;
  StreamEnd& operator=(const StreamEnd&) = delete;

 private:
  RecorderLink& m_link;
};

}  // namespace

LiveView::LiveView(RecorderLink& link, LiveViewHost& host)
    : m_link(link),
      m_host(host),
      m_decoder(std::make_unique<Decoder>()),
      m_picture(new std::uint8_t[kPictureBytes]()) {}

LiveView::~LiveView() = default;

void LiveView::SetRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  m_host.RunningChanged(running);
}

void LiveView::RequestStop() {
  m_stop = true;
  SetRunning(false);
}

LiveViewEnd LiveView::NotConnected() {
  m_host.ShowMessage(RecorderMessage::NotConnected);
  RequestStop();
  return LiveViewEnd::NotConnected;
}

LiveViewEnd LiveView::Run() {
  // One view at a time, also while a stopped one is still winding down
  // inside a wait: a second loop would take the first one's link.
  if (m_looping) return LiveViewEnd::AlreadyRunning;
  const FlagHold looping(m_looping);
  m_requests = 0;
  m_dropped = 0;
  SetRunning(true);
  m_stop = false;

  if (m_link.OpenLink() != 0) return NotConnected();
  m_link.ResyncLink();
  m_link.WriteLinkByte(cmd::kStartStream);
  m_link.CloseLink();
  if (m_link.OpenLink() != 0) return NotConnected();
  // The reopened link would read with the bridge's own time-outs; the
  // stream keeps the short ones, so that a recorder that has gone holds the
  // loop for two of them per picture at most.
  m_link.SetLinkTimeouts(kResyncTimeoutMs, kResyncTimeoutMs);
  {
    const StreamEnd end(m_link);
    while (!m_stop) {
      // The stop button and the channel commands run here, between two
      // picture requests.
      m_link.Host().ProcessPendingMessages();
      if (m_stop) break;
      RequestPicture();
    }
  }
  SetRunning(false);
  return LiveViewEnd::Stopped;
}

void LiveView::RequestPicture() {
  ++m_requests;
  m_link.WriteLinkByte(cmd::kReadPicture);
  const bool status_whole = m_link.ReadLink(1) == 1;
  // Bits 0-1 not both 0: the picture carries chroma and is 3 Units long.
  const bool chroma = (m_link.ReceiveArea()[0] & 3) != 0;
  const int length = chroma ? cmd::kColourPicture : cmd::kMonochromePicture;
  const bool whole = m_link.ReadLink(length) == length;
  if (!whole) m_link.ResyncLink();

  const std::uint8_t* record = m_link.ReceiveArea();
  FrameHeader header;
  header.Gather(record);
  // A picture that came short is dropped even when its header checks: the
  // rest of the receive area still holds an earlier picture, and the header
  // may well be that one's.
  bool drawn = false;
  if (!status_whole || !whole || !header.IsValid()) {
    // Two more bytes are taken and dropped.
    m_link.ReadLink(2);
    ++m_dropped;
  } else if (!m_stop) {
    // Decoded straight from the receive area; the status byte, not the
    // frame's Colour flag, says whether there is chroma.
    m_decoder->DecodeUnpacked(record, m_picture.get(), chroma);
    FrameHeader shown = header;
    shown.SetSpeedPresent(false);
    m_host.DrawPicture(m_picture.get(), shown);
    drawn = true;
  }
  // The header gathered before the two dropped bytes overwrote the start of
  // the receive area: the listener gets the picture's own sector words.
  m_host.PictureReceived(header, drawn);
}

bool LiveView::SendChannel(int channel) {
  if (!m_running || channel < 0 || channel > 3) return false;
  std::uint8_t* request = m_link.SendArea();
  request[0] = cmd::kSelectChannel;
  request[1] = static_cast<std::uint8_t>(channel);
  m_link.WriteLink(2);
  return true;
}

bool LiveView::LockButtonsOnLiveLink(bool lock) {
  if (!m_running) return false;
  m_link.SendArea()[0] = lock ? cmd::kLockButtons : cmd::kUnlockButtons;
  m_link.WriteLink(1);
  return true;
}

}  // namespace wq
