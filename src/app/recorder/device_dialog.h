#pragma once
// TDevDlg "Выбор устройства": the recorder the settings editor works on
// without one attached. "Ok" sets the product, the settings layout and GPS of
// the Recorder description; the close box leaves them.

#include <QDialog>

#include "core/recorder/recorder_description.h"

class QGroupBox;
class QRadioButton;
class QCheckBox;
class QPushButton;

namespace wq {

class TDevDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDevDlg(QWidget* parent = nullptr);

  /// What "Ok" sets: LayoutOffset 14 for "4" channels, else 0; WQ-GSM when
  /// "WQ-GSM" is selected, else WQ-Auto; GPS as "WQ-GPS" is checked.
  void ApplyTo(RecorderDescription& description) const;

 private:
  void RadioGroup1Click();

  QGroupBox* m_radio_group1;
  QRadioButton* m_auto;
  QRadioButton* m_gsm;
  QGroupBox* m_radio_group2;
  QRadioButton* m_two;
  QRadioButton* m_four;
  QRadioButton* m_radio_button1;
  QCheckBox* m_check_box1;
  QPushButton* m_button1;
};

/// Shows the dialog modally and destroys it; on "Ok" applies it to
/// `description`.
void RunDeviceDialog(QWidget* parent, RecorderDescription& description);

}  // namespace wq
