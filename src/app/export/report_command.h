#pragma once
// "Отчёт *.pdf": the evidence report of the open recording, or of its marked
// block, written as wqtool report writes it. The report is gathered by a
// player of its own over the same file, so the window's position, marks and
// clip list stay as they are while it runs.

#include <QObject>

class QAction;

namespace wq {

class Prompts;
class TForm1;

class ReportCommand : public QObject {
  Q_OBJECT

 public:
  /// Owned by `form`; `prompts` outlives it.
  ReportCommand(TForm1& form, Prompts& prompts);

  /// `item` runs the command; it is enabled here.
  void BindItem(QAction* item);
  /// Asks for the PDF's name and writes the report; false when nothing was
  /// written (no recording, cancelled, busy or an error, which is shown).
  bool SaveReport1Click();

 private:
  TForm1& m_form;
  Prompts& m_prompts;
};

}  // namespace wq
