/*
 * Runs the main window's two card tools, and both follow the same path. First a guard refuses a
 * second run or a busy source. Then ChooseCard picks the device, has the core vet it and unmounts
 * it, and OpenCard builds the writer. Last, the core's write runs inside a try that turns any
 * CardWriteError into a message. RunningScope keeps m_running true for the whole tool, so a click
 * that arrives while a tool is running returns at once. Card-tool boxes and unmounting go through
 * Boxes() and Unmounting(), which use a test object when one was set and the window's own
 * otherwise.
 */
#include "app/card/card_commands.h"

#include <QAction>
#include <QCoreApplication>

#include "app/card/card_texts.h"
#include "app/common/error_text.h"
#include "app/common/prompts.h"
#include "app/player/main_window.h"
#include "core/card/card_header.h"
#include "core/player/busy_scope.h"

namespace wq {

namespace {

// Holds the running mark for the life of a tool, also when an error ends it.
class RunningScope {
 public:
  // The constructor sets the mark and the destructor clears it, so a return or a thrown exception
  // both leave it false. Copying is deleted so that only one object ever clears it.
  explicit RunningScope(bool& running) : m_running(running) { m_running = true; }
  ~RunningScope() { m_running = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& m_running;
};

// The core hands over paths and reasons as std::string, and fromStdString reads them as UTF-8.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The form is the QObject parent, so Qt deletes this object together with the window.
CardCommands::CardCommands(TForm1& form, Prompts& prompts)
    : QObject(&form), m_form(form), m_prompts(prompts) {
  setObjectName(QStringLiteral("CardCommands"));
}

// Both items are enabled without a condition; each tool checks on its own whether it may run.
void CardCommands::BindItems(QAction* init_sd, QAction* save_card) {
  init_sd->setEnabled(true);
  save_card->setEnabled(true);
  connect(init_sd, &QAction::triggered, this, [this] { InitSD1Click(); });
  connect(save_card, &QAction::triggered, this, [this] { SaveCard1Click(); });
}

// An empty choice means the chooser was cancelled, and nothing is shown. A thrown refusal or write
// error is shown here, and nullopt tells the caller to stop without a message of its own.
std::optional<CardTargetInfo> CardCommands::ChooseCard(const std::string& source) {
  const QString chosen = m_prompts.ChooseDrive(&m_form);
  if (chosen.isEmpty()) return std::nullopt;
  CardTargetInfo info;
  try {
    // CheckNotSource refuses the device that holds `source`, so a copy never writes over the
    // recording it is reading.
    info = ResolveCardTarget(chosen.toStdString(), m_roots);
    CheckNotSource(info, source, m_roots);
    // A mounted card is offered to be unmounted below.
    CheckCardTarget(info, true);
  } catch (const CardRefusal& refusal) {
    ShowRefusal(refusal);
    return std::nullopt;
  } catch (const CardWriteError& error) {
    m_prompts.Error(&m_form, CardWriteErrorText(error));
    return std::nullopt;
  }
  // A target with no device, such as an image file, or a card with nothing mounted goes on at
  // once. Otherwise the user must agree and every mount must come off, or nothing is written.
  if (!info.device || info.use.mounts.empty()) return info;

  if (!m_prompts.Question(&m_form, UnmountQuestion(info.use))) return std::nullopt;
  QString reason;
  if (!Unmounting().Unmount(info.use, reason)) {
    m_prompts.Error(&m_form, UnmountFailedText(info.use, reason));
    return std::nullopt;
  }
  return info;
}

// Only NotRemovable and SystemDevice get the box with its detail; every other kind, such as Source
// or Mounted, gets the NoCardText error.
void CardCommands::ShowRefusal(const CardRefusal& refusal) {
  if (refusal.kind == CardRefusalKind::NotRemovable ||
      refusal.kind == CardRefusalKind::SystemDevice) {
    Boxes().NotRemovable(&m_form, RefusalDetail(refusal));
  } else {
    m_prompts.Error(&m_form, NoCardText(refusal));
  }
}

// A null result means the reason has already been shown, so callers just return.
std::unique_ptr<CardWriter> CardCommands::OpenCard(const CardTargetInfo& info) {
  try {
    // The writer examines the device once more: what an unmount left
    // mounted, or what was mounted or swapped on since, is refused there.
    return std::make_unique<CardWriter>(info, m_roots);
  } catch (const CardRefusal& refusal) {
    ShowRefusal(refusal);
    return nullptr;
  } catch (const CardWriteError& error) {
    m_prompts.Error(&m_form, CardWriteErrorText(error));
    return nullptr;
  }
}

std::optional<CardInitResult> CardCommands::InitSD1Click() {
  // A running tool or a source owned elsewhere ends the call silently, before the running mark is
  // taken.
  if (m_running || m_form.SourceOwned()) return std::nullopt;
  const RunningScope running(m_running);
  // The card may be the recording's own: it is let go before anything else.
  if (m_form.Source().IsOpen()) m_form.CloseRecording();
  // Pending events run here, after the close and before the device chooser opens.
  QCoreApplication::processEvents();

  // The source path is empty because the initialisation reads no recording.
  const std::optional<CardTargetInfo> info = ChooseCard({});
  if (!info) return std::nullopt;
  const std::unique_ptr<CardWriter> card = OpenCard(*info);
  if (!card) return std::nullopt;
  CardInitResult result;
  try {
    result = InitialiseCard(*card, m_form.Source().Unpacked());
    // Close sits inside the try, so an error raised while closing is reported like a write error.
    card->Close();
  } catch (const CardWriteError& error) {
    m_prompts.Error(&m_form, CardWriteErrorText(error));
    return std::nullopt;
  }
  if (result.empty) return result;  // a reader without a card: nothing to say
  // If the card took only some of the units, for example 3 of kInitialisationUnits, the error
  // names the card's path and both counts, and no success box follows.
  if (result.units < kInitialisationUnits) {
    m_prompts.Error(&m_form, QStringLiteral("На %1 поместилось только Units: %2 из %3.")
                                 .arg(Utf8(card->Path()))
                                 .arg(result.units)
                                 .arg(kInitialisationUnits));
    return result;
  }
  Boxes().Successful(&m_form);
  return result;
}

std::optional<CardCopyResult> CardCommands::SaveCard1Click() {
  // A copy needs an open recording; the other guards match those of InitSD1Click.
  if (!m_form.Source().IsOpen() || m_running || m_form.SourceOwned()) return std::nullopt;
  const RunningScope running(m_running);
  const std::optional<CardTargetInfo> info = ChooseCard(m_form.Source().Path());
  if (!info) return std::nullopt;
  const std::unique_ptr<CardWriter> card = OpenCard(*info);
  if (!card) return std::nullopt;

  PlaybackEngine& engine = m_form.Engine();
  CardCopyResult result;
  try {
    // The copy owns the position: the open commands and the bars wait.
    const BusyScope busy(engine);
    // The range copied is the engine's current block, from BlockStart to BlockEnd.
    result = CopyBlockToCard(engine, m_form, *card, engine.BlockStart(), engine.BlockEnd());
    card->Close();
  } catch (const CardWriteError& error) {
    m_prompts.Error(&m_form, CardWriteErrorText(error));
    return std::nullopt;
  }
  if (result.empty) return result;
  // When something was written, the status line is always set. For example, 120 records and 61440
  // bytes give the path, 120 and 61440, with " (прервано)" added when Stop ended the copy.
  QString line = QStringLiteral("Записано на карту %1 кадров: %2 (%3 байт)")
                     .arg(Utf8(card->Path()))
                     .arg(result.records)
                     .arg(result.bytes);
  if (result.stopped) line += QStringLiteral(" (прервано)");
  m_form.ShowStatusLine(line);
  // A block that did not fit is no success to keep quiet about.
  if (result.full) {
    m_prompts.Warning(&m_form, QStringLiteral("Карта %1 заполнена: записано кадров %2, остальная "
                                              "часть блока не поместилась.")
                                   .arg(Utf8(card->Path()))
                                   .arg(result.records));
  }
  return result;
}

}  // namespace wq
