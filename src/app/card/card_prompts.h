#pragma once
// The two message boxes only the card tools show: the refusal of a drive
// that is not a card, with a detail saying which and why, and the note that
// a card was prepared. Tests answer them instead of a user.

#include <QString>

class QWidget;

namespace wq {

class CardPrompts {
 public:
  virtual ~CardPrompts() = default;
  /// "DRIVE not removable!" with the error icon and a single Cancel button;
  /// `detail` says which device and why.
  virtual void NotRemovable(QWidget* parent, const QString& detail) = 0;
  /// "Successful!\n\rReboot the card or insert the following." with the
  /// information icon and an OK button.
  virtual void Successful(QWidget* parent) = 0;
};

/// The message boxes.
class WindowCardPrompts : public CardPrompts {
 public:
  void NotRemovable(QWidget* parent, const QString& detail) override;
  void Successful(QWidget* parent) override;
};

/// The texts of these boxes.
QString NotRemovableText();
QString SuccessfulText();

}  // namespace wq
