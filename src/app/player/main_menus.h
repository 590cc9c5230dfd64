#pragma once
// The main window's two pop-up menus and the actions they share with the
// toolbar, the floating control panel and the keyboard. The menus only build
// and hold the items; the window connects them to what they do and keeps
// their checks and their enabled states in step.

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace wq {

class MainMenus : public QObject {
  Q_OBJECT

 public:
  /// The camera layouts, 0 "Все", 1..4 the cameras, 5 Quad.
  static constexpr int kLayouts = 6;

  /// Builds the items; the menus pop up over `window`.
  explicit MainMenus(QWidget* window);

  /// The window's menu (right click on the picture) and the progress bars'
  /// menu.
  QMenu* WindowMenu() const { return m_window_menu; }
  QMenu* BarsMenu() const { return m_bars_menu; }
  /// The actions whose shortcuts work in the whole window, the toolbar
  /// hidden or not.
  QList<QAction*> WindowShortcuts() const;

  // Transport and opening, on the toolbar and in the window's menu.
  QAction* OpenFile1 = nullptr;
  QAction* OpenDisk1 = nullptr;
  QAction* PrevFrame = nullptr;
  QAction* PlayPause = nullptr;
  QAction* StopPlay = nullptr;
  QAction* NextFrame = nullptr;
  /// The toolbar's "Навигатор" (also on the floating control panel).
  QAction* NavigatorButton = nullptr;
  /// The play/pause item that is not shown; it carries Ctrl+R.
  QAction* Run1 = nullptr;
  /// The two "Панель управления" items, checked together.
  QAction* PanelItem1 = nullptr;
  QAction* PanelItem2 = nullptr;
  /// The camera layout items by layout index: N2, Chanel1..Chanel4, QUAD1.
  QAction* LayoutItems[kLayouts] = {};
  QAction* SaveAvi1 = nullptr;
  QAction* SaveWq1 = nullptr;
  QAction* SaveCard1 = nullptr;
  QAction* SaveBmp1 = nullptr;
  QAction* SaveGpx1 = nullptr;
  QAction* SaveReport1 = nullptr;  ///< "Отчёт *.pdf"
  QAction* GpsSetup1 = nullptr;
  QAction* Navigator1 = nullptr;
  /// "График скорости": the speed timeline window.
  QAction* SpeedChart1 = nullptr;
  QAction* LastClip1 = nullptr;
  /// "Кнопки": lock and unlock the recorder's buttons.
  QAction* LockButtons1 = nullptr;
  QAction* UnlockButtons1 = nullptr;
  /// "Эксперт": the layout switch and the frame counter.
  QAction* Time1 = nullptr;
  QAction* Picture1 = nullptr;
  QAction* NCount = nullptr;
  QAction* About1 = nullptr;
  QAction* ReadMe1 = nullptr;
  QAction* Exit1 = nullptr;
  // The progress bars' menu.
  QAction* MarkStart1 = nullptr;
  QAction* MarkEnd1 = nullptr;
  QAction* Find1 = nullptr;
  QAction* ClearMarks1 = nullptr;
  QAction* About2 = nullptr;
  // Keys only: Esc, Home, End, F11.
  QAction* CloseKey = nullptr;
  QAction* FirstFrameKey = nullptr;
  QAction* NewestFrameKey = nullptr;
  QAction* FullScreenKey = nullptr;

 private:
  void BuildSharedActions();
  void BuildWindowMenu();
  void BuildBarsMenu();
  void BuildKeys();

  QWidget* m_window;
  QActionGroup* m_layout_group = nullptr;
  QMenu* m_window_menu = nullptr;
  QMenu* m_bars_menu = nullptr;
};

}  // namespace wq
