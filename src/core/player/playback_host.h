#pragma once
// What the playback engine needs from the program around it. The engine owns
// the playback state and decides; the host draws, pumps the message loop and
// mirrors the engine's state in its controls (timer, play button, bars).

namespace wq {

class PlaybackHost {
 public:
  virtual ~PlaybackHost() = default;

  /// Lets pending window messages run. Long loops (the backward search, the
  /// command prelude) call it once per Unit; commands, wheel events and timer
  /// ticks may re-enter the engine from inside it.
  virtual void ProcessPendingMessages() = 0;

  /// A frame of a camera the main window shows has just been decoded into the
  /// engine's Picture(); its header is PictureHeader(). The host draws it
  /// (DrawFrame), lets a visible navigator follow the header, then rewrites
  /// the status box (ShowFrameInfo), in that order.
  virtual void PresentMain() = 0;

  /// The picture-in-picture window shows Picture() through its own choice.
  /// Called only while that window exists and no block AVI export runs.
  virtual void PresentPip() = 0;

  /// The floating panel's fine seek bar springs back to its resting point.
  virtual void ResetPanelSeek() {}

  /// Live view is asked to stop, as if its stop button had been pressed.
  virtual void StopLiveView() {}

  /// Run (the "Run1" check mark) changed: the play buttons show their pause
  /// image while it is set; when it clears, the clip list's timer stops too.
  virtual void RunChanged(bool /*run*/) {}

  /// The playback timer is to run (or not) with this period; the host's timer
  /// calls PlaybackEngine::TimerTick on every period while enabled.
  virtual void TimerChanged(bool /*enabled*/, int /*interval_ms*/) {}

  /// The rate took this (corrected) value: both rate controls show it and the
  /// clip list's timer takes the same interval as the playback timer.
  virtual void RateChanged(int /*rate*/) {}

  /// The main bar (maximum, position), the block bars or the block marks
  /// changed; the host copies MainBar() and BlockBars() to its controls.
  virtual void BarsChanged() {}
};

}  // namespace wq
