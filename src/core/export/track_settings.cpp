/*
 * Maps the TrkSave keys to TrackSettings, and the settings to and from the setup dialog's control
 * states. Reading and loading hold the unit index and the value to the list and range of the kind
 * in force. Reading and saving then derive that kind's interval with ComputeIntervals. A unit is
 * an index into one of two factor tables: milliseconds for time, metres for distance.
 */
#include "core/export/track_settings.h"

#include <algorithm>

#include "core/platform/ini_file.h"

namespace wq {

namespace {

// Indexed by TrkInt. The two lists differ in length, so each use checks the index against its own
// list.
constexpr std::int64_t kTimeUnitMs[] = {1000, 60000, 3600000};  // "сек", "мин", "час"
constexpr std::int64_t kDistanceUnitM[] = {1, 1000};            // "м", "Kм"

// True when `index` is a valid position in the given table; the table is used only for its length.
template <std::size_t N>
bool InList(int index, const std::int64_t (&)[N]) {
  return index >= 0 && index < static_cast<int>(N);
}

}  // namespace

TrackKind TrackSettings::Kind() const {
  // Any TrkMode other than 1 or 2, negatives included, counts as time.
  switch (TrkMode) {
    case 1:
      return TrackKind::Distance;
    case 2:
      return TrackKind::Frames;
    default:
      return TrackKind::Time;
  }
}

void TrackSettings::ComputeIntervals() {
  switch (Kind()) {
    case TrackKind::Time:
      // For example, TrkInt 1 with TrkValue 5 gives 5 x 60000 = 300000 ms. An index outside the
      // list leaves time_interval_ms as it was.
      if (InList(TrkInt, kTimeUnitMs)) time_interval_ms = TrkValue * kTimeUnitMs[TrkInt];
      break;
    case TrackKind::Distance:
      if (InList(TrkInt, kDistanceUnitM)) distance_interval_m = TrkValue * kDistanceUnitM[TrkInt];
      break;
    case TrackKind::Frames:
      // Frames need no unit, so TrkInt is not consulted.
      frame_interval = TrkValue;
      break;
  }
}

TrackSettings ReadTrackSettings(const IniFile& ini) {
  using namespace track_keys;
  TrackSettings s;
  s.LLView = kLLView.Read(ini);
  s.ViewTrek = kViewTrek.Read(ini);
  s.ViewMode = kViewMode.Read(ini);
  s.TrkMode = kTrkMode.Read(ini);
  s.TrkInt = kTrkInt.Read(ini);
  s.TrkValue = kTrkValue.Read(ini);
  s.map_visible = kMapVisible.Read(ini);
  s.Correction = kCorrection.Read(ini);
  s.CorrectionValue = kCorrectionValue.Read(ini);
  s.UtcOffset = kUtcOffset.Read(ini);
  // The unit and the value mean something only for the kind in force.
  switch (s.Kind()) {
    case TrackKind::Time:
      if (!InList(s.TrkInt, kTimeUnitMs)) s.TrkInt = kTrkInt.fallback;
      s.TrkValue =
          std::clamp(s.TrkValue, TrackSetupState::kTimeValueMin, TrackSetupState::kTimeValueMax);
      break;
    case TrackKind::Distance:
      if (!InList(s.TrkInt, kDistanceUnitM)) s.TrkInt = kTrkInt.fallback;
      s.TrkValue =
          std::clamp(s.TrkValue, TrackSetupState::kDistValueMin, TrackSetupState::kDistValueMax);
      break;
    case TrackKind::Frames:
      s.TrkValue =
          std::clamp(s.TrkValue, TrackSetupState::kKadrValueMin, TrackSetupState::kKadrValueMax);
      break;
  }
  // The intervals are derived after the narrowing, so they reflect the narrowed value and unit.
  s.ComputeIntervals();
  return s;
}

void WriteTrackSettings(IniFile& ini, const TrackSettings& s) {
  using namespace track_keys;
  kLLView.Write(ini, s.LLView);
  kViewTrek.Write(ini, s.ViewTrek);
  kViewMode.Write(ini, s.ViewMode);
  kTrkMode.Write(ini, s.TrkMode);
  kTrkInt.Write(ini, s.TrkInt);
  kTrkValue.Write(ini, s.TrkValue);
  kMapVisible.Write(ini, s.map_visible);
  kCorrection.Write(ini, s.Correction);
  kCorrectionValue.Write(ini, s.CorrectionValue);
  kUtcOffset.Write(ini, s.UtcOffset);
}

TrackSetupState LoadTrackSetup(const TrackSettings& settings) {
  TrackSetupState s;
  s.CheckBox1 = settings.LLView;
  s.cbView = settings.ViewMode;
  // The kind goes through Kind, so an out-of-range TrkMode selects the time button.
  s.RadioGroup1 = static_cast<int>(settings.Kind());
  s.cbKorr = settings.Correction;
  s.seKorr =
      std::clamp(settings.CorrectionValue, TrackSetupState::kKorrMin, TrackSetupState::kKorrMax);
  s.CheckBox2 = settings.ViewTrek;
  s.seUtcOffset = track_keys::kUtcOffset.Bound(settings.UtcOffset);
  switch (settings.Kind()) {
    case TrackKind::Time:
      // A unit outside the list leaves the combo box at its initial choice of 0.
      if (InList(settings.TrkInt, kTimeUnitMs)) s.cbTimeInt = settings.TrkInt;
      s.seTimeValue = std::clamp(settings.TrkValue, TrackSetupState::kTimeValueMin,
                                 TrackSetupState::kTimeValueMax);
      break;
    case TrackKind::Distance:
      if (InList(settings.TrkInt, kDistanceUnitM)) s.cbDistInt = settings.TrkInt;
      s.seDistValue = std::clamp(settings.TrkValue, TrackSetupState::kDistValueMin,
                                 TrackSetupState::kDistValueMax);
      break;
    case TrackKind::Frames:
      s.seKadrValue = std::clamp(settings.TrkValue, TrackSetupState::kKadrValueMin,
                                 TrackSetupState::kKadrValueMax);
      break;
  }
  return s;
}

void SaveTrackSetup(const TrackSetupState& state, TrackSettings& settings) {
  settings.ViewTrek = state.CheckBox2;
  settings.LLView = state.CheckBox1;
  settings.ViewMode = state.cbView;
  // The radio index is held to 0..2 before Kind reads it.
  settings.TrkMode = std::clamp(state.RadioGroup1, 0, 2);
  settings.Correction = state.cbKorr;
  settings.CorrectionValue = state.seKorr;
  settings.UtcOffset = track_keys::kUtcOffset.Bound(state.seUtcOffset);
  switch (settings.Kind()) {
    case TrackKind::Time:
      // The unit index is stored as the control holds it. ComputeIntervals leaves the time
      // interval unchanged if that index is outside the list.
      settings.TrkInt = state.cbTimeInt;
      settings.TrkValue = state.seTimeValue;
      break;
    case TrackKind::Distance:
      settings.TrkInt = state.cbDistInt;
      settings.TrkValue = state.seDistValue;
      break;
    case TrackKind::Frames:
      settings.TrkValue = state.seKadrValue;
      break;
  }
  // Only the chosen kind's interval is derived; the other kinds keep their earlier intervals.
  settings.ComputeIntervals();
}

}  // namespace wq
