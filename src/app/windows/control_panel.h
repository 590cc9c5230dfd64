#pragma once
// The floating control panel `TPBStretch`: a small borderless window, always
// on top, that carries a second copy of the main window's bottom-panel
// controls so that the main window can give almost its whole height to the
// picture. Every control forwards to the main window, whose handlers do the
// work; the main window's changes come back to the twins here (the sliders
// excepted: they only go from here to the main window). The panel follows
// the main window's moves, turns translucent while it lies over it, and adds
// a fine seek bar of its own.

#include <QPoint>
#include <QWidget>

#include "app/common/setting_binder.h"
#include "core/platform/ini_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace wq {

class ProgressBarWidget;
class TForm1;

class TPBStretch : public QWidget {
  Q_OBJECT

 public:
  /// Client size of the panel.
  static constexpr QSize kClientSize{476, 136};
  /// Section of the panel's state store in `wqplay.ini`; its position lives
  /// in the keys `left` and `top` of `kPositionSection`.
  static constexpr const char* kSection = "TPBStretch";
  static constexpr const char* kPositionSection = "Stretch";
  /// Width and middle of the fine seek bar `pbStr`.
  static constexpr int kSeekWidth = 450;
  static constexpr int kSeekMiddle = 225;
  /// Opacity (of 255) while the panel lies over the main window.
  static constexpr int kOverlapOpacity = 150;

  /// Builds the panel for `form` (which outlives it): reads its position and
  /// its store from `ini` (which outlives it too), copies the main window's
  /// control states into the twins and places itself. It is not shown yet.
  TPBStretch(IniFile& ini, TForm1& form);
  /// Writes its `Stretch` position and its store into the ini store.
  ~TPBStretch() override;

  /// The live-view stop request: set by the stop button and by a press on
  /// the fine seek bar; the live view reads it and clears it when it starts.
  bool LiveViewStopRequested() const;

  /// The position of the fine seek bar (0..450, 225 at rest).
  int SeekPosition() const;
  /// The fine seek bar; a batch export shows its progress on it.
  ProgressBarWidget* SeekBar() const { return pbStr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildToolBar();
  void ConnectToMainWindow();
  void CopyFromMainWindow(bool with_sliders);
  void UpdateSliderEnabled();
  void UpdateSaveButtons(bool open);
  void FineSeekAt(int x, bool press);
  void FollowMainWindow(const QPoint& main_position);
  void UpdateOpacity();

  IniFile& m_ini;
  SettingBinder m_binder;  // the two combos
  TForm1& m_form;
  // The main window's position at its last move seen here.
  QPoint m_reference;
  bool m_has_reference = false;
  // No stored position: placed below the main window once that is framed.
  bool m_place_below = false;
  int m_wheel_remainder = 0;
  // Dragging by the free surface: the press point inside the panel.
  bool m_dragging = false;
  QPoint m_drag_offset;

  ProgressBarWidget* pbStr = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* cbARU2 = nullptr;
  QCheckBox* cbGamma2 = nullptr;
  QLabel* Label2 = nullptr;
  QSlider* slideGamma = nullptr;
  QLabel* Label1 = nullptr;
  QSlider* slideSharpen = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  QToolButton* Button2 = nullptr;
  QToolButton* Button4 = nullptr;
  QToolButton* Button3 = nullptr;
  QToolButton* Button9 = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QToolButton* BitBtn2 = nullptr;
  QToolButton* Button10 = nullptr;
  QToolButton* Button5 = nullptr;
  QToolButton* Button7 = nullptr;
  QToolButton* Button8 = nullptr;
  QToolButton* Button6 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QSpinBox* seRate2 = nullptr;
  QComboBox* cboxSIZE2 = nullptr;
  QComboBox* cboxCANEL2 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  QCheckBox* cbPIP2 = nullptr;
};

}  // namespace wq
