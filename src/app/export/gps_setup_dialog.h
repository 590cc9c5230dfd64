#pragma once
// The GPS track settings dialog `TGPSsetup` ("GPS setup"): the interval kind
// with its unit and value, the jump correction, the hours the recorder's
// clock runs ahead of UTC, and the three display choices. It edits a TrackSetupState; loading and
// "Сохранить" are the core's (LoadTrackSetup, SaveTrackSetup).

#include <QDialog>

#include "core/export/track_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace wq {

class TGPSsetup : public QDialog {
  Q_OBJECT

 public:
  /// A dialog showing `state`.
  explicit TGPSsetup(const TrackSetupState& state, QWidget* parent = nullptr);

  /// The controls as they stand.
  TrackSetupState State() const;

  /// N12Click: shows the dialog loaded from `settings`; on "Сохранить"
  /// stores it into `settings` and returns true; "Отмена" changes nothing.
  static bool Edit(TrackSettings& settings, QWidget* parent);

 private:
  void UpdateEnabled();

  QButtonGroup* RadioGroup1 = nullptr;
  QRadioButton* m_kinds[3] = {};
  QComboBox* cbTimeInt = nullptr;
  QSpinBox* seTimeValue = nullptr;
  QComboBox* cbDistInt = nullptr;
  QSpinBox* seDistValue = nullptr;
  QSpinBox* seKadrValue = nullptr;
  QCheckBox* cbKorr = nullptr;
  QSpinBox* seKorr = nullptr;
  QDoubleSpinBox* seUtcOffset = nullptr;
  QCheckBox* cbView = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
};

}  // namespace wq
