#pragma once
// The round splash window shown while the program starts (and again while
// the command-line AVI export runs, with its "please wait" label).

#include <QWidget>

class QLabel;

namespace wq {

class TSplash : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 220;
  /// How long the splash stays at start, in milliseconds.
  static constexpr int kShowMs = 1000;

  explicit TSplash(QWidget* parent = nullptr);

  /// Shows or hides the label "Подождите, идет сохранение...".
  void ShowSavingLabel(bool shown);

  /// Shows the splash at the centre of the screen and lets window messages
  /// run until its timer has fired once.
  void ShowForStart(int ms = kShowMs);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_saving = nullptr;
};

}  // namespace wq
