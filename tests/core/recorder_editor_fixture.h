#pragma once
// The settings menu over a block of its own, with exchanges that only note
// what they were asked to do (and on which channel), for the editor's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/recorder/editor/settings_menu.h"

namespace wq::test {

class NotedExchanges : public EditorExchanges {
 public:
  explicit NotedExchanges(const EditorState& editor) : m_editor(editor) {}
  void SelectChannel(int channel) override { calls.push_back("select " + std::to_string(channel)); }
  void SendZones() override { calls.push_back("send " + Channel()); }
  void ReadZones() override { calls.push_back("read " + Channel()); }
  void SetClock() override { calls.push_back("clock"); }

  std::vector<std::string> calls;

 private:
  std::string Channel() const { return std::to_string(m_editor.current_channel); }
  const EditorState& m_editor;
};

/// A menu on a recorder of `variant` and `layout`, its block all zero (so a
/// test sets exactly the bytes it looks at), rows drawn.
struct MenuRig {
  explicit MenuRig(RecorderVariant variant = RecorderVariant::Gsm, int layout = kLayout2Channel,
                   bool four_state = false) {
    description.product = variant == RecorderVariant::Gsm ? Product::WqGsm : Product::WqAuto;
    description.gps = variant == RecorderVariant::Gps;
    description.layout_offset = static_cast<std::uint8_t>(layout);
    description.four_state_duplet = four_state;
    // Operator USER, so no preset overwrites the text rows unasked.
    block.SetOperatorField(layout, Operator::User);
    menu.Render();
  }

  /// Index in the shown rows of the row of `kind` with `code`; -1 if none.
  int IndexOf(int code, RowKind kind = RowKind::Value) const {
    const auto rows = menu.Rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      if (rows[i].kind == kind && rows[i].code == code) return i;
    return -1;
  }
  /// Opens `group` and selects its value row `code`.
  void Select(MenuGroup group, int code) {
    if (menu.ShownGroup() != group) {
      menu.Escape();
      menu.OpenGroup(group);
    }
    const int index = IndexOf(code);
    ASSERT_GE(index, 0) << "no value row " << code;
    if (menu.SelectedRow() != index) menu.Click(index);
  }
  void Spin(StepDirection direction, int times = 1) {
    for (int i = 0; i < times; ++i) menu.Spin(direction);
  }
  /// The shown text of value row `code` of the group shown.
  std::string Text(int code) const {
    const int index = IndexOf(code);
    return index < 0 ? "<no row " + std::to_string(code) + ">" : menu.Rows()[index].text;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& row : menu.Rows()) texts.push_back(row.text);
    return texts;
  }

  RecorderDescription description;
  SettingsBlock block;
  GsmTextRows rows;
  EditorState editor;
  NotedExchanges exchanges{editor};
  SettingsMenu menu{description, block, rows, editor, exchanges};
};

}  // namespace wq::test
