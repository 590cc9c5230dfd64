#include "app/windows/pip_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "app/common/picture_area.h"
#include "app/common/window_placement.h"
#include "app/player/settings_keys.h"

namespace wq {

namespace {

constexpr const char* kItemNames[6] = {"N2", "Chanel1", "Chanel2", "Chanel3", "Chanel4", "QUAD1"};
constexpr const char* kItemTexts[6] = {"Все", "Канал 1", "Канал 2", "Канал 3", "Канал 4", "QUAD"};
// Menu order: the cameras, then "Все", then "QUAD".
constexpr int kMenuOrder[6] = {1, 2, 3, 4, 0, 5};

// The store: the six camera items ("Все" checked at first), "Flip", "Flop".
constexpr BoolKey kItemKeys[6] = {
    {TPIP::kSection, "N2.Checked", true},       {TPIP::kSection, "Chanel1.Checked", false},
    {TPIP::kSection, "Chanel2.Checked", false}, {TPIP::kSection, "Chanel3.Checked", false},
    {TPIP::kSection, "Chanel4.Checked", false}, {TPIP::kSection, "QUAD1.Checked", false}};
constexpr BoolKey kFlipKey{TPIP::kSection, "Flip1.Checked", false};
constexpr BoolKey kFlopKey{TPIP::kSection, "Flop1.Checked", false};

}  // namespace

TPIP::TPIP(IniFile& ini, QWidget* main_window)
    : QWidget(nullptr, Qt::Window), m_ini(ini), m_binder(ini) {
  setObjectName(QStringLiteral("TPIP"));
  setWindowTitle(QStringLiteral("PIP"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(64, 48);
  resize(kInitialClientSize);

  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("PopupMenu1"));
  m_group = new QActionGroup(this);
  // Choosing the checked camera item again unchecks it, leaving none.
  m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int i = 0; i < 6; ++i) {
    m_items[i] = new QAction(QString::fromUtf8(kItemTexts[i]), this);
    m_items[i]->setObjectName(QString::fromLatin1(kItemNames[i]));
    m_items[i]->setCheckable(true);
    m_group->addAction(m_items[i]);
  }
  for (int i : kMenuOrder) m_menu->addAction(m_items[i]);
  m_menu->addSeparator();
  m_flip = m_menu->addAction(QStringLiteral("Flip"));
  m_flip->setObjectName(QStringLiteral("Flip1"));
  m_flip->setCheckable(true);
  m_flop = m_menu->addAction(QStringLiteral("Flop"));
  m_flop->setObjectName(QStringLiteral("Flop1"));
  m_flop->setCheckable(true);
  connect(m_group, &QActionGroup::triggered, this, &TPIP::OnLayoutItem);

  for (int i = 0; i < 6; ++i) m_binder.Bind(m_items[i], kItemKeys[i]);
  m_binder.Bind(m_flip, kFlipKey);
  m_binder.Bind(m_flop, kFlopKey);

  WindowPlacement placement;
  if (placement.ReadPosition(m_ini, kSection)) {
    RestorePlacement(*this, placement, minimumSize(), false);
  } else {
    m_main_window = main_window;
    PlaceBesideMainWindow();
  }
}

void TPIP::PlaceBesideMainWindow() {
  // First opened beside the main window, not over its picture. The main
  // window's frame stands for this window's own until it has one.
  const QRect area = AvailableArea(m_main_window);
  const QRect anchor = m_main_window != nullptr ? m_main_window->frameGeometry() : QRect();
  const QSize frame = m_main_window != nullptr
                          ? m_main_window->frameGeometry().size() - m_main_window->size()
                          : QSize(0, 0);
  const QSize outer = size() + frame;
  move(anchor.isValid() ? BesidePosition(anchor, outer, area)
                        : FitPosition(area.center().x() - outer.width() / 2,
                                      area.center().y() - outer.height() / 2, outer, area));
  m_first_position = pos();
}

void TPIP::setVisible(bool visible) {
  // The first showing places the window by where the main window stands now
  // (before the window exists, so the position is its frame's), unless it
  // was moved meanwhile.
  if (visible && m_main_window != nullptr) {
    if (pos() == m_first_position) PlaceBesideMainWindow();
    m_main_window = nullptr;
  }
  QWidget::setVisible(visible);
}

TPIP::~TPIP() {
  PlacementOf(*this).WritePosition(m_ini, kSection);
  m_binder.Save();
}

std::optional<CameraLayout> TPIP::Layout() const {
  for (int i = 0; i < 6; ++i) {
    if (m_items[i]->isChecked()) return static_cast<CameraLayout>(i);
  }
  return std::nullopt;
}

void TPIP::SetLayout(std::optional<CameraLayout> layout) {
  for (int i = 0; i < 6; ++i) m_items[i]->setChecked(layout && static_cast<int>(*layout) == i);
  emit LayoutChanged();
}

bool TPIP::Accepts(int channel_index) const {
  const auto layout = Layout();
  return layout && LayoutAccepts(*layout, channel_index);
}

bool TPIP::Flip() const { return m_flip->isChecked(); }
bool TPIP::Flop() const { return m_flop->isChecked(); }

bool TPIP::Present(const std::uint8_t* picture, const FrameHeader& header,
                   const PresentationSettings& main) {
  const auto layout = Layout();
  if (!layout || !LayoutAccepts(*layout, header.ChannelIndex())) return false;
  PresentationSettings settings;
  settings.layout = *layout;
  settings.flip = Flip();
  settings.flop = Flop();
  settings.levels = main.levels;
  settings.gamma_on = main.gamma_on;
  settings.gamma = main.gamma;
  settings.sharpen = main.sharpen;
  // Pictures only: no titles, no position, no needle, no counters.
  settings.titles = false;
  settings.counter_view = false;
  settings.ll_view = false;
  m_presentation.DrawFrame(picture, header, settings, std::min(width(), kMaxPictureSide),
                           std::min(height(), kMaxPictureSide), nullptr);
  m_has_picture = true;
  update();
  return true;
}

void TPIP::SetPictureSize(int width, int height) { resize(width, height); }

void TPIP::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The last presented picture; a resize shows it as it was until the next
  // frame, the rest of the window black.
  QImage image;
  if (m_has_picture) {
    const ConstPictureView view = m_presentation.Picture();
    image = ImageOver(view.pixels, view.width, view.height, view.stride);
  }
  painter.drawImage(0, 0, image);
  const QRegion rest = QRegion(rect()) - QRegion(0, 0, image.width(), image.height());
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

void TPIP::closeEvent(QCloseEvent* event) {
  // The window lives until the program ends; closing only hides it.
  event->accept();
  emit Closed();
}

void TPIP::contextMenuEvent(QContextMenuEvent* event) { m_menu->popup(event->globalPos()); }

void TPIP::OnLayoutItem(QAction*) { emit LayoutChanged(); }

}  // namespace wq
