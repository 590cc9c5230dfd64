#pragma once
// The GPS track settings (settings section `TrkSave`) with the intervals
// derived from them, and the track settings dialog `TGPSsetup` ("GPS setup")
// as plain data: its control states, its enabling rule, loading and
// "Сохранить".

#include <cstdint>

#include "core/platform/ini_keys.h"

namespace wq {

class IniFile;

/// `TrkMode`: what the interval between two track points counts.
enum class TrackKind { Time = 0, Distance = 1, Frames = 2 };

/// Hours the recorder's clock runs ahead of UTC: a track point's time is the
/// frame's time less this. The recorder was made for a clock 4 hours ahead.
inline constexpr double kDefaultUtcOffset = 4;
inline constexpr double kMinUtcOffset = -12, kMaxUtcOffset = 14, kUtcOffsetStep = 0.5;

/// The `TrkSave` keys (read at start-up, written at shut-down by the main
/// window) and the intervals derived from them.
struct TrackSettings {
  int TrkMode = 0;                       ///< 0 time, 1 distance, 2 examined frames
  int TrkInt = 0;                        ///< unit: 0 s, 1 min, 2 h (time); 0 m, 1 km (distance)
  int TrkValue = 1;                      ///< size of the interval in that unit
  bool Correction = true;                ///< the jump filter is on
  int CorrectionValue = 100;             ///< jump threshold in hundredths of a degree
  bool ViewMode = true;                  ///< the GPX exports decode and show each examined frame
  bool LLView = true;                    ///< the titles show the position
  bool ViewTrek = false;                 ///< the navigator draws the track line
  bool map_visible = false;              ///< the navigator window is shown
  double UtcOffset = kDefaultUtcOffset;  ///< hours the frames' clock is ahead of UTC

  // Derived intervals, valid for the kind in force once ComputeIntervals ran.
  std::int64_t time_interval_ms = 0;
  std::int64_t distance_interval_m = 0;
  std::int64_t frame_interval = 0;

  /// The kind in force; an out-of-range `TrkMode` counts as time.
  TrackKind Kind() const;

  /// Derives the interval of the kind in force from `TrkInt` and `TrkValue`
  /// (time: x 1000, x 60000 or x 3600000 ms; distance: x 1 or x 1000 m;
  /// frames: `TrkValue`). The intervals of the other kinds, and the interval
  /// of a unit index outside the lists, stay as they were. Run at start-up
  /// and when the dialog is saved.
  void ComputeIntervals();
};

/// The `TrkSave` keys. `TrkInt` and `TrkValue` are further held to the unit
/// list and the value range of the kind in force when they are read.
namespace track_keys {
inline constexpr std::string_view kSection = "TrkSave";
inline constexpr IntKey kTrkMode{kSection, "TrkMode", 0, 0, 2};
inline constexpr IntKey kTrkInt{kSection, "TrkInt", 0, 0, 2};
inline constexpr IntKey kTrkValue{kSection, "TrkValue", 1, 1, 10000, OutOfRange::Clamp};
inline constexpr BoolKey kCorrection{kSection, "Correction", true};
inline constexpr IntKey kCorrectionValue{kSection, "CorrectionValue", 100, 1,
                                         100,      OutOfRange::Clamp};
inline constexpr BoolKey kViewMode{kSection, "ViewMode", true};
inline constexpr BoolKey kLLView{kSection, "LLView", true};
inline constexpr BoolKey kViewTrek{kSection, "ViewTrek", false};
inline constexpr BoolKey kMapVisible{kSection, "map_visible", false};
inline constexpr StepKey kUtcOffset{kSection,      "UtcOffset",   kDefaultUtcOffset,
                                    kMinUtcOffset, kMaxUtcOffset, kUtcOffsetStep};
}  // namespace track_keys

/// Reads the `TrkSave` keys, each brought into its range (a missing or
/// unusable value gives its default), and derives the intervals. `TrkInt`
/// outside the kind's unit list gives the first unit; `TrkValue` is held to
/// the kind's range (time 1..60, distance 1..1000, frames 1..10000).
TrackSettings ReadTrackSettings(const IniFile& ini);
/// Writes the `TrkSave` keys: `LLView`, `ViewTrek`, `ViewMode`, `TrkMode`,
/// `TrkInt`, `TrkValue`, `map_visible`, `Correction`, `CorrectionValue` and
/// `UtcOffset`, in that order.
void WriteTrackSettings(IniFile& ini, const TrackSettings& settings);

/// The controls of the dialog `TGPSsetup`; the initial states are those of a
/// freshly created dialog.
struct TrackSetupState {
  static constexpr int kTimeValueMin = 1, kTimeValueMax = 60;
  static constexpr int kDistValueMin = 1, kDistValueMax = 1000;
  static constexpr int kKadrValueMin = 1, kKadrValueMax = 10000;
  static constexpr int kKorrMin = 1, kKorrMax = 100;

  int RadioGroup1 = 0;    ///< "Время", "Дистанция", "Кол-во кадров  *  10"
  int cbTimeInt = 0;      ///< "сек", "мин", "час"
  int seTimeValue = 1;    ///< 1..60
  int cbDistInt = 0;      ///< "м", "Kм"
  int seDistValue = 100;  ///< 1..1000
  int seKadrValue = 10;   ///< 1..10000
  bool cbKorr = true;     ///< "Коррекция ошибок по координатам %"
  int seKorr = 100;       ///< 1..100
  bool cbView = true;     ///< "Вывод изображения на экран"
  bool CheckBox1 = true;  ///< "Показывать координаты "
  bool CheckBox2 = false;  ///< "Показывать трек на карте G."
  double seUtcOffset =
      kDefaultUtcOffset;  ///< hours the recorder's clock is ahead of UTC, -12..14 by 0.5

  /// Enabled states: only the controls of the chosen kind are enabled.
  bool TimeControlsEnabled() const { return RadioGroup1 == 0; }
  bool DistControlsEnabled() const { return RadioGroup1 == 1; }
  bool KadrControlsEnabled() const { return RadioGroup1 == 2; }
};

/// Loads a fresh dialog from the settings: the check boxes, the kind, the
/// correction, and the unit and value of the kind in force only (the other
/// kinds keep their initial states). Values are held in the ranges of their
/// spin fields; a unit outside its list keeps the list's initial choice.
TrackSetupState LoadTrackSetup(const TrackSettings& settings);

/// "Сохранить": stores `ViewTrek`, `LLView`, `ViewMode`, `TrkMode`,
/// `Correction`, `CorrectionValue` and `UtcOffset` from the controls, then the unit and
/// value of the chosen kind (frames: only `TrkValue`, `TrkInt` stays), and
/// derives that kind's interval.
void SaveTrackSetup(const TrackSetupState& state, TrackSettings& settings);

}  // namespace wq
