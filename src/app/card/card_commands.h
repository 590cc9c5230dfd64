#pragma once
// The main window's card tools: "Эксперт" → "Init SD-card" and "Сохранить
// оригинал на карту". Each chooses the card with the device chooser, has
// the core refuse what is not a card, offers to unmount a mounted card, and
// writes from the card's first byte.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "app/card/card_prompts.h"
#include "app/card/unmounter.h"
#include "core/card/card_copy.h"
#include "core/card/card_init.h"
#include "core/card/card_target.h"
#include "core/platform/removable_drives.h"

class QAction;

namespace wq {

class Prompts;
class TForm1;

class CardCommands : public QObject {
  Q_OBJECT

 public:
  /// Works on `form`'s recording; `prompts` outlives it.
  CardCommands(TForm1& form, Prompts& prompts);

  /// Enables the two items and runs the tools from them.
  void BindItems(QAction* init_sd, QAction* save_card);

  /// "Init SD-card": closes the open recording (also when the choice is then
  /// cancelled), chooses the card and writes the initialisation Units of the
  /// current layout; "Successful!..." at the end. What was written, if
  /// anything.
  std::optional<CardInitResult> InitSD1Click();
  /// "Сохранить оригинал на карту": chooses the card and copies the marked
  /// block (or the whole recording) of the cameras shown onto its start,
  /// showing every frame on the way. No message at the end; Stop ends it
  /// with what was written kept. What was written, if anything.
  std::optional<CardCopyResult> SaveCard1Click();

  /// A card tool is writing.
  bool Running() const { return m_running; }

  /// Test seams: the message boxes of the card tools, the unmounting and the
  /// kernel's device trees (null or default: the real ones).
  void SetCardPrompts(CardPrompts* prompts) { m_card_prompts = prompts; }
  void SetUnmounter(Unmounter* unmounter) { m_unmounter = unmounter; }
  void SetDeviceRoots(const DeviceRoots& roots) { m_roots = roots; }

 private:
  /// The card chosen and accepted, its file systems unmounted; nothing when
  /// cancelled or refused (the reason was shown). `source` is the recording
  /// a copy reads (empty for the initialisation).
  std::optional<CardTargetInfo> ChooseCard(const std::string& source);
  /// "DRIVE not removable!" with its detail, or the error saying why the
  /// target is refused.
  void ShowRefusal(const CardRefusal& refusal);
  /// Opens the chosen card; nothing when it is refused now or the system
  /// refuses (shown).
  std::unique_ptr<CardWriter> OpenCard(const CardTargetInfo& info);
  CardPrompts& Boxes() { return m_card_prompts ? *m_card_prompts : m_window_boxes; }
  Unmounter& Unmounting() { return m_unmounter ? *m_unmounter : m_system_unmounter; }

  TForm1& m_form;
  Prompts& m_prompts;
  WindowCardPrompts m_window_boxes;
  SystemUnmounter m_system_unmounter;
  CardPrompts* m_card_prompts = nullptr;
  Unmounter* m_unmounter = nullptr;
  DeviceRoots m_roots;
  bool m_running = false;
};

}  // namespace wq
