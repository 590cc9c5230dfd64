#pragma once
// The settings editor's menu for the life of the process, over the recorder
// station's Settings block: it stays while the editor window comes and goes,
// so that a second opening starts with the first one's group state, input and
// step direction. The menu's exchanges go to the window that is open.

#include <memory>

#include "core/recorder/editor/editor_exchanges.h"
#include "core/recorder/editor/settings_menu.h"

namespace wq {

class RecorderStation;

class EditorHome {
 public:
  /// The menu over `station`, which outlives it.
  explicit EditorHome(RecorderStation& station);

  /// The program's menu, over the program's station.
  static EditorHome& Program();

  RecorderStation& Station() { return m_station; }
  SettingsMenu& Menu() { return m_menu; }
  /// The exchanges the menu's steps start; nullptr (none) while no window is
  /// open.
  void Attach(EditorExchanges* exchanges) { m_forward.target = exchanges; }

 private:
  struct Forward final : EditorExchanges {
    void SelectChannel(int channel) override {
      if (target) target->SelectChannel(channel);
    }
    void SendZones() override {
      if (target) target->SendZones();
    }
    void ReadZones() override {
      if (target) target->ReadZones();
    }
    void SetClock() override {
      if (target) target->SetClock();
    }
    EditorExchanges* target = nullptr;
  };

  RecorderStation& m_station;
  Forward m_forward;
  SettingsMenu m_menu;
};

}  // namespace wq
