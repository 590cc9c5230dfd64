#pragma once
// The settings editor's menu as data: the main menu and its groups, each a
// list of rows with their kind, item code and label, and which recorder
// variants show each row. Hiding a row closes the rows below it up, so the
// moved rows of a variant need no entries of their own: on WQ-GPS ДАТА/ВРЕМЯ
// takes the place of the hidden ДТ.ВИДЕО row and the ОХРАНА rows close up over
// СКВЗН.КАНАЛ; on WQ-Auto ЧАСОВОЙ ПОЯС stands where the exit row of ДАТА/ВРЕМЯ
// stands on WQ-GSM, the exit row below it.

#include <cstdint>
#include <span>

#include "core/recorder/recorder_description.h"

namespace wq {

/// The three recorders the editor knows: WQ-GSM, WQ-Auto, and WQ-GPS (a
/// WQ-Auto with a GPS module).
enum class RecorderVariant : std::uint8_t { Gsm, Auto, Gps };

/// WQ-GSM whatever its GPS flag; otherwise WQ-GPS when the recorder has GPS.
RecorderVariant VariantOf(const RecorderDescription& description);

/// A group's number is the item code of the main-menu row that opens it.
/// ДТ.СКОРОСТИ, opened by the ДТ.АЛАРМ row at the speed input, has a number of
/// its own; the E-mail group's is the code of its row in СВЯЗЬ.
enum class MenuGroup : std::uint8_t {
  MainMenu = 0,
  Guard = 2,        ///< ОХРАНА
  Recording = 3,    ///< ЗАПИСЬ
  Motion = 4,       ///< ДТ.ДВИЖЕНИЯ
  Alarm = 5,        ///< ДТ.АЛАРМ
  Video = 6,        ///< ДТ.ВИДЕО (WQ-Auto)
  DateTime = 7,     ///< ДАТА/ВРЕМЯ
  Timer = 8,        ///< ДТ.ТАЙМЕР
  Speed = 9,        ///< ДТ.СКОРОСТИ
  Link = 10,        ///< СВЯЗЬ (WQ-GSM)
  Mail = 11,        ///< E-mail (WQ-GSM)
  AlarmOutput = 12  ///< АЛАРМ ВЫХОД (WQ-GSM)
};
inline constexpr int kMenuGroupSlots = 13;

enum class RowKind : std::uint8_t {
  Group,     ///< opens a group (the main menu's rows, "E-mail           >")
  Value,     ///< stepped up and down
  Function,  ///< "ФОРМА ЗОН        >", "УСТАНОВИТЬ"
  Text,      ///< a WQ-GSM text row, edited in the edit field
  Label,     ///< the label above a text row ("Вкл. GSM", "APN :", ...); not clickable
  Exit,      ///< "ВЫХОД"
};

/// The item codes of the rows that do more than change a byte.
namespace item {
inline constexpr int kRecordChannel = 0;  ///< № КАНАЛА of ЗАПИСЬ and ДТ.ВИДЕО
inline constexpr int kZoneForm = 14;      ///< ФОРМА ЗОН
inline constexpr int kSetClock = 19;      ///< УСТАНОВИТЬ
inline constexpr int kPeriod = 20;        ///< ПЕРИОД
inline constexpr int kMotionChannel = 22;  ///< № КАНАЛА of ДТ.ДВИЖЕНИЯ (not stepped by the wheel)
inline constexpr int kInput = 23;     ///< № КАНАЛА of ДТ.АЛАРМ, СПИДОМЕТР
inline constexpr int kOperator = 67;  ///< Оператор:
}  // namespace item

/// Text codes of the WQ-GSM text rows: phones and mail addresses 1..8.
namespace text_code {
inline constexpr int kCodeOn = 24;       ///< after "Вкл. GSM"
inline constexpr int kCodeOff = 25;      ///< after "Откл GSM"
inline constexpr int kSender = 9;        ///< after "FROM:"
inline constexpr int kAccessPoint = 10;  ///< after "APN :"
inline constexpr int kServer = 11;       ///< after "Serv:"
inline constexpr int kDns = 12;          ///< after "DNS :"
}  // namespace text_code

/// One row of a group's table.
struct MenuRowDef {
  RowKind kind;
  /// Item code of a value or function row, the group a group row opens, the
  /// text code of a text row; 0 for labels and exit rows.
  int code;
  /// UTF-8. The caption of group, function, exit and label rows; the label of
  /// a value row, which is its text until a rendering gives it one.
  const char* label;
  /// Bit (1 << variant) set: the row is shown on that variant.
  std::uint8_t shown_for;

  bool ShownOn(RecorderVariant variant) const {
    return (shown_for >> static_cast<int>(variant)) & 1;
  }
};

/// Every row of a group in top-to-bottom order, those some variant hides
/// included.
std::span<const MenuRowDef> GroupTable(MenuGroup group);
/// The group's caption, trailing space kept: "ГЛАВНОЕ МЕНЮ ", "ОХРАНА ", ...
const char* GroupCaption(MenuGroup group);
/// The main-menu row a group returns to when it is left: ДТ.СКОРОСТИ to the
/// ДТ.АЛАРМ row (5), АЛАРМ ВЫХОД to its row (6), E-mail to СВЯЗЬ (10).
int MainMenuCodeOf(MenuGroup group);
/// The group the main-menu row `code` opens: ДТ.АЛАРМ becomes ДТ.СКОРОСТИ at
/// the speed input, row 6 opens АЛАРМ ВЫХОД on WQ-GSM and ДТ.ВИДЕО otherwise;
/// 11 (the E-mail row of СВЯЗЬ) opens E-mail.
MenuGroup GroupOpenedBy(int code, RecorderVariant variant, bool at_speed_input);

/// The alarm inputs of a variant: 8 on WQ-GSM, 4 on WQ-Auto, 5 on WQ-GPS.
int InputCount(RecorderVariant variant);
/// The input that stands for the speed sensor: 3 on WQ-Auto, 4 on WQ-GPS,
/// none (-1) on WQ-GSM.
int SpeedInput(RecorderVariant variant);

}  // namespace wq
