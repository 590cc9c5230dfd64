#include "app/card/card_prompts.h"

#include <QMessageBox>

namespace wq {

QString NotRemovableText() { return QStringLiteral("DRIVE not removable!"); }

QString SuccessfulText() {
  return QStringLiteral("Successful!\n\rReboot the card or insert the following.");
}

void WindowCardPrompts::NotRemovable(QWidget* parent, const QString& detail) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("WQplay"), NotRemovableText(),
                  QMessageBox::Cancel, parent);
  box.setDetailedText(detail);
  // The reason matters more than the box's shortness: it is shown at once.
  box.setInformativeText(detail);
  box.exec();
}

void WindowCardPrompts::Successful(QWidget* parent) {
  QMessageBox::information(parent, QStringLiteral("WQplay"), SuccessfulText(), QMessageBox::Ok);
}

}  // namespace wq
