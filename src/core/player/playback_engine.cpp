#include "core/player/playback_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/platform/byte_stream.h"
#include "core/recording/decoder.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"

namespace wq {

namespace {

constexpr int kTimerAttempts = 10;
constexpr int kNextValidAttempts = 100;
constexpr int kMaxWheelDepth = 2;
// Units a backward step jumps beyond the current record's own length, so that
// a monochrome predecessor's header Unit is the first one read.
constexpr int kBackExtraUnits = 2;
constexpr int kFineSeekUnitsPerStep = 50000;

// Rounds half to even (the default rounding mode) into [lo, hi]; NaN gives lo.
std::int64_t RoundInto(long double value, std::int64_t lo, std::int64_t hi) {
  if (!(value >= static_cast<long double>(lo))) return lo;
  if (value >= static_cast<long double>(hi)) return hi;
  return std::clamp(static_cast<std::int64_t>(std::nearbyintl(value)), lo, hi);
}

// The Unit boundary at or after `position`: a short read of the last, partial
// Unit leaves the stream off the grid, and the Unit it read counts as whole.
std::int64_t UnitCeil(std::int64_t position, std::int64_t unit) {
  return position <= 0 ? 0 : (position + unit - 1) / unit * unit;
}

// The main bar counts the source's Units in 32 bits.
std::int32_t BarMaximum(const RecordingSource& source) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(source.SizeInUnits(), std::numeric_limits<std::int32_t>::max()));
}

// Sets a flag for the length of a scope, also when the scope ends by an error.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

PlaybackEngine::PlaybackEngine(RecordingSource& source, PlaybackHost& host,
                               const BarGeometry& geometry)
    : m_source(source),
      m_host(host),
      m_decoder(std::make_unique<Decoder>()),
      m_picture(kPictureBytes, 0),
      m_held_record(kUnitBufferSize, 0),
      m_geometry(geometry) {}

PlaybackEngine::~PlaybackEngine() = default;

// ---- Opening ----------------------------------------------------------------

void PlaybackEngine::OnSourceOpened() {
  const bool open = m_source.IsOpen();
  m_bar.maximum = open ? BarMaximum(m_source) : 0;
  if (open && m_source.FirstFrameOffset()) {
    // The source has already read the whole first record behind its header.
    const FrameHeader& header = m_source.Header();
    m_last_colour = header.Colour();
    m_channel = header.ChannelIndex();
    DecodeAndPresent();
    // Only a header that checked valid carries a frame rate; the bytes of an
    // invalid one would set any rate up to the highest.
    SetRate(header.Fps());
  }
  m_bar.position = 0;
  m_bar.pixel = 0;
  LayOutBars();
  m_bars.start.position = 0;
  ApplyTimer();
  m_host.BarsChanged();
}

// ---- Frames -----------------------------------------------------------------

void PlaybackEngine::ReadFrameBody() {
  const FrameHeader& header = m_source.Header();
  m_last_colour = header.Colour();
  m_channel = header.ChannelIndex();
  try {
    m_source.ReadRecordRest(header.RecordUnits() - 1);
  } catch (const ReadError&) {
    // A record cut short by the end of the source is decoded as far as it
    // goes; the rest of the buffer still holds the previous record.
  }
}

Shown PlaybackEngine::ShowFrame() {
  ReadFrameBody();
  return DecodeAndPresent();
}

Shown PlaybackEngine::DecodeAndPresent() {
  m_picture_header = m_source.Header();
  m_held_unpacked = m_source.Unpacked();
  std::memcpy(m_held_record.data(), m_source.UnitBuffer(),
              static_cast<std::size_t>(RecordBytes(m_picture_header.Colour(), m_held_unpacked)));
  m_held = true;
  DecodeHeld();

  // The camera choices only filter what is drawn; every record is stepped over.
  Shown shown = Shown::Nowhere;
  if (LayoutAccepts(m_main_layout, m_channel)) {
    m_host.PresentMain();
    shown = Shown::Main;
  }
  if (m_pip_exists && !m_exporting && LayoutAccepts(m_pip_layout, m_channel)) {
    m_host.PresentPip();
    shown = Shown::Pip;
  }
  return shown;
}

void PlaybackEngine::DecodeHeld() {
  const bool chroma = m_picture_header.Colour() && !m_black_white;
  m_decoder->Decode(m_held_record.data(), m_held_unpacked, m_picture.data(), chroma);
}

bool PlaybackEngine::RedecodeHeldFrame() {
  if (!m_held) return false;
  DecodeHeld();
  return true;
}

void PlaybackEngine::SetBlackWhite(bool black_white) {
  m_black_white = black_white;
  RedecodeHeldFrame();
}

// ---- Movement ---------------------------------------------------------------

std::optional<Shown> PlaybackEngine::StepForward() {
  return m_timer_enabled ? Advance(kTimerAttempts, true, true) : Advance(1, true, false);
}

std::optional<Shown> PlaybackEngine::ShowNextValidFrame() {
  return Advance(kNextValidAttempts, false, false);
}

bool PlaybackEngine::ShownAnywhere(int channel) const {
  return LayoutAccepts(m_main_layout, channel) ||
         (m_pip_exists && m_pip_visible && !m_exporting && LayoutAccepts(m_pip_layout, channel));
}

void PlaybackEngine::PassOverRecord() {
  // The stream stands behind the record's header Unit; its body is skipped
  // unread. A step back measures from the record passed over last.
  const FrameHeader& header = m_source.Header();
  m_last_colour = header.Colour();
  m_channel = header.ChannelIndex();
  m_source.SetPosition(m_source.Position() +
                       std::int64_t{header.RecordUnits() - 1} * m_source.UnitSize());
}

std::optional<Shown> PlaybackEngine::Advance(int attempts, bool counted_step,
                                             bool pass_over_unseen) {
  if (!m_source.IsOpen()) return std::nullopt;
  const std::int64_t unit = m_source.UnitSize();
  std::optional<Shown> shown;
  bool found = false;
  bool done = false;
  for (int attempt = 0; attempt < attempts && !done; ++attempt) {
    // A short read must not leave an old valid header standing.
    m_source.UnitBuffer()[0] = 0;
    if (m_source.AtEnd()) {
      // Playback wraps round to the start. Nothing new was read, so the
      // buffer is not checked: a stale header would pair with the Units at
      // position 0 as its body.
      m_source.SetPosition(0);
      SetBarPosition(0);
      continue;
    }
    m_source.ReadUnit();
    SetBarPosition(m_source.Position() / unit);
    if (!m_source.CheckHeader()) continue;
    found = true;
    if (m_source.AtEnd()) {
      // A header in the very last Unit has no body to show.
      m_source.SetPosition(0);
      done = !pass_over_unseen;
    } else if (pass_over_unseen && !ShownAnywhere(m_source.Header().ChannelIndex())) {
      PassOverRecord();
    } else {
      shown = ShowFrame();
      done = true;
    }
    SetBarPosition(m_source.Position() / unit);
  }
  if (counted_step) {
    UpdatePixel();
    if (found) m_host.ResetPanelSeek();
  }
  m_host.BarsChanged();
  return shown;
}

std::optional<Shown> PlaybackEngine::StepBack() {
  if (!m_source.IsOpen()) return std::nullopt;
  const std::int64_t unit = m_source.UnitSize();
  int back = RecordUnits(m_last_colour) + kBackExtraUnits;
  if (m_bar.position == 0) {
    // Going back from the start wraps round to the end of the source. No
    // record of ours lies behind that point, so the jump skips only the extra
    // Units and the last record of the source is the one found.
    m_source.SetPosition(m_source.SizeInUnits() * unit);
    back = kBackExtraUnits;
  }
  std::int64_t at = std::max<std::int64_t>(UnitCeil(m_source.Position(), unit) - back * unit, 0);
  m_source.SetPosition(at);
  m_source.UnitBuffer()[0] = 0;
  m_source.ReadUnit();
  m_backward_stop = false;
  bool valid = m_source.CheckHeader();

  while (!valid) {
    // The start of the source ends the search: nothing lies before it.
    if (at == 0 || !m_source.IsOpen()) break;
    m_host.ProcessPendingMessages();
    if (m_backward_stop || !m_source.IsOpen()) break;
    // One Unit before the Unit just read (commands run in the pump may have
    // moved the stream; the search goes on from where it stands).
    at = std::max<std::int64_t>(UnitCeil(m_source.Position(), unit) - 2 * unit, 0);
    m_source.SetPosition(at);
    SetBarPosition(at / unit);
    m_host.BarsChanged();
    m_source.UnitBuffer()[0] = 0;
    m_source.ReadUnit();
    valid = m_source.CheckHeader();
  }

  SetBarPosition(m_source.Position() / unit);
  UpdatePixel();
  m_host.ResetPanelSeek();
  m_host.BarsChanged();
  if (!valid) return std::nullopt;
  return ShowFrame();
}

void PlaybackEngine::GoToBarPoint(double x) {
  std::int64_t unit = 0;
  if (m_bar.width > 0 && std::isfinite(x)) {
    unit = RoundInto(static_cast<long double>(m_bar.maximum) * x / m_bar.width, 0, m_bar.maximum);
  }
  SetBarPosition(unit);
  if (!m_source.IsOpen()) {
    m_host.BarsChanged();
    return;
  }
  m_source.SetPosition(UnitOffset(m_bar.position, m_source.Unpacked()));
  m_host.BarsChanged();
  ShowNextValidFrame();
}

void PlaybackEngine::SetUnpacked(bool unpacked) {
  if (m_source.Unpacked() == unpacked) return;
  const std::int64_t old_unit = m_source.UnitSize();
  m_source.SetUnpacked(unpacked);
  const std::int64_t unit = m_source.UnitSize();
  const auto convert = [&](std::int32_t mark) {
    return static_cast<std::int32_t>(std::int64_t{mark} * old_unit / unit);
  };
  m_block_start = convert(m_block_start);
  m_block_end = convert(m_block_end);
  if (m_source.IsOpen()) {
    m_bar.maximum = BarMaximum(m_source);
    m_source.SetPosition(m_source.Position() / unit * unit);
    SetBarPosition(m_source.Position() / unit);
  } else {
    SetBarPosition(0);
  }
  LayOutBars();
  FollowMainPosition(m_bars, m_bar.position, m_block_start);
  UpdatePixel();
  m_host.BarsChanged();
}

void PlaybackEngine::SyncBarToStream() {
  SetBarPosition(m_source.Position() / m_source.UnitSize());
  m_host.BarsChanged();
}

// ---- Commands ---------------------------------------------------------------

void PlaybackEngine::CommandPrelude() {
  m_host.StopLiveView();
  m_host.ProcessPendingMessages();
}

void PlaybackEngine::PreviousFrameCommand() {
  if (!m_source.IsOpen()) return;
  CommandPrelude();
  if (m_source.IsOpen()) StepBack();
}

void PlaybackEngine::NextFrameCommand() {
  if (!m_source.IsOpen()) return;
  CommandPrelude();
  if (m_source.IsOpen()) StepForward();
}

void PlaybackEngine::PlayPauseCommand() {
  if (!m_source.IsOpen()) return;
  CommandPrelude();
  ToggleRun();
}

void PlaybackEngine::StopCommand() {
  if (!m_source.IsOpen()) return;
  CommandPrelude();
  Stop();
}

void PlaybackEngine::ToggleRun() { SetRun(!m_run); }

void PlaybackEngine::SetRun(bool run) {
  m_host.StopLiveView();
  m_run = run;
  ApplyTimer();
  m_host.RunChanged(m_run);
}

void PlaybackEngine::Stop() {
  m_timer_enabled = false;
  m_run = true;
  m_search_stop = true;
  m_backward_stop = true;
  ToggleRun();
}

void PlaybackEngine::DisableTimer() {
  m_timer_enabled = false;
  m_host.TimerChanged(false, m_interval);
}

void PlaybackEngine::ApplyTimer() {
  m_timer_enabled = m_source.IsOpen() && m_run;
  m_host.TimerChanged(m_timer_enabled, m_interval);
}

int PlaybackEngine::SetRate(int rate) {
  m_rate = std::clamp(rate, kMinRate, kMaxRate);
  m_interval = 1000 / m_rate;
  m_host.RateChanged(m_rate);
  m_host.TimerChanged(m_timer_enabled, m_interval);
  return m_rate;
}

void PlaybackEngine::PictureClick() {
  m_host.StopLiveView();
  if (!m_busy && m_source.IsOpen()) ToggleRun();
}

// ---- Mouse and wheel --------------------------------------------------------

void PlaybackEngine::MainBarPress(int x, MouseButton button) {
  m_host.StopLiveView();
  if (button == MouseButton::Right || m_busy) return;
  m_position_jump = true;
  FlagScope busy(m_busy);
  m_host.ResetPanelSeek();
  m_bar.pixel = x;
  GoToBarPoint(x);
}

void PlaybackEngine::UnitPress(std::int32_t unit) {
  m_host.StopLiveView();
  if (m_busy) return;
  m_position_jump = true;
  FlagScope busy(m_busy);
  m_host.ResetPanelSeek();
  SetBarPosition(unit);
  UpdatePixel();
  if (!m_source.IsOpen()) {
    m_host.BarsChanged();
    return;
  }
  m_source.SetPosition(UnitOffset(m_bar.position, m_source.Unpacked()));
  m_host.BarsChanged();
  ShowNextValidFrame();
}

void PlaybackEngine::MainBarDrag(int x, bool left_held) {
  if (!left_held || m_busy) return;
  FlagScope busy(m_busy);
  m_host.ResetPanelSeek();
  m_bar.pixel = x;
  GoToBarPoint(x);
}

void PlaybackEngine::BlockBarPress(bool end_bar, int x, MouseButton button) {
  m_host.StopLiveView();
  if (button == MouseButton::Right || m_busy) return;
  GoWithinBlock(end_bar, x);
}

void PlaybackEngine::BlockBarDrag(bool end_bar, int x, bool left_held) {
  if (!left_held || m_busy) return;
  GoWithinBlock(end_bar, x);
}

void PlaybackEngine::GoWithinBlock(bool end_bar, int x) {
  BlockBar& bar = end_bar ? m_bars.end : m_bars.start;
  // A hidden bar has no block to go into.
  if (!bar.visible) return;
  m_host.ResetPanelSeek();
  FlagScope busy(m_busy);
  bar.position = BlockBarPoint(bar, x);
  m_bar.pixel = x + bar.left - m_geometry.main_bar_left;
  if (m_source.IsOpen()) {
    SetBarPosition(std::int64_t{bar.position} + (end_bar ? 0 : m_block_start));
    m_source.SetPosition(UnitOffset(m_bar.position, m_source.Unpacked()));
    m_host.BarsChanged();
    ShowNextValidFrame();
  } else {
    m_host.BarsChanged();
  }
}

void PlaybackEngine::FineSeek(int x) {
  if (m_busy || m_geometry.fine_seek_width <= 0) return;
  const std::int64_t span = std::int64_t{m_bar.maximum} / kFineSeekUnitsPerStep + 1;
  const double pixel = m_bar.pixel + static_cast<double>(span) * (x - m_geometry.fine_seek_middle) /
                                         m_geometry.fine_seek_width;
  GoToBarPoint(pixel);
}

void PlaybackEngine::Wheel(bool up) {
  if (m_busy) return;
  int& depth = up ? m_wheel_up : m_wheel_down;
  ++depth;
  if (depth > kMaxWheelDepth) {
    // Wheel events that arrive inside running steps of their direction are
    // dropped beyond the second, so they cannot pile up without bound.
    depth = kMaxWheelDepth;
    return;
  }
  if (m_source.IsOpen()) {
    if (up) {
      StepForward();
    } else {
      StepBack();
    }
  }
  if (depth > 0) --depth;
}

// ---- Block marks ------------------------------------------------------------

void PlaybackEngine::MarkStart() {
  if (m_start_marked) return;
  m_block_start = m_bar.position;
  m_start_marked = true;
  LayOutBars();
  m_host.BarsChanged();
}

void PlaybackEngine::MarkEnd() {
  if (m_end_marked) return;
  m_block_end = m_bar.position;
  m_end_marked = true;
  LayOutBars();
  m_host.BarsChanged();
}

void PlaybackEngine::MarkStartButton() {
  m_start_marked = false;
  MarkStart();
}

void PlaybackEngine::MarkEndButton() {
  m_end_marked = false;
  MarkEnd();
}

void PlaybackEngine::ResetMarks() {
  m_start_marked = false;
  m_end_marked = false;
  m_block_start = 0;
  m_block_end = 0;
  m_bars = ResetBlockBars(m_geometry.main_bar_left);
  m_host.BarsChanged();
}

void PlaybackEngine::LayOutBars() {
  m_bars = m_start_marked || m_end_marked
               ? LayOutBlockBars(m_block_start, m_block_end, m_bar.maximum, m_bar.width,
                                 m_geometry.main_bar_left)
               : ResetBlockBars(m_geometry.main_bar_left);
}

// ---- State ------------------------------------------------------------------

void PlaybackEngine::SetBarWidth(int width) {
  m_bar.width = std::max(width, 0);
  // The bars follow the main bar's new scale; their fills stay.
  const BlockBars before = m_bars;
  LayOutBars();
  m_bars.start.position = std::clamp(before.start.position, 0, m_bars.start.maximum);
  m_bars.end.position = std::clamp(before.end.position, 0, m_bars.end.maximum);
  m_host.BarsChanged();
}

void PlaybackEngine::SetBarPosition(std::int64_t unit) {
  m_bar.position = static_cast<std::int32_t>(std::clamp<std::int64_t>(unit, 0, m_bar.maximum));
  FollowMainPosition(m_bars, m_bar.position, m_block_start);
}

void PlaybackEngine::UpdatePixel() {
  if (m_bar.maximum <= 0 || m_bar.width <= 0) {
    m_bar.pixel = 0;
    return;
  }
  m_bar.pixel = static_cast<std::int32_t>(RoundInto(
      static_cast<long double>(m_bar.position) * m_bar.width / m_bar.maximum,
      std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace wq
