#include "app/windows/control_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdint>

#include "app/common/action_link.h"
#include "app/common/bar_widgets.h"
#include "app/common/icons.h"
#include "app/common/named_widgets.h"
#include "app/common/window_placement.h"
#include "app/player/main_window.h"
#include "app/recorder/live_view_control.h"
#include "core/recording/source.h"

namespace wq {

namespace {

constexpr int kLayouts = 6;
constexpr const char* kLayoutComboTexts[kLayouts] = {"Все",     "1 Канал", "2 Канал",
                                                     "3 Канал", "4 Канал", "Quad"};
constexpr int kSizePresetCount = static_cast<int>(std::size(kSizePresets));

// The store: the two combos' indexes ("640x480", "Все" at first).
constexpr IntKey kSizeKey{TPBStretch::kSection, "cboxSIZE2.ItemIndex", 1, 0, kSizePresetCount - 1};
constexpr IntKey kLayoutKey{TPBStretch::kSection, "cboxCANEL2.ItemIndex", 0, 0, kLayouts - 1};

// One wheel notch in eighths of a degree.
constexpr int kWheelNotch = 120;
constexpr int kToolBarHeight = 25;
// The toolbar's buttons are narrower than the main window's so that all of
// its items fit the panel's width.
constexpr int kToolButtonWidth = 20;

QSlider* PanelSlider(QWidget* parent, const char* name, int minimum, int maximum, int page,
                     int value) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setRange(minimum, maximum);
  slider->setPageStep(page);
  slider->setValue(value);
  return slider;
}

// Sets a control from the main window without running its own handler.
template <typename Control, typename Setter>
void SetQuietly(Control* control, Setter set) {
  const QSignalBlocker block(control);
  set(control);
}

// The status box of the panel is narrower than the main window's: the
// position line ("Широта: ...    Долгота: ...") is cut at its wide gap into
// two lines, so the whole longitude shows.
QString PanelStatusText(const QString& text) {
  QString split = text;
  split.replace(QStringLiteral("    Долгота"), QStringLiteral("\nДолгота"));
  return split;
}

// The screens' combined area: the panel is kept inside it.
QRect DesktopArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->virtualGeometry() : QRect();
}

}  // namespace

TPBStretch::TPBStretch(IniFile& ini, TForm1& form)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ini(ini),
      m_binder(ini),
      m_form(form) {
  setObjectName(QStringLiteral("TPBStretch"));
  // No caption is drawn; the title names the window in task switchers.
  setWindowTitle(QStringLiteral("Панель управления"));
  setFixedSize(kClientSize);
  // The controls stand at fixed places; a compact face keeps their captions
  // inside them, as on the main window's panel.
  QFont compact = font();
  compact.setPixelSize(11);
  setFont(compact);

  BuildControls();
  BuildToolBar();

  // The store keeps the two combos' indexes; the main window's own choice
  // then wins, so both windows start in step.
  m_binder.Bind(cboxSIZE2, kSizeKey);
  m_binder.Bind(cboxCANEL2, kLayoutKey);
  CopyFromMainWindow(true);
  UpdateSaveButtons(m_form.Source().IsOpen());
  ConnectToMainWindow();

  const QRect area = AvailableArea(&m_form);
  if (m_ini.Has(kPositionSection, "left") && m_ini.Has(kPositionSection, "top")) {
    // Brought onto the screen: a position on a screen that is gone would
    // leave the panel unreachable.
    const std::int64_t left = m_ini.ReadInteger(kPositionSection, "left", 0);
    const std::int64_t top = m_ini.ReadInteger(kPositionSection, "top", 0);
    move(FitPosition(left, top, kClientSize, area));
  } else {
    // First shown just below the main window, where it covers no picture.
    move(BelowPosition(m_form.frameGeometry(), kClientSize, area));
    m_place_below = true;
  }
  UpdateOpacity();
  m_form.installEventFilter(this);
}

TPBStretch::~TPBStretch() {
  m_form.removeEventFilter(this);
  m_ini.WriteInteger(kPositionSection, "left", pos().x());
  m_ini.WriteInteger(kPositionSection, "top", pos().y());
  m_binder.Save();
}

// ---- Building -------------------------------------------------------------------

void TPBStretch::BuildControls() {
  pbStr = new ProgressBarWidget(QColor(), this);
  pbStr->setObjectName(QStringLiteral("pbStr"));
  pbStr->setGeometry(14, 7, kSeekWidth, 17);
  pbStr->SetRange(kSeekWidth, kSeekMiddle);
  connect(pbStr, &ProgressBarWidget::Pressed, this,
          [this](int x, Qt::MouseButton) { FineSeekAt(x, true); });
  connect(pbStr, &ProgressBarWidget::Dragged, this, [this](int x, bool left_held) {
    if (left_held) FineSeekAt(x, false);
  });

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(1, 32, 192, 73);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setContextMenuPolicy(Qt::NoContextMenu);
  Memo1->setFocusPolicy(Qt::NoFocus);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  cbARU2 = NamedCheckBox(this, "cbARU2", QStringLiteral("АРУ"));
  cbARU2->setGeometry(200, 36, 46, 20);
  cbGamma2 = NamedCheckBox(this, "cbGamma2", QString());
  cbGamma2->setToolTip(QStringLiteral("Гамма"));
  cbGamma2->setGeometry(200, 74, 20, 20);
  Label2 = new QLabel(QStringLiteral("Гамма"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(223, 69, 48, 16);
  Label1 = new QLabel(QStringLiteral("Резкость"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(223, 88, 48, 16);
  // The label has 49 pixels before its slider.
  QFont narrow = font();
  narrow.setStretch(QFont::SemiCondensed);
  Label1->setFont(narrow);
  // The sliders end before the save buttons at x = 350.
  slideGamma = PanelSlider(this, "slideGamma", 1, 40, 5, 20);
  slideGamma->setGeometry(272, 64, 76, 22);
  slideSharpen = PanelSlider(this, "slideSharpen", 0, 10, 1, 0);
  slideSharpen->setGeometry(272, 83, 76, 22);

  CheckBox8 = NamedCheckBox(this, "CheckBox8", QStringLiteral("ЧБ"));
  CheckBox8->setGeometry(248, 39, 40, 20);
  CheckBox9 = NamedCheckBox(this, "CheckBox9", QStringLiteral("Flip"));
  CheckBox9->setGeometry(288, 39, 40, 20);
  CheckBox10 = NamedCheckBox(this, "CheckBox10", QStringLiteral("Flop"));
  CheckBox10->setGeometry(328, 39, 46, 20);

  auto levels_or_gamma = [this] {
    UpdateSliderEnabled();
    m_form.SetLevelsAndGamma(cbARU2->isChecked(), cbGamma2->isChecked());
  };
  connect(cbARU2, &QCheckBox::toggled, this, levels_or_gamma);
  connect(cbGamma2, &QCheckBox::toggled, this, levels_or_gamma);
  // Either slider sets both of the main window's.
  auto sliders = [this] { m_form.SetGammaSharpen(slideGamma->value(), slideSharpen->value()); };
  connect(slideGamma, &QSlider::valueChanged, this, sliders);
  connect(slideSharpen, &QSlider::valueChanged, this, sliders);
  auto picture_boxes = [this] {
    m_form.SetBlackWhiteFlipFlop(CheckBox8->isChecked(), CheckBox9->isChecked(),
                                 CheckBox10->isChecked());
  };
  for (QCheckBox* box : {CheckBox8, CheckBox9, CheckBox10})
    connect(box, &QCheckBox::toggled, this, picture_boxes);

  Button2 = NamedToolButton(this, "Button2", QStringLiteral("["),
                            QStringLiteral("Отметить начало блока"));
  Button2->setGeometry(376, 37, 23, 22);
  Button4 = NamedToolButton(this, "Button4", QStringLiteral("x"), QStringLiteral("Снять отметки"));
  Button4->setGeometry(400, 37, 23, 22);
  Button3 =
      NamedToolButton(this, "Button3", QStringLiteral("]"), QStringLiteral("Отметить конец блока"));
  Button3->setGeometry(424, 37, 23, 22);
  // The buttons move a mark that is already set, unlike the menu items.
  connect(Button2, &QToolButton::clicked, this, [this] { m_form.Engine().MarkStartButton(); });
  connect(Button4, &QToolButton::clicked, this, [this] { m_form.Engine().ResetMarks(); });
  connect(Button3, &QToolButton::clicked, this, [this] { m_form.Engine().MarkEndButton(); });

  const MainWindowActions items = m_form.Actions();
  Button9 = NamedToolButton(this, "Button9", QStringLiteral("Поиск"),
                            QStringLiteral("Поиск и заполнение листа клипов"));
  Button9->setGeometry(386, 63, 58, 24);
  FollowEnabled(Button9, items.search);
  connect(Button9, &QToolButton::clicked, this, [this, items] {
    if (m_form.Source().IsOpen()) items.search->trigger();
  });

  // The live view's start button; its stop button lies over it exactly
  // while the live view runs.
  BitBtn1 = NamedToolButton(this, "BitBtn1", QString(), QStringLiteral("Сквозной канал"));
  BitBtn1->setIcon(DrawnIcon(IconKind::LiveView));
  BitBtn1->setGeometry(448, 62, 26, 26);
  connect(BitBtn1, &QToolButton::clicked, this, [this] { m_form.LiveViewCommands().Start(); });
  BitBtn2 = NamedToolButton(this, "BitBtn2", QString(), QStringLiteral("Остановить"));
  BitBtn2->setIcon(DrawnIcon(IconKind::Stop));
  BitBtn2->setGeometry(448, 62, 26, 26);
  BitBtn2->hide();
  connect(BitBtn2, &QToolButton::clicked, this,
          [this] { m_form.LiveViewCommands().RequestStop(); });
  connect(&m_form.LiveViewCommands(), &LiveViewControl::RunningStateChanged, this,
          [this](bool running) {
            BitBtn2->setVisible(running);
            if (running) BitBtn2->raise();
          });

  Button10 = NamedToolButton(this, "Button10", QStringLiteral("?"), QStringLiteral("Инструкция"));
  Button10->setGeometry(456, 32, 19, 22);
  connect(Button10, &QToolButton::clicked, this, [this] { m_form.OpenManual(); });

  const QString save_hint = QStringLiteral("Сохранить файл...");
  const struct {
    QToolButton** button;
    const char* name;
    const char* text;
    int left;
    int width;
    QAction* item;
  } saves[] = {{&Button5, "Button5", "GPX", 350, 32, items.save_gpx},
               {&Button7, "Button7", "WQ", 383, 31, items.save_wq},
               {&Button8, "Button8", "AVI", 415, 30, items.save_avi},
               {&Button6, "Button6", "BMP", 446, 29, items.save_bmp}};
  for (const auto& save : saves) {
    *save.button = NamedToolButton(this, save.name, QString::fromLatin1(save.text), save_hint);
    (*save.button)->setGeometry(save.left, 90, save.width, 20);
    FollowEnabled(*save.button, save.item);
    connect(*save.button, &QToolButton::clicked, save.item, &QAction::trigger);
  }
}

void TPBStretch::BuildToolBar() {
  const MainWindowActions items = m_form.Actions();
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setGeometry(1, kClientSize.height() - kToolBarHeight, kClientSize.width() - 2,
                        kToolBarHeight);
  ToolBar2->setIconSize(QSize(16, 16));
  ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar2->setMovable(false);
  ToolBar2->setFloatable(false);
  ToolBar2->setContentsMargins(0, 0, 0, 0);
  if (QLayout* layout = ToolBar2->layout()) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
  }

  // The main window's own items: the buttons here run them and follow their
  // enabled state and pictures (the play button shows pause while playing).
  ToolBar2->addAction(items.open_file);
  ToolBar2->addAction(items.open_disk);
  ToolBar2->addSeparator();
  for (QAction* item : {items.previous, items.play, items.stop, items.next})
    ToolBar2->addAction(item);
  for (QAction* action : ToolBar2->actions()) {
    if (QWidget* button = ToolBar2->widgetForAction(action);
        button != nullptr && !action->isSeparator()) {
      button->setObjectName(QStringLiteral("tb") + action->objectName());
      button->setFixedWidth(kToolButtonWidth);
    }
  }
  ToolBar2->addSeparator();

  seRate2 = new QSpinBox(ToolBar2);
  seRate2->setObjectName(QStringLiteral("seRate2"));
  // 0 can be typed; it is corrected to 1.
  seRate2->setRange(0, PlaybackEngine::kMaxRate);
  seRate2->setToolTip(QStringLiteral("Скорость воспроизведения, кадров/сек."));
  seRate2->setContextMenuPolicy(Qt::NoContextMenu);
  seRate2->setFixedWidth(34);
  connect(seRate2, &QSpinBox::valueChanged, this, [this](int rate) {
    if (rate == 0) {
      rate = 1;
      SetQuietly(seRate2, [](QSpinBox* s) { s->setValue(1); });
    }
    m_form.SetRate(rate);
  });
  ToolBar2->addWidget(seRate2);

  cboxSIZE2 = new QComboBox(ToolBar2);
  cboxSIZE2->setObjectName(QStringLiteral("cboxSIZE2"));
  for (const SizePreset& preset : kSizePresets) {
    cboxSIZE2->addItem(QStringLiteral("%1x%2").arg(preset.width).arg(preset.height));
  }
  cboxSIZE2->setCurrentIndex(1);
  cboxSIZE2->setToolTip(QStringLiteral("Размер картинки"));
  cboxSIZE2->setContextMenuPolicy(Qt::NoContextMenu);
  cboxSIZE2->setFixedWidth(76);
  // The main window's handler sets its size and focuses its progress bar.
  connect(cboxSIZE2, &QComboBox::activated, this,
          [this](int index) { m_form.ApplySizePreset(index); });
  ToolBar2->addWidget(cboxSIZE2);
  ToolBar2->addSeparator();

  cboxCANEL2 = new QComboBox(ToolBar2);
  cboxCANEL2->setObjectName(QStringLiteral("cboxCANEL2"));
  for (const char* text : kLayoutComboTexts) cboxCANEL2->addItem(QString::fromUtf8(text));
  cboxCANEL2->setToolTip(QStringLiteral("Отображение каналов"));
  cboxCANEL2->setContextMenuPolicy(Qt::NoContextMenu);
  cboxCANEL2->setFixedWidth(74);
  connect(cboxCANEL2, &QComboBox::activated, this, [this](int index) {
    m_form.SetLayoutIndex(index);
    m_form.FocusMainBar();
  });
  ToolBar2->addWidget(cboxCANEL2);

  ToolBar2->addAction(items.navigator);
  if (QWidget* button = ToolBar2->widgetForAction(items.navigator)) {
    button->setObjectName(QStringLiteral("tbNavigator"));
    button->setFixedWidth(kToolButtonWidth);
  }
  ToolBar2->addSeparator();

  CheckBox11 = NamedCheckBox(ToolBar2, "CheckBox11", QStringLiteral("Титры"));
  CheckBox11->setChecked(true);
  connect(CheckBox11, &QCheckBox::toggled, this, [this](bool on) { m_form.SetTitles(on); });
  ToolBar2->addWidget(CheckBox11);
  ToolBar2->addSeparator();
  cbPIP2 = NamedCheckBox(ToolBar2, "cbPIP2", QStringLiteral("PIP"));
  connect(cbPIP2, &QCheckBox::toggled, this, [this](bool on) { m_form.SetPipChecked(on); });
  ToolBar2->addWidget(cbPIP2);
}

// ---- The main window's side -------------------------------------------------------

void TPBStretch::ConnectToMainWindow() {
  connect(&m_form, &TForm1::StatusLinesChanged, this, [this](const QStringList& lines) {
    Memo1->setPlainText(PanelStatusText(lines.join(QLatin1Char('\n'))));
  });
  connect(&m_form, &TForm1::RateValueChanged, this,
          [this](int rate) { SetQuietly(seRate2, [rate](QSpinBox* s) { s->setValue(rate); }); });
  connect(&m_form, &TForm1::PanelSeekReset, this,
          [this] { pbStr->SetRange(kSeekWidth, kSeekMiddle); });
  connect(&m_form, &TForm1::SourceOpenChanged, this, &TPBStretch::UpdateSaveButtons);
  connect(&m_form, &TForm1::LayoutIndexChanged, this, [this](int index) {
    SetQuietly(cboxCANEL2, [index](QComboBox* c) { c->setCurrentIndex(index); });
  });
  connect(&m_form, &TForm1::SizeIndexChanged, this, [this](int index) {
    SetQuietly(cboxSIZE2, [index](QComboBox* c) { c->setCurrentIndex(index); });
  });
  // The main window's sliders are not copied here: only the boxes are.
  connect(&m_form, &TForm1::AdjustmentsChanged, this, [this] { CopyFromMainWindow(false); });
  connect(&m_form, &TForm1::TitlesChanged, this,
          [this](bool on) { SetQuietly(CheckBox11, [on](QCheckBox* c) { c->setChecked(on); }); });
  connect(&m_form, &TForm1::PipCheckedChanged, this,
          [this](bool on) { SetQuietly(cbPIP2, [on](QCheckBox* c) { c->setChecked(on); }); });
  connect(&m_form, &TForm1::FirstPainted, this, [this] {
    // Without a stored position the panel goes below the main window again
    // now that the window manager has framed it.
    if (m_place_below) {
      m_place_below = false;
      move(BelowPosition(m_form.frameGeometry(), kClientSize, AvailableArea(&m_form)));
    }
    m_reference = m_form.pos();
    m_has_reference = true;
  });
  connect(&m_form, &TForm1::Moved, this, &TPBStretch::FollowMainWindow);
}

void TPBStretch::CopyFromMainWindow(bool with_sliders) {
  const PresentationSettings main = m_form.CurrentPresentationSettings();
  SetQuietly(cbARU2, [&](QCheckBox* c) { c->setChecked(main.levels); });
  SetQuietly(cbGamma2, [&](QCheckBox* c) { c->setChecked(main.gamma_on); });
  SetQuietly(CheckBox8, [&](QCheckBox* c) { c->setChecked(m_form.BlackWhite()); });
  SetQuietly(CheckBox9, [&](QCheckBox* c) { c->setChecked(main.flip); });
  SetQuietly(CheckBox10, [&](QCheckBox* c) { c->setChecked(main.flop); });
  if (with_sliders) {
    // At creation every twin starts as the main window stands, so that the
    // panel never shows a state the picture does not have.
    SetQuietly(slideGamma, [&](QSlider* s) { s->setValue(main.gamma); });
    SetQuietly(slideSharpen, [&](QSlider* s) { s->setValue(main.sharpen); });
    SetQuietly(CheckBox11, [&](QCheckBox* c) { c->setChecked(main.titles); });
    SetQuietly(cbPIP2, [&](QCheckBox* c) { c->setChecked(m_form.PipChecked()); });
    SetQuietly(seRate2, [&](QSpinBox* s) { s->setValue(m_form.RateValue()); });
    SetQuietly(cboxSIZE2, [&](QComboBox* c) { c->setCurrentIndex(m_form.SizeIndex()); });
    SetQuietly(cboxCANEL2, [&](QComboBox* c) { c->setCurrentIndex(m_form.LayoutIndex()); });
    Memo1->setPlainText(PanelStatusText(m_form.StatusText()));
  }
  UpdateSliderEnabled();
}

void TPBStretch::UpdateSliderEnabled() {
  const bool on = cbGamma2->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{slideGamma, slideSharpen, Label1, Label2}) {
    control->setEnabled(on);
  }
}

void TPBStretch::UpdateSaveButtons(bool open) {
  for (QToolButton* button : {Button5, Button7, Button8, Button6}) button->setVisible(open);
}

// ---- Fine seek, wheel, moving --------------------------------------------------------

int TPBStretch::SeekPosition() const { return pbStr->Position(); }

bool TPBStretch::LiveViewStopRequested() const {
  return m_form.LiveViewCommands().StopRequested();
}

void TPBStretch::FineSeekAt(int x, bool press) {
  x = std::clamp(x, 0, kSeekWidth - 1);
  if (press) {
    m_form.StopLiveView();
    m_form.ProcessPendingMessages();
  }
  pbStr->SetRange(kSeekWidth, x);
  // The engine springs the bar back to its middle after its next step.
  m_form.Engine().FineSeek(x);
}

void TPBStretch::wheelEvent(QWheelEvent* event) {
  // Small steps of fine wheels and touchpads add up to whole notches.
  m_wheel_remainder += event->angleDelta().y();
  event->accept();
  while (m_wheel_remainder >= kWheelNotch || m_wheel_remainder <= -kWheelNotch) {
    const bool up = m_wheel_remainder > 0;
    m_wheel_remainder += up ? -kWheelNotch : kWheelNotch;
    m_form.Engine().Wheel(up);
  }
}

void TPBStretch::mousePressEvent(QMouseEvent* event) {
  // The free surface is the panel's title bar.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  // Where the window system moves windows itself (Wayland, most X11
  // window managers), it does so; elsewhere the panel follows the mouse.
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  m_drag_offset = event->globalPosition().toPoint() - pos();
}

void TPBStretch::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging || (event->buttons() & Qt::LeftButton) == 0)
    return QWidget::mouseMoveEvent(event);
  event->accept();
  move(event->globalPosition().toPoint() - m_drag_offset);
}

void TPBStretch::mouseReleaseEvent(QMouseEvent* event) {
  m_dragging = false;
  QWidget::mouseReleaseEvent(event);
}

void TPBStretch::FollowMainWindow(const QPoint& main_position) {
  if (!m_has_reference || !m_form.BatchAviTarget().isEmpty()) {
    // The batch export's progress panel stays where it is.
    m_reference = main_position;
    m_has_reference = true;
    return;
  }
  const QRect area = DesktopArea();
  QPoint to = pos() + (main_position - m_reference);
  if (to.x() < area.left()) to.setX(area.left());
  if (to.x() + width() > area.right() + 1) to.setX(area.right() + 1 - width());
  if (to.y() < area.top()) to.setY(area.top());
  if (to.y() + height() > area.bottom() + 1) to.setY(area.bottom() + 1 - height());
  m_reference = main_position;
  move(to);
}

void TPBStretch::UpdateOpacity() {
  // Lying over the main window the panel lets the picture show through.
  const bool over = frameGeometry().intersects(m_form.frameGeometry());
  setWindowOpacity(over ? kOverlapOpacity / 255.0 : 1.0);
}

void TPBStretch::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The panel belongs to the main window: window managers that do not keep
  // it on top of everything still keep it above that window, and minimise
  // it with it.
  if (windowHandle() != nullptr) {
    m_form.winId();
    windowHandle()->setTransientParent(m_form.windowHandle());
  }
}

void TPBStretch::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  UpdateOpacity();
}

bool TPBStretch::eventFilter(QObject* watched, QEvent* event) {
  // The main window's own moves and resizes can also put it under the panel.
  if (watched == &m_form && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    UpdateOpacity();
  return QWidget::eventFilter(watched, event);
}

void TPBStretch::closeEvent(QCloseEvent* event) {
  // The panel has no close box; a window manager's close hides it as the
  // main window's toggle does. The program's end closes every window too:
  // the panel then stays on in the settings.
  event->accept();
  if (!m_form.Closing()) m_form.SetControlPanelShown(false);
}

}  // namespace wq
