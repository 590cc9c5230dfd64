#pragma once
// TWQ_cfg "Настройки KTD-WQxx": the recorder's on-screen menu mirrored in a
// small blue window, white capitals in a bold fixed-pitch font, the selected
// row on aqua. The menu itself (rows, stepping, rendering) is the core's
// SettingsMenu; this window lays its rows out, forwards clicks, spin presses,
// the wheel and Esc to it, runs the exchanges of the buttons and the pop-up
// menu through the settings transfer, and hosts the zone editor and the edit
// field of the text rows.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "app/recorder/recorder_station.h"
#include "core/platform/ini_file.h"
#include "core/recorder/editor/editor_exchanges.h"
#include "core/recorder/editor/editor_session.h"
#include "core/recorder/editor/settings_menu.h"
#include "core/recorder/settings_transfer.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace wq {

class EditorHome;
class MenuRowLabel;
class Prompts;
class TextRowField;
class ZoneEditor;

class TWQ_cfg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kSection = "TWQ_cfg";
  static constexpr int kClientWidth = 342;
  static constexpr int kClientHeight = 386;
  /// Rows of the largest group (E-mail) with room to spare.
  static constexpr int kRowSlots = 20;

  /// The opening file dialog of "Диск" under "Чтение настроек": the chosen
  /// path, or empty when cancelled.
  using OpenFileDialog = std::function<QString(QWidget* parent)>;

  /// `ini`, `prompts` and `home` outlive the window. The menu's exchanges
  /// are the window's while it exists.
  TWQ_cfg(IniFile& ini, Prompts& prompts, EditorHome& home, QWidget* parent = nullptr);
  ~TWQ_cfg() override;

  /// The opening sequence: the settings are read from the recorder (the
  /// device dialog when none answers, then the factory settings offline),
  /// the current channel and text row are reset and the rows drawn.
  void Open();

  /// What the exchanges show; tests answer the device dialog and the
  /// information boxes through it.
  ProgramTransferUi& TransferUiOf() { return m_ui; }
  void SetOpenFileDialog(OpenFileDialog dialog) { m_open_file = std::move(dialog); }
  SettingsMenu& Menu();
  ZoneEditor& Zones() { return *m_zone; }
  /// The fade's opacity, 0..255 (255 once faded in).
  int Opacity() const { return m_opacity; }

  /// The buttons and pop-up items.
  void ExitClick();
  void ReadWQClick();
  void ReadDiskClick();
  void WriteWQClick();
  void WriteDiskClick();
  void ClearZonesClick();
  void FillZonesClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void RestoreScreenPlacement();
  void FadeStep();
  void ApplyOpacity();
  void AfterLoad();
  void RowClick(int row);
  void RowDoubleClick(int row);
  void Spin(bool up);
  void Escape();
  void CommitField();
  void SyncField();
  void PlaceField(int row);
  void ZoneEditorFinished();
  /// Draws every row from the menu and shows what the menu's state says.
  void Refresh();
  void Handle(MenuAction action);

  IniFile& m_ini;
  Prompts& m_prompts;
  EditorHome& m_home;
  ProgramTransferUi m_ui;
  SettingsTransfer m_transfer;
  TransferExchanges m_exchanges;
  EditorSession m_session;
  OpenFileDialog m_open_file;

  QLabel* m_caption;
  std::vector<MenuRowLabel*> m_rows;
  QWidget* m_spin;
  QToolButton* m_spin_up;
  QToolButton* m_spin_down;
  QPushButton* m_exit;
  QGroupBox* m_read_box;
  QPushButton* m_read_wq;
  QPushButton* m_read_disk;
  QGroupBox* m_write_box;
  QPushButton* m_write_wq;
  QPushButton* m_write_disk;
  QMenu* m_popup;
  QAction* m_factory;
  QAction* m_clear_zones;
  QAction* m_fill_zones;
  QAction* m_save;
  QAction* m_load;
  TextRowField* m_field;
  ZoneEditor* m_zone;

  QTimer* m_fade;
  int m_opacity = 0;
  bool m_fading_out = false;
  bool m_faded_out = false;
  int m_result = 0;
};

}  // namespace wq
