#pragma once
// The keys of `wqplay.ini` that the main window reads at creation and writes
// when it is destroyed: the program-wide ones and those of its own store.

#include <QString>
#include <string>

#include "core/export/avi_property.h"
#include "core/export/track_settings.h"
#include "core/platform/ini_file.h"
#include "core/platform/ini_keys.h"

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

/// The main window's store: its placement, then the checks, indexes and
/// values of its controls, each key named after its control. The checks of
/// "Time"/"Picture", of both "Панель управления" items and of the camera
/// items follow other settings (`UnPuck`, `PBShow`, the camera combo): the
/// file keeps them, the window does not take them back.
namespace main_window_keys {
inline constexpr const char* kSection = "TForm1";
inline constexpr BoolKey kTime{kSection, "Time1.Checked", false};
inline constexpr BoolKey kPicture{kSection, "Picture1.Checked", true};
/// `cboxSIZE`, an index of the size presets ("640x480" at first).
inline constexpr IntKey kSizeIndex{kSection, "cboxSIZE.ItemIndex", 1, 0, 4};
/// `cboxCANEL`, an index of the camera layouts ("Все" at first).
inline constexpr IntKey kLayoutIndex{kSection, "cboxCANEL.ItemIndex", 0, 0, 5};
inline constexpr BoolKey kPanelItem1{kSection, "PanelItem1.Checked", false};
inline constexpr BoolKey kPanelItem2{kSection, "PanelItem2.Checked", false};
inline constexpr BoolKey kCounterView{kSection, "NCount.Checked", false};
inline constexpr BoolKey kNavigator{kSection, "Navigator1.Checked", false};
/// The playback rate in frames per second.
inline constexpr IntKey kRate{kSection, "seRate.Value", 5, 1, 99, OutOfRange::Clamp};
inline constexpr BoolKey kGammaOn{kSection, "cbGamma.Checked", false};
inline constexpr BoolKey kLevels{kSection, "cbARU.Checked", false};
inline constexpr BoolKey kBlackWhite{kSection, "CheckBox5.Checked", false};
inline constexpr BoolKey kFlip{kSection, "CheckBox6.Checked", false};
inline constexpr BoolKey kFlop{kSection, "CheckBox7.Checked", false};
/// The camera items, in the order of the camera combo's indexes.
inline constexpr BoolKey kLayoutItems[6] = {
    {kSection, "N2.Checked", true},       {kSection, "Chanel1.Checked", false},
    {kSection, "Chanel2.Checked", false}, {kSection, "Chanel3.Checked", false},
    {kSection, "Chanel4.Checked", false}, {kSection, "QUAD1.Checked", false}};
inline constexpr BoolKey kPip{kSection, "cbPIP.Checked", false};
}  // namespace main_window_keys

}  // namespace wq
