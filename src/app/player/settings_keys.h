#pragma once
// The keys of `wqplay.ini` that the main window reads at creation and writes
// when it is destroyed, and the window state store of the main window.

#include <QString>
#include <string>

#include "core/export/avi_property.h"
#include "core/export/track_settings.h"
#include "core/platform/ini_file.h"

#include "app/common/window_placement.h"

namespace wq {

class Prompts;

/// Writes the settings file at the program's end. A failed write keeps the
/// old file as it was and is told: a line on stderr and, when `prompts` is
/// given (the program runs with its windows, not unattended), the error
/// message box. False when the file could not be written.
bool SaveSettingsFile(const IniFile& ini, const QString& path, Prompts* prompts);

/// The program-wide keys, with their defaults for a missing file or key.
struct PlayerSettings {
  // [AviSave]
  bool un_puck = true;   ///< `UnPuck`: the recording uses the unpacked layout
  int t_left = 0;        ///< `T_left`: kept and written back unchanged
  int t_top = 0;         ///< `T_top`: kept and written back unchanged
  bool pb_show = false;  ///< `PBShow`: the floating control panel is on
  // [TrkSave]: the GPS track settings, each value in its range, with the
  // intervals derived from them
  TrackSettings track;

  /// Reads every key; a missing key gives its default.
  static PlayerSettings Read(const IniFile& ini);

  /// Writes the keys the main window owns at exit: `UnPuck`, `T_left`,
  /// `T_top`, the `TrkSave` keys (WriteTrackSettings) and `PBShow`.
  /// The other keys belong to the windows that edit them.
  void WriteExitKeys(IniFile& ini) const;
};

/// The controls the main window's state store keeps.
struct MainWindowState {
  /// Section of the main window's store in `wqplay.ini`.
  static constexpr const char* kSection = "TForm1";

  WindowPlacement placement;
  bool has_placement = false;
  bool time = false;          ///< "Time" (packed layout) checked
  bool picture = true;        ///< "Picture" (unpacked layout) checked
  int size_index = 1;         ///< `cboxSIZE`: "640x480"
  int layout_index = 0;       ///< `cboxCANEL`: "Все"
  bool panel_item1 = false;   ///< "Панель управления" of the window menu
  bool panel_item2 = false;   ///< "Панель управления" of the progress-bar menu
  bool counter_view = false;  ///< `NCount` "Счетчик"
  bool navigator = false;     ///< "Навигатор" menu check
  int rate = 5;               ///< the playback rate control, 1..99
  bool has_rate = false;      ///< a rate was stored
  bool gamma_on = false;      ///< `cbGamma`
  bool levels = false;        ///< `cbARU` "АРУ"
  bool black_white = false;   ///< `CheckBox5` "ЧБ"
  bool flip = false;          ///< `CheckBox6` "Flip"
  bool flop = false;          ///< `CheckBox7` "Flop"
  bool layout_items[6] = {true,  false, false,
                          false, false, false};  ///< `N2`, `Chanel1`..`Chanel4`, `QUAD1`
  bool pip = false;                              ///< `cbPIP` "PIP"

  /// Reads the store; missing keys keep the defaults above, indexes out of
  /// range fall back to them.
  static MainWindowState Read(const IniFile& ini);
  void Write(IniFile& ini) const;
};

}  // namespace wq
