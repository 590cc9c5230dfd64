/*
 * Builds the main window's shared actions, its two pop-up menus and its key-only actions, all
 * owned by this object, which is a child of the window. The constructor's order matters: the
 * shared actions must exist before either menu is filled, since both menus insert them. The window
 * then adds `WindowShortcuts()` to itself so their keys work, and it finds `InitSD1` and `Setup1`
 * by object name, because no member keeps them.
 */
#include "app/player/main_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <utility>

#include "app/common/icons.h"
#include "app/common/named_widgets.h"

namespace wq {

namespace {

// Window menu order of the camera items: the cameras, "Все", "QUAD".
constexpr int kLayoutMenuOrder[MainMenus::kLayouts] = {1, 2, 3, 4, 0, 5};
// Indexed by layout index, not by menu position: index 0 is "Все", 1 to 4 the cameras, 5 Quad,
// matching `CameraLayout` as the window casts it.
constexpr const char* kLayoutItemNames[MainMenus::kLayouts] = {"N2",      "Chanel1", "Chanel2",
                                                               "Chanel3", "Chanel4", "QUAD1"};
constexpr const char* kLayoutItemTexts[MainMenus::kLayouts] = {"Все",     "Канал 1", "Канал 2",
                                                               "Канал 3", "Канал 4", "QUAD"};

}  // namespace

// As the window's child this object, and every action parented to it, is destroyed with the
// window; `m_window` also becomes the parent of both menus.
MainMenus::MainMenus(QWidget* window) : QObject(window), m_window(window) {
  setObjectName(QStringLiteral("MainMenus"));
  // Must run first: `BuildWindowMenu` and `BuildBarsMenu` insert `OpenFile1`,
  // `PanelItem1`/`PanelItem2`, `LayoutItems` and the save actions, which would still be null
  // otherwise.
  BuildSharedActions();
  BuildWindowMenu();
  BuildBarsMenu();
  BuildKeys();
}

void MainMenus::BuildSharedActions() {
  // Each action gets an object name, so `findChild` on the window can reach it by that name.
  OpenFile1 = NamedAction(this, "OpenFile1", QStringLiteral("Открыть Файл"));
  OpenFile1->setIcon(DrawnIcon(IconKind::OpenFile));
  OpenFile1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenDisk1 = NamedAction(this, "OpenDisk1", QStringLiteral("Открыть Диск"));
  OpenDisk1->setIcon(DrawnIcon(IconKind::OpenDisk));
  OpenDisk1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

  // The keys of any video player stand beside the stated ones. An edit field
  // with the focus (the rate field) keeps the keys it edits with: it claims
  // them before a shortcut sees them.
  PrevFrame = NamedAction(this, "PrevFrame", QStringLiteral("Предыдущий кадр"));
  PrevFrame->setIcon(DrawnIcon(IconKind::Previous));
  PrevFrame->setShortcut(QKeySequence(Qt::Key_Left));
  PlayPause = NamedAction(this, "PlayPause", QStringLiteral("Просмотр "));
  PlayPause->setIcon(DrawnIcon(IconKind::Play));
  PlayPause->setShortcut(QKeySequence(Qt::Key_Space));
  StopPlay = NamedAction(this, "StopPlay", QStringLiteral("Остановить"));
  StopPlay->setIcon(DrawnIcon(IconKind::Stop));
  NextFrame = NamedAction(this, "NextFrame", QStringLiteral("Следующий кадр"));
  NextFrame->setIcon(DrawnIcon(IconKind::Next));
  NextFrame->setShortcut(QKeySequence(Qt::Key_Right));

  // The navigator's toolbar button, twin of its menu item.
  NavigatorButton = NamedAction(this, "NavigatorButton", QStringLiteral("Навигатор"));
  NavigatorButton->setIcon(DrawnIcon(IconKind::Navigator));
  NavigatorButton->setCheckable(true);

  // Run1 is placed in no menu and on no toolbar here; its Ctrl+R works only because
  // `WindowShortcuts` lists it for the window to add.
  Run1 = NamedAction(this, "Run1", QStringLiteral("Run1"));
  Run1->setCheckable(true);
  Run1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

  PanelItem1 = NamedAction(this, "PanelItem1", QStringLiteral("Панель управления"));
  PanelItem2 = NamedAction(this, "PanelItem2", QStringLiteral("Панель управления"));
  // Two separate actions, one per menu; nothing here links their checks, so the window sets both
  // whenever the panel is shown or hidden.
  for (QAction* item : {PanelItem1, PanelItem2}) item->setCheckable(true);

  // Exclusive, so checking one layout item unchecks the other five; the window's `SetLayoutIndex`
  // relies on this when it checks just the chosen item.
  m_layout_group = new QActionGroup(this);
  m_layout_group->setExclusive(true);
  for (int i = 0; i < kLayouts; ++i) {
    // The texts are plain UTF-8 `const char*` literals, so they go through `fromUtf8` instead of
    // `QStringLiteral`.
    LayoutItems[i] = NamedAction(this, kLayoutItemNames[i], QString::fromUtf8(kLayoutItemTexts[i]));
    LayoutItems[i]->setCheckable(true);
    m_layout_group->addAction(LayoutItems[i]);
  }

  SaveAvi1 = NamedAction(this, "SaveAvi1", QStringLiteral("Сохранить в формате *.avi"));
  SaveWq1 = NamedAction(this, "SaveWq1", QStringLiteral("Сохранить в формате *.wq"));
  SaveCard1 = NamedAction(this, "SaveCard1", QStringLiteral("Сохранить оригинал на карту"));
  SaveBmp1 = NamedAction(this, "SaveBmp1", QStringLiteral("Сохранить кадр *.bmp"));
  SaveGpx1 = NamedAction(this, "SaveGpx1", QStringLiteral("Сохранить GPX файл"));
  SaveReport1 = NamedAction(this, "SaveReport1", QStringLiteral("Отчёт *.pdf"));
  // They are shown while a recording is open; the export commands and the
  // card tools enable them.
  for (QAction* item : {SaveAvi1, SaveWq1, SaveCard1, SaveBmp1, SaveGpx1, SaveReport1})
    item->setEnabled(false);
}

void MainMenus::BuildWindowMenu() {
  m_window_menu = new QMenu(m_window);
  m_window_menu->setObjectName(QStringLiteral("PopupMenu1"));
  QMenu* w = m_window_menu;
  w->addAction(OpenFile1);
  w->addAction(OpenDisk1);
  w->addAction(PanelItem1);
  w->addSeparator();
  // Each value is used as a layout index; for example the fifth entry, 0, puts "Все" after "Канал
  // 4". The array must hold each of 0 to 5 once, or an item is missing or shown twice.
  for (int i : kLayoutMenuOrder) w->addAction(LayoutItems[i]);
  w->addSeparator();
  w->addAction(SaveAvi1);
  w->addAction(SaveWq1);
  w->addAction(SaveCard1);
  w->addAction(SaveBmp1);
  w->addAction(SaveReport1);
  w->addSeparator();
  QMenu* gps = NamedSubmenu(w, "GpsMenu1", "GPS1", QStringLiteral("GPS трекер"));
  GpsSetup1 = NamedItem(gps, "GpsSetup1", QStringLiteral("Настройка"));
  GpsSetup1->setEnabled(false);
  Navigator1 = NamedItem(gps, "Navigator1", QStringLiteral("Навигатор"));
  Navigator1->setCheckable(true);
  gps->addAction(SaveGpx1);
  SpeedChart1 = NamedItem(gps, "SpeedChart1", QStringLiteral("График скорости"));
  LastClip1 = NamedItem(w, "LastClip1", QStringLiteral("Последний клип"));
  w->addSeparator();
  QMenu* expert = NamedSubmenu(w, "ExpertMenu1", "Expert1", QStringLiteral("Эксперт"));
  // A new `QActionGroup` is exclusive by default, so Time1 and Picture1 uncheck each other.
  auto* layout_switch = new QActionGroup(this);
  Time1 = NamedAction(this, "Time1", QStringLiteral("Time"));
  Picture1 = NamedAction(this, "Picture1", QStringLiteral("Picture"));
  for (QAction* item : {Time1, Picture1}) {
    item->setCheckable(true);
    layout_switch->addAction(item);
    expert->addAction(item);
  }
  NCount = NamedItem(expert, "NCount", QStringLiteral("Счетчик"));
  NCount->setCheckable(true);
  // Kept in no member; the window looks it up by the name "InitSD1" to hand it to the card
  // commands.
  NamedItem(expert, "InitSD1", QStringLiteral("Init SD-card"))->setEnabled(false);
  // Also reached only by its name, "Setup1", which opens the settings editor.
  NamedItem(w, "Setup1", QStringLiteral("Настройка KTD-WQxx"));
  QMenu* buttons = NamedSubmenu(w, "ButtonsMenu1", "Buttons1", QStringLiteral("Кнопки"));
  LockButtons1 = NamedItem(buttons, "LockButtons1", QStringLiteral("Блокировать"));
  UnlockButtons1 = NamedItem(buttons, "UnlockButtons1", QStringLiteral("Разблокировать"));
  w->addSeparator();
  About1 = NamedItem(w, "About1", QStringLiteral("О программе"));
  ReadMe1 = NamedItem(w, "ReadMe1", QStringLiteral("ReadMe.txt"));
  Exit1 = NamedItem(w, "Exit1", QStringLiteral("Выход"));
}

void MainMenus::BuildBarsMenu() {
  m_bars_menu = new QMenu(m_window);
  m_bars_menu->setObjectName(QStringLiteral("PopupMenu2"));
  QMenu* b = m_bars_menu;
  b->addAction(PanelItem2);
  b->addSeparator();
  MarkStart1 = NamedItem(b, "MarkStart1", QStringLiteral("Отметить начало блока"));
  MarkStart1->setCheckable(true);
  MarkEnd1 = NamedItem(b, "MarkEnd1", QStringLiteral("Отметить конец блока"));
  MarkEnd1->setCheckable(true);
  Find1 = NamedItem(b, "Find1", QStringLiteral("Поиск по условию..."));
  ClearMarks1 = NamedItem(b, "ClearMarks1", QStringLiteral("Снять отметки"));
  b->addSeparator();
  About2 = NamedItem(b, "About2", QStringLiteral("О программе"));
}

void MainMenus::BuildKeys() {
  // These four actions sit in no menu; like every action, their shortcut fires only once they are
  // added to a widget, which `WindowShortcuts` arranges.
  CloseKey = NamedAction(this, "CloseKey", QStringLiteral("Esc"));
  CloseKey->setShortcut(QKeySequence(Qt::Key_Escape));
  FirstFrameKey = NamedAction(this, "FirstFrameKey", QStringLiteral("Home"));
  FirstFrameKey->setShortcut(QKeySequence(Qt::Key_Home));
  NewestFrameKey = NamedAction(this, "NewestFrameKey", QStringLiteral("End"));
  NewestFrameKey->setShortcut(QKeySequence(Qt::Key_End));
  FullScreenKey = NamedAction(this, "FullScreenKey", QStringLiteral("F11"));
  FullScreenKey->setShortcut(QKeySequence(Qt::Key_F11));
}

// Lists ten actions; StopPlay and NavigatorButton are left out, as they carry no shortcut.
QList<QAction*> MainMenus::WindowShortcuts() const {
  // Shortcuts work in the whole window, menus open or not. The toolbar is
  // hidden while the floating panel is on; the window itself keeps the
  // transport keys working.
  return {OpenFile1, OpenDisk1, Run1,          CloseKey,       PrevFrame,
          PlayPause, NextFrame, FirstFrameKey, NewestFrameKey, FullScreenKey};
}

}  // namespace wq
