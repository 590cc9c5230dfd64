#pragma once
// The settings editor's whole operations over the transfer and the menu:
// opening (the read with the device dialog, the factory settings when no
// recorder answers), reading again, loading and saving *.wqs files, writing.
// After each the rows are drawn again from the block.

#include <string>

#include "core/recorder/editor/settings_menu.h"
#include "core/recorder/link.h"
#include "core/recorder/settings_transfer.h"

namespace wq {

class EditorSession {
 public:
  /// Every reference outlives the session; `menu` works on the same
  /// description, block, text rows and editor state as `transfer`.
  EditorSession(RecorderLink& link, SettingsTransfer& transfer, SettingsMenu& menu,
                RecorderDescription& description, TransferUi& ui)
      : m_link(link), m_transfer(transfer), m_menu(menu), m_description(description), m_ui(ui) {}

  /// The window opens: the read from the recorder (a link left open is closed
  /// first); no text row edited, channel 0, the timer period from the block;
  /// the extra area unless a step before it failed; offline, the factory
  /// settings. Rows drawn.
  ReadOutcome Open();
  /// "WQ" under "Чтение настроек": as Open, then "Успешно." when every step
  /// succeeded and the editor is not offline.
  ReadOutcome ReadAgain();
  /// "Диск" under "Чтение настроек": the file's product and layout, the block,
  /// the text rows, the timer period. The file's error propagates (pieces read
  /// before it stay, the rows are not drawn again).
  void Load(const std::string& path);
  /// "Диск" under "Запись настроек": saved under `path` with ".wqs" appended
  /// unless it ends in exactly ".wqs". Returns the name written.
  std::string Save(const std::string& path);
  /// "WQ" under "Запись настроек".
  bool Write();

 private:
  ReadOutcome Read();

  RecorderLink& m_link;
  SettingsTransfer& m_transfer;
  SettingsMenu& m_menu;
  RecorderDescription& m_description;
  TransferUi& m_ui;
};

}  // namespace wq
