#include "app/clips/clip_list.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <set>
#include <string>
#include <vector>

#include "app/common/named_widgets.h"
#include "app/common/window_placement.h"
#include "app/player/settings_keys.h"
#include "core/platform/ini_keys.h"
#include "core/player/playback_engine.h"
#include "core/player/playback_host.h"
#include "core/recording/source.h"

namespace wq {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The keys of the columns' widths, in the order of the columns.
constexpr const char* kWidthKeyNames[] = {
    "LV.Column0.Width",  "LV.Column1.Width", "LV.Column2.Width",  "LV.Column3.Width",
    "LV.Column4.Width",  "LV.Column5.Width", "LV.Column6.Width",  "LV.Column7.Width",
    "LV.Column8.Width",  "LV.Column9.Width", "LV.Column10.Width", "LV.Column11.Width",
    "LV.Column12.Width", "LV.Column13.Width"};
static_assert(std::size(kWidthKeyNames) == kClipColumnCount);

// A stored column width beyond this is no user's choice.
constexpr int kMaxColumnWidth = 2000;

// The texts a column's cells hold at their widest, where they are wider
// than its caption.
std::vector<std::string> WidestTexts(ClipColumn column) {
  switch (column) {
    case ClipColumn::DateTime:
      return {"88.88.88  88:88:88"};
    case ClipColumn::Cause: {
      std::vector<std::string> words;
      for (int cause = 0; cause <= 6; ++cause) words.emplace_back(ClipCauseWord(cause));
      return words;
    }
    case ClipColumn::Channel:
      return {"8(д)"};
    default:
      return {};
  }
}

// The width `column` takes in the list's fonts: `base` at least, and room for
// the caption in the header and for the widest cell text, so that neither is
// cut short with an ellipsis.
int FittedColumnWidth(const QTableView& view, ClipColumn column, int base) {
  const QStyle* style = view.style();
  const QHeaderView* header = view.horizontalHeader();
  const int header_margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
  const int cell_margin =
      2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 6;
  int width = base;
  width = std::max(width,
                   header->fontMetrics().horizontalAdvance(FromUtf8(ClipColumnOf(column).caption)) +
                       header_margin);
  for (const std::string& text : WidestTexts(column)) {
    width = std::max(width, view.fontMetrics().horizontalAdvance(FromUtf8(text)) + cell_margin);
  }
  return std::min(width, kMaxColumnWidth);
}

// Sorts `index` by `column` and returns, for every row before the sort, the
// row its clip went to. The running number, which no sort key reads, carries
// each entry's old row through the sort, so equal entries stay told apart.
std::vector<int> SortTracked(ClipSorter& sorter, ClipIndex& index, ClipColumn column) {
  std::vector<std::int32_t> numbers(index.size());
  for (std::size_t row = 0; row < index.size(); ++row) {
    numbers[row] = index[row].Number;
    index[row].Number = static_cast<std::int32_t>(row);
  }
  sorter.ColumnClick(index, column);
  std::vector<int> moved_to(index.size());
  for (std::size_t row = 0; row < index.size(); ++row) {
    const auto old_row = static_cast<std::size_t>(index[row].Number);
    moved_to[old_row] = static_cast<int>(row);
    index[row].Number = numbers[old_row];
  }
  return moved_to;
}

}  // namespace

// ---- ClipListModel --------------------------------------------------------------------

ClipListModel::ClipListModel(const ClipIndex& index, QObject* parent)
    : QAbstractTableModel(parent), m_index(index) {}

int ClipListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows;
}

int ClipListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kClipColumnCount;
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return FromUtf8(LVData(m_index, index.row(), static_cast<ClipColumn>(index.column())));
}

QVariant ClipListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kClipColumnCount) return {};
  if (role == Qt::DisplayRole)
    return FromUtf8(ClipColumns()[static_cast<std::size_t>(section)].caption);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void ClipListModel::SetRowCount(int rows) {
  beginResetModel();
  m_rows = std::max(rows, 0);
  endResetModel();
}

void ClipListModel::Repaint() {
  if (m_rows > 0)
    emit dataChanged(createIndex(0, 0), createIndex(m_rows - 1, kClipColumnCount - 1));
}

// ---- TListForm ------------------------------------------------------------------------

TListForm::TListForm(IniFile& ini, PlaybackEngine& engine, RecordingSource& source,
                     PlaybackHost& host, ClipIndex& index, std::function<bool()> counter_view)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ini(ini),
      m_binder(ini),
      m_engine(engine),
      m_source(source),
      m_host(host),
      m_index(index),
      m_counter_view(std::move(counter_view)) {
  setObjectName(QStringLiteral("TListForm"));
  setWindowTitle(QStringLiteral("Лист клипов"));
  resize(kInitialSize);

  m_model = new ClipListModel(m_index, this);
  LV = new QTableView(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setModel(m_model);
  LV->setShowGrid(true);
  LV->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV->setWordWrap(false);
  LV->setCornerButtonEnabled(false);
  LV->verticalHeader()->hide();
  LV->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LV->verticalHeader()->setDefaultSectionSize(LV->fontMetrics().height() + 4);
  LV->horizontalHeader()->setSectionsClickable(true);
  LV->horizontalHeader()->setHighlightSections(false);
  LV->horizontalHeader()->setStretchLastSection(false);
  LV->setContextMenuPolicy(Qt::CustomContextMenu);
  // The selection stays visible while another window has the focus (the
  // main window, while the selected clips play).
  QPalette palette = LV->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  LV->setPalette(palette);
  for (int c = 0; c < kClipColumnCount; ++c) {
    // A stored width is the user's choice; without one the column fits its
    // caption and its texts in the list's font.
    const int fitted = FittedColumnWidth(*LV, static_cast<ClipColumn>(c),
                                         ClipColumns()[static_cast<std::size_t>(c)].width);
    const auto column = static_cast<ClipColumn>(c);
    m_binder.Bind(
        IntKey{kSection, kWidthKeyNames[c], fitted, 1, kMaxColumnWidth},
        [this, c](int width) { LV->setColumnWidth(c, width); },
        // A hidden counter column keeps its width from the "Счетчик" view,
        // not the user; it is set again each time the window is shown.
        [this, c, column] {
          return IsCounterColumn(column) ? CounterColumnWidth(true) : LV->columnWidth(c);
        });
  }

  m_select_all = NamedAction(this, "SelectAll1", "Выбрать все");
  m_play = NamedAction(this, "N1", "Просмотреть");
  // The two blanks before the asterisk are the item's own text.
  m_save_avi = NamedAction(this, "ListSaveAvi1", "Сохранить  *.AVI");
  m_save_wq = NamedAction(this, "ListSaveWq1", "Сохранить *.WQ");
  m_save_gpx = NamedAction(this, "ListSaveGpx1", "Сохранить *.GPX");
  m_export_xml = NamedAction(this, "ListExportXml1", "Экспорт в *.xml");
  // The exports wire these entries and enable them.
  for (QAction* item : {m_save_avi, m_save_wq, m_save_gpx, m_export_xml}) item->setEnabled(false);

  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("PopupMenu1"));
  m_menu->addActions({m_save_avi, m_save_wq, m_save_gpx, m_export_xml});
  m_menu->addSeparator();
  m_menu->addAction(m_play);

  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName(QStringLiteral("ToolBar1"));
  m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_toolbar->addActions({m_select_all, m_play});
  m_toolbar->addSeparator();
  m_toolbar->addActions({m_save_avi, m_save_wq, m_save_gpx, m_export_xml});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(LV, 1);
  layout->addWidget(m_toolbar);

  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("Timer1"));
  m_timer->setInterval(kInitialTimerInterval);

  connect(m_select_all, &QAction::triggered, this, &TListForm::SelectAll);
  connect(m_play, &QAction::triggered, this, &TListForm::PlaySelected);
  connect(m_timer, &QTimer::timeout, this, &TListForm::OnTimer);
  connect(LV, &QTableView::clicked, this, &TListForm::OnClick);
  connect(LV, &QTableView::doubleClicked, this, &TListForm::OnDoubleClick);
  connect(LV->horizontalHeader(), &QHeaderView::sectionClicked, this, &TListForm::SortByColumn);
  connect(LV, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { m_menu->popup(LV->viewport()->mapToGlobal(at)); });

  WindowPlacement placement;
  if (placement.Read(m_ini, kSection)) {
    RestorePlacement(*this, placement, minimumSizeHint().boundedTo(kInitialSize));
  } else {
    // First opened in the middle of the screen, its title bar on it.
    const QRect area = AvailableArea(this);
    resize(FitSize(kInitialSize, QSize(), area));
    if (!area.isEmpty()) {
      move(FitPosition(area.center().x() - width() / 2, area.center().y() - height() / 2, size(),
                       area));
    }
  }
}

TListForm::~TListForm() {
  m_timer->stop();
  PlacementOf(*this).Write(m_ini, kSection);
  m_binder.Save();
}

void TListForm::showEvent(QShowEvent* event) {
  ApplyCounterColumns();
  QWidget::showEvent(event);
}

void TListForm::ApplyCounterColumns() {
  const int width = CounterColumnWidth(m_counter_view && m_counter_view());
  for (int c = 0; c < kClipColumnCount; ++c) {
    if (!IsCounterColumn(static_cast<ClipColumn>(c))) continue;
    LV->setColumnHidden(c, width == 0);
    if (width > 0) LV->setColumnWidth(c, FittedColumnWidth(*LV, static_cast<ClipColumn>(c), width));
  }
}

void TListForm::ShowSearchResult() {
  hide();
  m_model->SetRowCount(static_cast<int>(m_index.size()));
  show();
  raise();
  activateWindow();
  if (m_model->rowCount() == 0) return;
  m_current_row = 0;
  LV->setFocus();
  const QModelIndex first = m_model->index(0, 0);
  LV->selectionModel()->setCurrentIndex(
      first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  LV->scrollTo(first);
}

void TListForm::RepaintRows() { m_model->Repaint(); }

void TListForm::SortByColumn(int column) {
  if (column < 0 || column >= kClipColumnCount) return;
  const std::vector<int> moved_to = SortTracked(m_sorter, m_index, static_cast<ClipColumn>(column));
  m_model->Repaint();
  FollowSortedClips(moved_to);
}

void TListForm::FollowSortedClips(const std::vector<int>& moved_to) {
  // The selection, the focused row and the row a double click goes to stay
  // on the clips the user chose, so the exports and the play-back act on
  // them. Blank rows beyond the index stay where they are.
  const auto follow = [&moved_to](int row) {
    return row >= 0 && row < static_cast<int>(moved_to.size())
               ? moved_to[static_cast<std::size_t>(row)]
               : row;
  };
  QItemSelectionModel* selection = LV->selectionModel();
  std::set<int> rows;
  for (const QItemSelectionRange& range : selection->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.insert(follow(row));
  }
  QItemSelection moved;
  for (const int row : rows)
    moved.select(m_model->index(row, 0), m_model->index(row, kClipColumnCount - 1));
  const QModelIndex current = LV->currentIndex();
  if (current.isValid()) {
    selection->setCurrentIndex(m_model->index(follow(current.row()), current.column()),
                               QItemSelectionModel::NoUpdate);
  }
  selection->select(moved, QItemSelectionModel::ClearAndSelect);
  m_current_row = follow(m_current_row);
}

void TListForm::SelectAll() { LV->selectAll(); }

void TListForm::OnClick() {
  if (m_model->rowCount() == 0) return;
  const QModelIndex focused = LV->currentIndex();
  m_current_row = focused.isValid() ? focused.row() : m_model->rowCount() - 1;
}

void TListForm::OnDoubleClick() {
  // A search or "Последний клип" owns the position while it runs.
  if (m_model->rowCount() == 0 || m_engine.Busy()) return;
  // The focus moves to the row without changing which rows are selected.
  LV->selectionModel()->setCurrentIndex(m_model->index(m_current_row, 0),
                                        QItemSelectionModel::NoUpdate);
  GoToClip(m_current_row);
  m_host.ResetPanelSeek();
}

void TListForm::GoToClip(int row) {
  // A blank row (beyond the index) has no clip to go to.
  if (row < 0 || row >= static_cast<int>(m_index.size()) || !m_source.IsOpen()) return;
  m_source.SetPosition(m_index[static_cast<std::size_t>(row)].Position);
  m_engine.ShowNextValidFrame();
}

void TListForm::PlaySelected() {
  m_timer->setInterval(m_engine.TimerInterval());
  m_playback.Start();
  m_timer->start();
}

void TListForm::StopPlayback() { m_timer->stop(); }

void TListForm::SetPlaybackInterval(int interval_ms) { m_timer->setInterval(interval_ms); }

void TListForm::OnTimer() {
  // A long command lets messages run while it reads; this timer must not
  // move the position under it. The tick is taken up again afterwards.
  if (m_engine.Busy()) return;
  const QItemSelectionModel* selection = LV->selectionModel();
  const ClipTick tick = m_playback.Tick(m_model->rowCount(), m_index, [selection](int row) {
    return selection->isRowSelected(row, QModelIndex());
  });
  switch (tick.kind) {
    case ClipTick::Kind::Idle:
      return;
    case ClipTick::Kind::NextFrame:
      if (!m_source.IsOpen()) return;
      m_engine.ShowNextValidFrame();
      return;
    case ClipTick::Kind::StartClip:
      LV->selectionModel()->setCurrentIndex(m_model->index(tick.row, 0),
                                            QItemSelectionModel::NoUpdate);
      if (!m_source.IsOpen()) return;
      m_source.SetPosition(tick.position);
      m_engine.ShowNextValidFrame();
      m_host.ResetPanelSeek();
      return;
  }
}

}  // namespace wq
