#pragma once
// The main window's bottom panel `Panel2`: the progress bars, the status
// box, the picture adjustments, the block and export buttons and the toolbar
// with the rate, size, layout, titles and PIP controls. The panel builds its
// controls and places them at fixed spots along its width; the main window
// connects them to what they do.

#include <QWidget>

#include "core/player/block_bars.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace wq {

class MainMenus;
class ProgressBarWidget;

/// The picture size presets of `cboxSIZE`, in the order of its items.
struct SizePreset {
  int width;
  int height;
};
inline constexpr SizePreset kSizePresets[] = {
    {340, 256}, {640, 480}, {680, 512}, {800, 600}, {1024, 768}};

class BottomPanel : public QWidget {
  Q_OBJECT

 public:
  /// Heights: all controls, and the progress bar row alone (the floating
  /// control panel carries the others).
  static constexpr int kFullHeight = 132;
  static constexpr int kSlimHeight = 28;
  /// Panel x at which the main progress bar begins; the block bars share it.
  static constexpr int kMainBarLeft = 8;

  /// Builds the controls; the toolbar carries `menus`' transport actions.
  BottomPanel(const MainMenus& menus, QWidget* parent);

  /// Places the controls along the panel's width (also at every resize).
  void PlaceControls();
  /// All controls, or only the progress bar row.
  void ShowAllControls(bool all);
  /// The gamma and sharpness sliders follow the gamma checkbox.
  void UpdateGammaEnabled();
  /// Puts the block bars where the engine placed them, under the main bar.
  void ShowBlockBars(const BlockBars& bars);

  ProgressBarWidget* pbAll = nullptr;
  ProgressBarWidget* pbBlockStart = nullptr;
  ProgressBarWidget* pbBlockEnd = nullptr;
  QToolButton* ButtonTab = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* cbARU = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* cbGamma = nullptr;
  QLabel* Label2 = nullptr;
  QSlider* slideGamma = nullptr;
  QLabel* Label1 = nullptr;
  QSlider* slideSharpen = nullptr;
  QToolButton* bbMarkStart = nullptr;
  QToolButton* bbMarkClear = nullptr;
  QToolButton* bbMarkEnd = nullptr;
  QToolButton* Button13 = nullptr;
  QToolButton* bbFind = nullptr;
  QToolButton* BtnRealVideo = nullptr;
  QToolButton* BtnGPS = nullptr;
  QToolButton* BtnWQ = nullptr;
  QToolButton* BtnAVI = nullptr;
  QToolButton* BtnBMP = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QSpinBox* seRate = nullptr;
  QComboBox* cboxSIZE = nullptr;
  QComboBox* cboxCANEL = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* cbPIP = nullptr;

 signals:
  /// The controls were placed again; the main bar is `width` wide.
  void MainBarPlaced(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildToolBar(const MainMenus& menus);
};

}  // namespace wq
