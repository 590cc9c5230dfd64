// The real message boxes: Qt's Russian buttons, the answer given by the
// button pressed. The test presses them; nothing is left waiting.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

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
  for (const auto& [caption, answer] :
       {std::pair{QStringLiteral("&Да"), true}, std::pair{QStringLiteral("&Нет"), false}}) {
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

// The boxes of the exports: caption, icon and buttons as the exports state them.
TEST(WindowPrompts, ExportBoxes) {
  WindowPrompts prompts;
  const QString text =
      QStringLiteral("Данный файл уже имеется на диске \n\rЗаменить имеющийся файл?");
  struct Case {
    std::function<bool()> show;
    QString press, title;
    QStringList buttons;
    bool answer;
  } cases[] = {
      {[&] {
         prompts.ExportError(nullptr, text);
         return true;
       },
       QStringLiteral("OK"),
       QStringLiteral("Ошибка"),
       {QStringLiteral("OK")},
       true},
      {[&] { return prompts.ConfirmReplace(nullptr, text); },
       QStringLiteral("OK"),
       QStringLiteral("WQplay"),
       {QStringLiteral("OK"), QStringLiteral("Отмена")},
       true},
      {[&] { return prompts.ConfirmReplace(nullptr, text); },
       QStringLiteral("Отмена"),
       QStringLiteral("WQplay"),
       {QStringLiteral("OK"), QStringLiteral("Отмена")},
       false},
      {[&] {
         prompts.Refusal(nullptr, text);
         return true;
       },
       QStringLiteral("Отмена"),
       QStringLiteral("WQplay"),
       {QStringLiteral("Отмена")},
       true},
  };
  for (const Case& c : cases) {
    BoxAnswer box(c.press);
    box.Arm();
    EXPECT_EQ(c.show(), c.answer) << c.press.toStdString();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, c.title);
    QStringList sorted = box.buttons;
    sorted.sort();
    EXPECT_EQ(sorted, c.buttons);
  }
}

// A dialog the unattended prompts opened would wait forever: the guard
// closes any that appears and fails the test.
TEST(ProgramPrompts, UnattendedShowsNothingAndRemembersAnError) {
  WindowPrompts window;
  ProgramPrompts prompts(window);
  prompts.SetUnattended(true);
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a dialog opened unattended";
      modal->close();
    }
  });
  guard.start(10);
  prompts.Warning(nullptr, QStringLiteral("Нестандартные пропорции"));
  EXPECT_FALSE(prompts.Failed());
  EXPECT_FALSE(prompts.Question(nullptr, QStringLiteral("Открыть съемный диск?")));
  EXPECT_TRUE(prompts.ConfirmReplace(nullptr, QStringLiteral("Заменить?")));
  EXPECT_TRUE(
      prompts.SaveFile(nullptr, QStringLiteral("/tmp/x.wq"), QStringLiteral("WQ Files (*.wq)"))
          .isEmpty());
  EXPECT_TRUE(prompts.OpenRecordingFile(nullptr, QString()).isEmpty());
  EXPECT_TRUE(prompts.ChooseDrive(nullptr).isEmpty());
  prompts.Error(nullptr, QStringLiteral("Невозможно открыть"));
  EXPECT_TRUE(prompts.Failed());
}

}  // namespace
}  // namespace wq::test
