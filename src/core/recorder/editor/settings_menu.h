#pragma once
// The settings editor without a window: the recorder's on-screen menu mirrored
// over the Settings block. It holds the editor state (the group shown, the
// current item, the step direction, the current alarm input, the timer period;
// the current channel is the transfer's EditorState, the text row being edited
// and its letter are the TextRowEditor's), answers the window's clicks, spin
// presses, wheel turns and Esc, steps the values with their exchanges and draws
// every row's text again after each of them.
//
// The window shows Rows(): the main menu, or the rows of the group opened over
// it, top to bottom, in the rows' own order (a hidden row leaves no gap). Row
// indexes in the calls below are indexes into that list.

#include <cstdint>
#include <string>
#include <vector>

#include "core/recorder/editor/editor_exchanges.h"
#include "core/recorder/editor/menu_model.h"
#include "core/recorder/editor/text_rows.h"
#include "core/recorder/gsm_fields.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"
#include "core/recorder/settings_transfer.h"

namespace wq {

enum class StepDirection : std::uint8_t { Down, Up };

/// The editor state kept for the life of the process (the window may close
/// and open again over it).
struct MenuState {
  /// The group whose rows are shown; MainMenu while the main menu is shown.
  MenuGroup group = MenuGroup::MainMenu;
  /// Item code of the selected value or function row; -1 before the first.
  int item = -1;
  /// Set by the last spin press or wheel turn.
  StepDirection direction = StepDirection::Down;
  /// Alarm input 0..7 (WQ-GSM), 0..3 (WQ-Auto), 0..4 (WQ-GPS).
  int input = 0;
  /// The 24-bit timer period ПЕРИОД shows and steps; taken from the block
  /// after every read and load (TakeTimerPeriodFromBlock).
  std::uint32_t timer_period = 0;
};

/// One row as the window draws it.
struct EditorRow {
  RowKind kind = RowKind::Value;
  /// As in MenuRowDef: item code, group opened, or text code.
  int code = 0;
  /// UTF-8 (text rows converted from the window code page).
  std::string text;
  /// Aqua background; at most one row of a list is selected.
  bool selected = false;
};

/// What a call did, so the window knows what to do beyond drawing the rows
/// again.
enum class MenuAction : std::uint8_t {
  None,      ///< nothing changed
  Selected,  ///< a row became the selected one
  Stepped,   ///< a value changed (or a step that changes nothing was taken)
  GroupOpened,
  GroupLeft,       ///< back in the main menu (also after Esc)
  OpenZoneEditor,  ///< "ФОРМА ЗОН        >" was performed: the window opens the zone editor
  ClockSet,        ///< "УСТАНОВИТЬ" was performed
  TextRow,         ///< a text row was clicked; TextRows() tells what became of it
};

class SettingsMenu {
 public:
  /// Every reference outlives the menu. The rows start with their labels as
  /// their texts (a fresh editor's); call Render() to draw them from the block.
  SettingsMenu(RecorderDescription& description, SettingsBlock& block, GsmTextRows& rows,
               EditorState& editor, EditorExchanges& exchanges);

  const MenuState& State() const { return m_state; }
  MenuGroup ShownGroup() const { return m_state.group; }
  RecorderVariant Variant() const { return VariantOf(m_description); }
  int Channel() const { return m_editor.current_channel; }
  int Input() const { return m_state.input; }

  /// The rows the window shows now.
  std::vector<EditorRow> Rows() const;
  /// The rows `group` shows for this recorder (none selected unless it is the
  /// group shown), as rendered last.
  std::vector<EditorRow> RowsOf(MenuGroup group) const;
  /// The groups reachable from the main menu for this recorder in main-menu
  /// order: of ДТ.АЛАРМ and ДТ.СКОРОСТИ the one the current input opens, and
  /// E-mail right after СВЯЗЬ.
  std::vector<MenuGroup> ReachableGroups() const;

  /// Index of the selected row in Rows(), -1 when none is.
  int SelectedRow() const { return m_selected; }
  /// Index of the row carrying the spin button (the selected value row), -1
  /// when the spin button is hidden.
  int SpinRow() const;
  /// The buttons and their frames show while the main menu does.
  bool ButtonsVisible() const { return m_state.group == MenuGroup::MainMenu; }
  /// "Очистить зоны ДД" and "Заполнить зоны ДД" show while ДТ.ДВИЖЕНИЯ is open.
  bool ZoneItemsVisible() const { return m_state.group == MenuGroup::Motion; }

  /// A click on row `row`: a plain row becomes the selected one (a value row
  /// with the spin button); the selected one is performed: a group opens, the
  /// exit row leaves, a value steps once in the current direction, a function
  /// runs. A text row is handed to TextRows(), the row being edited committed
  /// first when its field shows. Labels and indexes outside the list do nothing.
  MenuAction Click(int row);
  /// The second press of a double click: opens a group row or leaves by the
  /// exit row even when it was plain; other rows do nothing more. When the
  /// first press already opened or left a group, the second does nothing (its
  /// row index refers to the list before).
  MenuAction DoubleClick(int row);
  /// The spin button's halves: sets the step direction and steps the current
  /// item. Nothing while the spin button is hidden.
  MenuAction Spin(StepDirection direction);
  /// The mouse wheel (down = Down): as Spin, except on the channel row of
  /// ДТ.ДВИЖЕНИЯ, which the wheel does not step.
  MenuAction Wheel(StepDirection direction);
  /// Esc: back to the main menu with every row plain but the main-menu row of
  /// the group that was open, the spin button hidden, the edit field hidden
  /// (nothing committed). Zones are not sent.
  MenuAction Escape();
  /// Opens `group` as its main-menu row would (substitutions applied: asking
  /// for ДТ.АЛАРМ at the speed input gives ДТ.СКОРОСТИ, row 6 on WQ-GSM gives
  /// АЛАРМ ВЫХОД). Opening ДТ.ДВИЖЕНИЯ first reads the zones of the current
  /// channel (offline: from the store of channel 1 or 2, as the channel row
  /// does after each step). E-mail opens over СВЯЗЬ.
  MenuAction OpenGroup(MenuGroup group);
  /// Leaves the group shown: ДТ.ДВИЖЕНИЯ sends its zones first; the main menu
  /// shows with the group's row selected.
  MenuAction Leave();
  /// Enter in the edit field: the edited text row takes the field's text, all
  /// rows become plain, the field hides.
  void CommitText();

  /// Draws every row of every group again from the block and the state (the
  /// operator presets overwrite the access point, server and DNS rows while
  /// the operator is not USER). A value for which there is no text keeps the
  /// row's earlier text.
  void Render();
  /// The timer period is taken from the block (after a read or a load).
  void TakeTimerPeriodFromBlock();
  /// Chooses the current alarm input (0-based, cut to the variant's range).
  void SetInput(int input);
  /// Chooses the current channel without any exchange (0-based, cut to the
  /// layout's channels).
  void SetChannel(int channel);

  /// The text rows' editing (the edit field, the phone rows' letters).
  TextRowEditor& TextRows() { return m_text; }
  const TextRowEditor& TextRows() const { return m_text; }

 private:
  MenuAction StepCurrent();
  MenuAction StepInput();
  MenuAction ClickText(int row, const MenuRowDef& def);
  std::vector<const MenuRowDef*> VisibleDefs(MenuGroup group) const;
  void SelectMainRowOf(MenuGroup group);
  void SelectRowWithCode(RowKind kind, int code);
  void LeaveTextRow();
  void ReadZones();

  RecorderDescription& m_description;
  SettingsBlock& m_block;
  GsmTextRows& m_rows;
  EditorState& m_editor;
  EditorExchanges& m_exchanges;
  TextRowEditor m_text;
  MenuState m_state;
  int m_selected = -1;
  /// The last Click opened or left a group.
  bool m_click_changed_view = false;
  /// The last text of every row of every group, by group number and table row.
  std::vector<std::string> m_texts[kMenuGroupSlots];
};

}  // namespace wq
