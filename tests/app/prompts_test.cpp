// The real message boxes: Qt's Russian buttons, the answer given by the
// button pressed. The test presses them; nothing is left waiting.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/common/prompts.h"

namespace wq::test {
namespace {

// Presses the button captioned `caption` of the message box that opens next,
// and records what the box showed.
struct BoxAnswer {
  explicit BoxAnswer(QString press) : caption(std::move(press)) {}

  QString caption;
  QString text;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;

  // Polls until the box is up (a zero timer may fire before exec() has shown
  // it), bounded so that a box that never opens fails instead of hanging.
  void Arm() {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [this, poll, tries = 0]() mutable {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        if (++tries > 1000) {
          ADD_FAILURE() << "no message box opened";
          poll->deleteLater();
          poll->stop();
        }
        return;
      }
      poll->stop();
      poll->deleteLater();
      text = box->text();
      icon = box->icon();
      title = box->windowTitle();
      QAbstractButton* press = nullptr;
      for (QAbstractButton* button : box->buttons()) {
        buttons << button->text();
        if (button->text() == caption) press = button;
      }
      // A box is never left open: without the expected button the test
      // fails and the first one closes it.
      EXPECT_NE(press, nullptr) << caption.toStdString();
      (press != nullptr ? press : box->buttons().constFirst())->click();
    });
    poll->start();
  }
};

TEST(WindowPrompts, QuestionHasRussianYesAndNo) {
  WindowPrompts prompts;
  for (const auto& [caption, answer] : {std::pair{QStringLiteral("&Да"), true}, std::pair{QStringLiteral("&Нет"), false}}) {
    BoxAnswer box(caption);
    box.Arm();
    EXPECT_EQ(prompts.Question(nullptr, QStringLiteral("Открыть съемный диск?")), answer);
    EXPECT_EQ(box.text, QStringLiteral("Открыть съемный диск?"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.title, QStringLiteral("WQplay"));
    EXPECT_EQ(box.buttons.size(), 2);
  }
}

TEST(WindowPrompts, ErrorHasOneButton) {
  WindowPrompts prompts;
  BoxAnswer box(QStringLiteral("OK"));
  box.Arm();
  prompts.Error(nullptr, QStringLiteral("Нет доступа"));
  EXPECT_EQ(box.text, QStringLiteral("Нет доступа"));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
}

}  // namespace
}  // namespace wq::test
