#pragma once
// The searches over the open Recording: the search pass that fills the clip
// index ("Поиск по условию...", "Поиск") and the newest clip search
// ("Последний клип") for cards the recorder overwrites cyclically. Both run
// on the window's thread, let pending messages run once per Unit or sample
// (so Stop can end them) and own the position through the busy flag.

#include <cstdint>
#include <functional>

#include "clips/clip_index.h"
#include "clips/search_settings.h"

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

/// The pass itself: empties `index` and clears the search stop flag; with a
/// mode set and a source open, resets the block marks and walks the source
/// from byte 0: at each position one Unit is read through the read step; a
/// valid header is examined (mode A: speed and camera tests; mode B: date and
/// time tests first) and the pass jumps Step frame records of the examined
/// frame's length (64-bit offsets); an invalid Unit moves it on by one Unit.
/// When the camera filter leaves some camera out (and chooses another) and
/// the examined frame's camera is one left out, the pass first examines the
/// next frame records one by one, up to three, until one has a chosen camera
/// (each counts as examined, in the clip numbers too); the jump then starts
/// from the last record examined. With every camera chosen, or at Step 1,
/// the records examined are those of the plain jumps.
/// It ends at the end of the source or when the stop flag is set (after the
/// current Unit). Clips are numbered by the frames that passed the mode's
/// first tests. std::invalid_argument for a Step outside 1..100000 with a
/// mode set. Leaves the busy flag alone.
SearchOutcome SearchPass(PlaybackEngine& engine, PlaybackHost& host, const SearchSettings& settings,
                         ClipIndex& index);

/// Start search (N17Click): ignored while the busy flag is set (another long
/// command owns the position). Otherwise runs Stop, lets pending messages
/// run, sets the busy flag, clears the mode flags of `settings` and calls
/// `filter` (the filter dialog), which fills `settings` when the user chose
/// "Заполнить лист"; then SearchPass. The busy flag is cleared on every way
/// out, errors from `filter` or the pass included (they pass on).
SearchOutcome StartSearch(PlaybackEngine& engine, PlaybackHost& host, SearchSettings& settings, ClipIndex& index,
                          const std::function<void(SearchSettings&)>& filter);

/// How a newest clip search went.
struct LastClipOutcome {
  bool ran = false;      ///< not refused by the busy flag, and a source was open
  bool found = false;    ///< a valid header was met; the newest one is shown
  std::int64_t position = 0;  ///< byte offset of the newest record found
  std::uint32_t counter = 0;  ///< its FrameCounter
  int samples = 0;       ///< samples taken (at most 1024)
};

/// Samples taken by the newest clip search, at most.
inline constexpr int kLastClipSamples = 1024;
/// Consecutive Units each sample reads: one of them starts a frame record.
inline constexpr int kLastClipSampleUnits = 3;

/// "Последний клип" (LastClick): the newest frame record is the one with the
/// greatest FrameCounter. Ignored while busy. Otherwise sets busy, clears the
/// search stop flag and takes up to 1024 samples, spread evenly over the
/// whole source: sample k (0..1023) at Unit k x (main bar maximum - 3) div
/// 1023, so that the first reads the source's first Units and the last its
/// final three (a source of fewer Units has each Unit sampled once). The
/// main bar follows the samples. Each sample reads three consecutive Units
/// (never beyond the end; one of them is the first Unit of a frame record),
/// shows every valid frame it meets and keeps the position of the greatest
/// counter (the first met among equals); the newest record then lies within
/// one sample spacing behind the record found.
/// Messages run after each sample; the stop flag ends the search after the
/// current sample. Then it moves to the newest record found and shows it
/// (show next valid frame); when no sample met a valid header, the stream
/// position and the main bar return to where they stood before. Busy is
/// cleared on every way out.
LastClipOutcome LastClip(PlaybackEngine& engine, PlaybackHost& host);

}  // namespace wq
