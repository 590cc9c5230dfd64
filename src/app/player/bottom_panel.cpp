/*
 * Builds the player's bottom panel: the main progress bar with two red block bars, the information
 * memo, the image controls, the block mark buttons, the save buttons, and a toolbar carrying the
 * menu actions plus the rate, size and layout controls. Each resize places every control by
 * PlaceControls from a ControlPlace table, where negative values anchor to the right edge; it then
 * emits MainBarPlaced with pbAll's width. ShowAllControls switches a set of controls on and off
 * together, UpdateGammaEnabled ties the gamma and sharpness controls to cbGamma, and ShowBlockBars
 * lays the block bars over the main bar's lower edge.
 */
#include "app/player/bottom_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/common/bar_widgets.h"
#include "app/common/icons.h"
#include "app/common/named_widgets.h"
#include "app/player/main_menus.h"
#include "core/player/playback_engine.h"

namespace wq {

namespace {

// The main bar's row; the block bars stand on its lower edge.
constexpr int kBarTop = 6;
// The main bar spans rows 6 to 22; a block bar 5 high starts at 6 + 17 - 5 = 18, so it covers the
// bar's last five rows.
constexpr int kBarHeight = 17;
constexpr int kBlockBarHeight = 5;
// The toolbar sits on the panel's bottom edge, at kFullHeight - 29.
constexpr int kToolBarHeight = 29;

// The combo's item indices follow this order, six items in all.
constexpr const char* kLayoutComboTexts[] = {"Все",     "1 Канал", "2 Канал",
                                             "3 Канал", "4 Канал", "Quad"};

// Where a control stands in a panel `p` pixels wide. A negative `x` counts
// from the right edge (p + x); a `width` of 0 or less is the panel's width
// less its magnitude (at least one pixel).
struct ControlPlace {
  QWidget* control;
  int x;
  int y;
  int width;
  // Example with a panel 800 wide: x = -284 gives 516, and width = -290 gives 510.
  int height;
};

}  // namespace

BottomPanel::BottomPanel(const MainMenus& menus, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel2"));
  setAutoFillBackground(true);
  // The panel's controls stand at fixed places; a compact face keeps their
  // captions inside them.
  QFont compact = font();
  // The font is set on the panel before any child is created, so every control built after it
  // inherits the 11-pixel face.
  compact.setPixelSize(11);
  setFont(compact);
  BuildControls();
  BuildToolBar(menus);
}

void BottomPanel::BuildControls() {
  pbAll = new ProgressBarWidget(QColor(), this);
  pbAll->setObjectName(QStringLiteral("pbAll"));
  pbBlockStart = new ProgressBarWidget(QColor(Qt::red), this);
  pbBlockStart->setObjectName(QStringLiteral("pbBlockStart"));
  pbBlockEnd = new ProgressBarWidget(QColor(Qt::red), this);
  pbBlockEnd->setObjectName(QStringLiteral("pbBlockEnd"));
  // The block bars stay hidden until ShowBlockBars sets their visibility.
  pbBlockStart->hide();
  pbBlockEnd->hide();

  ButtonTab =
      NamedToolButton(this, "ButtonTab", QStringLiteral(">"), QStringLiteral("Выбор панели"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setContextMenuPolicy(Qt::NoContextMenu);
  Memo1->setFocusPolicy(Qt::NoFocus);
  // The memo only displays text: it cannot be edited, takes no focus, has no context menu and
  // never scrolls vertically.
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  cbARU = NamedCheckBox(this, "cbARU", QStringLiteral("АРУ"));
  CheckBox5 = NamedCheckBox(this, "CheckBox5", QStringLiteral("ЧБ"));
  CheckBox6 = NamedCheckBox(this, "CheckBox6", QStringLiteral("Flip"));
  CheckBox7 = NamedCheckBox(this, "CheckBox7", QStringLiteral("Flop"));
  // The check box has no caption; Label2 shows the word beside it.
  cbGamma = NamedCheckBox(this, "cbGamma", QString());
  cbGamma->setToolTip(QStringLiteral("Гамма"));
  Label2 = new QLabel(QStringLiteral("Гамма"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label1 = new QLabel(QStringLiteral("Резкость"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The label has 49 pixels before its slider.
  QFont narrow = font();
  narrow.setStretch(QFont::SemiCondensed);
  Label1->setFont(narrow);
  slideGamma = new QSlider(Qt::Horizontal, this);
  slideGamma->setObjectName(QStringLiteral("slideGamma"));
  // Gamma runs from 1 to 40 and starts at 20; sharpness runs from 0 to 10 and starts at 0.
  slideGamma->setRange(1, 40);
  slideGamma->setPageStep(5);
  slideGamma->setTickInterval(5);
  slideGamma->setValue(20);
  slideSharpen = new QSlider(Qt::Horizontal, this);
  slideSharpen->setObjectName(QStringLiteral("slideSharpen"));
  slideSharpen->setRange(0, 10);
  slideSharpen->setPageStep(1);
  slideSharpen->setValue(0);

  bbMarkStart = NamedToolButton(this, "bbMarkStart", QStringLiteral("["),
                                QStringLiteral("Отметить начало блока"));
  bbMarkClear =
      NamedToolButton(this, "bbMarkClear", QStringLiteral("x"), QStringLiteral("Снять отметки"));
  bbMarkEnd = NamedToolButton(this, "bbMarkEnd", QStringLiteral("]"),
                              QStringLiteral("Отметить конец блока"));
  Button13 = NamedToolButton(this, "Button13", QStringLiteral("?"), QStringLiteral("Инструкция"));
  bbFind = NamedToolButton(this, "bbFind", QStringLiteral("Поиск"),
                           QStringLiteral("Поиск и заполнение листа клипов"));
  // The live view "Сквозной канал"; its stop button is the floating panel's.
  BtnRealVideo = NamedToolButton(this, "BtnRealVideo", QString(), QStringLiteral("Сквозной канал"));
  BtnRealVideo->setIcon(DrawnIcon(IconKind::LiveView));

  // All four save buttons share one hint and differ only in their caption.
  const QString save_hint = QStringLiteral("Сохранить файл...");
  BtnGPS = NamedToolButton(this, "BtnGPS", QStringLiteral("GPX"), save_hint);
  BtnWQ = NamedToolButton(this, "BtnWQ", QStringLiteral("WQ"), save_hint);
  BtnAVI = NamedToolButton(this, "BtnAVI", QStringLiteral("AVI"), save_hint);
  BtnBMP = NamedToolButton(this, "BtnBMP", QStringLiteral("BMP"), save_hint);
}

void BottomPanel::BuildToolBar(const MainMenus& menus) {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);

  ToolBar1->addAction(menus.OpenFile1);
  ToolBar1->addAction(menus.OpenDisk1);
  ToolBar1->addSeparator();
  ToolBar1->addAction(menus.PrevFrame);
  ToolBar1->addAction(menus.PlayPause);
  ToolBar1->addAction(menus.StopPlay);
  ToolBar1->addAction(menus.NextFrame);
  // This runs before the spin box and combos are added, so it names and fixes to 26 pixels only
  // the widgets of the actions added so far, as "tb" followed by the action's name.
  for (QAction* action : ToolBar1->actions()) {
    if (QWidget* button = ToolBar1->widgetForAction(action)) {
      button->setObjectName(QStringLiteral("tb") + action->objectName());
      button->setFixedWidth(26);
    }
  }

  seRate = new QSpinBox(ToolBar1);
  seRate->setObjectName(QStringLiteral("seRate"));
  // 0 can be typed; the engine turns it into 1.
  seRate->setRange(0, PlaybackEngine::kMaxRate);
  // The initial interval is in milliseconds, so 1000 divided by it gives frames per second; an
  // interval of 40 would give 25.
  seRate->setValue(1000 / PlaybackEngine::kInitialInterval);
  seRate->setToolTip(QStringLiteral("Скорость воспроизведения, кадров/сек."));
  seRate->setContextMenuPolicy(Qt::NoContextMenu);
  ToolBar1->addWidget(seRate);

  cboxSIZE = new QComboBox(ToolBar1);
  cboxSIZE->setObjectName(QStringLiteral("cboxSIZE"));
  // There is one item per size preset, written as "WIDTHxHEIGHT".
  for (const SizePreset& preset : kSizePresets) {
    cboxSIZE->addItem(QStringLiteral("%1x%2").arg(preset.width).arg(preset.height));
  }
  // Index 1 selects the second preset.
  cboxSIZE->setCurrentIndex(1);
  cboxSIZE->setToolTip(QStringLiteral("Размер картинки"));
  cboxSIZE->setContextMenuPolicy(Qt::NoContextMenu);
  ToolBar1->addWidget(cboxSIZE);
  ToolBar1->addSeparator();

  cboxCANEL = new QComboBox(ToolBar1);
  cboxCANEL->setObjectName(QStringLiteral("cboxCANEL"));
  for (const char* text : kLayoutComboTexts) cboxCANEL->addItem(QString::fromUtf8(text));
  cboxCANEL->setToolTip(QStringLiteral("Отображение каналов"));
  cboxCANEL->setContextMenuPolicy(Qt::NoContextMenu);
  ToolBar1->addWidget(cboxCANEL);
  ToolBar1->addSeparator();

  ToolBar1->addAction(menus.NavigatorButton);
  ToolBar1->widgetForAction(menus.NavigatorButton)->setObjectName(QStringLiteral("tbNavigator"));
  ToolBar1->addSeparator();

  CheckBox1 = NamedCheckBox(ToolBar1, "CheckBox1", QStringLiteral("Титры"));
  // Captions start switched on.
  CheckBox1->setChecked(true);
  ToolBar1->addWidget(CheckBox1);
  cbPIP = NamedCheckBox(ToolBar1, "cbPIP", QStringLiteral("PIP"));
  ToolBar1->addWidget(cbPIP);
}

void BottomPanel::PlaceControls() {
  // Entries are placed in table order. A width of 0 for ToolBar1 makes it as wide as the panel.
  const ControlPlace places[] = {
      {pbAll, kMainBarLeft, kBarTop, -20, kBarHeight},
      {ButtonTab, -14, 4, 13, 21},
      {Memo1, 1, 28, -290, 73},
      {cbARU, -284, 28, 44, 20},
      {CheckBox5, -240, 28, 40, 20},
      {CheckBox6, -200, 28, 40, 20},
      {CheckBox7, -160, 28, 44, 20},
      {cbGamma, -284, 60, 20, 20},
      {Label2, -260, 54, 44, 16},
      {slideGamma, -216, 49, 88, 22},
      {Label1, -265, 75, 49, 16},
      {slideSharpen, -216, 71, 88, 22},
      {bbMarkStart, -100, 29, 23, 22},
      {bbMarkClear, -76, 29, 23, 22},
      {bbMarkEnd, -52, 29, 23, 22},
      {Button13, -20, 28, 19, 22},
      {bbFind, -90, 55, 58, 24},
      {BtnRealVideo, -28, 54, 26, 26},
      {BtnGPS, -126, 82, 32, 20},
      {BtnWQ, -93, 82, 31, 20},
      {BtnAVI, -61, 82, 30, 20},
      {BtnBMP, -30, 82, 29, 20},
      {ToolBar1, 0, kFullHeight - kToolBarHeight, 0, kToolBarHeight},
  };
  const int p = width();
  for (const ControlPlace& place : places) {
    const int x = place.x < 0 ? p + place.x : place.x;
    // std::max keeps a width of at least one pixel: in a panel 10 wide, pbAll's -20 gives -10,
    // which becomes 1.
    const int w = place.width <= 0 ? std::max(p + place.width, 1) : place.width;
    place.control->setGeometry(x, place.y, w, place.height);
  }
  // The signal is sent after every control has been placed, with pbAll's new width.
  emit MainBarPlaced(pbAll->width());
}

void BottomPanel::resizeEvent(QResizeEvent* event) {
  // The base handler runs first; the controls are then placed against the new width().
  QWidget::resizeEvent(event);
  PlaceControls();
}

void BottomPanel::ShowAllControls(bool all) {
  // Only these controls change; the progress bars, mark buttons, bbFind, the live view button and
  // the save buttons keep their visibility.
  for (QWidget* control :
       std::initializer_list<QWidget*>{Memo1, ToolBar1, cbGamma, CheckBox5, CheckBox6, CheckBox7,
                                       Label2, Label1, slideGamma, slideSharpen}) {
    control->setVisible(all);
  }
}

void BottomPanel::UpdateGammaEnabled() {
  // Both sliders and both labels follow cbGamma, so sharpness is also disabled when gamma is off.
  const bool on = cbGamma->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{slideGamma, slideSharpen, Label1, Label2}) {
    control->setEnabled(on);
  }
}

void BottomPanel::ShowBlockBars(const BlockBars& bars) {
  // y = 6 + 17 - 5 = 18, which puts both block bars on the main bar's lower edge.
  const int y = kBarTop + kBarHeight - kBlockBarHeight;
  for (auto [widget, state] :
       {std::pair{pbBlockStart, &bars.start}, std::pair{pbBlockEnd, &bars.end}}) {
    // A width of 0 or less becomes 1.
    widget->setGeometry(state->left, y, std::max(state->width, 1), kBlockBarHeight);
    widget->SetRange(state->maximum, state->position);
    widget->setVisible(state->visible);
    // Raising puts each block bar above every sibling, pbAll included, where they overlap.
    widget->raise();
  }
}

}  // namespace wq
