#pragma once
// Every question, message, file choice and shell action of the program goes
// through this interface, so that tests answer them instead of a user and
// nothing is left waiting on a modal window.

#include <QString>

class QWidget;

namespace wq {

class Prompts {
 public:
  virtual ~Prompts() = default;

  /// A question with Yes and No; true for Yes.
  virtual bool Question(QWidget* parent, const QString& text) = 0;
  /// The program's general error report: the text with the error icon and a
  /// single OK button.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  /// A warning: the text with the warning icon and a single OK button.
  virtual void Warning(QWidget* parent, const QString& text) = 0;
  /// An export's failure: the caption "Ошибка", the error icon, OK.
  virtual void ExportError(QWidget* parent, const QString& text) = 0;
  /// A question before a file is replaced: the error icon, OK and Cancel;
  /// true for OK.
  virtual bool ConfirmReplace(QWidget* parent, const QString& text) = 0;
  /// A refused entry: the error icon and a single Cancel button.
  virtual void Refusal(QWidget* parent, const QString& text) = 0;
  /// The file open dialog for a recording ("WQ Files (*.wq)", "AllFiles
  /// (*.*)"), starting in `folder`; the chosen path, or empty when cancelled.
  virtual QString OpenRecordingFile(QWidget* parent, const QString& folder) = 0;
  /// The removable-drive chooser; the device to open as a card, or empty
  /// when cancelled.
  virtual QString ChooseDrive(QWidget* parent) = 0;
  /// The save dialog of the exports: proposes `proposed` (a path), offers
  /// `filter` (e.g. "GPX Files (*.gpx)"; several separated by ";;", the
  /// first selected) and "All Files (*)", and asks before
  /// an existing file is replaced. The name exactly as chosen (no extension
  /// added), or empty when cancelled.
  virtual QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) = 0;
  /// Opens a document with the desktop's default application. A missing file
  /// is reported only by whatever the desktop itself shows.
  virtual void OpenDocument(const QString& path) = 0;
};

/// The real dialogs: QMessageBox, QFileDialog, the drive chooser and
/// QDesktopServices.
class WindowPrompts : public Prompts {
 public:
  bool Question(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void Warning(QWidget* parent, const QString& text) override;
  void ExportError(QWidget* parent, const QString& text) override;
  bool ConfirmReplace(QWidget* parent, const QString& text) override;
  void Refusal(QWidget* parent, const QString& text) override;
  QString OpenRecordingFile(QWidget* parent, const QString& folder) override;
  QString ChooseDrive(QWidget* parent) override;
  QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) override;
  void OpenDocument(const QString& path) override;
};

}  // namespace wq

namespace wq {

/// The prompts of the program: the window prompts, or, in an unattended
/// (batch) run, no dialog at all. Unattended, messages go to stderr, every
/// question is answered No (a replacement OK) and every file choice is
/// cancelled, so nothing ever waits for a click; an error marks the run
/// failed.
class ProgramPrompts : public Prompts {
 public:
  explicit ProgramPrompts(Prompts& window) : m_window(window) {}

  void SetUnattended(bool unattended) { m_unattended = unattended; }
  bool Unattended() const { return m_unattended; }
  /// An error was reported while unattended.
  bool Failed() const { return m_failed; }

  bool Question(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void Warning(QWidget* parent, const QString& text) override;
  void ExportError(QWidget* parent, const QString& text) override;
  bool ConfirmReplace(QWidget* parent, const QString& text) override;
  void Refusal(QWidget* parent, const QString& text) override;
  QString OpenRecordingFile(QWidget* parent, const QString& folder) override;
  QString ChooseDrive(QWidget* parent) override;
  QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) override;
  void OpenDocument(const QString& path) override;

 private:
  void Tell(const QString& text);

  Prompts& m_window;
  bool m_unattended = false;
  bool m_failed = false;
};

}  // namespace wq
