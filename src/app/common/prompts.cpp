/*
 * Implements the two prompt sets. WindowPrompts opens real Qt message boxes and file dialogs, each
 * captioned with the application title except export errors. ProgramPrompts wraps another Prompts
 * and forwards each call while attended. After SetUnattended(true), it answers on its own and
 * prints messages to stderr through Tell. In that mode, Error, ExportError and Refusal set the
 * failed flag, while Warning only prints. The mode flag is read on every call, so switching it
 * takes effect at the next prompt.
 */
#include "app/common/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>

#include "app/common/drive_dialog.h"

namespace wq {

namespace {

// Message boxes carry the application title as their caption.
QString BoxTitle() { return QStringLiteral("WQplay"); }

}  // namespace

bool WindowPrompts::Question(QWidget* parent, const QString& text) {
  // Yes is also the default button, so pressing Enter answers Yes.
  return QMessageBox::question(parent, BoxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void WindowPrompts::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, BoxTitle(), text, QMessageBox::Ok);
}

void WindowPrompts::Warning(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, BoxTitle(), text, QMessageBox::Ok);
}

void WindowPrompts::ExportError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QStringLiteral("Ошибка"), text, QMessageBox::Ok);
}

bool WindowPrompts::ConfirmReplace(QWidget* parent, const QString& text) {
  // OK is the default button, so pressing Enter confirms the replacement.
  return QMessageBox::critical(parent, BoxTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

void WindowPrompts::Refusal(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, BoxTitle(), text, QMessageBox::Cancel);
}

QString WindowPrompts::OpenRecordingFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({QStringLiteral("WQ Files (*.wq)"), QStringLiteral("AllFiles (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("wq"));
  dialog.setSizeGripEnabled(true);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  // An accepted dialog with no selected file is treated like a cancel and gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString WindowPrompts::ChooseDrive(QWidget* parent) {
  TDriveDlg dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.DevicePath();
}

QString WindowPrompts::SaveFile(QWidget* parent, const QString& proposed, const QString& filter) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A filter "A (*.a);;B (*.b)" becomes three entries: A, B, then All Files (*).
  dialog.setNameFilters(filter.split(QStringLiteral(";;")) << QStringLiteral("All Files (*)"));
  // The exports add their own extension where they need one; the snapshot
  // keeps the name exactly as typed.
  dialog.setDefaultSuffix(QString());
  dialog.setSizeGripEnabled(true);
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void WindowPrompts::OpenDocument(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ProgramPrompts::Tell(const QString& text) {
  // One line per message, whatever line breaks the box text holds.
  QString line = text;
  // "\n\r" is replaced first so that pair yields one space, not two; other \n become spaces and
  // any remaining \r, such as that of a \r\n pair, is dropped. For example, "a\r\nb" becomes "a\r
  // b" and then "a b".
  line.replace(QLatin1String("\n\r"), QLatin1String(" "))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.remove(QLatin1Char('\r'));
  // Each message gets a program-name prefix and is written as UTF-8, then flushed at once so it
  // appears before any later output.
  std::fprintf(stderr, "wqplay: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

bool ProgramPrompts::Question(QWidget* parent, const QString& text) {
  // Unattended, every question is answered No without showing anything.
  if (!m_unattended) return m_window.Question(parent, text);
  return false;
}

void ProgramPrompts::Error(QWidget* parent, const QString& text) {
  if (!m_unattended) return m_window.Error(parent, text);
  // The failure is recorded so Failed() can report it after the run.
  m_failed = true;
  Tell(text);
}

void ProgramPrompts::Warning(QWidget* parent, const QString& text) {
  if (!m_unattended) return m_window.Warning(parent, text);
  // A warning is printed but does not mark the run failed.
  Tell(text);
}

void ProgramPrompts::ExportError(QWidget* parent, const QString& text) {
  if (!m_unattended) return m_window.ExportError(parent, text);
  m_failed = true;
  Tell(text);
}

bool ProgramPrompts::ConfirmReplace(QWidget* parent, const QString& text) {
  // An unattended run was told its output name on the command line.
  if (!m_unattended) return m_window.ConfirmReplace(parent, text);
  // A replacement is always accepted unattended.
  return true;
}

void ProgramPrompts::Refusal(QWidget* parent, const QString& text) {
  if (!m_unattended) return m_window.Refusal(parent, text);
  m_failed = true;
  Tell(text);
}

QString ProgramPrompts::OpenRecordingFile(QWidget* parent, const QString& folder) {
  // An empty string is what the real dialog returns on cancel, so callers treat this as a
  // cancelled choice.
  return m_unattended ? QString() : m_window.OpenRecordingFile(parent, folder);
}

QString ProgramPrompts::ChooseDrive(QWidget* parent) {
  return m_unattended ? QString() : m_window.ChooseDrive(parent);
}

QString ProgramPrompts::SaveFile(QWidget* parent, const QString& proposed, const QString& filter) {
  return m_unattended ? QString() : m_window.SaveFile(parent, proposed, filter);
}

void ProgramPrompts::OpenDocument(const QString& path) {
  // Unattended, no document is opened and nothing is printed.
  if (!m_unattended) m_window.OpenDocument(path);
}

}  // namespace wq
