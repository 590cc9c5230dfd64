#pragma once
// The clip list window `TListForm` "Лист клипов": the clip index as a
// 14-column table whose rows are built only as they are painted, sorting by
// a header click, going to a clip on a double click, the play-back of the
// selected clips ("Просмотреть") and the export entries. It is created once
// at start-up and only shown and hidden; the main window owns the index.

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/clips/selected_clips.h"
#include "app/common/setting_binder.h"
#include "core/clips/clip_index.h"
#include "core/clips/clip_rows.h"
#include "core/platform/ini_file.h"

class QAction;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;

namespace wq {

class PlaybackEngine;
class PlaybackHost;
class RecordingSource;

/// The virtual list: holds only the row count and asks the core for the
/// text of each cell it paints (LVData). Rows beyond the index stay blank.
class ClipListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ClipListModel(const ClipIndex& index, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  /// Sets the row count the list shows (the index's size after a search).
  void SetRowCount(int rows);
  /// The index changed in place (sorting): every row is painted again.
  void Repaint();

 private:
  const ClipIndex& m_index;
  int m_rows = 0;
};

class TListForm : public QWidget {
  Q_OBJECT

 public:
  /// Section of the window's placement store in `wqplay.ini`.
  static constexpr const char* kSection = "TListForm";
  static constexpr QSize kInitialSize{822, 515};
  /// The play-back timer's interval until "Просмотреть" sets it.
  static constexpr int kInitialTimerInterval = 200;

  /// The list shows `index` (owned by the main window, which outlives this
  /// window); double clicks and the play-back move `source` through
  /// `engine`; `counter_view` tells whether the main window's "Счетчик" is
  /// on. Restores its placement and column widths from `ini`.
  TListForm(IniFile& ini, PlaybackEngine& engine, RecordingSource& source, PlaybackHost& host,
            ClipIndex& index, std::function<bool()> counter_view);
  /// Writes its placement and column widths into the ini store.
  ~TListForm() override;

  /// After a search that ran: closes the window, sets the row count to the
  /// index's size and shows it; with rows, row 0 becomes the current, focused
  /// and selected row, scrolled into view.
  void ShowSearchResult();
  /// The index was emptied without a new row count (a search without a
  /// mode): rows beyond it paint blank.
  void RepaintRows();

  /// LVColumnClick: sorts the index by the clicked column (shared direction).
  void SortByColumn(int column);
  /// "Выбрать все", Ctrl+A.
  void SelectAll();
  /// "Просмотреть": starts the play-back of the selected clips.
  void PlaySelected();
  /// Run was cleared: the play-back ends.
  void StopPlayback();
  /// The playback rate changed: the play-back timer follows its interval.
  void SetPlaybackInterval(int interval_ms);

  int CurrentRow() const { return m_current_row; }
  QTableView* View() const { return LV; }
  QTimer* PlaybackTimer() const { return m_timer; }
  QMenu* Menu() const { return m_menu; }
  /// The export entries, wired by the exports.
  QAction* SaveAviAction() const { return m_save_avi; }
  QAction* SaveWqAction() const { return m_save_wq; }
  QAction* SaveGpxAction() const { return m_save_gpx; }
  QAction* ExportXmlAction() const { return m_export_xml; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnClick();
  void OnDoubleClick();
  void OnTimer();
  void GoToClip(int row);
  /// After a sort: the selection and the current row follow their clips to
  /// the rows `moved_to` gives (indexed by the row before the sort).
  void FollowSortedClips(const std::vector<int>& moved_to);
  void ApplyCounterColumns();

  IniFile& m_ini;
  SettingBinder m_binder;  // the columns' widths
  PlaybackEngine& m_engine;
  RecordingSource& m_source;
  PlaybackHost& m_host;
  ClipIndex& m_index;
  std::function<bool()> m_counter_view;
  ClipSorter m_sorter;
  SelectedClipsPlayback m_playback;
  int m_current_row = 0;

  ClipListModel* m_model = nullptr;
  QTableView* LV = nullptr;
  QToolBar* m_toolbar = nullptr;
  QMenu* m_menu = nullptr;
  QTimer* m_timer = nullptr;
  QAction* m_select_all = nullptr;
  QAction* m_play = nullptr;
  QAction* m_save_avi = nullptr;
  QAction* m_save_wq = nullptr;
  QAction* m_save_gpx = nullptr;
  QAction* m_export_xml = nullptr;
};

}  // namespace wq
