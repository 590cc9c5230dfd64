// The documents beside the program: the manual wqplay.pdf rendered from
// docs/manual.md at build time, ReadMe.txt with CR LF line ends, and a manual
// that names every item of the program's menus and every button of its
// panels, so that a new command cannot go undescribed.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolButton>

#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

using Documents = AppTest;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

QString ProgramFile(const char* name) {
  return QDir(QStringLiteral(WQPLAY_FOLDER)).filePath(QString::fromLatin1(name));
}

// The texts of a menu's items, its submenus' included.
void MenuTexts(const QMenu* menu, QStringList& texts) {
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    texts << action->text();
    if (action->menu() != nullptr) MenuTexts(action->menu(), texts);
  }
}

TEST_F(Documents, ManualIsAPdfBesideTheProgram) {
  const QByteArray pdf = ReadAll(ProgramFile("wqplay.pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  // Every chapter of the manual made it onto the pages.
  EXPECT_GE(pdf.count("/Type /Page\n"), 5);
  // The screenshots are in it.
  EXPECT_GE(pdf.count("/Subtype /Image"), 2);
}

TEST_F(Documents, ReadMeHasCrLfLineEnds) {
  const QByteArray text = ReadAll(ProgramFile("ReadMe.txt"));
  ASSERT_GT(text.count('\n'), 10);
  EXPECT_EQ(text.count("\r\n"), text.count('\n'));
  EXPECT_EQ(text.count('\r'), text.count('\n'));
  EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("Открыть съемный диск?")));
}

TEST_F(Documents, ManualNamesEveryMenuItemAndButton) {
  // A caption's trailing blank ("Просмотр ") may stand in the manual or not.
  const QString manual = QString::fromUtf8(ReadAll(QStringLiteral(WQ_MANUAL_PATH)))
                             .replace(QStringLiteral(" »"), QStringLiteral("»"));
  TForm1& form = MakeForm(std::nullopt, false);
  TPBStretch* panel = form.CreateControlPanel();
  QStringList names;
  MenuTexts(form.Menus().WindowMenu(), names);
  MenuTexts(form.Menus().BarsMenu(), names);
  MenuTexts(form.Pip()->Menu(), names);
  // The buttons by their captions or, where they have a picture, their hints.
  for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(panel)}) {
    for (const QToolButton* button : window->findChildren<QToolButton*>()) {
      if (button->objectName().isEmpty()) continue;  // the toolbars' own arrows
      names << (button->text().isEmpty() || !button->icon().isNull() ? button->toolTip()
                                                                     : button->text());
    }
  }
  for (const QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(panel)}) {
    for (const QWidget* control : window->findChildren<QWidget*>()) {
      if (!control->toolTip().isEmpty() && control->inherits("QComboBox"))
        names << control->toolTip();
      if (!control->toolTip().isEmpty() && control->inherits("QSpinBox"))
        names << control->toolTip();
    }
  }
  names.removeDuplicates();
  ASSERT_GT(names.size(), 40);
  for (const QString& name : names) {
    if (name.trimmed().isEmpty()) continue;
    EXPECT_TRUE(manual.contains(QStringLiteral("«") + name.trimmed() + QStringLiteral("»")))
        << name.toStdString();
  }
}

}  // namespace
}  // namespace wq::test
