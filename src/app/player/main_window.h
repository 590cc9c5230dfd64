#pragma once
// The main window `TForm1`: the picture area on top and the bottom panel
// `Panel2` (BottomPanel) below it; the two popup menus and their actions
// (MainMenus) and the export commands (ExportCommands) beside it. It keeps
// the settings file and lives for the whole run; closing it ends the
// program.
//
// The window wires those parts to the core: the playback engine decides
// every movement, the presentation draws every picture, the recording source
// opens recordings. The window implements the engine's host: it pumps the
// message loop, paints, runs the playback timer and mirrors the engine's
// state (bars, Run, rate) in the panel's controls and the menus' checks.

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/common/setting_binder.h"
#include "app/export/export_commands.h"
#include "app/player/bottom_panel.h"
#include "app/player/main_menus.h"
#include "app/player/settings_keys.h"
#include "core/clips/clip_index.h"
#include "core/clips/search_pass.h"
#include "core/clips/search_settings.h"
#include "core/export/avi_export.h"
#include "core/export/track_settings.h"
#include "core/platform/ini_file.h"
#include "core/platform/removable_drives.h"
#include "core/player/playback_engine.h"
#include "core/player/playback_host.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"

class QAction;
class QTimer;

namespace wq {

class LiveViewControl;
class PictureArea;
class Prompts;
class ProgressBarWidget;
class TPBStretch;
class TPIP;
class TListForm;
class TForm4;
class TextRenderer;
struct NavigatorPaths;

/// The main window's items that the floating control panel's buttons run.
struct MainWindowActions {
  QAction* open_file;  ///< "Открыть Файл"
  QAction* open_disk;  ///< "Открыть Диск"
  QAction* previous;   ///< "Предыдущий кадр"
  QAction* play;       ///< "Просмотр "
  QAction* stop;       ///< "Остановить"
  QAction* next;       ///< "Следующий кадр"
  QAction* navigator;  ///< the toolbar's "Навигатор"
  QAction* search;     ///< "Поиск по условию..."
  QAction* save_gpx;   ///< "Сохранить GPX файл"
  QAction* save_wq;    ///< "Сохранить в формате *.wq"
  QAction* save_avi;   ///< "Сохранить в формате *.avi"
  QAction* save_bmp;   ///< "Сохранить кадр *.bmp"
};

class TForm1 : public QWidget, public PlaybackHost {
  Q_OBJECT

 public:
  /// Bottom panel heights: all controls, floating control panel on, leaving
  /// full screen with the floating panel on.
  static constexpr int kPanelFull = BottomPanel::kFullHeight;
  static constexpr int kPanelSlim = BottomPanel::kSlimHeight;
  /// The smallest client size the window takes (outer 348 x 260 less a usual
  /// frame). At first start the picture area takes the size preset's size.
  static constexpr QSize kMinimumClientSize{332, 222};

  /// Reads its keys and its state store from `ini` (which outlives the
  /// window), builds the window and its surfaces. `text` draws the titles
  /// (may be null: no titles). The window does not open anything yet; see
  /// HandleCommandLine.
  TForm1(IniFile& ini, Prompts& prompts, TextRenderer* text, const QString& program_folder,
         QWidget* parent = nullptr);
  /// Writes its keys and its state store into the ini store and releases the
  /// recording.
  ~TForm1() override;

  /// Start-up with the program's arguments (without the program name): a
  /// first argument is opened as a recording, which starts playing when it
  /// opened; without arguments the removable-drive question is asked. A
  /// second argument names the batch AVI export, kept for the first showing.
  void HandleCommandLine(const QStringList& args);

  /// Creates the picture-in-picture window (once, after the main window).
  TPIP* CreatePipWindow();
  TPIP* Pip() const { return m_pip.get(); }
  /// Creates the clip list window "Лист клипов" (once, at start-up); it is
  /// only shown and hidden from then on.
  TListForm* CreateClipList();
  TListForm* ClipList() const { return m_clip_list.get(); }
  /// Creates the navigator window "Навигатор" (once, at start-up); it is
  /// only shown and hidden from then on, and opened at the first paint when
  /// `map_visible` is set.
  TForm4* CreateNavigator(const NavigatorPaths& paths);
  TForm4* Navigator() const { return m_navigator.get(); }

  // ---- Navigator ----------------------------------------------------------------

  /// "Навигатор" (N21Click) from the menu, the toolbar and the floating
  /// panel: toggles the item's check and `map_visible`, and opens or hides
  /// the navigator.
  void N21Click();
  /// Opens (with an address lookup for the frame shown) or hides the navigator.
  void ShowNavigator(bool on);
  /// The navigator update (Button2Click) for the frame shown; run after
  /// every frame presented while the navigator is visible.
  void Button2Click();
  /// The navigator update for `header` (null: no recording open), the same
  /// work as Button2Click: what live view feeds each picture's header to.
  void NavigatorUpdate(const FrameHeader* header);

  // ---- Clips ----------------------------------------------------------------------

  /// "Поиск по условию..." (N17Click): the filter dialog, then the search
  /// pass; the clip list shows what was found.
  SearchOutcome N17Click();
  /// "Поиск" (BtnFindClick): the same, only while a recording is open.
  void BtnFindClick();
  /// "Последний клип" (LastClick): goes to the newest frame of a card the
  /// recorder overwrites cyclically.
  LastClipOutcome LastClick();
  /// The clips of the last search and the settings it ran with.
  ClipIndex& Clips() { return m_clips; }
  const SearchSettings& LastSearchSettings() const { return m_search_settings; }
  /// Creates the floating control panel (once, after the main window). It is
  /// shown when `PBShow` is set or a batch AVI export was asked for on the
  /// command line, else it stays hidden.
  TPBStretch* CreateControlPanel();
  TPBStretch* ControlPanel() const { return m_panel.get(); }

  // ---- The user's entry points (menus, buttons, drops) ----------------------

  /// Opens `path` as a recording (`disk`: a raw card volume). An error goes to
  /// the general error report; the window shows the outcome either way.
  /// False when the path could not be opened at all (an error was shown);
  /// true otherwise, also for a source that turned out empty.
  bool OpenRecording(const QString& path, bool disk);
  /// "Открыть Файл": the file dialog, then opens and clears the block marks.
  void OpenFile1Click();
  /// "Открыть Диск": the drive chooser, then opens and clears the block marks.
  void OpenDisk1Click();
  /// Files dropped on the window: each existing one is opened in turn, in
  /// order; the last one stays open. The block marks are cleared.
  void OpenDroppedFiles(const QStringList& paths);
  /// Closes the open recording: playback stops and the export items hide
  /// (the card initialisation starts so).
  void CloseRecording();
  /// A search, the newest clip search or an export owns the position and the
  /// source: the open commands do nothing meanwhile.
  bool SourceOwned() const;
  /// The drive scan at start: opens the first removable drive with a medium
  /// that opens with a nonzero size.
  void ScanRemovableDrives();
  /// Lists the removable drives for the scan; the system's by default.
  using DeviceFinder = std::function<std::vector<RemovableDevice>()>;
  void SetDeviceFinder(DeviceFinder finder) { m_find_devices = std::move(finder); }

  /// `cboxSIZE`: sets the client size so the picture area is the preset.
  void ApplySizePreset(int index);
  /// The camera layout, 0 "Все", 1..4 the cameras, 5 Quad; keeps the combo
  /// and the popup items in step.
  void SetLayoutIndex(int index);
  int LayoutIndex() const;
  int SizeIndex() const;

  /// The floating control panel on or off (`PBShow`): shows or hides it,
  /// rebuilds the bottom panel for it and applies the size preset again.
  void SetControlPanelShown(bool shown);
  bool ControlPanelShown() const { return m_settings.pb_show; }

  /// Double click on the picture: enters or leaves full screen.
  void ToggleFullScreen();
  bool InFullScreen() const { return m_full_screen; }
  /// The window is closing: the program ends.
  bool Closing() const { return m_closing; }

  /// The adjustments as the floating panel sets them.
  /// "АРУ" and the gamma checkbox together, then one redraw.
  void SetLevelsAndGamma(bool levels, bool gamma_on);
  void SetGammaSharpen(int gamma, int sharpen);
  void SetBlackWhiteFlipFlop(bool black_white, bool flip, bool flop);
  void SetTitles(bool on);
  void SetPipChecked(bool on);
  /// The rate control's change (0 becomes 1).
  void SetRate(int rate);
  /// Opens the manual `wqplay.pdf` from the program's folder ("?", "О программе").
  void OpenManual();
  /// Gives the keyboard focus to the main progress bar (after a combo choice).
  void FocusMainBar();

  // Control states the floating control panel's twins copy.
  int RateValue() const;
  bool TitlesOn() const;
  bool PipChecked() const;
  bool BlackWhite() const;
  MainWindowActions Actions() const;

  // ---- Exports ---------------------------------------------------------------------

  /// The export commands of the window and of the clip list.
  ExportCommands& Exports() const { return *m_exports; }
  /// The `TrkSave` keys in force, with their intervals.
  TrackSettings CurrentTrackSettings() const;
  /// Puts `track` in force; the picture shown takes its titles from it.
  void SetTrackSettings(const TrackSettings& track);
  /// The AVI keys as the AVI export reads them, each value in its range;
  /// `AviPath` defaults to the program's folder.
  AviSettings CurrentAviSettings() const;
  /// An AVI export draws its frames at `width` x `height`, whatever size the
  /// window manager gives the window; the window follows as far as it can.
  void SetExportPictureArea(int width, int height);
  /// The export ended: frames are drawn at the window's size again.
  void EndExportPictureArea();
  /// The batch export ended: the window closes and the program ends.
  void EndBatchRun();
  /// The folder of the last recording opened, or empty.
  const QString& LastFolder() const { return m_last_folder; }
  /// The header of the frame the picture area shows.
  const FrameHeader& ShownHeader() const { return m_shown_header; }
  /// Presents the frame shown again with the current settings and paints it.
  void DrawFrameNow();
  /// A live picture (340 x 256) with its frame header becomes the frame
  /// shown, drawn whatever the camera layout; the status box and the
  /// picture-in-picture window stay as they are.
  void ShowLivePicture(const std::uint8_t* picture, const FrameHeader& header);
  /// The live view "Сквозной канал" of the buttons of this window and the
  /// floating panel.
  LiveViewControl& LiveViewCommands() const { return *m_live; }
  /// The status box shows just `line` (the floating panel's twin too).
  void ShowStatusLine(const QString& line);

  // ---- State for tests and the other windows -----------------------------------

  PlaybackEngine& Engine() { return *m_engine; }
  RecordingSource& Source() { return m_source; }
  Presentation& MainPresentation() { return m_presentation; }
  const PlayerSettings& Settings() const { return m_settings; }
  /// The settings the presentation of this window reads from the controls.
  PresentationSettings CurrentPresentationSettings() const;
  /// The picture area's size (the client area above the bottom panel).
  QSize PictureAreaSize() const;
  int PanelHeight() const { return m_panel_height; }
  QTimer* PlaybackTimer() const { return m_timer; }
  /// The two popup menus and the actions they share.
  MainMenus& Menus() const { return *m_menus; }
  /// The status box text.
  QString StatusText() const;
  /// The batch AVI target given on the command line ("/a" resolved), or empty.
  const QString& BatchAviTarget() const { return m_batch_avi_target; }

  // ---- PlaybackHost ---------------------------------------------------------------
  void ProcessPendingMessages() override;
  void PresentMain() override;
  void PresentPip() override;
  void ResetPanelSeek() override;
  void StopLiveView() override;
  void RunChanged(bool run) override;
  void TimerChanged(bool enabled, int interval_ms) override;
  void RateChanged(int rate) override;
  void BarsChanged() override;

 signals:
  /// The twins of the floating control panel follow these.
  void StatusLinesChanged(const QStringList& lines);
  void RunStateChanged(bool run);
  void RateValueChanged(int rate);
  void PanelSeekReset();
  void SourceOpenChanged(bool open);
  void LayoutIndexChanged(int index);
  void SizeIndexChanged(int index);
  void AdjustmentsChanged();
  void TitlesChanged(bool on);
  void PipCheckedChanged(bool on);
  void ControlPanelToggled(bool shown);
  /// The window moved to `position` (the floating panel follows it).
  void Moved(const QPoint& position);
  /// The first paint happened (the floating panel's reference position).
  void FirstPainted();
  /// The window was closed; the program ends.
  void Closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  void WireMenus();
  void RestoreState();
  void LayOutClient();
  void SetPanelHeight(int height);
  void ShowPanelControls();
  void UpdateSourceControls();
  void UpdateLayoutChecks();
  QImage PaintPicture();
  void PresentShown();
  void KeepShownFrame();
  void RedecodeAndRedraw();
  void RedrawAfterAdjustment();
  void ShowFrameInfo();
  void OnPictureClicked();
  void ChooseLayoutItem(int index);
  void SetUnpackedLayout(bool unpacked);
  void OpenProgramDocument(const QString& name);
  void ResetMarksAndRepaint();
  /// After an opening: says so when the source turned out empty (closed) or
  /// holds no valid frame record (then it does not play).
  void ReportNothingToPlay(const QString& path);

  IniFile& m_ini;
  Prompts& m_prompts;
  TextRenderer* m_text;
  QString m_program_folder;
  /// Where exports are proposed before a folder was chosen.
  QString m_save_folder;
  PlayerSettings m_settings;
  SettingBinder m_binder;  // the controls of the window's store

  RecordingSource m_source;
  std::unique_ptr<PlaybackEngine> m_engine;
  Presentation m_presentation;
  // The last frame this window presented. The engine's picture holds the last
  // frame decoded, whatever its camera; a repaint must not show a camera the
  // layout leaves out, so repaints present this copy.
  std::vector<std::uint8_t> m_shown_picture;
  FrameHeader m_shown_header;
  // PresentMain has just drawn the picture: the paint that follows shows it
  // without presenting it a second time (repaints count as presentations).
  bool m_picture_fresh = false;
  // A recording opened while "PIP" was checked: the next paint shows the
  // picture-in-picture window.
  bool m_pip_pending = false;
  bool m_first_paint_done = false;
  std::unique_ptr<TPIP> m_pip;
  std::unique_ptr<TPBStretch> m_panel;
  ClipIndex m_clips;
  SearchSettings m_search_settings;
  std::unique_ptr<TListForm> m_clip_list;
  std::unique_ptr<TForm4> m_navigator;

  int m_panel_height = kPanelFull;
  bool m_full_screen = false;
  bool m_closing = false;
  QRect m_normal_geometry;  // frame position and client size before full screen
  int m_wheel_remainder = 0;
  QString m_batch_avi_target;
  DeviceFinder m_find_devices = [] { return FindRemovableDevices(); };
  QString m_last_folder;
  MainMenus* m_menus = nullptr;
  ExportCommands* m_exports = nullptr;
  LiveViewControl* m_live = nullptr;
  // The picture area size an AVI export draws its frames at (invalid: the
  // window's own).
  QSize m_export_area;

  // Controls.
  PictureArea* m_picture = nullptr;
  BottomPanel* Panel2 = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace wq
