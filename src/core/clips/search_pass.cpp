#include "core/clips/search_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/player/busy_scope.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "core/recording/source.h"

namespace wq {

namespace {

bool HasMode(const SearchSettings& s) { return s.FillBySpeedCamera || s.FillByDateTime; }

// Next frame records examined after one of a camera the filter leaves out.
// Cameras are interleaved, so a step that is a multiple of their number would
// otherwise meet the same camera at every jump and never another.
constexpr int kCameraFollowUps = 3;

// Some camera is chosen and some is not: only then can a record of a camera
// left out be followed by one worth examining.
bool CameraFilterNarrows(const SearchSettings& s) {
  const auto chosen = std::count(s.Cameras.begin(), s.Cameras.end(), true);
  return chosen > 0 && chosen < static_cast<std::ptrdiff_t>(s.Cameras.size());
}

}  // namespace

SearchOutcome SearchPass(PlaybackEngine& engine, PlaybackHost& host, const SearchSettings& settings,
                         ClipIndex& index) {
  SearchOutcome outcome;
  index.clear();
  engine.SetSearchStop(false);
  if (!HasMode(settings)) return outcome;
  if (settings.Step < 1 || settings.Step > kMaxSearchStep)
    throw std::invalid_argument("The search step must lie between 1 and " +
                                std::to_string(kMaxSearchStep) + ", not " +
                                std::to_string(settings.Step));
  engine.ResetMarks();
  RecordingSource& source = engine.Source();
  if (!source.IsOpen()) return outcome;
  outcome.ran = true;

  const std::int64_t unit = source.UnitSize();
  const bool narrowed = CameraFilterNarrows(settings);
  std::int32_t number = 0;
  std::int64_t p = 0;
  // Whether the position was reached by stepping to the next record after a
  // camera left out, and how many such records may still be examined.
  bool following = false;
  int follow_ups_left = 0;
  // One Unit is read at each position (through the read step, so messages
  // run and the bars follow); a valid header is examined and jumped over, an
  // invalid Unit moves the pass on by one Unit.
  for (;;) {
    source.SetPosition(p);
    source.UnitBuffer()[0] = 0;
    ReadStep(engine, host);
    ++outcome.examined;
    if (source.CheckHeader()) {
      const FrameHeader& header = source.Header();
      follow_ups_left = following ? follow_ups_left - 1 : kCameraFollowUps;
      try {
        // The date bytes lie outside the header's CRC: a damaged card can
        // name a day its month lacks. Such a frame is passed over.
        const DateTime time = header.ExtractDateTime();
        // Mode A numbers every frame; mode B only those within the dates and
        // times. The speed and camera tests then decide the clip.
        if (settings.FillBySpeedCamera || PassesDateAndTime(time, settings)) {
          ++number;
          if (PassesSpeedAndCamera(header, settings))
            index.push_back(MakeClipEntry(header, time, number, p, settings.Step));
        }
      } catch (const InvalidDateError&) {
        ++outcome.undated;
      }
      const bool camera_left_out =
          narrowed && !settings.Cameras[static_cast<std::size_t>(header.ChannelIndex())];
      if (camera_left_out && follow_ups_left > 0) {
        // On to the next frame record, as forward stepping finds it; it
        // counts as examined and is numbered like any other. The jump of Step
        // records then starts from the last record examined.
        following = true;
        p += unit * header.RecordUnits();
      } else {
        // The frames jumped over are taken to share the examined frame's
        // colour; when they do not, the next position falls inside a record,
        // fails the check there and the pass goes on Unit by Unit.
        following = false;
        p += unit * settings.Step * header.RecordUnits();
      }
      source.SetPosition(p);
    } else {
      p += unit;
    }
    if (!source.IsOpen() || source.AtEnd()) break;
    if (engine.SearchStop()) {
      outcome.stopped = true;
      break;
    }
  }
  return outcome;
}

SearchOutcome StartSearch(PlaybackEngine& engine, PlaybackHost& host, SearchSettings& settings,
                          ClipIndex& index, const std::function<void(SearchSettings&)>& filter) {
  // A search started from inside another long command would take the
  // position and the clip index from under it.
  if (engine.Busy()) return {};
  // Playback stops, and what its stop left pending runs, before the dialog.
  engine.Stop();
  host.ProcessPendingMessages();
  BusyScope busy(engine);
  // Closing the filter any way but "Заполнить лист" leaves no mode.
  settings.FillBySpeedCamera = false;
  settings.FillByDateTime = false;
  if (filter) filter(settings);
  return SearchPass(engine, host, settings, index);
}

LastClipOutcome LastClip(PlaybackEngine& engine, PlaybackHost& host) {
  LastClipOutcome outcome;
  if (engine.Busy()) return outcome;
  RecordingSource& source = engine.Source();
  if (!source.IsOpen()) return outcome;
  BusyScope busy(engine);
  outcome.ran = true;
  const std::int64_t start_position = source.Position();

  // The main bar carries the sampling position, so the window shows how far
  // the search has come.
  auto set_bar = [&](std::int64_t unit_index) {
    source.SetPosition(
        UnitOffset(static_cast<std::int32_t>(std::min<std::int64_t>(unit_index, INT32_MAX)),
                   source.Unpacked()));
    engine.SyncBarToStream();
  };
  engine.SetSearchStop(false);

  const std::int64_t unit = source.UnitSize();
  // The samples spread evenly over the whole source: the first at Unit 0,
  // the last on its final three Units, where the last record starts. Whole
  // steps of (maximum div 1024) Units would leave the remainder at the end
  // unsampled, which on a recording that never went round the card is
  // exactly where its newest records lie.
  const std::int64_t span = std::max<std::int64_t>(engine.Bar().maximum - kLastClipSampleUnits, 0);
  std::optional<std::int64_t> best_position;
  std::uint32_t best = 0;
  std::optional<std::int64_t> previous_sample;
  for (int k = 0; k < kLastClipSamples; ++k) {
    // Sample k at Unit k x (maximum - 3) div 1023.
    const std::int64_t sample = span * k / (kLastClipSamples - 1);
    // A source of fewer Units than samples has each Unit sampled once.
    if (previous_sample && sample == *previous_sample) continue;
    previous_sample = sample;
    set_bar(sample);
    std::int64_t q = UnitOffset(engine.Bar().position, source.Unpacked());
    source.SetPosition(q);
    // A frame record is at most 3 Units long, so one of three consecutive
    // Units starts one. Each valid frame met is shown; the position of the
    // greatest counter is kept.
    for (int i = 0; i < kLastClipSampleUnits; ++i) {
      source.UnitBuffer()[0] = 0;
      if (!source.AtEnd()) {
        source.ReadUnit();
        if (source.CheckHeader()) {
          const std::uint32_t counter = source.Header().FrameCounter();
          // The first valid frame is a candidate even with counter 0.
          if (!best_position || counter > best) {
            best = counter;
            best_position = q;
          }
          engine.ShowFrame();
        }
      }
      q += unit;
      source.SetPosition(q);
    }
    ++outcome.samples;
    // Messages run after each sample: Stop ends the search here.
    host.ProcessPendingMessages();
    if (engine.SearchStop() || !source.IsOpen()) break;
  }

  if (best_position && source.IsOpen()) {
    outcome.found = true;
    outcome.position = *best_position;
    outcome.counter = best;
    // The newest record found is shown as the next valid frame from there.
    source.SetPosition(*best_position);
    engine.ShowNextValidFrame();
  } else if (source.IsOpen()) {
    // Nothing newer is known: the player stays where it was.
    source.SetPosition(start_position);
    engine.SyncBarToStream();
  }
  return outcome;
}

}  // namespace wq
