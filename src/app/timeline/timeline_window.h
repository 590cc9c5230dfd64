#pragma once
// "График скорости": the speed timeline of the open recording (or its marked
// block) in a window of its own. It gathers the series with the core's
// timeline pass when it opens and whenever another recording is opened,
// follows the playback position with a cursor, seeks where it is clicked or
// dragged and zooms its time axis with the wheel.

#include <QWidget>
#include <cstdint>
#include <string>

#include "core/platform/ini_file.h"
#include "core/timeline/speed_series.h"
#include "text/timeline_painter.h"

class QTimer;

namespace wq {

class PlaybackEngine;
class PlaybackHost;

class TimelineWindow : public QWidget {
  Q_OBJECT

 public:
  /// The section of wqplay.ini that keeps the window's placement.
  static constexpr const char* kSection = "SpeedChart";

  TimelineWindow(PlaybackEngine& engine, PlaybackHost& host, IniFile& ini,
                 QWidget* parent = nullptr);
  ~TimelineWindow() override;

  /// Runs the timeline pass over the open recording (the marked block when
  /// one is marked) and shows the whole of it.
  void Refresh();

  const SpeedSeries& Series() const { return m_series; }
  const TimelineView& View() const { return m_view; }
  /// The time at column `x` of the window, as a click there would take it.
  std::int64_t TimeAt(double x) const;
  /// The column of time `seconds` in the window.
  double XOf(std::int64_t seconds) const;

 signals:
  void Closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Follow();
  void SeekTo(double x);
  TimelineMarks Marks() const;

  PlaybackEngine& m_engine;
  PlaybackHost& m_host;
  IniFile& m_ini;
  QTimer* m_follow = nullptr;
  SpeedSeries m_series;
  TimelineView m_view;
  std::int64_t m_min_gap = 0;
  // The recording the series was gathered from (path and size): another
  // one opened gathers it again.
  std::string m_gathered_path;
  std::int64_t m_gathered_size = -1;
  std::int32_t m_cursor_unit = -1;
  bool m_refreshing = false;
};

}  // namespace wq
