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
  /// The file open dialog for a recording ("WQ Files (*.wq)", "AllFiles
  /// (*.*)"), starting in `folder`; the chosen path, or empty when cancelled.
  virtual QString OpenRecordingFile(QWidget* parent, const QString& folder) = 0;
  /// The removable-drive chooser; the device to open as a card, or empty
  /// when cancelled.
  virtual QString ChooseDrive(QWidget* parent) = 0;
  /// The save dialog of the exports: proposes `proposed` (a path), offers
  /// `filter` (e.g. "GPX Files (*.gpx)") and "All Files (*)", and asks before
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
  QString OpenRecordingFile(QWidget* parent, const QString& folder) override;
  QString ChooseDrive(QWidget* parent) override;
  QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) override;
  void OpenDocument(const QString& path) override;
};

}  // namespace wq
