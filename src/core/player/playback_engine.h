#pragma once
// The playback engine: moves through the open Recording one frame record at a
// time (forward on the timer or by single steps, backward with a search for
// the previous frame header, to any point of the progress bar), decodes the
// frames it reaches and hands them to the host for drawing. It keeps the main
// progress bar, the block marks and their bars, Run, the rate and timer, and
// the flags that keep nested work in bounds (busy, stop flags, wheel depth).
//
// Everything runs on the window's thread. Operations that pump messages
// (StepBack, the command prelude) may be re-entered from inside the host's
// ProcessPendingMessages.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/player/block_bars.h"
#include "core/player/camera_layout.h"
#include "core/player/playback_host.h"
#include "core/recording/frame_header.h"

namespace wq {

class Decoder;
class RecordingSource;

/// Where show frame drew a frame. Pip also when the main window drew it too.
enum class Shown { Nowhere = 0, Main = 1, Pip = 2 };

enum class MouseButton { Left, Middle, Right };

/// The main progress bar as the engine keeps it.
struct MainBar {
  std::int32_t maximum = 0;   ///< size of the source in Units
  std::int32_t position = 0;  ///< Unit index reached by the last read
  std::int32_t pixel = 0;     ///< the position as a pixel column of the bar
  int width = 0;              ///< bar width in pixels, as the window lays it out
};

/// Where the window lays out the bars whose pixels the engine maps: the main
/// bar's left edge in the parent it shares with the block bars, and the
/// floating panel's fine seek bar, its width and the point it rests at.
struct BarGeometry {
  int main_bar_left = 0;
  int fine_seek_width = 0;
  int fine_seek_middle = 0;
};

class PlaybackEngine {
 public:
  /// Rate limits of the rate control.
  static constexpr int kMinRate = 1;
  static constexpr int kMaxRate = 99;
  /// Timer period before the rate is first set.
  static constexpr int kInitialInterval = 200;

  /// The engine reads `source` and reports to `host`; both outlive it.
  /// `geometry` is where the window lays out the bars.
  PlaybackEngine(RecordingSource& source, PlaybackHost& host, const BarGeometry& geometry = {});
  ~PlaybackEngine();
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  // ---- Opening --------------------------------------------------------------

  /// Call after every attempt to open the source (also a failed one). Sets the
  /// main bar maximum from the source size, shows the frame record the source
  /// left in its Unit buffer (if it met a valid header) and sets the rate from
  /// that header's `Fps` (a source without a valid header keeps the rate in
  /// force), puts the main bar and the
  /// block-start bar at 0 and runs the timer when Run is set and the source
  /// is open. The block marks stay; the open entry points reset them.
  void OnSourceOpened();

  // ---- Frames ---------------------------------------------------------------

  /// Reads the rest of the frame record whose first Unit is in the Unit
  /// buffer (its header checked valid, the stream right behind that Unit),
  /// decodes it into Picture() and presents it where the main window's and
  /// the picture-in-picture window's camera choices accept its channel. A
  /// record cut short by the end of the source is decoded as far as it goes.
  Shown ShowFrame();

  /// The reading half of ShowFrame: remembers the record's colour and channel
  /// and reads the rest of the record behind the first Unit, absorbing a
  /// short read at the end of the source. Nothing is decoded or drawn.
  void ReadFrameBody();

  /// Decodes the frame held in Picture() again (after "ЧБ", "Flip" or "Flop"
  /// changed); the caller draws it. False when no frame has been decoded yet.
  bool RedecodeHeldFrame();

  // ---- Movement -------------------------------------------------------------

  /// One tick of the playback timer, also the next-frame step: reads Units
  /// from the stream position until a valid header (10 attempts while the
  /// timer runs, 1 otherwise) and shows that record; at the end of the source
  /// the position wraps to 0. While the timer runs, a record that neither the
  /// main window nor a visible picture-in-picture window would show is passed
  /// over without reading its body, and the tick goes on with the next Unit
  /// (its header read counts as one of the 10), so a one-camera view of an
  /// interleaved recording plays at the set rate. Returns where the frame was
  /// drawn, or nothing when no frame record was shown.
  std::optional<Shown> StepForward();
  std::optional<Shown> TimerTick() { return StepForward(); }

  /// Steps to the previous frame record: jumps back the current record's
  /// length plus 2 Units (never before byte 0) and searches backward one Unit
  /// at a time, pumping messages, until a valid header, Stop (backward stop
  /// flag), or an invalid Unit 0; only a valid header is shown. From main bar
  /// position 0 it wraps round and searches back from the last whole Unit of
  /// the source, finding the source's last record.
  std::optional<Shown> StepBack();

  /// Shows the first valid frame record at or after the stream position
  /// (up to 100 Units), after the position was set from outside.
  std::optional<Shown> ShowNextValidFrame();

  /// Main bar position := round(maximum * x / width), kept on the bar; when a
  /// source is open, moves there and shows the next valid frame.
  void GoToBarPoint(double x);

  /// "Time" (packed) or "Picture" (unpacked) chosen by hand: the source reads
  /// Units of the new size. The main bar's maximum becomes the source size in
  /// the new Units, the stream position moves to the new Unit boundary at or
  /// before it, and the block marks keep the byte places they marked.
  void SetUnpacked(bool unpacked);

  /// Main bar position := the stream position in Units; the block bars follow.
  /// For passes that read the source themselves (searches, exports).
  void SyncBarToStream();

  // ---- Commands -------------------------------------------------------------
  // The toolbar, menu and panel actions: each first asks live view to stop and
  // lets pending messages run. The frame steps need an open source.

  void PreviousFrameCommand();
  void NextFrameCommand();
  void PlayPauseCommand();
  void StopCommand();

  /// Flips Run (an auto-check item) and applies it: the timer runs exactly
  /// when a source is open and Run is set.
  void ToggleRun();
  /// Sets Run (as the command line start-up does) and applies it.
  void SetRun(bool run);
  /// Ends playback and any running search or backward search: Run cleared,
  /// timer off, the search stop and backward stop flags set.
  void Stop();
  /// Turns the timer off without touching Run (the block AVI export).
  void DisableTimer();

  /// The rate control's change: 0 (or less) becomes 1, above 99 becomes 99;
  /// interval := trunc(1000 / rate) ms. Returns the rate in force.
  int SetRate(int rate);

  /// A left click on the picture area: toggles Run unless busy or closed.
  void PictureClick();

  // ---- Mouse on the bars and the wheel ----------------------------------------

  /// Press on the main bar at pixel column `x`. Ignored for the right button
  /// and while busy; sets the position-jump flag.
  void MainBarPress(int x, MouseButton button);
  /// Move over the main bar with the left button held (or not).
  void MainBarDrag(int x, bool left_held);
  /// A press or a drag with the left button on another view of the
  /// recording's positions (the speed timeline) at Unit `unit`: as a press on
  /// the main bar at that Unit (live view stopped, ignored while busy, the
  /// position-jump flag set), then the next valid frame from there is shown.
  void UnitPress(std::int32_t unit);

  /// Press or release on the block-start (`end_bar` false) or block-end bar.
  void BlockBarPress(bool end_bar, int x, MouseButton button);
  /// Move over a block bar with the left button held (or not).
  void BlockBarDrag(bool end_bar, int x, bool left_held);

  /// The floating panel's fine seek at x (0..width - 1): goes to the bar point
  /// p + (maximum div 50000 + 1) * (x - middle) / width, fraction kept, where
  /// p is the main bar pixel (left as it is) and width and middle are the fine
  /// seek bar's (SetBarGeometry). Ignored while busy or without a fine seek
  /// bar (width 0).
  void FineSeek(int x);

  /// A wheel event: down steps back, up steps forward. Ignored while busy;
  /// at most two steps of one direction run nested.
  void Wheel(bool up);

  // ---- Block marks ------------------------------------------------------------

  /// The menu item: marks the block start at the main position unless the
  /// start is already marked.
  void MarkStart();
  /// The menu item: marks the block end unless the end is already marked.
  void MarkEnd();
  /// The "[" button: moves the start mark to the main position.
  void MarkStartButton();
  /// The "]" button: moves the end mark to the main position.
  void MarkEndButton();
  /// Clears both marks and hides the block bars.
  void ResetMarks();

  std::int32_t BlockStart() const { return m_block_start; }
  std::int32_t BlockEnd() const { return m_block_end; }
  bool StartMarked() const { return m_start_marked; }
  bool EndMarked() const { return m_end_marked; }
  const BlockBars& Bars() const { return m_bars; }

  // ---- State --------------------------------------------------------------------

  const MainBar& Bar() const { return m_bar; }
  /// The main bar's width in pixels (the window's layout); the block bars are
  /// laid out again for it.
  void SetBarWidth(int width);

  bool Run() const { return m_run; }
  bool TimerEnabled() const { return m_timer_enabled; }
  int TimerInterval() const { return m_interval; }
  int Rate() const { return m_rate; }

  bool Busy() const { return m_busy; }
  /// Searches and exports own the position while they run.
  void SetBusy(bool busy) { m_busy = busy; }

  bool SearchStop() const { return m_search_stop; }
  /// Searches clear it when they start; Stop sets it.
  void SetSearchStop(bool stop) { m_search_stop = stop; }
  bool BackwardStop() const { return m_backward_stop; }

  /// Set by a press on the main bar; the GPS track recording reads and clears it.
  bool PositionJump() const { return m_position_jump; }
  void ClearPositionJump() { m_position_jump = false; }

  /// Nested wheel steps running per direction (0..2).
  int WheelDepth(bool up) const { return up ? m_wheel_up : m_wheel_down; }

  bool LastFrameColour() const { return m_last_colour; }
  int CurrentChannel() const { return m_channel; }

  CameraLayout MainLayout() const { return m_main_layout; }
  void SetMainLayout(CameraLayout layout) { m_main_layout = layout; }
  CameraLayout PipLayout() const { return m_pip_layout; }
  void SetPipLayout(CameraLayout layout) { m_pip_layout = layout; }
  bool PipExists() const { return m_pip_exists; }
  void SetPipExists(bool exists) { m_pip_exists = exists; }
  /// Whether the picture-in-picture window is on screen. While it is hidden,
  /// playing passes over the records only it would show.
  bool PipVisible() const { return m_pip_visible; }
  void SetPipVisible(bool visible) { m_pip_visible = visible; }

  /// "ЧБ": decode without colour. Changing it decodes the held frame again;
  /// the caller draws it.
  bool BlackWhite() const { return m_black_white; }
  void SetBlackWhite(bool black_white);

  /// The block AVI export runs: the picture-in-picture window is not drawn.
  bool Exporting() const { return m_exporting; }
  void SetExporting(bool exporting) { m_exporting = exporting; }

  /// The decoded picture: 340 x 256 pixels of blue, green, red, 0, top row first.
  const std::uint8_t* Picture() const { return m_picture.data(); }
  /// Header of the frame in Picture() (all zeros before the first frame).
  const FrameHeader& PictureHeader() const { return m_picture_header; }

  RecordingSource& Source() { return m_source; }

 private:
  std::optional<Shown> Advance(int attempts, bool counted_step, bool pass_over_unseen);
  bool ShownAnywhere(int channel) const;
  void PassOverRecord();
  Shown DecodeAndPresent();
  void DecodeHeld();
  void SetBarPosition(std::int64_t unit);
  void UpdatePixel();
  void LayOutBars();
  void ApplyTimer();
  void CommandPrelude();
  void GoWithinBlock(bool end_bar, int x);

  RecordingSource& m_source;
  PlaybackHost& m_host;
  std::unique_ptr<Decoder> m_decoder;
  std::vector<std::uint8_t> m_picture;
  // The record behind Picture(), kept so that a settings change can decode it
  // again after the Unit buffer has moved on.
  std::vector<std::uint8_t> m_held_record;
  FrameHeader m_picture_header;
  bool m_held = false;
  bool m_held_unpacked = false;

  const BarGeometry m_geometry;
  MainBar m_bar;
  bool m_last_colour = false;
  int m_channel = 0;

  bool m_run = false;
  bool m_timer_enabled = false;
  int m_rate = kMinRate;
  int m_interval = kInitialInterval;

  std::int32_t m_block_start = 0;
  std::int32_t m_block_end = 0;
  bool m_start_marked = false;
  bool m_end_marked = false;
  BlockBars m_bars = ResetBlockBars(m_geometry.main_bar_left);

  bool m_search_stop = false;
  bool m_backward_stop = false;
  bool m_busy = false;
  bool m_position_jump = false;
  int m_wheel_up = 0;
  int m_wheel_down = 0;

  CameraLayout m_main_layout = CameraLayout::All;
  CameraLayout m_pip_layout = CameraLayout::All;
  bool m_pip_exists = false;
  bool m_pip_visible = true;
  bool m_black_white = false;
  bool m_exporting = false;
};

}  // namespace wq
