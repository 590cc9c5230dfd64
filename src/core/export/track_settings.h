#pragma once
// The GPS track settings (settings section `TrkSave`) with the intervals
// derived from them, and the track settings dialog `TGPSsetup` ("GPS setup")
// as plain data: its control states, its enabling rule, loading and
// "Сохранить".

#include <cstdint>

namespace wq {

/// `TrkMode`: what the interval between two track points counts.
enum class TrackKind { Time = 0, Distance = 1, Frames = 2 };

/// The `TrkSave` keys (read at start-up, written at shut-down by the main
/// window) and the intervals derived from them.
struct TrackSettings {
  int TrkMode = 0;            ///< 0 time, 1 distance, 2 examined frames
  int TrkInt = 0;             ///< unit: 0 s, 1 min, 2 h (time); 0 m, 1 km (distance)
  int TrkValue = 1;           ///< size of the interval in that unit
  bool Correction = true;     ///< the jump filter is on
  int CorrectionValue = 100;  ///< jump threshold in hundredths of a degree
  bool ViewMode = true;       ///< the GPX exports decode and show each examined frame
  bool LLView = true;         ///< the titles show the position
  bool ViewTrek = false;      ///< the navigator draws the track line
  bool map_visible = false;   ///< the navigator window is shown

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

/// The controls of the dialog `TGPSsetup`; the initial states are those of a
/// freshly created dialog.
struct TrackSetupState {
  static constexpr int kTimeValueMin = 1, kTimeValueMax = 60;
  static constexpr int kDistValueMin = 1, kDistValueMax = 1000;
  static constexpr int kKadrValueMin = 1, kKadrValueMax = 10000;
  static constexpr int kKorrMin = 1, kKorrMax = 100;

  int RadioGroup1 = 0;      ///< "Время", "Дистанция", "Кол-во кадров  *  10"
  int cbTimeInt = 0;        ///< "сек", "мин", "час"
  int seTimeValue = 1;      ///< 1..60
  int cbDistInt = 0;        ///< "м", "Kм"
  int seDistValue = 100;    ///< 1..1000
  int seKadrValue = 10;     ///< 1..10000
  bool cbKorr = true;       ///< "Коррекция ошибок по координатам %"
  int seKorr = 100;         ///< 1..100
  bool cbView = true;       ///< "Вывод изображения на экран"
  bool CheckBox1 = true;    ///< "Показывать координаты "
  bool CheckBox2 = false;   ///< "Показывать трек на карте G."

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
/// `Correction` and `CorrectionValue` from the controls, then the unit and
/// value of the chosen kind (frames: only `TrkValue`, `TrkInt` stays), and
/// derives that kind's interval.
void SaveTrackSetup(const TrackSetupState& state, TrackSettings& settings);

}  // namespace wq
