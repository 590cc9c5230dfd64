#include "app/common/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/player/drive_dialog.h"

namespace wq {

namespace {

// Message boxes carry the application title as their caption.
QString BoxTitle() { return QStringLiteral("WQplay"); }

}  // namespace

bool WindowPrompts::Question(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, BoxTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

void WindowPrompts::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, BoxTitle(), text, QMessageBox::Ok);
}

void WindowPrompts::Warning(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, BoxTitle(), text, QMessageBox::Ok);
}

QString WindowPrompts::OpenRecordingFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({QStringLiteral("WQ Files (*.wq)"), QStringLiteral("AllFiles (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("wq"));
  dialog.setSizeGripEnabled(true);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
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
  dialog.setNameFilters({filter, QStringLiteral("All Files (*)")});
  // The exports add their own extension where they need one; the snapshot
  // keeps the name exactly as typed.
  dialog.setDefaultSuffix(QString());
  dialog.setSizeGripEnabled(true);
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void WindowPrompts::OpenDocument(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace wq
