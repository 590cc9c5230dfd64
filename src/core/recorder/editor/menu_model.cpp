/*
 * Holds the settings editor's menu as constant tables, one MenuRowDef array per group, and the
 * lookups the menu code walks them with. Each row carries a mask built from kGsm, kAuto and kGps,
 * so one table serves all three variants and the visible rows are found by filtering. GroupTable
 * and GroupCaption map a MenuGroup to its rows and title. GroupOpenedBy and MainMenuCodeOf
 * translate between a main-menu row code and the group it opens or returns to, with the speed
 * input and WQ-GSM redirecting two rows. InputCount and SpeedInput give the per-variant input
 * range that the input row steps through.
 */
#include "core/recorder/editor/menu_model.h"

namespace wq {
namespace {

// Each bit is 1 shifted by the variant's enum value, the same bit MenuRowDef::ShownOn tests; Gsm,
// Auto and Gps are 0, 1 and 2, giving 1, 2 and 4, so kAll is 7.
constexpr std::uint8_t kGsm = 1 << static_cast<int>(RecorderVariant::Gsm);
constexpr std::uint8_t kAuto = 1 << static_cast<int>(RecorderVariant::Auto);
constexpr std::uint8_t kGps = 1 << static_cast<int>(RecorderVariant::Gps);
constexpr std::uint8_t kAll = kGsm | kAuto | kGps;

constexpr const char* kExit = "ВЫХОД";

// One row a line, top to bottom as the window shows them.
// clang-format off
constexpr MenuRowDef kMainMenu[] = {
    {RowKind::Group, 2, "ОХРАНА           >", kAll},
    {RowKind::Group, 3, "ЗАПИСЬ           >", kAll},
    {RowKind::Group, 4, "ДТ.ДВИЖЕНИЯ      >", kAll},
    {RowKind::Group, 5, "ДТ.АЛАРМ         >", kAll},
    {RowKind::Group, 8, "ДТ.ТАЙМЕР        >", kAll},
    // One row of the menu with two captions; WQ-GPS hides it and ДАТА/ВРЕМЯ
    // moves up into its place.
    {RowKind::Group, 6, "АЛАРМ ВЫХОД      >", kGsm},
    {RowKind::Group, 6, "ДТ.ВИДЕО         >", kAuto},
    {RowKind::Group, 7, "ДАТА/ВРЕМЯ       >", kAll},
    {RowKind::Group, 10, "СВЯЗЬ            >", kGsm},
};

// A row masked kGsm | kAuto is dropped on WQ-GPS, and the rows below it move up one place, because
// visibility is filtered per variant rather than stored per position.
constexpr MenuRowDef kGuard[] = {
    {RowKind::Value, 1, "ОСН.КАНАЛ", kAll},
    {RowKind::Value, 2, "ДУПЛЕТ", kAll},
    {RowKind::Value, 25, "СКВЗН.КАНАЛ", kGsm | kAuto},
    {RowKind::Value, 3, "ТИП ВКЛ.", kAll},
    {RowKind::Value, 4, "ЗАДЕРЖКА", kAll},
    {RowKind::Value, 5, "НАЧАЛО", kAll},
    {RowKind::Value, 6, "КОНЕЦ", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// № КАНАЛА uses item::kRecordChannel, so stepping it moves the editor's current channel instead of
// a block byte; the rows below render from that channel's bytes.
constexpr MenuRowDef kRecording[] = {
    {RowKind::Value, item::kRecordChannel, "№ КАНАЛА", kAll},
    {RowKind::Value, 7, "ЯРКОСТЬ", kAll},
    {RowKind::Value, 8, "КОНТРАСТ", kAll},
    {RowKind::Value, 27, "ПАЛИТРА", kAll},
    {RowKind::Value, 9, "СКОРОСТЬ", kAll},
    {RowKind::Value, 10, "ДЛИНА", kAll},
    {RowKind::Value, 11, "ЦВЕТ", kAll},
    {RowKind::Value, 26, "ЗЕРКАЛО", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// ФОРМА ЗОН is a Function row: its step returns OpenZoneEditor instead of changing a byte.
constexpr MenuRowDef kMotion[] = {
    {RowKind::Value, item::kMotionChannel, "№ КАНАЛА", kAll},
    {RowKind::Value, 12, "ЧУВСТВИТ.", kAll},
    {RowKind::Value, 13, "ОЖИДАНИЕ", kAll},
    {RowKind::Function, item::kZoneForm, "ФОРМА ЗОН        >", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

constexpr MenuRowDef kAlarm[] = {
    {RowKind::Value, item::kInput, "№ КАНАЛА", kAll},
    {RowKind::Value, 15, "ТИП", kAll},
    {RowKind::Value, 16, "ЗАДЕРЖКА", kAll},
    {RowKind::Value, 17, "ОЖИДАНИЕ", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// Codes 15, 16 and 17 repeat those of kAlarm; RenderValueRow tells them apart by the group being
// Speed, so the same code shows pulses per metre instead of an input type.
constexpr MenuRowDef kSpeed[] = {
    {RowKind::Value, item::kInput, "СПИДОМЕТР", kAll},
    {RowKind::Value, 15, "ИМП/МЕТР", kAll},
    {RowKind::Value, 17, "АКТИВ.", kAll},
    {RowKind::Value, 16, "ЗАПИСЬ", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// ПЕРИОД renders from the editor state's timer period, not from a block byte.
constexpr MenuRowDef kTimer[] = {
    {RowKind::Value, item::kPeriod, "ПЕРИОД", kAll},
    {RowKind::Value, 24, "№ КАНАЛА", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// Codes 50 to 52 each render one trigger bit and one two-bit action of the alarm output, with k =
// code - 50.
constexpr MenuRowDef kAlarmOutput[] = {
    {RowKind::Value, 18, "ДЛИТ.", kAll},
    {RowKind::Value, 50, "ДТ.ДВИЖЕНИЯ", kAll},
    {RowKind::Value, 51, "ДТ.АЛАРМ", kAll},
    {RowKind::Value, 52, "ДТ.ТАЙМЕР", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// Code 18 also appears in kAlarmOutput; RenderValueRow shows ПОЯВЛЕНИЕ only when the group is
// Video.
constexpr MenuRowDef kVideo[] = {
    {RowKind::Value, item::kRecordChannel, "№ КАНАЛА", kAll},
    {RowKind::Value, 18, "ПОЯВЛЕНИЕ", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// УСТАНОВИТЬ is a function row; its step sets the recorder's clock.
constexpr MenuRowDef kDateTime[] = {
    {RowKind::Function, item::kSetClock, "УСТАНОВИТЬ", kAll},
    {RowKind::Value, 84, "ЧАСОВОЙ ПОЯС", kAuto | kGps},
    {RowKind::Exit, 0, kExit, kAll},
};

// Text rows carry text codes, not item codes: 1 to 8 are the phone rows, and kCodeOn and kCodeOff
// follow their labels. The Group row opens E-mail, since Click passes Mail for any group row
// outside the main menu.
constexpr MenuRowDef kLink[] = {
    {RowKind::Text, 1, "", kAll},
    {RowKind::Text, 2, "", kAll},
    {RowKind::Text, 3, "", kAll},
    {RowKind::Text, 4, "", kAll},
    {RowKind::Text, 5, "", kAll},
    {RowKind::Text, 6, "", kAll},
    {RowKind::Text, 7, "", kAll},
    {RowKind::Text, 8, "", kAll},
    {RowKind::Label, 0, "Вкл. GSM", kAll},
    {RowKind::Text, text_code::kCodeOn, "", kAll},
    {RowKind::Label, 0, "Откл GSM", kAll},
    {RowKind::Text, text_code::kCodeOff, "", kAll},
    {RowKind::Group, static_cast<int>(MenuGroup::Mail), "E-mail           >", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};

// Оператор: is a value row among text rows; it renders from the block's operator field.
constexpr MenuRowDef kMail[] = {
    {RowKind::Text, 1, "", kAll},
    {RowKind::Text, 2, "", kAll},
    {RowKind::Text, 3, "", kAll},
    {RowKind::Text, 4, "", kAll},
    {RowKind::Text, 5, "", kAll},
    {RowKind::Text, 6, "", kAll},
    {RowKind::Text, 7, "", kAll},
    {RowKind::Text, 8, "", kAll},
    {RowKind::Value, item::kOperator, "Оператор:", kAll},
    {RowKind::Label, 0, "APN :", kAll},
    {RowKind::Text, text_code::kAccessPoint, "", kAll},
    {RowKind::Label, 0, "DNS :", kAll},
    {RowKind::Text, text_code::kDns, "", kAll},
    {RowKind::Label, 0, "Serv:", kAll},
    {RowKind::Text, text_code::kServer, "", kAll},
    {RowKind::Label, 0, "FROM:", kAll},
    {RowKind::Text, text_code::kSender, "", kAll},
    {RowKind::Exit, 0, kExit, kAll},
};
// clang-format on

}  // namespace

// Only the product decides WQ-GSM; the gps flag is read only for other products, so a WQ-GSM with
// gps set is still Gsm.
RecorderVariant VariantOf(const RecorderDescription& description) {
  if (description.product == Product::WqGsm) return RecorderVariant::Gsm;
  return description.gps ? RecorderVariant::Gps : RecorderVariant::Auto;
}

// Returns the whole array, rows hidden on some variant included; callers filter with ShownOn.
std::span<const MenuRowDef> GroupTable(MenuGroup group) {
  switch (group) {
    case MenuGroup::MainMenu:
      return kMainMenu;
    case MenuGroup::Guard:
      return kGuard;
    case MenuGroup::Recording:
      return kRecording;
    case MenuGroup::Motion:
      return kMotion;
    case MenuGroup::Alarm:
      return kAlarm;
    case MenuGroup::Video:
      return kVideo;
    case MenuGroup::DateTime:
      return kDateTime;
    case MenuGroup::Timer:
      return kTimer;
    case MenuGroup::Speed:
      return kSpeed;
    case MenuGroup::Link:
      return kLink;
    case MenuGroup::Mail:
      return kMail;
    case MenuGroup::AlarmOutput:
      return kAlarmOutput;
  }
  // A value outside the enum gets an empty span, so callers see a group with no rows.
  return {};
}

const char* GroupCaption(MenuGroup group) {
  switch (group) {
    case MenuGroup::MainMenu:
      return "ГЛАВНОЕ МЕНЮ ";
    case MenuGroup::Guard:
      return "ОХРАНА ";
    case MenuGroup::Recording:
      return "ЗАПИСЬ ";
    case MenuGroup::Motion:
      return "ДТ.ДВИЖЕНИЯ ";
    case MenuGroup::Alarm:
      return "ДТ.АЛАРМ ";
    case MenuGroup::Video:
      return "ДТ.ВИДЕО ";
    case MenuGroup::DateTime:
      return "ДАТА/ВРЕМЯ ";
    case MenuGroup::Timer:
      return "ДТ.ТАЙМЕР ";
    case MenuGroup::Speed:
      return "ДТ.СКОРОСТИ ";
    case MenuGroup::Link:
      return "СВЯЗЬ ";
    case MenuGroup::Mail:
      return "E-mail ";
    case MenuGroup::AlarmOutput:
      return "АЛАРМ ВЫХОД ";
  }
  return "";
}

// Groups without a main-menu row map to the row that opened them, so leaving reselects that row:
// Speed gives 5, AlarmOutput 6, Mail 10.
int MainMenuCodeOf(MenuGroup group) {
  switch (group) {
    case MenuGroup::Speed:
      return static_cast<int>(MenuGroup::Alarm);
    case MenuGroup::AlarmOutput:
      return static_cast<int>(MenuGroup::Video);
    case MenuGroup::Mail:
      return static_cast<int>(MenuGroup::Link);
    default:
      return static_cast<int>(group);
  }
}

// The code is cast straight to MenuGroup, relying on group-row codes equalling MenuGroup values.
// Example: on WQ-Auto with input 3 current, code 5 gives Speed; on WQ-GSM code 6 gives
// AlarmOutput.
MenuGroup GroupOpenedBy(int code, RecorderVariant variant, bool at_speed_input) {
  const auto group = static_cast<MenuGroup>(code);
  if (group == MenuGroup::Alarm && at_speed_input) return MenuGroup::Speed;
  if (group == MenuGroup::Video && variant == RecorderVariant::Gsm) return MenuGroup::AlarmOutput;
  return group;
}

// A value outside the enum falls back to the WQ-GSM count of 8.
int InputCount(RecorderVariant variant) {
  switch (variant) {
    case RecorderVariant::Gsm:
      return 8;
    case RecorderVariant::Auto:
      return 4;
    case RecorderVariant::Gps:
      return 5;
  }
  return 8;
}

// On WQ-Auto and WQ-GPS the speed input is the last input, InputCount minus one. -1 means none;
// RenderValueRow then gives no text for ДТ.СКОРОСТИ rows.
int SpeedInput(RecorderVariant variant) {
  switch (variant) {
    case RecorderVariant::Gsm:
      return -1;
    case RecorderVariant::Auto:
      return 3;
    case RecorderVariant::Gps:
      return 4;
  }
  return -1;
}

}  // namespace wq
