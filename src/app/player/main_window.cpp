#include "app/player/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "app/card/card_commands.h"
#include "app/clips/clip_list.h"
#include "app/clips/filter_dialog.h"
#include "app/common/action_link.h"
#include "app/common/bar_widgets.h"
#include "app/common/command_line.h"
#include "app/common/error_text.h"
#include "app/common/icons.h"
#include "app/common/picture_area.h"
#include "app/common/program_paths.h"
#include "app/common/prompts.h"
#include "app/common/window_placement.h"
#include "app/export/export_commands.h"
#include "app/navigator/navigator_window.h"
#include "app/export/report_command.h"
#include "app/player/bottom_panel.h"
#include "app/player/main_menus.h"
#include "app/timeline/timeline_command.h"
#include "app/recorder/editor_home.h"
#include "app/recorder/live_view_control.h"
#include "app/recorder/settings_editor.h"
#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "core/platform/byte_stream.h"
#include "core/recording/decoder.h"

namespace wq {

namespace {

constexpr int kLayouts = MainMenus::kLayouts;
static_assert(main_window_keys::kLayoutIndex.max + 1 == kLayouts);
static_assert(main_window_keys::kSizeIndex.max + 1 == static_cast<int>(std::size(kSizePresets)));

// One wheel notch in eighths of a degree.
constexpr int kWheelNotch = 120;

char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80
             ? static_cast<char>(point.at(0).unicode())
             : '.';
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// ---- Creation -------------------------------------------------------------------

TForm1::TForm1(IniFile& ini, Prompts& prompts, TextRenderer* text, const QString& program_folder,
               QWidget* parent)
    : QWidget(parent),
      m_ini(ini),
      m_prompts(prompts),
      m_text(text),
      m_program_folder(program_folder),
      m_save_folder(DefaultSaveFolder(program_folder, QDir::homePath())),
      m_settings(PlayerSettings::Read(ini)),
      m_binder(ini),
      m_shown_picture(kPictureBytes, 0) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(QStringLiteral("WQ Play"));
  setAcceptDrops(true);
  setMinimumSize(kMinimumClientSize);

  m_source.SetUnpacked(m_settings.un_puck);
  m_engine = std::make_unique<PlaybackEngine>(
      m_source, *this,
      BarGeometry{BottomPanel::kMainBarLeft, TPBStretch::kSeekWidth, TPBStretch::kSeekMiddle});

  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("Timer1"));
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setInterval(m_engine->TimerInterval());
  connect(m_timer, &QTimer::timeout, this, [this] { m_engine->TimerTick(); });

  m_picture = new PictureArea(this);
  m_picture->setObjectName(QStringLiteral("PictureArea"));
  m_picture->SetPictureSource([this] { return PaintPicture(); });
  connect(m_picture, &PictureArea::Clicked, this, &TForm1::OnPictureClicked);
  connect(m_picture, &PictureArea::DoubleClicked, this, &TForm1::ToggleFullScreen);

  m_menus = new MainMenus(this);
  m_live = new LiveViewControl(*this, m_prompts);
  // Every live picture, drawn or dropped, moves a visible navigator; the
  // header's own check decides whether there is a position to follow.
  connect(m_live, &LiveViewControl::LivePicture, this, [this](const FrameHeader& header, bool) {
    if (m_navigator && m_navigator->isVisible()) NavigatorUpdate(&header);
  });
  BuildPanel();
  WireMenus();
  m_exports = new ExportCommands(*this, m_ini, m_prompts, m_save_folder);
  m_exports->BindWindowItems({m_menus->SaveBmp1, m_menus->SaveWq1, m_menus->SaveGpx1,
                              m_menus->SaveAvi1, m_menus->GpsSetup1});
  (new CardCommands(*this, m_prompts))
      ->BindItems(findChild<QAction*>(QStringLiteral("InitSD1")), m_menus->SaveCard1);
  (new TimelineCommand(*this, m_ini))->BindItem(m_menus->SpeedChart1);
  (new ReportCommand(*this, m_prompts))->BindItem(m_menus->SaveReport1);
  RestoreState();
  SetPanelHeight(m_settings.pb_show ? kPanelSlim : kPanelFull);
  ShowPanelControls();
  UpdateSourceControls();
  BarsChanged();
}

TForm1::~TForm1() {
  m_timer->stop();
  // The panel writes its own keys and lets go of this window first.
  m_panel.reset();
  m_settings.un_puck = m_source.Unpacked();
  m_settings.WriteExitKeys(m_ini);
  // In full screen the window's own placement is the one to come back to.
  PlacementOf(*this, m_full_screen ? m_normal_geometry : QRect())
      .Write(m_ini, main_window_keys::kSection);
  m_binder.Save();
  // The picture-in-picture window writes its own store as it goes.
  m_pip.reset();
  // The clip list writes its placement and columns.
  m_clip_list.reset();
  // The navigator stores its position and writes its keys.
  m_navigator.reset();
  m_source.Close();
}

void TForm1::BuildPanel() {
  Panel2 = new BottomPanel(*m_menus, this);
  BottomPanel& p = *Panel2;
  connect(Panel2, &BottomPanel::MainBarPlaced, this,
          [this](int width) { m_engine->SetBarWidth(width); });

  auto toButton = [](Qt::MouseButton b) {
    return b == Qt::RightButton    ? MouseButton::Right
           : b == Qt::MiddleButton ? MouseButton::Middle
                                   : MouseButton::Left;
  };
  connect(p.pbAll, &ProgressBarWidget::Pressed, this,
          [this, toButton](int x, Qt::MouseButton b) { m_engine->MainBarPress(x, toButton(b)); });
  connect(p.pbAll, &ProgressBarWidget::Dragged, this,
          [this](int x, bool left) { m_engine->MainBarDrag(x, left); });
  for (ProgressBarWidget* bar : {p.pbBlockStart, p.pbBlockEnd}) {
    const bool end_bar = bar == p.pbBlockEnd;
    // A press and a release both go into the block (a click lands twice).
    connect(bar, &ProgressBarWidget::Pressed, this,
            [this, end_bar, toButton](int x, Qt::MouseButton b) {
              m_engine->BlockBarPress(end_bar, x, toButton(b));
            });
    connect(bar, &ProgressBarWidget::Released, this,
            [this, end_bar, toButton](int x, Qt::MouseButton b) {
              m_engine->BlockBarPress(end_bar, x, toButton(b));
            });
    connect(bar, &ProgressBarWidget::Dragged, this,
            [this, end_bar](int x, bool left) { m_engine->BlockBarDrag(end_bar, x, left); });
  }
  for (ProgressBarWidget* bar : {p.pbAll, p.pbBlockStart, p.pbBlockEnd}) {
    connect(bar, &ProgressBarWidget::ContextMenuAsked, this,
            [this](const QPoint& at) { m_menus->BarsMenu()->popup(at); });
  }

  connect(p.ButtonTab, &QToolButton::clicked, this,
          [this] { SetControlPanelShown(!m_settings.pb_show); });
  connect(p.cbARU, &QCheckBox::toggled, this, [this] { RedrawAfterAdjustment(); });
  connect(p.cbGamma, &QCheckBox::toggled, this, [this] { RedrawAfterAdjustment(); });
  connect(p.slideGamma, &QSlider::valueChanged, this, [this] { RedrawAfterAdjustment(); });
  connect(p.slideSharpen, &QSlider::valueChanged, this, [this] { RedrawAfterAdjustment(); });
  for (QCheckBox* box : {p.CheckBox5, p.CheckBox6, p.CheckBox7}) {
    connect(box, &QCheckBox::toggled, this, &TForm1::RedecodeAndRedraw);
  }
  connect(p.bbMarkStart, &QToolButton::clicked, this, [this] { m_engine->MarkStartButton(); });
  connect(p.bbMarkClear, &QToolButton::clicked, this, [this] { m_engine->ResetMarks(); });
  connect(p.bbMarkEnd, &QToolButton::clicked, this, [this] { m_engine->MarkEndButton(); });
  connect(p.Button13, &QToolButton::clicked, this, [this] { OpenManual(); });
  // "Поиск" does nothing while no recording is open (BtnFindClick).
  connect(p.bbFind, &QToolButton::clicked, this, [this] { BtnFindClick(); });
  connect(p.BtnRealVideo, &QToolButton::clicked, this, [this] { m_live->Start(); });

  connect(p.seRate, &QSpinBox::valueChanged, this, &TForm1::SetRate);
  connect(p.cboxSIZE, &QComboBox::activated, this, &TForm1::ApplySizePreset);
  connect(p.cboxCANEL, &QComboBox::activated, this, &TForm1::SetLayoutIndex);
  connect(p.CheckBox1, &QCheckBox::toggled, this, [this](bool on) { emit TitlesChanged(on); });
  connect(p.cbPIP, &QCheckBox::toggled, this, [this](bool on) {
    if (m_pip) m_pip->setVisible(on);
    emit PipCheckedChanged(on);
  });
}

void TForm1::WireMenus() {
  MainMenus& m = *m_menus;
  connect(m.OpenFile1, &QAction::triggered, this, &TForm1::OpenFile1Click);
  connect(m.OpenDisk1, &QAction::triggered, this, &TForm1::OpenDisk1Click);
  connect(m.PrevFrame, &QAction::triggered, this, [this] { m_engine->PreviousFrameCommand(); });
  connect(m.PlayPause, &QAction::triggered, this, [this] { m_engine->PlayPauseCommand(); });
  connect(m.StopPlay, &QAction::triggered, this, [this] { m_engine->StopCommand(); });
  connect(m.NextFrame, &QAction::triggered, this, [this] { m_engine->NextFrameCommand(); });
  connect(m.Run1, &QAction::triggered, this, [this] { m_engine->PlayPauseCommand(); });
  for (QAction* item : {m.PanelItem1, m.PanelItem2}) {
    connect(item, &QAction::triggered, this, [this] { SetControlPanelShown(!m_settings.pb_show); });
  }
  for (int i = 0; i < MainMenus::kLayouts; ++i) {
    connect(m.LayoutItems[i], &QAction::triggered, this, [this, i] { ChooseLayoutItem(i); });
  }
  connect(Panel2->BtnGPS, &QToolButton::clicked, m.SaveGpx1, &QAction::trigger);
  connect(Panel2->BtnWQ, &QToolButton::clicked, m.SaveWq1, &QAction::trigger);
  connect(Panel2->BtnAVI, &QToolButton::clicked, m.SaveAvi1, &QAction::trigger);
  connect(Panel2->BtnBMP, &QToolButton::clicked, m.SaveBmp1, &QAction::trigger);
  for (auto [button, item] :
       {std::pair{Panel2->BtnGPS, m.SaveGpx1}, std::pair{Panel2->BtnWQ, m.SaveWq1},
        std::pair{Panel2->BtnAVI, m.SaveAvi1}, std::pair{Panel2->BtnBMP, m.SaveBmp1}}) {
    FollowEnabled(button, item);
  }
  connect(m.LastClip1, &QAction::triggered, this, [this] { LastClick(); });
  // The settings editor is created for one use and destroyed after it.
  connect(findChild<QAction*>(QStringLiteral("Setup1")), &QAction::triggered, this, [this] {
    TWQ_cfg editor(m_ini, m_prompts, EditorHome::Program(), this);
    editor.Open();
    editor.exec();
  });
  // The item and the button toggle their own check before they run.
  for (QAction* item : {m.Navigator1, m.NavigatorButton})
    connect(item, &QAction::triggered, this, [this](bool on) { ShowNavigator(on); });
  connect(m.LockButtons1, &QAction::triggered, this, [this] { m_live->LockButtons(true); });
  connect(m.UnlockButtons1, &QAction::triggered, this, [this] { m_live->LockButtons(false); });
  connect(m.Time1, &QAction::triggered, this, [this] { SetUnpackedLayout(false); });
  connect(m.Picture1, &QAction::triggered, this, [this] { SetUnpackedLayout(true); });
  for (QAction* about : {m.About1, m.About2})
    connect(about, &QAction::triggered, this, [this] { OpenManual(); });
  connect(m.ReadMe1, &QAction::triggered, this,
          [this] { OpenProgramDocument(QStringLiteral("ReadMe.txt")); });
  connect(m.Exit1, &QAction::triggered, this, &QWidget::close);
  connect(m.MarkStart1, &QAction::triggered, this, [this] {
    m_engine->MarkStart();
    BarsChanged();
  });
  connect(m.MarkEnd1, &QAction::triggered, this, [this] {
    m_engine->MarkEnd();
    BarsChanged();
  });
  connect(m.Find1, &QAction::triggered, this, [this] { N17Click(); });
  connect(m.ClearMarks1, &QAction::triggered, this, [this] { m_engine->ResetMarks(); });
  connect(m.CloseKey, &QAction::triggered, this, &QWidget::close);
  connect(m.FirstFrameKey, &QAction::triggered, this, [this] {
    // As a press at the left end of the main bar.
    if (m_source.IsOpen()) m_engine->MainBarPress(0, MouseButton::Left);
  });
  connect(m.NewestFrameKey, &QAction::triggered, this, [this] { LastClick(); });
  connect(m.FullScreenKey, &QAction::triggered, this, &TForm1::ToggleFullScreen);
  addActions(m.WindowShortcuts());
}

// ---- Window state store ------------------------------------------------------------

void TForm1::RestoreState() {
  namespace keys = main_window_keys;
  WindowPlacement placement;
  if (placement.Read(m_ini, keys::kSection)) {
    RestorePlacement(*this, placement, kMinimumClientSize);
  } else {
    // The first start shows the picture at the size the size combo names,
    // in the middle of the screen.
    const SizePreset preset = kSizePresets[keys::kSizeIndex.Read(m_ini)];
    const QRect area = AvailableArea(this);
    resize(
        FitSize(QSize(preset.width, preset.height + (m_settings.pb_show ? kPanelSlim : kPanelFull)),
                kMinimumClientSize, area));
    if (!area.isEmpty()) {
      move(FitPosition(area.center().x() - width() / 2, area.center().y() - height() / 2, size(),
                       area));
    }
  }
  MainMenus& m = *m_menus;
  BottomPanel& p = *Panel2;
  // `PBShow` decides the panel; both of its items show it.
  m.PanelItem1->setChecked(m_settings.pb_show);
  m.PanelItem2->setChecked(m_settings.pb_show);
  // The layout switch follows `UnPuck`: the two items only show it.
  m.Time1->setChecked(!m_source.Unpacked());
  m.Picture1->setChecked(m_source.Unpacked());
  {
    // Restoring states applies them without presenting anything yet; the
    // rate's change sets the playback rate as it comes.
    const QSignalBlocker b1(p.cbGamma), b2(p.cbARU), b3(p.CheckBox5), b4(p.CheckBox6),
        b5(p.CheckBox7), b6(p.cbPIP);
    // Bound in the order the file keeps the keys.
    m_binder.BindWriteOnly(m.Time1, keys::kTime);
    m_binder.BindWriteOnly(m.Picture1, keys::kPicture);
    m_binder.Bind(p.cboxSIZE, keys::kSizeIndex);
    m_binder.Bind(p.cboxCANEL, keys::kLayoutIndex);
    m_binder.BindWriteOnly(m.PanelItem1, keys::kPanelItem1);
    m_binder.BindWriteOnly(m.PanelItem2, keys::kPanelItem2);
    m_binder.Bind(m.NCount, keys::kCounterView);
    m_binder.Bind(m.Navigator1, keys::kNavigator);
    m_binder.Bind(p.seRate, keys::kRate);
    m_binder.Bind(p.cbGamma, keys::kGammaOn);
    m_binder.Bind(p.cbARU, keys::kLevels);
    m_binder.Bind(p.CheckBox5, keys::kBlackWhite);
    m_binder.Bind(p.CheckBox6, keys::kFlip);
    m_binder.Bind(p.CheckBox7, keys::kFlop);
    for (int i = 0; i < kLayouts; ++i)
      m_binder.BindWriteOnly(m.LayoutItems[i], keys::kLayoutItems[i]);
    m_binder.Bind(p.cbPIP, keys::kPip);
  }
  // No navigator to show: its check stays off.
  if (!m.Navigator1->isEnabled()) m.Navigator1->setChecked(false);
  m.NavigatorButton->setChecked(m.Navigator1->isChecked());
  m_engine->SetBlackWhite(p.CheckBox5->isChecked());
  p.UpdateGammaEnabled();
  // The combo's index is the camera layout; the six items follow it.
  SetLayoutIndex(p.cboxCANEL->currentIndex());
}

// ---- Layout ----------------------------------------------------------------------------

QSize TForm1::PictureAreaSize() const {
  return QSize(width(), std::max(height() - m_panel_height, 0));
}

void TForm1::SetPanelHeight(int height) {
  m_panel_height = height;
  LayOutClient();
}

void TForm1::LayOutClient() {
  // Resizes may arrive while the window is still being built.
  if (Panel2 == nullptr) return;
  const QSize area = PictureAreaSize();
  m_picture->setGeometry(0, 0, area.width(), area.height());
  Panel2->setGeometry(0, area.height(), width(), m_panel_height);
  Panel2->setVisible(m_panel_height > 0);
  Panel2->PlaceControls();
}

void TForm1::ShowPanelControls() {
  // With the floating control panel on, only the progress bar row stays.
  Panel2->ShowAllControls(!m_settings.pb_show);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutClient();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (m_first_paint_done) emit Moved(pos());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (m_pip && watched == m_pip.get() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    m_engine->SetPipVisible(event->type() == QEvent::Show);
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::ApplySizePreset(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSizePresets))) return;
  if (Panel2->cboxSIZE->currentIndex() != index) Panel2->cboxSIZE->setCurrentIndex(index);
  const SizePreset preset = kSizePresets[index];
  resize(preset.width, preset.height + m_panel_height);
  if (m_pip) m_pip->SetPictureSize(preset.width, preset.height);
  emit SizeIndexChanged(index);
  if (m_source.IsOpen()) DrawFrameNow();
  FocusMainBar();
}

int TForm1::SizeIndex() const { return Panel2->cboxSIZE->currentIndex(); }

void TForm1::SetControlPanelShown(bool shown) {
  m_settings.pb_show = shown;
  m_menus->PanelItem1->setChecked(shown);
  m_menus->PanelItem2->setChecked(shown);
  if (m_panel) m_panel->setVisible(shown);
  SetPanelHeight(m_full_screen ? 0 : shown ? kPanelSlim : kPanelFull);
  ShowPanelControls();
  emit ControlPanelToggled(shown);
  // The picture area keeps the chosen size while the panel changes height.
  if (!m_full_screen) ApplySizePreset(Panel2->cboxSIZE->currentIndex());
}

TPBStretch* TForm1::CreateControlPanel() {
  if (m_panel) return m_panel.get();
  m_panel = std::make_unique<TPBStretch>(m_ini, *this);
  // A batch export shows its progress on the panel, whatever `PBShow` says.
  m_panel->setVisible(m_settings.pb_show || !m_batch_avi_target.isEmpty());
  return m_panel.get();
}

void TForm1::ToggleFullScreen() {
  if (m_full_screen) {
    m_full_screen = false;
    // Back to the panel of the current mode, so the picture area is again
    // the size it had before.
    SetPanelHeight(m_settings.pb_show ? kPanelSlim : kPanelFull);
    showNormal();
    if (m_normal_geometry.isValid()) {
      resize(m_normal_geometry.size());
      move(m_normal_geometry.topLeft());
    }
  } else {
    // The frame's position and the client's size, as the store keeps them.
    m_normal_geometry = QRect(pos(), size());
    m_full_screen = true;
    SetPanelHeight(0);
    showFullScreen();
  }
}

// ---- Painting -----------------------------------------------------------------------------

PresentationSettings TForm1::CurrentPresentationSettings() const {
  PresentationSettings s;
  s.layout = m_engine->MainLayout();
  s.flip = Panel2->CheckBox6->isChecked();
  s.flop = Panel2->CheckBox7->isChecked();
  s.levels = Panel2->cbARU->isChecked();
  s.gamma_on = Panel2->cbGamma->isChecked();
  s.gamma = Panel2->slideGamma->value();
  s.sharpen = Panel2->slideSharpen->value();
  s.titles = Panel2->CheckBox1->isChecked();
  s.counter_view = m_menus->NCount->isChecked();
  s.ll_view = m_settings.track.LLView;
  return s;
}

void TForm1::PresentShown() {
  const QSize area = (m_export_area.isValid() ? m_export_area : PictureAreaSize())
                         .boundedTo(QSize(kMaxPictureSide, kMaxPictureSide));
  m_presentation.DrawFrame(m_shown_picture.data(), m_shown_header, CurrentPresentationSettings(),
                           area.width(), area.height(), m_text);
}

void TForm1::DrawFrameNow() {
  PresentShown();
  m_picture_fresh = true;
  m_picture->update();
}

void TForm1::KeepShownFrame() {
  std::copy_n(m_engine->Picture(), kPictureBytes, m_shown_picture.begin());
  m_shown_header = m_engine->PictureHeader();
}

void TForm1::RedecodeAndRedraw() {
  // "ЧБ" is a decoding choice; "Flip" and "Flop" decode again as well, so
  // all three show the held frame as it is now decoded.
  m_engine->SetBlackWhite(Panel2->CheckBox5->isChecked());
  if (m_engine->PictureHeader().bytes() == m_shown_header.bytes()) KeepShownFrame();
  RedrawAfterAdjustment();
}

QImage TForm1::PaintPicture() {
  if (m_pip_pending) {
    m_pip_pending = false;
    // The queued call keeps the window order changes out of the paint.
    QTimer::singleShot(0, this, [this] {
      if (m_pip && Panel2->cbPIP->isChecked()) {
        m_pip->show();
        emit PipCheckedChanged(true);
      }
    });
  }
  if (!m_first_paint_done) {
    m_first_paint_done = true;
    // Whatever waits for the window to be painted (the panel's placement, a
    // batch export) runs after this paint.
    QTimer::singleShot(0, this, [this] { emit FirstPainted(); });
    // The navigator left open at the last end opens again.
    if (m_settings.track.map_visible && m_navigator)
      QTimer::singleShot(0, this, [this] { ShowNavigator(true); });
  }
  // A repaint presents the held frame again with the current settings; the
  // paint that follows a presentation just shows it.
  if (!m_picture_fresh) PresentShown();
  m_picture_fresh = false;
  const ConstPictureView view = m_presentation.Picture();
  return ImageOver(view.pixels, view.width, view.height, view.stride);
}

void TForm1::RedrawAfterAdjustment() {
  Panel2->UpdateGammaEnabled();
  emit AdjustmentsChanged();
  DrawFrameNow();
}

void TForm1::ShowFrameInfo() {
  const FrameInfo& info =
      m_presentation.ShowFrameInfo(m_shown_header, CurrentPresentationSettings());
  QStringList lines;
  for (int i = 0; i < info.count; ++i) lines << FromUtf8(info.lines[static_cast<std::size_t>(i)]);
  Panel2->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  emit StatusLinesChanged(lines);
}

QString TForm1::StatusText() const { return Panel2->Memo1->toPlainText(); }

// ---- PlaybackHost ----------------------------------------------------------------------------

void TForm1::ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TForm1::PresentMain() {
  KeepShownFrame();
  DrawFrameNow();
  if (m_navigator && m_navigator->isVisible()) Button2Click();
  ShowFrameInfo();
}

void TForm1::PresentPip() {
  if (m_pip)
    m_pip->Present(m_engine->Picture(), m_engine->PictureHeader(), CurrentPresentationSettings());
}

void TForm1::ResetPanelSeek() { emit PanelSeekReset(); }

void TForm1::StopLiveView() { m_live->RequestStop(); }

void TForm1::ShowLivePicture(const std::uint8_t* picture, const FrameHeader& header) {
  std::copy_n(picture, kPictureBytes, m_shown_picture.begin());
  m_shown_header = header;
  DrawFrameNow();
}

void TForm1::RunChanged(bool run) {
  m_menus->Run1->setChecked(run);
  m_menus->PlayPause->setIcon(DrawnIcon(run ? IconKind::Pause : IconKind::Play));
  emit RunStateChanged(run);
}

void TForm1::TimerChanged(bool enabled, int interval_ms) {
  m_timer->setInterval(interval_ms);
  if (!enabled) {
    m_timer->stop();
  } else if (!m_timer->isActive()) {
    m_timer->start();
  }
}

void TForm1::RateChanged(int rate) {
  if (Panel2->seRate->value() != rate) {
    const QSignalBlocker block(Panel2->seRate);
    Panel2->seRate->setValue(rate);
  }
  emit RateValueChanged(rate);
}

void TForm1::BarsChanged() {
  const MainBar& bar = m_engine->Bar();
  Panel2->pbAll->SetRange(bar.maximum, bar.position);
  Panel2->ShowBlockBars(m_engine->Bars());
  m_menus->MarkStart1->setChecked(m_engine->StartMarked());
  m_menus->MarkEnd1->setChecked(m_engine->EndMarked());
}

// ---- Opening
// -------------------------------------------------------------------------------------

bool TForm1::OpenRecording(const QString& path, bool disk) {
  // The camera text of the old recording must not stand over the new one.
  m_presentation.ResetTitleKey();
  try {
    m_source.Open(path.toStdString(), disk);
  } catch (const std::exception& error) {
    m_engine->OnSourceOpened();
    UpdateSourceControls();
    ShowError(m_prompts, this, error);
    return false;
  }
  m_engine->OnSourceOpened();
  UpdateSourceControls();
  ReportNothingToPlay(path);
  if (m_source.IsOpen() && Panel2->cbPIP->isChecked()) {
    m_pip_pending = true;
    m_picture->update();
  }
  if (m_source.IsOpen()) m_last_folder = QFileInfo(path).absolutePath();
  return true;
}

void TForm1::CloseRecording() {
  m_source.Close();
  m_engine->SetRun(false);
  m_engine->OnSourceOpened();
  UpdateSourceControls();
  m_picture->update();
}

void TForm1::UpdateSourceControls() {
  const bool open = m_source.IsOpen();
  setWindowTitle(open ? FromUtf8(m_source.Caption(DecimalSeparator())) : QStringLiteral("WQ Play"));
  const MainMenus& m = *m_menus;
  for (QAction* item : {m.SaveAvi1, m.SaveWq1, m.SaveCard1, m.SaveBmp1, m.SaveGpx1, m.SaveReport1})
    item->setVisible(open);
  for (QToolButton* button : {Panel2->BtnGPS, Panel2->BtnWQ, Panel2->BtnAVI, Panel2->BtnBMP}) {
    button->setVisible(open);
  }
  for (QAction* action : {m.PrevFrame, m.PlayPause, m.StopPlay, m.NextFrame, m.Run1})
    action->setEnabled(open);
  m.Time1->setChecked(!m_source.Unpacked());
  m.Picture1->setChecked(m_source.Unpacked());
  RunChanged(m_engine->Run());
  emit SourceOpenChanged(open);
}

void TForm1::ResetMarksAndRepaint() {
  m_engine->ResetMarks();
  m_picture->update();
}

bool TForm1::SourceOwned() const { return m_engine->Busy() || m_exports->Running(); }

void TForm1::OpenFile1Click() {
  // A search or an export owns the position and the source until it ends.
  if (SourceOwned()) return;
  const QString path = m_prompts.OpenRecordingFile(this, m_last_folder);
  if (path.isEmpty()) return;
  OpenRecording(path, false);
  ResetMarksAndRepaint();
}

void TForm1::OpenDisk1Click() {
  if (SourceOwned()) return;
  const QString device = m_prompts.ChooseDrive(this);
  if (device.isEmpty()) return;
  OpenRecording(device, true);
  ResetMarksAndRepaint();
}

void TForm1::OpenDroppedFiles(const QStringList& paths) {
  if (SourceOwned()) return;
  for (const QString& path : paths) {
    if (QFileInfo(path).isFile()) OpenRecording(path, false);
  }
  ResetMarksAndRepaint();
}

void TForm1::ScanRemovableDrives() {
  for (const RemovableDevice& device : m_find_devices()) {
    if (device.size == 0) continue;  // a reader without a card
    // An open error (no permission, the card pulled out) was reported; the
    // scan ends there as it does with a card that opened.
    if (!OpenRecording(QString::fromStdString(device.path), true) || m_source.IsOpen()) break;
  }
}

void TForm1::HandleCommandLine(const QStringList& args) {
  if (args.isEmpty()) {
    if (m_prompts.Question(this, QStringLiteral("Открыть съемный диск?"))) ScanRemovableDrives();
    return;
  }
  if (args.size() > 1) {
    const QString second = args.at(1);
    m_batch_avi_target = second == QStringLiteral("/a") || second == QStringLiteral("/A")
                             ? BatchAviName(args.at(0))
                             : second;
  }
  // Opened once the batch export is known: a batch run shows no message box.
  OpenRecording(args.at(0), false);
  if (m_source.IsOpen() && m_source.ValidHeaderMet()) m_engine->SetRun(true);
}

void TForm1::ReportNothingToPlay(const QString& path) {
  if (!m_source.IsOpen()) {
    // An empty file is closed without a message box; the status box tells why.
    ShowStatusLine(QStringLiteral("Файл пуст: %1").arg(QDir::toNativeSeparators(path)));
    return;
  }
  if (m_source.ValidHeaderMet()) return;
  // Nothing would be drawn: playing would only run over invalid Units.
  const QString text = QStringLiteral("Файл не содержит кадров записи.");
  m_engine->SetRun(false);
  ShowStatusLine(text);
  if (m_batch_avi_target.isEmpty()) {
    m_prompts.Warning(this, text);
  } else {
    std::fprintf(stderr, "%s: %s\n", path.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
  }
}

void TForm1::ShowStatusLine(const QString& line) {
  Panel2->Memo1->setPlainText(line);
  emit StatusLinesChanged({line});
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void TForm1::SetUnpackedLayout(bool unpacked) {
  // The engine rescales the main bar and the marks to the new Unit size.
  m_engine->SetUnpacked(unpacked);
  m_menus->Time1->setChecked(!unpacked);
  m_menus->Picture1->setChecked(unpacked);
}

// ---- Settings -------------------------------------------------------------------------------

void TForm1::SetLayoutIndex(int index) {
  if (index < 0 || index >= kLayouts) return;
  if (Panel2->cboxCANEL->currentIndex() != index) Panel2->cboxCANEL->setCurrentIndex(index);
  m_menus->LayoutItems[index]->setChecked(true);
  m_engine->SetMainLayout(static_cast<CameraLayout>(index));
  // While the live view runs, the recorder switches to the chosen camera.
  if (index >= 1 && index <= 4) m_live->ChannelChosen(index - 1);
  emit LayoutIndexChanged(index);
}

void TForm1::ChooseLayoutItem(int index) { SetLayoutIndex(index); }

int TForm1::LayoutIndex() const { return Panel2->cboxCANEL->currentIndex(); }

void TForm1::SetLevelsAndGamma(bool levels, bool gamma_on) {
  {
    const QSignalBlocker b1(Panel2->cbARU), b2(Panel2->cbGamma);
    Panel2->cbARU->setChecked(levels);
    Panel2->cbGamma->setChecked(gamma_on);
  }
  RedrawAfterAdjustment();
}

void TForm1::SetGammaSharpen(int gamma, int sharpen) {
  {
    const QSignalBlocker b1(Panel2->slideGamma), b2(Panel2->slideSharpen);
    Panel2->slideGamma->setValue(gamma);
    Panel2->slideSharpen->setValue(sharpen);
  }
  RedrawAfterAdjustment();
}

void TForm1::SetBlackWhiteFlipFlop(bool black_white, bool flip, bool flop) {
  {
    const QSignalBlocker b1(Panel2->CheckBox5), b2(Panel2->CheckBox6), b3(Panel2->CheckBox7);
    Panel2->CheckBox5->setChecked(black_white);
    Panel2->CheckBox6->setChecked(flip);
    Panel2->CheckBox7->setChecked(flop);
  }
  RedecodeAndRedraw();
}

void TForm1::SetTitles(bool on) { Panel2->CheckBox1->setChecked(on); }
void TForm1::SetPipChecked(bool on) { Panel2->cbPIP->setChecked(on); }

void TForm1::SetRate(int rate) { m_engine->SetRate(rate); }

void TForm1::OpenManual() { OpenProgramDocument(QStringLiteral("wqplay.pdf")); }

void TForm1::FocusMainBar() { Panel2->pbAll->setFocus(); }

int TForm1::RateValue() const { return Panel2->seRate->value(); }
bool TForm1::TitlesOn() const { return Panel2->CheckBox1->isChecked(); }
bool TForm1::PipChecked() const { return Panel2->cbPIP->isChecked(); }
bool TForm1::BlackWhite() const { return Panel2->CheckBox5->isChecked(); }

MainWindowActions TForm1::Actions() const {
  const MainMenus& m = *m_menus;
  return {m.OpenFile1,       m.OpenDisk1, m.PrevFrame, m.PlayPause, m.StopPlay, m.NextFrame,
          m.NavigatorButton, m.Find1,     m.SaveGpx1,  m.SaveWq1,   m.SaveAvi1, m.SaveBmp1};
}

void TForm1::OnPictureClicked() { m_engine->PictureClick(); }

void TForm1::OpenProgramDocument(const QString& name) {
  m_prompts.OpenDocument(ProgramDocumentPath(m_program_folder, name));
}

// ---- Input ------------------------------------------------------------------------------------

void TForm1::wheelEvent(QWheelEvent* event) {
  // Small steps of fine wheels and touchpads add up to whole notches.
  m_wheel_remainder += event->angleDelta().y();
  event->accept();
  while (m_wheel_remainder >= kWheelNotch || m_wheel_remainder <= -kWheelNotch) {
    const bool up = m_wheel_remainder > 0;
    m_wheel_remainder += up ? -kWheelNotch : kWheelNotch;
    m_engine->Wheel(up);
  }
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  m_menus->WindowMenu()->popup(event->globalPos());
  event->accept();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The program ends: the other windows close with it, and keep their on or
  // off state for the next start.
  m_closing = true;
  m_live->RequestStop();
  // Closing is always allowed; playback stops with the window.
  m_timer->stop();
  m_engine->DisableTimer();
  event->accept();
  emit Closed();
}

// ---- Exports ------------------------------------------------------------------------------------

TrackSettings TForm1::CurrentTrackSettings() const { return m_settings.track; }

void TForm1::SetTrackSettings(const TrackSettings& track) {
  m_settings.track = track;
  if (m_source.IsOpen()) DrawFrameNow();
}

AviSettings TForm1::CurrentAviSettings() const {
  return ReadAviSettings(m_ini, m_save_folder.toStdString());
}

void TForm1::SetExportPictureArea(int width, int height) {
  m_export_area = QSize(width, height);
  if (!m_full_screen) {
    setMinimumSize(std::min(width, kMinimumClientSize.width()),
                   std::min(height + m_panel_height, kMinimumClientSize.height()));
    resize(width, height + m_panel_height);
  }
}

void TForm1::EndExportPictureArea() {
  m_export_area = QSize();
  // The window keeps the size the export gave it; below that it cannot be
  // made smaller again.
  setMinimumSize(kMinimumClientSize.boundedTo(size()));
}

void TForm1::EndBatchRun() {
  m_batch_avi_target.clear();
  close();
}

// ---- Picture-in-picture ----------------------------------------------------------------------

TPIP* TForm1::CreatePipWindow() {
  if (m_pip) return m_pip.get();
  m_pip = std::make_unique<TPIP>(m_ini, this);
  connect(m_pip.get(), &TPIP::Closed, this, [this] {
    if (!m_closing) Panel2->cbPIP->setChecked(false);
  });
  // With none of its cameras chosen the window takes no frame at all, so the
  // engine must not count one as drawn there (compose mode relies on it).
  auto follow_layout = [this] {
    const std::optional<CameraLayout> layout = m_pip->Layout();
    m_engine->SetPipLayout(layout.value_or(CameraLayout::All));
    m_engine->SetPipExists(layout.has_value());
  };
  connect(m_pip.get(), &TPIP::LayoutChanged, this, follow_layout);
  follow_layout();
  // Playing passes over the records that only a hidden window would show.
  m_pip->installEventFilter(this);
  m_engine->SetPipVisible(m_pip->isVisible());
  return m_pip.get();
}

// ---- Clips -------------------------------------------------------------------------------------

TListForm* TForm1::CreateClipList() {
  if (m_clip_list) return m_clip_list.get();
  m_clip_list = std::make_unique<TListForm>(m_ini, *m_engine, m_source, *this, m_clips,
                                            [this] { return m_menus->NCount->isChecked(); });
  // The play-back of the selected clips runs until Run is cleared, at the
  // playback rate.
  connect(this, &TForm1::RunStateChanged, m_clip_list.get(), [this](bool run) {
    if (!run) m_clip_list->StopPlayback();
  });
  connect(this, &TForm1::RateValueChanged, m_clip_list.get(),
          [this] { m_clip_list->SetPlaybackInterval(m_engine->TimerInterval()); });
  m_exports->BindClipList(*m_clip_list);
  return m_clip_list.get();
}

SearchOutcome TForm1::N17Click() {
  const SearchOutcome outcome =
      StartSearch(*m_engine, *this, m_search_settings, m_clips, [this](SearchSettings& settings) {
        TTimeFrm dialog(m_ini, m_prompts, m_source.IsOpen(), settings, this,
                        SampleRecordingDates(m_source));
        dialog.exec();
      });
  if (m_clip_list) {
    if (outcome.ran) {
      m_clip_list->ShowSearchResult();
    } else {
      // The index was emptied; rows it no longer has paint blank.
      m_clip_list->RepaintRows();
    }
  }
  if (outcome.undated > 0) {
    Panel2->Memo1->setPlainText(
        QStringLiteral("Пропущено кадров с несуществующей датой: %1").arg(outcome.undated));
  }
  return outcome;
}

void TForm1::BtnFindClick() {
  if (m_source.IsOpen()) N17Click();
}

LastClipOutcome TForm1::LastClick() { return LastClip(*m_engine, *this); }

// ---- Navigator ---------------------------------------------------------------------------------

TForm4* TForm1::CreateNavigator(const NavigatorPaths& paths) {
  if (m_navigator) return m_navigator.get();
  m_navigator = std::make_unique<TForm4>(m_ini, paths);
  // Its close box: unchecked, and closed at the next start too.
  connect(m_navigator.get(), &TForm4::Closed, this, [this] {
    if (m_closing) return;
    m_menus->Navigator1->setChecked(false);
    m_menus->NavigatorButton->setChecked(false);
    m_settings.track.map_visible = false;
  });
  // Closed until the first paint opens it (`map_visible`).
  m_menus->Navigator1->setChecked(false);
  m_menus->NavigatorButton->setChecked(false);
  return m_navigator.get();
}

void TForm1::N21Click() { ShowNavigator(!m_menus->Navigator1->isChecked()); }

void TForm1::ShowNavigator(bool on) {
  m_menus->Navigator1->setChecked(on);
  m_menus->NavigatorButton->setChecked(on);
  m_settings.track.map_visible = on;
  if (!m_navigator) return;
  if (!on) {
    m_navigator->hide();
    return;
  }
  m_navigator->Open(m_exports->Spacing());
  m_navigator->show();
  Button2Click();
}

void TForm1::Button2Click() { NavigatorUpdate(m_source.IsOpen() ? &m_shown_header : nullptr); }

void TForm1::NavigatorUpdate(const FrameHeader* header) {
  if (!m_navigator) return;
  if (m_navigator->Follow(header, m_settings.track, m_exports->Spacing(),
                          m_engine->PositionJump()))
    m_engine->ClearPositionJump();
}

}  // namespace wq
