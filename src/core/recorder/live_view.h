#pragma once
// The live view ("Сквозной канал"): the recorder's current camera picture,
// asked for one after another over a link held open for the whole view, and
// handed to the program to draw like a recorded frame. While it runs, the
// camera choice and the button lock go to the recorder on the same open link.
//
// The loop runs on the caller's thread and lets pending messages run once per
// picture (through the link's host): that is where the stop button and the
// channel commands run. A request to a recorder that has gone waits out at
// most the two read time-outs of one picture before messages run again.

#include <cstdint>
#include <memory>

#include "core/recorder/recorder_messages.h"
#include "core/recording/frame_header.h"

namespace wq {

class Decoder;
class RecorderLink;

/// What the live view needs of the program around it. Every call happens
/// inside LiveView::Run, on its thread.
class LiveViewHost {
 public:
  virtual ~LiveViewHost() = default;

  /// The stop button shows (true) or hides (false). The view counts as
  /// running exactly while it shows.
  virtual void RunningChanged(bool running) = 0;

  /// The link did not open: "Не подключено" (error, single Cancel button).
  virtual void ShowMessage(RecorderMessage message) = 0;

  /// A picture passed its header check and was decoded into `picture`
  /// (340 x 256, blue, green, red, 0). `header` is its frame header with
  /// `SpeedPresent` cleared, so that no speed is shown. It is drawn in the
  /// main window whatever the camera layout.
  virtual void DrawPicture(const std::uint8_t* picture, const FrameHeader& header) = 0;

  /// Every picture received, drawn or dropped, after it was examined:
  /// `header` is made of the sector words of its first 27 sectors exactly as
  /// they came (a dropped picture's header fails its check). The navigator
  /// follows the position from here.
  virtual void PictureReceived(const FrameHeader& /*header*/, bool /*drawn*/) {}
};

/// How a call of Run ended.
enum class LiveViewEnd {
  AlreadyRunning,  ///< another view was still running: nothing happened
  NotConnected,    ///< the link did not open; "Не подключено" was shown
  Stopped,         ///< the stop request ended the loop; the stream was ended
};

class LiveView {
 public:
  /// `link` and `host` outlive the view. The decoder and the picture are
  /// allocated here, once.
  LiveView(RecorderLink& link, LiveViewHost& host);
  ~LiveView();
  LiveView(const LiveView&) = delete;
  LiveView& operator=(const LiveView&) = delete;

  /// Runs a live view until the stop request: shows the stop button, starts
  /// the picture stream (0x10 on a link opened for it), opens the link again
  /// and asks for pictures (0x41) one after another; at the end sends 0x20
  /// and closes the link, also when a host call throws. A call while a view
  /// is still running or winding down does nothing.
  LiveViewEnd Run();

  /// The stop button: hides it and sets the stop request. The loop ends
  /// before its next picture request.
  void RequestStop();

  /// The stop button shows.
  bool Running() const { return m_running; }
  /// Run has not returned yet (the view runs or is winding down).
  bool Active() const { return m_looping; }
  bool StopRequested() const { return m_stop; }

  /// The camera choice "Канал 1".."Канал 4" (`channel` 0..3): while the view
  /// runs, 0x80 and the channel go out on its open link; no reply is read.
  /// Otherwise nothing is sent. True when sent.
  bool SendChannel(int channel);

  /// "Блокировать" / "Разблокировать" while the view runs: 0xD0 or 0xD1 on
  /// its open link (opening the link a second time would cut the picture
  /// stream). False, with nothing sent, when no view runs; the caller then
  /// opens the link for the command.
  bool LockButtonsOnLiveLink(bool lock);

  /// Picture requests made by the view running now (or the last one), and
  /// how many of their pictures were dropped.
  int Requests() const { return m_requests; }
  int Dropped() const { return m_dropped; }

 private:
  LiveViewEnd NotConnected();
  void RequestPicture();
  void SetRunning(bool running);

  RecorderLink& m_link;
  LiveViewHost& m_host;
  std::unique_ptr<Decoder> m_decoder;
  std::unique_ptr<std::uint8_t[]> m_picture;
  bool m_running = false;  // the stop button shows
  bool m_looping = false;  // Run has not returned yet
  bool m_stop = false;     // the stop request
  int m_requests = 0;
  int m_dropped = 0;
};

}  // namespace wq
