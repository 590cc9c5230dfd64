/*
 * Runs the settings editor's menu: which group is shown, which row is selected, and what a click,
 * spin, wheel or escape does. m_texts keeps one text per table row for each group, seeded from the
 * labels and overwritten by Render from the block. RowsOf filters the rows by variant, so
 * m_selected counts visible rows only. Steps go through StepCurrent, which moves the channel or
 * input, starts an exchange with the recorder or changes block bytes, then redraws. Text rows go
 * to m_text, and an open edit is committed or dropped before the selection moves elsewhere.
 */
#include "core/recorder/editor/settings_menu.h"

#include <algorithm>

#include "core/recorder/editor/block_steps.h"
#include "core/recorder/editor/row_rendering.h"
#include "core/recorder/editor/text_row_codes.h"
#include "core/recorder/editor/value_steps.h"
#include "core/recorder/editor/zone_grid.h"

namespace wq {
namespace {

// The constructor and Render fill m_texts only for the groups listed here.
constexpr MenuGroup kAllGroups[] = {MenuGroup::MainMenu, MenuGroup::Guard, MenuGroup::Recording,
                                    MenuGroup::Motion,   MenuGroup::Alarm, MenuGroup::Video,
                                    MenuGroup::DateTime, MenuGroup::Timer, MenuGroup::Speed,
                                    MenuGroup::Link,     MenuGroup::Mail,  MenuGroup::AlarmOutput};

// Enum values serve directly as m_texts indices; slot 1, which no group has, stays empty.
int Slot(MenuGroup group) { return static_cast<int>(group); }

}  // namespace

// Every table row, hidden ones included, gets its label as text, so m_texts[slot][i] lines up with
// GroupTable(group)[i].
SettingsMenu::SettingsMenu(RecorderDescription& description, SettingsBlock& block,
                           GsmTextRows& rows, EditorState& editor, EditorExchanges& exchanges)
    : m_description(description),
      m_block(block),
      m_rows(rows),
      m_editor(editor),
      m_exchanges(exchanges),
      m_text(rows) {
  for (const MenuGroup group : kAllGroups)
    for (const MenuRowDef& def : GroupTable(group)) m_texts[Slot(group)].emplace_back(def.label);
}

// Pointers into the constant tables; a row index from the window indexes this list, not the table.
std::vector<const MenuRowDef*> SettingsMenu::VisibleDefs(MenuGroup group) const {
  std::vector<const MenuRowDef*> shown;
  const RecorderVariant variant = Variant();
  for (const MenuRowDef& def : GroupTable(group))
    if (def.ShownOn(variant)) shown.push_back(&def);
  return shown;
}

// Text rows are rendered afresh from the GSM text rows; others take their stored text by their
// position in the full table, found by pointer difference from its start.
std::vector<EditorRow> SettingsMenu::RowsOf(MenuGroup group) const {
  const auto table = GroupTable(group);
  std::vector<EditorRow> rows;
  for (const MenuRowDef* def : VisibleDefs(group)) {
    EditorRow row;
    row.kind = def->kind;
    row.code = def->code;
    if (def->kind == RowKind::Text)
      row.text = RenderTextRow(group, def->code, m_rows);
    else
      row.text = m_texts[Slot(group)][def - table.data()];
    rows.push_back(std::move(row));
  }
  // Only the current group gets the selection mark.
  if (group == m_state.group && m_selected >= 0 && m_selected < static_cast<int>(rows.size()))
    rows[m_selected].selected = true;
  return rows;
}

std::vector<EditorRow> SettingsMenu::Rows() const { return RowsOf(m_state.group); }

// Resolves each visible main-menu row to the group it would open with the current input; СВЯЗЬ
// also adds E-mail, which opens from inside it.
std::vector<MenuGroup> SettingsMenu::ReachableGroups() const {
  std::vector<MenuGroup> groups;
  const bool at_speed_input = m_state.input == SpeedInput(Variant());
  for (const MenuRowDef* def : VisibleDefs(MenuGroup::MainMenu)) {
    const MenuGroup group = GroupOpenedBy(def->code, Variant(), at_speed_input);
    groups.push_back(group);
    if (group == MenuGroup::Link) groups.push_back(MenuGroup::Mail);
  }
  return groups;
}

// -1 on the main menu, with nothing selected, or when the selected visible row is not a value row;
// otherwise the selected index.
int SettingsMenu::SpinRow() const {
  if (m_state.group == MenuGroup::MainMenu || m_selected < 0) return -1;
  const auto defs = VisibleDefs(m_state.group);
  if (m_selected >= static_cast<int>(defs.size())) return -1;
  return defs[m_selected]->kind == RowKind::Value ? m_selected : -1;
}

void SettingsMenu::LeaveTextRow() {
  // Moving to another row keeps what was typed.
  if (m_text.FieldVisible())
    m_text.Commit();
  else
    m_text.Deselect();
}

// A first click selects a row and makes a value or function row's code the current item; a second
// click on the selected row acts. Label rows and indices out of range do nothing, and text rows go
// straight to ClickText. m_click_changed_view records whether the click opened or left a group.
MenuAction SettingsMenu::Click(int row) {
  m_click_changed_view = false;
  const auto defs = VisibleDefs(m_state.group);
  if (row < 0 || row >= static_cast<int>(defs.size())) return MenuAction::None;
  const MenuRowDef& def = *defs[row];
  if (def.kind == RowKind::Label) return MenuAction::None;
  if (def.kind == RowKind::Text) return ClickText(row, def);

  if (row != m_selected) {
    if (m_text.HasSelection()) LeaveTextRow();
    m_selected = row;
    if (def.kind == RowKind::Value || def.kind == RowKind::Function) m_state.item = def.code;
    return MenuAction::Selected;
  }

  MenuAction action = MenuAction::None;
  switch (def.kind) {
    case RowKind::Group:
      // Outside the main menu the only group row is E-mail's in СВЯЗЬ.
      action = OpenGroup(m_state.group == MenuGroup::MainMenu ? static_cast<MenuGroup>(def.code)
                                                              : MenuGroup::Mail);
      break;
    case RowKind::Exit:
      action = Leave();
      break;
    case RowKind::Value:
    case RowKind::Function:
      return StepCurrent();  // a function row's step performs it
    default:
      break;
  }
  m_click_changed_view = action != MenuAction::None;
  return action;
}

// If the last Click opened or left a group, this is dropped and the flag cleared. Otherwise a
// group or exit row is clicked once to select it when needed, then once more to act.
MenuAction SettingsMenu::DoubleClick(int row) {
  if (m_click_changed_view) {
    m_click_changed_view = false;
    return MenuAction::None;
  }
  const auto defs = VisibleDefs(m_state.group);
  if (row < 0 || row >= static_cast<int>(defs.size())) return MenuAction::None;
  const RowKind kind = defs[row]->kind;
  if (kind != RowKind::Group && kind != RowKind::Exit) return MenuAction::None;
  if (row != m_selected) Click(row);
  return Click(row);
}

MenuAction SettingsMenu::ClickText(int row, const MenuRowDef& def) {
  const auto id = TextRowIdOf(m_state.group, def.code);
  if (!id) return MenuAction::None;
  // A text row selected after a value row: the spin button goes.
  m_selected = row;
  m_text.ClickRow(*id);
  return MenuAction::TextRow;
}

// The selection is cleared and the rows redrawn.
void SettingsMenu::CommitText() {
  m_text.Commit();
  m_selected = -1;
  Render();
}

MenuAction SettingsMenu::Spin(StepDirection direction) {
  if (SpinRow() < 0) return MenuAction::None;
  m_state.direction = direction;
  return StepCurrent();
}

// Ignores the motion channel row, which steps only through Spin or a click.
MenuAction SettingsMenu::Wheel(StepDirection direction) {
  if (SpinRow() < 0 || m_state.item == item::kMotionChannel) return MenuAction::None;
  return Spin(direction);
}

// The direction is the one Spin last stored; a click step reuses it.
MenuAction SettingsMenu::StepCurrent() {
  const bool up = m_state.direction == StepDirection::Up;
  const int channels = m_description.Channels();
  int& channel = m_editor.current_channel;
  switch (m_state.item) {
    case item::kRecordChannel:
      channel = Wrap(channel, StepDelta(up), 0, channels - 1);
      m_exchanges.SelectChannel(channel);
      break;
    // Zones are sent, the channel changed and the new channel's zones read, in that order.
    case item::kMotionChannel:
      // The zones being edited go to the channel they belong to first.
      m_exchanges.SendZones();
      // A 2-channel recorder's motion channel only ever steps upward.
      channel = channels == 2 ? Wrap(channel, 1, 0, 1) : Wrap(channel, StepDelta(up), 0, 3);
      m_exchanges.SelectChannel(channel);
      ReadZones();
      break;
    case item::kInput:
      return StepInput();
    case item::kZoneForm:
      return MenuAction::OpenZoneEditor;
    case item::kSetClock:
      m_exchanges.SetClock();
      return MenuAction::ClockSet;
    // Every other item changes block bytes through StepBlockValue.
    default: {
      const StepTarget target{m_description,
                              m_block,
                              channel,
                              m_state.input,
                              m_state.timer_period,
                              m_editor.operator_changed};
      StepBlockValue(m_state.item, up, target);
      break;
    }
  }
  Render();
  return MenuAction::Stepped;
}

// Landing on the speed input switches the shown group to ДТ.СКОРОСТИ and leaving it back to
// ДТ.АЛАРМ; the input row is then reselected in whichever list is shown.
MenuAction SettingsMenu::StepInput() {
  const RecorderVariant variant = Variant();
  m_state.input = Wrap(m_state.input, StepDelta(m_state.direction == StepDirection::Up), 0,
                       InputCount(variant) - 1);
  // The input row decides which of the two groups is shown, its own row selected.
  m_state.group = m_state.input == SpeedInput(variant) ? MenuGroup::Speed : MenuGroup::Alarm;
  SelectRowWithCode(RowKind::Value, item::kInput);
  Render();
  return MenuAction::Stepped;
}

void SettingsMenu::ReadZones() {
  m_exchanges.ReadZones();
  // Offline the stores of channels 1 and 2 stand for the recorder's maps.
  // Without this a channel stepped through would get the map of the channel
  // before it when its zones are sent on.
  if (m_description.offline) LoadZonesFromStore(m_block, m_editor.current_channel);
}

// Leaves -1 when no visible row matches; with several matches the last wins.
void SettingsMenu::SelectRowWithCode(RowKind kind, int code) {
  const auto defs = VisibleDefs(m_state.group);
  m_selected = -1;
  for (int i = 0; i < static_cast<int>(defs.size()); ++i)
    if (defs[i]->kind == kind && defs[i]->code == code) m_selected = i;
}

void SettingsMenu::SelectMainRowOf(MenuGroup group) {
  m_state.group = MenuGroup::MainMenu;
  SelectRowWithCode(RowKind::Group, MainMenuCodeOf(group));
}

// Speed is mapped back to Alarm so GroupOpenedBy chooses between them from the current input, and
// Video becomes АЛАРМ ВЫХОД on WQ-GSM. Opening ДТ.ДВИЖЕНИЯ reads the current channel's zones; the
// new group starts with nothing selected.
MenuAction SettingsMenu::OpenGroup(MenuGroup group) {
  if (group == MenuGroup::MainMenu) return MenuAction::None;
  const RecorderVariant variant = Variant();
  group = GroupOpenedBy(static_cast<int>(group == MenuGroup::Speed ? MenuGroup::Alarm : group),
                        variant, m_state.input == SpeedInput(variant));
  if (m_text.HasSelection()) LeaveTextRow();
  if (group == MenuGroup::Motion) ReadZones();
  m_state.group = group;
  m_selected = -1;
  Render();
  return MenuAction::GroupOpened;
}

// Leaving ДТ.ДВИЖЕНИЯ sends the edited zones; the text selection is dropped without a commit.
MenuAction SettingsMenu::Leave() {
  if (m_state.group == MenuGroup::MainMenu) return MenuAction::None;
  if (m_state.group == MenuGroup::Motion) m_exchanges.SendZones();
  m_text.Deselect();
  SelectMainRowOf(m_state.group);
  return MenuAction::GroupLeft;
}

// Unlike Leave, sends no zones.
MenuAction SettingsMenu::Escape() {
  m_text.Deselect();
  if (m_state.group == MenuGroup::MainMenu) return MenuAction::None;
  SelectMainRowOf(m_state.group);
  return MenuAction::GroupLeft;
}

// ApplyOperatorPreset runs on the block and text rows before the value rows are drawn. Every value
// row of every group is redrawn, hidden ones included; a row with no text for its value keeps its
// old text.
void SettingsMenu::Render() {
  ApplyOperatorPreset(m_block, m_description.layout_offset, m_rows);
  const RenderSource source{m_description, m_block, m_editor.current_channel, m_state.input,
                            m_state.timer_period};
  for (const MenuGroup group : kAllGroups) {
    const auto table = GroupTable(group);
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].kind != RowKind::Value) continue;
      if (auto text = RenderValueRow(group, table[i].code, source))
        m_texts[Slot(group)][i] = std::move(*text);
    }
  }
}

void SettingsMenu::TakeTimerPeriodFromBlock() {
  m_state.timer_period = m_block.TimerPeriod(m_description.layout_offset);
}

// Clamped to the variant's inputs, 0 to InputCount - 1.
void SettingsMenu::SetInput(int input) {
  m_state.input = std::clamp(input, 0, InputCount(Variant()) - 1);
}

// Clamped to the recorder's channels, 0 to Channels() - 1.
void SettingsMenu::SetChannel(int channel) {
  m_editor.current_channel = std::clamp(channel, 0, m_description.Channels() - 1);
}

}  // namespace wq
