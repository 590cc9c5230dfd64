#pragma once
// The filter dialog `TTimeFrm` "Фильтр", the first step of every search: the
// bounds on date, time of day, speed and camera and the search step. Its
// states are the core's FilterDialogState; a click on a check box runs the
// core's enabling rules and "Заполнить лист" the core's FillList. It is
// created for each search and destroyed after it; its control states and its
// screen position survive in `wqplay.ini`.

#include <QDialog>
#include <optional>

#include "app/common/setting_binder.h"
#include "core/clips/search_settings.h"
#include "core/platform/ini_file.h"
#include "core/recording/date_time.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace wq {

class Prompts;
class RecordingSource;

/// The days of the earliest and the latest frame of a recording, which the
/// filter dialog proposes for its date fields.
struct RecordingDates {
  DateTime first;
  DateTime last;
};

/// The earliest and the latest day among frame records sampled over the open
/// `source` (its first and last records and places spread between them), or
/// nothing when no sample met a valid frame with a real date. The stream
/// position is put back; the Unit buffer and the current header are not.
std::optional<RecordingDates> SampleRecordingDates(RecordingSource& source);

class TTimeFrm : public QDialog {
  Q_OBJECT

 public:
  /// Section of the dialog's store in `wqplay.ini`.
  static constexpr const char* kSection = "TTimeFrm";

  /// Builds the dialog over `settings` (whose mode flags it clears, so that
  /// any way out but "Заполнить лист" leaves no mode) and restores the
  /// control states and position from `ini`. The buttons are enabled only when
  /// `recording_open`. Errors are reported through `prompts`. A date field
  /// that comes on empty shows the recording's first ("От") or last ("До")
  /// day from `dates`, or today without them.
  TTimeFrm(IniFile& ini, Prompts& prompts, bool recording_open, SearchSettings& settings,
           QWidget* parent = nullptr, std::optional<RecordingDates> dates = std::nullopt);

  /// The controls as the core's state.
  FilterDialogState State() const;

  /// Saves the control states and the position whenever the dialog closes.
  void done(int result) override;

 private:
  void BuildControls();
  void ShowState(const FilterDialogState& state);
  void BoxClicked(FilterBox kind);
  void ApplyRules(FilterDialogState& state, FilterBox kind) const;
  void FillListClick();
  void RestoreStore();
  void SaveStore();
  void RestoreScreenPlacement();

  IniFile& m_ini;
  Prompts& m_prompts;
  SearchSettings& m_settings;
  std::optional<RecordingDates> m_dates;
  // The control states the store keeps, bound to their keys.
  FilterDialogState m_stored;
  SettingBinder m_binder;

  QCheckBox* cbDateAny = nullptr;
  QCheckBox* cbDateFrom = nullptr;
  QDateEdit* DateEditFrom = nullptr;
  QCheckBox* cbDateTo = nullptr;
  QDateEdit* DateEditTo = nullptr;
  QCheckBox* cbTimeAny = nullptr;
  QCheckBox* cbTimeFrom = nullptr;
  QLineEdit* mEditTimeFrom = nullptr;
  QCheckBox* cbTimeTo = nullptr;
  QLineEdit* mEditTimeTo = nullptr;
  QCheckBox* cbSpeedAny = nullptr;
  QCheckBox* cbSpeedFrom = nullptr;
  QCheckBox* cbSpeedTo = nullptr;
  QSpinBox* seSpeedFrom = nullptr;
  QSpinBox* seSpeedTo = nullptr;
  QCheckBox* cbKamAny = nullptr;
  QCheckBox* cbKam[4] = {};
  QSpinBox* seStepValue = nullptr;
  QPushButton* btnFillList = nullptr;
  QPushButton* btnApplySearch = nullptr;
};

}  // namespace wq
