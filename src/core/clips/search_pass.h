#pragma once
// The searches over the open Recording: the search pass that fills the clip
// index ("Поиск по условию...", "Поиск") and the newest clip search
// ("Последний клип") for cards the recorder overwrites cyclically. Both run
// on the window's thread, let pending messages run once per Unit or sample
// (so Stop can end them) and own the position through the busy flag.

#include <cstdint>
#include <functional>

#include "core/clips/clip_index.h"
#include "core/clips/search_settings.h"

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// How a search pass went.
struct SearchOutcome {
  /// A mode was set and a Recording was open: the pass walked it and the
  /// clip list is to be shown afresh with the index's rows.
  bool ran = false;
  /// The search stop flag ended the pass before the end of the source.
  bool stopped = false;
  /// Units read: one per examined position.
  std::int64_t examined = 0;
  /// Valid frames passed over because their day does not exist in its month
  /// (the date bytes lie outside the header's CRC, so a damaged card can
  /// carry them); the pass went on behind each.
  std::int64_t undated = 0;
};

/// The pass itself: fills `index` afresh with the clips `settings` choose,
/// walking the open source from byte 0 by jumps of Step frame records; a
/// record of a camera the filter leaves out is followed by up to three next
/// records until one of a chosen camera. Clips are numbered by the frames
/// that passed the mode's first tests. Clears the search stop flag first; the
/// flag ends the pass after the current Unit. With a mode set the block marks
/// are reset; without a mode or an open source the index stays empty and the
/// pass does not run. std::invalid_argument for a Step outside 1..100000 with
/// a mode set. Leaves the busy flag alone.
SearchOutcome SearchPass(PlaybackEngine& engine, PlaybackHost& host, const SearchSettings& settings,
                         ClipIndex& index);

/// Start search (N17Click): stops playback, asks `filter` (the filter
/// dialog) for `settings` and runs SearchPass with them, holding the busy
/// flag throughout. `filter` sets a mode only when the user chose "Заполнить
/// лист". Ignored while the busy flag is set. Errors from `filter` or the
/// pass pass on, with the busy flag cleared.
SearchOutcome StartSearch(PlaybackEngine& engine, PlaybackHost& host, SearchSettings& settings,
                          ClipIndex& index, const std::function<void(SearchSettings&)>& filter);

/// How a newest clip search went.
struct LastClipOutcome {
  bool ran = false;           ///< not refused by the busy flag, and a source was open
  bool found = false;         ///< a valid header was met; the newest one is shown
  std::int64_t position = 0;  ///< byte offset of the newest record found
  std::uint32_t counter = 0;  ///< its FrameCounter
  int samples = 0;            ///< samples taken (at most 1024)
};

/// Samples taken by the newest clip search, at most.
inline constexpr int kLastClipSamples = 1024;
/// Consecutive Units each sample reads: one of them starts a frame record.
inline constexpr int kLastClipSampleUnits = 3;

/// "Последний клип" (LastClick): shows the frame record with the greatest
/// FrameCounter (the first met among equals) of up to 1024 samples spread
/// evenly over the whole source, from its first Units to its final three;
/// the newest record lies within one sample spacing behind it. The main bar
/// follows the samples and every valid frame met is shown. Clears the search
/// stop flag first; the flag ends the search after the current sample. When
/// no sample met a valid header, the stream position and the main bar return
/// to where they stood. Ignored while busy; holds the busy flag throughout.
LastClipOutcome LastClip(PlaybackEngine& engine, PlaybackHost& host);

}  // namespace wq
