/*
 * A zone editor drawn over the settings window. ZonePreview paints m_image and passes mouse
 * presses and drags on as signals. ZoneEditor turns these into PressZone and DragZone calls on the
 * block's working zones and redraws after any change. Open can first read a background picture
 * from the recorder and scale it to the preview, and offline it loads the channel's zones from the
 * store. Ok keeps the zones in the store, hides the editor and emits Finished, which makes the
 * window render the menu again.
 */
#include "app/recorder/zone_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "app/common/named_widgets.h"
#include "core/recorder/editor/zone_grid.h"
#include "core/recording/decoder.h"

namespace wq {

namespace {

// The colours of the colour box, in its order; white is chosen first.
struct ColourChoice {
  const char* name;
  QRgb rgb;
};
// The entries are added in this order, so each combo index matches its position here, and index 0,
// white, is the starting choice.
constexpr ColourChoice kMarkColours[] = {
    {"White", 0xFFFFFF}, {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000},
    {"Olive", 0x808000}, {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},
    {"Gray", 0x808080},  {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},
    {"Yellow", 0xFFFF00}, {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},
};

// A 16×12 swatch with a one-pixel black border around its edge.
QIcon Swatch(QRgb rgb) {
  QPixmap pixmap(16, 12);
  pixmap.fill(QColor(rgb));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 15, 11);
  return QIcon(pixmap);
}

constexpr int kPanelTop = kZonePreviewHeight;
// The panel fills the window below the preview, down to its 386-pixel client height.
constexpr int kPanelHeight = 386 - kZonePreviewHeight;

}  // namespace

ZonePreview::ZonePreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PaintBox1"));
  setGeometry(0, 0, kZonePreviewWidth, kZonePreviewHeight);
  // paintEvent covers every pixel, so Qt does not erase the widget before painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZonePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_picture)
    painter.drawImage(0, 0, *m_picture);
  else
    painter.fillRect(rect(), Qt::black);
}

void ZonePreview::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit Pressed(p.x(), p.y(), event->button());
}

void ZonePreview::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The buttons held during the move are read, not the button that caused the event, so a drag
  // counts only while left is held.
  emit Dragged(p.x(), p.y(), (event->buttons() & Qt::LeftButton) != 0);
}

ZoneEditor::ZoneEditor(QWidget* window, SettingsBlock& block, RecorderLink& link, TransferUi& ui)
    : QObject(window),
      m_block(block),
      m_link(link),
      m_ui(ui),
      m_decoder(std::make_unique<Decoder>()),
      m_source(kPictureWidth, kPictureHeight),
      m_background(kZoneBackgroundWidth, kZoneBackgroundHeight),
      m_drawn(kZonePreviewWidth, kZonePreviewHeight),
      m_image(m_drawn.pixels(), m_drawn.width(), m_drawn.height(), m_drawn.stride(),
              QImage::Format_RGB32) {
  // The preview and panel are children of the window, and the editor is a QObject child of it.
  m_preview = new ZonePreview(window);
  m_preview->SetPicture(&m_image);
  m_preview->hide();
  connect(m_preview, &ZonePreview::Pressed, this, &ZoneEditor::PressAt);
  connect(m_preview, &ZonePreview::Dragged, this, &ZoneEditor::DragAt);

  m_panel = Named(new QWidget(window), "ZonePanel");
  m_panel->setGeometry(0, kPanelTop, kZonePreviewWidth, kPanelHeight);
  m_check_box1 = NamedCheckBox(m_panel, "CheckBox1", QStringLiteral("Подложка"));
  m_check_box1->setGeometry(12, 14, 100, 24);
  m_color_box1 = Named(new QComboBox(m_panel), "ColorBox1");
  for (const ColourChoice& c : kMarkColours)
    m_color_box1->addItem(Swatch(c.rgb), QString::fromLatin1(c.name), QVariant::fromValue(c.rgb));
  m_color_box1->setGeometry(118, 12, 120, 26);
  m_ok = Named(new QPushButton(QStringLiteral("Ok"), m_panel), "btnZoneOk");
  m_ok->setGeometry(256, 12, 72, 26);
  m_panel->hide();

  connect(m_check_box1, &QCheckBox::clicked, this, &ZoneEditor::BackgroundClick);
  // Choosing a new colour redraws the marks at once.
  connect(m_color_box1, &QComboBox::currentIndexChanged, this, &ZoneEditor::Redraw);
  connect(m_ok, &QPushButton::clicked, this, &ZoneEditor::OkClick);
}

ZoneEditor::~ZoneEditor() = default;

void ZoneEditor::Open(int channel, bool offline) {
  m_channel = channel;
  m_offline = offline;
  m_panel->hide();
  m_preview->show();
  m_preview->raise();
  if (m_check_box1->isChecked()) {
    // If reading the picture fails, Open returns with the preview showing, the panel hidden and
    // nothing redrawn.
    if (!ReadZoneBackground(m_link, m_ui, *m_decoder, m_source.pixels())) return;
    m_scaler.Scale(m_source.View(), m_background.View());
    // m_have_background stays true afterwards; Redraw also requires the box to be checked.
    m_have_background = true;
  }
  // Offline, the channel's zones are loaded from the store; online, the block's working zones are
  // used as they are.
  if (offline) LoadZonesFromStore(m_block, channel);
  Redraw();
  m_panel->show();
  m_panel->raise();
  m_preview->setFocus();
}

void ZoneEditor::Hide() {
  m_preview->hide();
  m_panel->hide();
}

bool ZoneEditor::IsOpen() const { return !m_preview->isHidden(); }

void ZoneEditor::Redraw() {
  const ConstPictureView background = m_background.View();
  const bool with_background = m_check_box1->isChecked() && m_have_background;
  DrawZonePreview(m_drawn.View(), m_block.working_zones, with_background ? &background : nullptr,
                  MarkColour());
  m_preview->update();
}

std::uint32_t ZoneEditor::MarkColour() const {
  // The colour is masked to the low 24 bits.
  return m_color_box1->currentData().value<QRgb>() & 0xFFFFFF;
}

void ZoneEditor::PressAt(int x, int y, Qt::MouseButton button) {
  // Any button other than left or right counts as middle.
  const ZoneMouseButton which = button == Qt::LeftButton    ? ZoneMouseButton::Left
                                : button == Qt::RightButton ? ZoneMouseButton::Right
                                                            : ZoneMouseButton::Middle;
  if (PressZone(m_block.working_zones, x, y, which)) Redraw();
}

void ZoneEditor::DragAt(int x, int y, bool left_held) {
  if (DragZone(m_block.working_zones, x, y, left_held)) Redraw();
}

// Ticking the box reopens the editor, so the picture is read from the recorder again.
void ZoneEditor::BackgroundClick() { Open(m_channel, m_offline); }

void ZoneEditor::OkClick() {
  KeepZonesInStore(m_block, m_channel);
  Hide();
  // Finished makes the window render the menu and refresh it.
  emit Finished();
}

}  // namespace wq
