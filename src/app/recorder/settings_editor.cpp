/*
 * A dialog that mirrors the core SettingsMenu on screen. LayOut turns the menu's rows into
 * rectangles, and Refresh places the row labels, the spin buttons, the action buttons and the text
 * field from the menu's state. Clicks, spin presses, the wheel and Esc go to the menu; Handle
 * turns the MenuAction that comes back into a Render and a Refresh. The buttons and pop-up items
 * run reads and writes through the EditorSession. The zone editor and the menu share the station's
 * settings block. A timer fades the window in on each showing, and done() holds the close back
 * until the window has faded out.
 */
#include "app/recorder/settings_editor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

#include "app/common/named_widgets.h"
#include "app/common/prompts.h"
#include "app/common/window_placement.h"
#include "app/recorder/editor_home.h"
#include "app/recorder/text_row_field.h"
#include "app/recorder/zone_editor.h"
#include "core/platform/cp1251.h"
#include "core/recorder/editor/zone_grid.h"

namespace wq {

namespace {

// The recorder's menu: a bold fixed-pitch face, 27 pixels high; the DNS,
// server, access point and sender lines of E-mail are written small, as
// their edit field is.
constexpr int kRowPixels = 27;
constexpr int kSmallRowPixels = 12;
// The height of a small E-mail line; it stays fixed while the step of the large lines shrinks.
constexpr int kSmallLine = 18;
constexpr int kRowLeft = 8;
constexpr int kRowWidth = 300;
constexpr int kFirstRowTop = 40;
// The largest step between large lines; LayOut lowers it when a group has too many lines to fit.
constexpr int kRowStep = 30;
constexpr int kSpinWidth = 26;
// Fading in goes 0, 6, …, 252 and then 255, which takes 43 ticks of 4 ms; fading out takes the
// same number of steps.
constexpr int kFadeStep = 6;
constexpr int kFadeLast = 252;
constexpr int kFadeIntervalMs = 4;

// The window's background and the background of unselected rows.
const QColor kBlue(0, 0, 255);

// Platforms without window opacity (offscreen, minimal) complain on every
// change; there the fade only keeps its level.
bool PlatformFades() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
// The background of the selected row.
const QColor kAqua(0, 255, 255);

// When the named family is missing, the TypeWriter hint and fixed pitch steer the fallback toward
// a monospaced face, so the label widths measured in LayOut still line up.
QFont RowFont(int pixels) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(true);
  font.setPixelSize(pixels);
  return font;
}

// True only for Text rows of the Mail group with one of the four small codes.
bool SmallTextRow(MenuGroup group, const EditorRow& row) {
  return group == MenuGroup::Mail && row.kind == RowKind::Text &&
         (row.code == text_code::kSender || row.code == text_code::kAccessPoint ||
          row.code == text_code::kServer || row.code == text_code::kDns);
}

// The rectangle of one row, and whether it uses the small font.
struct RowPlace {
  QRect rect;
  bool small = false;
};

// Lines from the top: a label followed by its text row shares the text row's
// line, the label at the left. The step between lines shrinks below 30
// pixels only where a group has more lines than that leaves room for.
std::vector<RowPlace> LayOut(const std::vector<EditorRow>& rows, MenuGroup group) {
  // There is one place per row, in the same order. Each line sets its last row, and its label when
  // the line is a pair, so every index is filled.
  std::vector<RowPlace> places(rows.size());
  struct Line {
    int first, count;
    bool small;
  };
  std::vector<Line> lines;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // Only a Label directly followed by a Text row forms a pair. Any other row, including a label
    // followed by another label, takes a line of its own.
    const bool paired = rows[static_cast<std::size_t>(i)].kind == RowKind::Label &&
                        i + 1 < static_cast<int>(rows.size()) &&
                        rows[static_cast<std::size_t>(i) + 1].kind == RowKind::Text;
    const int count = paired ? 2 : 1;
    // Whether a line is small is decided by its last row, which is the text row when the line is a
    // pair.
    const bool small = SmallTextRow(group, rows[static_cast<std::size_t>(i + count - 1)]);
    lines.push_back({i, count, small});
    i += count - 1;
  }
  const int small_lines =
      static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.small; }));
  const int large_lines = static_cast<int>(lines.size()) - small_lines;
  // Example: with 15 large lines and 4 small ones, room = 386 − 40 − 4 − 72 = 270 and the step is
  // 270 / 15 = 18. With 10 large lines and no small ones, 342 / 10 = 34, so the step stays at 30.
  const int room = TWQ_cfg::kClientHeight - kFirstRowTop - 4 - small_lines * kSmallLine;
  // This guard avoids dividing by zero when every line is small.
  const int step = large_lines > 0 ? std::min(kRowStep, room / large_lines) : kRowStep;

  const QFontMetrics large_metrics(RowFont(kRowPixels));
  const QFontMetrics small_metrics(RowFont(kSmallRowPixels));
  int top = kFirstRowTop;
  for (const Line& line : lines) {
    const int height = line.small ? kSmallLine : step;
    int left = kRowLeft;
    if (line.count == 2) {
      const auto& label = rows[static_cast<std::size_t>(line.first)];
      const QFontMetrics& m = line.small ? small_metrics : large_metrics;
      // The label is measured with a trailing space, so its text row starts one space after it.
      const int width = m.horizontalAdvance(QString::fromUtf8(label.text) + QLatin1Char(' '));
      places[static_cast<std::size_t>(line.first)] = {QRect(left, top, width, height), line.small};
      left += width;
    }
    // The text row, or a row that stands alone, takes the rest of the width up to kRowLeft +
    // kRowWidth = 308.
    places[static_cast<std::size_t>(line.first + line.count - 1)] = {
        QRect(left, top, kRowLeft + kRowWidth - left, height), line.small};
    top += height;
  }
  return places;
}

}  // namespace

/// One row of the menu: a label that reports presses and double clicks.
class MenuRowLabel : public QLabel {
 public:
  // A fixed slot that is reused for whichever row sits at its index. It stays hidden until Show is
  // called.
  MenuRowLabel(QWidget* parent, int index) : QLabel(parent), m_index(index) {
    setObjectName(QStringLiteral("Row%1").arg(index));
    setAutoFillBackground(true);
    // PlainText keeps the row's text from being read as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
  }

  void Show(const EditorRow& row, const QRect& rect, bool small) {
    setFont(RowFont(small ? kSmallRowPixels : kRowPixels));
    setText(QString::fromUtf8(row.text));
    QPalette p = palette();
    p.setColor(QPalette::Window, row.selected ? kAqua : kBlue);
    // Selected rows take the application palette's tooltip text colour on aqua; all other rows are
    // white on blue.
    p.setColor(QPalette::WindowText,
               row.selected ? QApplication::palette().color(QPalette::ToolTipText) : Qt::white);
    setPalette(p);
    setGeometry(rect);
    m_selected = row.selected;
    show();
  }
  bool Selected() const { return m_selected; }

  std::function<void(int)> on_click;
  std::function<void(int)> on_double_click;

 protected:
  // Only a left press with a handler set goes to the window. Other buttons keep QLabel's default
  // handling.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && on_click)
      on_click(m_index);
    else
      QLabel::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && on_double_click)
      on_double_click(m_index);
    else
      QLabel::mouseDoubleClickEvent(event);
  }

 private:
  int m_index;
  bool m_selected = false;
};

// Members are initialised in declaration order, and this chain depends on that order: m_ui comes
// before the transfer that shows through it, and the transfer comes before the exchanges and the
// session built on it.
TWQ_cfg::TWQ_cfg(IniFile& ini, Prompts& prompts, EditorHome& home, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ini(ini),
      m_prompts(prompts),
      m_home(home),
      m_ui(prompts, this),
      m_transfer(home.Station().Transfer(m_ui)),
      m_exchanges(m_transfer),
      m_session(home.Station().Link(), m_transfer, home.Menu(), home.Station().description, m_ui),
      m_open_file([](QWidget* p) {
        // This default file dialog can be replaced through SetOpenFileDialog.
        return QFileDialog::getOpenFileName(p, QString(), QString(),
                                            QStringLiteral("WQS Files (*.wqs)"));
      }) {
  setObjectName(QStringLiteral("TWQ_cfg"));
  setWindowTitle(QStringLiteral("Настройки KTD-WQxx"));
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  QPalette p = palette();
  p.setColor(QPalette::Window, kBlue);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  BuildControls();
  // The home's menu uses this window's exchanges until the destructor attaches nullptr again.
  m_home.Attach(&m_exchanges);
  RestoreScreenPlacement();
}

TWQ_cfg::~TWQ_cfg() { m_home.Attach(nullptr); }

SettingsMenu& TWQ_cfg::Menu() { return m_home.Menu(); }

void TWQ_cfg::BuildControls() {
  m_caption = Named(new QLabel(this), "Caption1");
  m_caption->setFont(RowFont(kRowPixels));
  m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_caption->setGeometry(0, 4, kClientWidth, 32);

  // The kRowSlots labels are created once. Refresh hides every slot beyond the current row count,
  // and rows past the last slot are never shown.
  for (int i = 0; i < kRowSlots; ++i) {
    auto* row = new MenuRowLabel(this, i);
    row->on_click = [this](int index) { RowClick(index); };
    row->on_double_click = [this](int index) { RowDoubleClick(index); };
    m_rows.push_back(row);
  }

  // The spin pair stays hidden until Refresh finds a spin row.
  m_spin = Named(new QWidget(this), "SpinButton1");
  m_spin_up = Named(new QToolButton(m_spin), "SpinUp");
  m_spin_up->setArrowType(Qt::UpArrow);
  m_spin_down = Named(new QToolButton(m_spin), "SpinDown");
  m_spin_down->setArrowType(Qt::DownArrow);
  connect(m_spin_up, &QToolButton::clicked, this, [this] { Spin(true); });
  connect(m_spin_down, &QToolButton::clicked, this, [this] { Spin(false); });
  // The buttons, menus and field take the application palette, so they do not inherit the window's
  // white on blue.
  m_spin->setPalette(QApplication::palette());
  m_spin->hide();

  const QPalette standard = QApplication::palette();
  m_read_box = Named(new QGroupBox(QStringLiteral("Чтение настроек"), this), "GroupBox1");
  m_read_box->setGeometry(4, 314, 128, 66);
  m_read_wq = Named(new QPushButton(QStringLiteral("WQ"), m_read_box), "btnReadWQ");
  m_read_wq->setGeometry(8, 24, 54, 32);
  m_read_disk = Named(new QPushButton(QStringLiteral("Диск"), m_read_box), "btnReadDisk");
  m_read_disk->setGeometry(66, 24, 54, 32);
  m_write_box = Named(new QGroupBox(QStringLiteral("Запись настроек"), this), "GroupBox2");
  m_write_box->setGeometry(136, 314, 128, 66);
  m_write_wq = Named(new QPushButton(QStringLiteral("WQ"), m_write_box), "btnWriteWQ");
  m_write_wq->setGeometry(8, 24, 54, 32);
  m_write_disk = Named(new QPushButton(QStringLiteral("Диск"), m_write_box), "btnWriteDisk");
  m_write_disk->setGeometry(66, 24, 54, 32);
  m_exit = Named(new QPushButton(QStringLiteral("Выход"), this), "btnExit");
  m_exit->setGeometry(270, 338, 66, 34);
  // With autoDefault off, Enter does not press whichever button holds focus as the dialog's
  // default.
  for (QPushButton* b : {m_read_wq, m_read_disk, m_write_wq, m_write_disk, m_exit}) {
    b->setPalette(standard);
    b->setAutoDefault(false);
  }
  connect(m_exit, &QPushButton::clicked, this, &TWQ_cfg::ExitClick);
  connect(m_read_wq, &QPushButton::clicked, this, &TWQ_cfg::ReadWQClick);
  connect(m_read_disk, &QPushButton::clicked, this, &TWQ_cfg::ReadDiskClick);
  connect(m_write_wq, &QPushButton::clicked, this, &TWQ_cfg::WriteWQClick);
  connect(m_write_disk, &QPushButton::clicked, this, &TWQ_cfg::WriteDiskClick);

  m_popup = Named(new QMenu(this), "PopupMenu1");
  m_popup->setPalette(standard);
  m_factory = NamedItem(m_popup, "FactorySettings1", QStringLiteral("Заводские настройки"));
  m_factory->setVisible(false);  // the program applies them itself when it goes offline
  m_popup->addSeparator();
  m_clear_zones = NamedItem(m_popup, "ClearZones1", QStringLiteral("Очистить зоны ДД"));
  m_fill_zones = NamedItem(m_popup, "FillZones1", QStringLiteral("Заполнить зоны ДД"));
  m_popup->addSeparator();
  // The first letter of the save item is a Latin C, as the recorder's own
  // software writes it.
  m_save = NamedItem(m_popup, "SaveSettings1", QStringLiteral("Cохранить настройки на диск..."));
  m_load = NamedItem(m_popup, "OpenSettings1", QStringLiteral("Открыть файл настроек ..."));
  // The factory item applies the settings, renders the menu again and redraws the window, the same
  // steps Handle takes for any action.
  connect(m_factory, &QAction::triggered, this, [this] {
    m_transfer.ApplyFactorySettings();
    Menu().Render();
    Refresh();
  });
  connect(m_clear_zones, &QAction::triggered, this, &TWQ_cfg::ClearZonesClick);
  connect(m_fill_zones, &QAction::triggered, this, &TWQ_cfg::FillZonesClick);
  // The pop-up's save and open items share the handlers of the two "Диск" buttons.
  connect(m_save, &QAction::triggered, this, &TWQ_cfg::WriteDiskClick);
  connect(m_load, &QAction::triggered, this, &TWQ_cfg::ReadDiskClick);

  m_field = new TextRowField(this);
  m_field->setPalette(standard);
  // textEdited fires only for user edits, not for setText, so a text the window puts in the field
  // is not written back into the menu.
  connect(m_field, &QLineEdit::textEdited, this, [this] { SyncField(); });
  connect(m_field, &TextRowField::Committed, this, &TWQ_cfg::CommitField);

  // The zone editor works on the station's own settings block and link, so its changes reach the
  // same block that the transfers read and write.
  m_zone = new ZoneEditor(this, m_home.Station().block, m_home.Station().Link(), m_ui);
  m_zone->Preview()->setPalette(standard);
  connect(m_zone, &ZoneEditor::Finished, this, &TWQ_cfg::ZoneEditorFinished);

  m_fade = new QTimer(this);
  m_fade->setObjectName(QStringLiteral("FadeTimer"));
  m_fade->setInterval(kFadeIntervalMs);
  connect(m_fade, &QTimer::timeout, this, &TWQ_cfg::FadeStep);
}

// With no saved position, the window is centred on the available area of its parent's window, or
// its own. A saved position is first fitted into that area.
void TWQ_cfg::RestoreScreenPlacement() {
  WindowPlacement placement;
  const QRect area = AvailableArea(parentWidget() ? parentWidget()->window() : this);
  if (!placement.ReadPosition(m_ini, kSection)) {
    if (!area.isEmpty()) move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    return;
  }
  move(FitPosition(placement.left, placement.top, size(), area));
}

void TWQ_cfg::Open() {
  m_session.Open();
  Refresh();
}

void TWQ_cfg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Fades in on every showing: 0, 6, ..., 252, then fully opaque.
  m_fading_out = false;
  // Fading restarts at 0 even if a fade-out was still running.
  m_opacity = 0;
  ApplyOpacity();
  m_fade->start();
}

void TWQ_cfg::FadeStep() {
  if (!m_fading_out) {
    m_opacity += kFadeStep;
    // Example: 252 + 6 = 258 > 252, so the timer stops and the opacity is set to fully opaque,
    // 255.
    if (m_opacity > kFadeLast) {
      m_fade->stop();
      m_opacity = 255;
    }
    ApplyOpacity();
    return;
  }
  // Fading out goes 252, 246, …, 0. The next tick gives −6, which stops the timer and finally
  // closes the dialog with the stored result.
  m_opacity -= kFadeStep;
  if (m_opacity < 0) {
    m_fade->stop();
    m_faded_out = true;
    done(m_result);
    return;
  }
  ApplyOpacity();
}

void TWQ_cfg::ApplyOpacity() {
  // On offscreen and minimal platforms only m_opacity changes, so Opacity() still reports the
  // level.
  if (PlatformFades()) setWindowOpacity(m_opacity / 255.0);
}

// The first call while visible stores the result and starts the fade-out. Calls during the fade
// are ignored, so the first result wins. The call from the last fade tick gets through because
// m_faded_out is set, and it resets both flags so the next showing fades again.
void TWQ_cfg::done(int result) {
  if (!m_faded_out && isVisible()) {
    // Closing fades out from 252 down to 0 first.
    if (!m_fading_out) {
      m_result = result;
      m_fading_out = true;
      // Starting at 258 makes the first tick show 252.
      m_opacity = kFadeLast + kFadeStep;
      m_fade->start();
    }
    return;
  }
  m_faded_out = false;
  m_fading_out = false;
  // The position is saved on every close, to be read by RestoreScreenPlacement next time.
  PlacementOf(*this).WritePosition(m_ini, kSection);
  QDialog::done(result);
}

void TWQ_cfg::Refresh() {
  SettingsMenu& menu = Menu();
  // While the zone editor shows, the caption, rows, spin, buttons and field are all hidden.
  const bool zones = m_zone->IsOpen();
  const std::vector<EditorRow> rows = menu.Rows();
  const MenuGroup group = menu.ShownGroup();
  const std::vector<RowPlace> places = LayOut(rows, group);

  m_caption->setText(QString::fromUtf8(GroupCaption(group)));
  m_caption->setVisible(!zones);
  for (int i = 0; i < kRowSlots; ++i) {
    MenuRowLabel* label = m_rows[static_cast<std::size_t>(i)];
    if (zones || i >= static_cast<int>(rows.size())) {
      label->hide();
      continue;
    }
    label->Show(rows[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(i)].rect,
                places[static_cast<std::size_t>(i)].small);
  }

  // The spin row is an index into the rows; −1 or any index past the last place hides the pair.
  const int spin = zones ? -1 : menu.SpinRow();
  if (spin >= 0 && spin < static_cast<int>(places.size())) {
    const QRect r = places[static_cast<std::size_t>(spin)].rect;
    // The spin sits at x = 342 − 26 − 4 = 312, right of the rows' end at 308. A 27-pixel row gives
    // an up button of 13 and a down button of 14.
    m_spin->setGeometry(kClientWidth - kSpinWidth - 4, r.top(), kSpinWidth, r.height());
    m_spin_up->setGeometry(0, 0, kSpinWidth, r.height() / 2);
    m_spin_down->setGeometry(0, r.height() / 2, kSpinWidth, r.height() - r.height() / 2);
    m_spin->show();
    m_spin->raise();
  } else {
    m_spin->hide();
  }

  const bool buttons = !zones && menu.ButtonsVisible();
  for (QWidget* w : std::initializer_list<QWidget*>{m_read_box, m_write_box, m_exit})
    w->setVisible(buttons);
  m_clear_zones->setVisible(menu.ZoneItemsVisible());
  m_fill_zones->setVisible(menu.ZoneItemsVisible());

  const TextRowEditor& text = menu.TextRows();
  // The field shows only over a selected text row, and only when the menu says its field is
  // visible.
  if (zones || !text.HasSelection() || menu.SelectedRow() < 0) {
    m_field->hide();
  } else {
    PlaceField(menu.SelectedRow());
    m_field->setVisible(text.FieldVisible());
  }
}

// This reads the geometry of the row's label, so it must run after Refresh has placed that label;
// Refresh calls it in that order.
void TWQ_cfg::PlaceField(int row) {
  const std::vector<EditorRow> rows = Menu().Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const QRect r = m_rows[static_cast<std::size_t>(row)]->geometry();
  const TextRowId id = Menu().TextRows().Selected();
  const EditFieldPlacement p = PlaceEditField(id, r.left(), r.top(), r.width());
  m_field->setGeometry(p.left, p.top, p.width, p.height);
  QFont font = m_field->font();
  font.setPointSize(p.font_size);
  m_field->setFont(font);
  // The length limit and the font size depend on which text row is selected.
  m_field->setMaxLength(MaxFieldLength(id));
  m_field->raise();
}

void TWQ_cfg::SyncField() {
  TextRowEditor& text = Menu().TextRows();
  // The field holds UTF-8 and the menu holds CP1251, so the text is converted in each direction:
  // here on the way in, and in Handle on the way out.
  if (text.HasSelection()) text.SetFieldText(Utf8ToCp1251(m_field->text().toStdString()));
}

void TWQ_cfg::RowClick(int row) {
  // Syncing first keeps what the user typed before the click moves the selection.
  if (m_field->isVisible()) SyncField();
  Handle(Menu().Click(row));
}

void TWQ_cfg::RowDoubleClick(int row) {
  if (m_field->isVisible()) SyncField();
  Handle(Menu().DoubleClick(row));
}

void TWQ_cfg::Spin(bool up) {
  Handle(Menu().Spin(up ? StepDirection::Up : StepDirection::Down));
}

void TWQ_cfg::Handle(MenuAction action) {
  SettingsMenu& menu = Menu();
  if (action == MenuAction::OpenZoneEditor) {
    m_field->hide();
    // After Open the preview shows even when reading the background fails, so this second Refresh
    // hides the menu's rows, spin, buttons and field.
    Refresh();
    m_zone->Open(menu.Channel(), m_home.Station().description.offline);
    Refresh();
    return;
  }
  if (action == MenuAction::TextRow) {
    const TextRowEditor& text = menu.TextRows();
    // A field just placed over a row takes that row's text; a field that
    // shows keeps what the user typed.
    if (text.HasSelection() && !text.FieldVisible())
      m_field->setText(QString::fromStdString(Cp1251ToUtf8(text.FieldText())));
    menu.Render();
    Refresh();
    if (text.FieldVisible()) {
      m_field->show();
      m_field->setFocus();
    }
    return;
  }
  // A None action needs no new render, only a Refresh.
  if (action != MenuAction::None) menu.Render();
  Refresh();
}

void TWQ_cfg::CommitField() {
  SyncField();
  Menu().CommitText();
  Menu().Render();
  Refresh();
  // Focus goes back to the window, so Esc and the wheel reach the dialog again.
  setFocus();
}

void TWQ_cfg::Escape() {
  // Esc hides the zone editor without keeping its zones; only Ok keeps them in the store.
  m_zone->Hide();
  Menu().Escape();
  Menu().Render();
  Refresh();
  setFocus();
}

void TWQ_cfg::ZoneEditorFinished() {
  Menu().Render();
  Refresh();
}

void TWQ_cfg::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Esc and close the window; here Esc leaves the group instead.
  if (event->key() == Qt::Key_Escape) {
    Escape();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TWQ_cfg::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // The wheel steps the menu only while the zone editor is closed. The event is accepted either
  // way, so it never reaches the parent.
  if (delta != 0 && !m_zone->IsOpen())
    Handle(Menu().Wheel(delta > 0 ? StepDirection::Up : StepDirection::Down));
  event->accept();
}

void TWQ_cfg::contextMenuEvent(QContextMenuEvent* event) { m_popup->exec(event->globalPos()); }

// close() reaches done() through the dialog's reject, so the window fades out first.
void TWQ_cfg::ExitClick() { close(); }

void TWQ_cfg::ReadWQClick() {
  m_session.ReadAgain();
  Refresh();
}

void TWQ_cfg::ReadDiskClick() {
  const QString path = m_open_file(this);
  // An empty path means the dialog was cancelled, and nothing changes.
  if (path.isEmpty()) return;
  SettingsMenu& menu = Menu();
  // The text-row selection is dropped before the file replaces the rows it points at.
  menu.TextRows().Deselect();
  try {
    m_session.Load(path.toStdString());
  } catch (const std::exception& e) {
    // On a failed load the error is shown and the menu is neither re-rendered nor refreshed.
    m_prompts.Error(this, QString::fromUtf8(e.what()));
    return;
  }
  // A file of another layout or product may leave the channel or input
  // beyond the rows it now has.
  menu.SetChannel(menu.Channel());
  menu.SetInput(menu.Input());
  menu.Render();
  Refresh();
}

void TWQ_cfg::WriteWQClick() {
  m_session.Write();
  Refresh();
}

void TWQ_cfg::WriteDiskClick() {
  const QString chosen =
      m_prompts.SaveFile(this, QStringLiteral("wq_setup.wqs"), QStringLiteral("WQS Files (*.wqs)"));
  if (chosen.isEmpty()) return;
  try {
    m_session.Save(chosen.toStdString());
  } catch (const std::exception& e) {
    m_prompts.Error(this, QString::fromUtf8(e.what()));
  }
}

void TWQ_cfg::ClearZonesClick() {
  ClearZones(m_home.Station().block.working_zones);
  // The preview is redrawn only while it shows; the next Open draws the zones anew anyway.
  if (m_zone->IsOpen()) m_zone->Redraw();
}

void TWQ_cfg::FillZonesClick() {
  FillZones(m_home.Station().block.working_zones);
  if (m_zone->IsOpen()) m_zone->Redraw();
}

}  // namespace wq
