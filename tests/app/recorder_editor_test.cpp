// The settings editor TWQ_cfg "Настройки KTD-WQxx" driven with QTest against
// the simulated recorder: its look, stepping rows with the spin button and the
// wheel, Esc, writing and reading back, *.wqs files, the zone editor over the
// grid and the text rows' edit field; and the opening with no recorder at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

#include "app/recorder/device_dialog.h"
#include "app/recorder/editor_home.h"
#include "app/recorder/recorder_station.h"
#include "app/recorder/settings_editor.h"
#include "app/recorder/text_row_field.h"
#include "app/recorder/zone_editor.h"
#include "app_fixture.h"
#include "core/recorder/gsm_fields.h"
#include "core/recorder/wqs_file.h"

namespace wq::test {
namespace {

// The tests pair this model text with SetModel codes; with 0x12 they expect the WQ-Auto main menu,
// which has no СВЯЗЬ row.
constexpr const char* kAutoModel = "KTD Pict_A 1.0";

class RecorderEditorTest : public AppTest {
 protected:
  // The station is shared by every test, so its simulator and its description, block, rows and
  // editor state are reset before each test. Without this, values written by one test would still
  // be shown in the next.
  void SetUp() override {
    AppTest::SetUp();
    RecorderStation& station = RecorderStation::Instance();
    station.UseSimulator("");
    station.description = {};
    station.block = {};
    station.rows = {};
    station.editor = {};
    m_home = std::make_unique<EditorHome>(station);
  }
  // The editor is destroyed before the home, the reverse of construction, because TWQ_cfg is built
  // on *m_home.
  void TearDown() override {
    m_editor.reset();
    m_home.reset();
    AppTest::TearDown();
  }

  static RecorderStation& Station() { return RecorderStation::Instance(); }
  static SimulatedRecorder& Recorder() { return *Station().Simulator(); }

  /// Builds the editor, runs its opening sequence and shows it (not modally:
  /// the test drives it).
  TWQ_cfg& MakeEditor() {
    // The hooks are installed before Open, because the opening sequence may already need them.
    // Information texts are collected, and the device dialog is answered with WQ-Auto and layout 0
    // and counted. The file dialog returns m_file_to_load, so no modal window opens.
    m_editor = std::make_unique<TWQ_cfg>(m_ini, m_prompts, *m_home);
    m_editor->TransferUiOf().SetInformation(
        [this](QWidget*, const QString& text) { m_information.push_back(text); });
    m_editor->TransferUiOf().SetDeviceDialog([this](QWidget*, RecorderDescription& d) {
      ++m_device_dialogs;
      d.product = Product::WqAuto;
      d.layout_offset = 0;
    });
    m_editor->SetOpenFileDialog([this](QWidget*) { return m_file_to_load; });
    m_editor->Open();
    m_editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_editor.get()));
    return *m_editor;
  }

  // Rows are labels named Row0 to Row(kRowSlots-1). Slots that the current group does not use are
  // hidden, so the helpers below skip invisible ones.
  QLabel* RowLabel(int index) const {
    return m_editor->findChild<QLabel*>(QStringLiteral("Row%1").arg(index));
  }
  /// The texts of the rows shown, top to bottom.
  QStringList Rows() const {
    QStringList texts;
    for (int i = 0; i < TWQ_cfg::kRowSlots; ++i)
      if (QLabel* row = RowLabel(i); row && row->isVisible()) texts << row->text();
    return texts;
  }
  /// The shown row whose text starts with `start`.
  QLabel* RowStarting(const QString& start) const {
    for (int i = 0; i < TWQ_cfg::kRowSlots; ++i)
      if (QLabel* row = RowLabel(i); row && row->isVisible() && row->text().startsWith(start))
        return row;
    // On no match this records a failure that lists the shown rows and returns null, which Click
    // then rejects with its own assertion.
    ADD_FAILURE() << "no row " << start.toStdString() << " in " << Rows().join('|').toStdString();
    return nullptr;
  }
  void Click(QWidget* widget, QPoint at = QPoint()) {
    ASSERT_NE(widget, nullptr);
    // A null point means the centre of the widget, so an explicit click at (0, 0) cannot be asked
    // for through this helper.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  }
  /// Opens a group (or leaves one by its exit row) with clicks on the row:
  /// one when it is already the selected row, else two.
  void OpenGroup(const QString& row) {
    // The caption tells whether the first click was enough. If it changed, the row was already
    // selected and the group has opened; if not, that click only selected the row.
    const QString caption = Caption();
    Click(RowStarting(row));
    if (Caption() == caption) Click(RowStarting(row));
  }
  void Button(const char* name) { Click(m_editor->findChild<QPushButton*>(QLatin1String(name))); }
  QAction* Item(const char* name) const {
    return m_editor->findChild<QAction*>(QLatin1String(name));
  }
  void Wheel(int delta) {
    // A delta of 120 is one notch. It is sent straight to the editor at (100, 100); in the tests
    // -120 steps the selected value down and +120 steps it up.
    QWheelEvent event(QPointF(100, 100), m_editor->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_editor.get(), &event);
  }
  QString Caption() const {
    return m_editor->findChild<QLabel*>(QStringLiteral("Caption1"))->text();
  }
  // The single edit field, placed over whichever text row is being edited.
  TextRowField* Field() const { return m_editor->findChild<TextRowField*>(QStringLiteral("Edit1")); }

  std::unique_ptr<EditorHome> m_home;
  std::unique_ptr<TWQ_cfg> m_editor;
  std::vector<QString> m_information;
  int m_device_dialogs = 0;
  QString m_file_to_load;
};

// The eight rows of a GSM recorder's main menu, each padded to the same width, with ">" marking a
// row that opens a group.
const QStringList kGsmMainMenu = {
    QStringLiteral("ОХРАНА           >"), QStringLiteral("ЗАПИСЬ           >"),
    QStringLiteral("ДТ.ДВИЖЕНИЯ      >"), QStringLiteral("ДТ.АЛАРМ         >"),
    QStringLiteral("ДТ.ТАЙМЕР        >"), QStringLiteral("АЛАРМ ВЫХОД      >"),
    QStringLiteral("ДАТА/ВРЕМЯ       >"), QStringLiteral("СВЯЗЬ            >")};

TEST_F(RecorderEditorTest, OpensOnTheRecorderAsAFixedBlueWindowWithTheMainMenu) {
  TWQ_cfg& editor = MakeEditor();
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Настройки KTD-WQxx"));
  EXPECT_EQ(editor.size(), QSize(342, 386));
  EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
  EXPECT_TRUE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(editor.palette().color(QPalette::Window), QColor(0, 0, 255));
  // A present recorder identifies itself, so the device dialog is never asked for and the editor
  // is not offline.
  EXPECT_EQ(m_device_dialogs, 0);
  EXPECT_FALSE(Station().description.offline);

  EXPECT_EQ(Caption(), QStringLiteral("ГЛАВНОЕ МЕНЮ "));
  EXPECT_EQ(Rows(), kGsmMainMenu);
  const QLabel* row = RowLabel(0);
  EXPECT_TRUE(row->font().bold());
  EXPECT_TRUE(row->font().fixedPitch());
  EXPECT_EQ(row->font().pixelSize(), 27);
  EXPECT_EQ(row->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(row->palette().color(QPalette::Window), QColor(0, 0, 255));

  for (const auto& [name, text] :
       {std::pair{"btnExit", "Выход"}, std::pair{"btnReadWQ", "WQ"},
        std::pair{"btnReadDisk", "Диск"}, std::pair{"btnWriteWQ", "WQ"},
        std::pair{"btnWriteDisk", "Диск"}}) {
    auto* button = editor.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), QString::fromUtf8(text));
    EXPECT_TRUE(button->isVisible()) << name;
  }
  EXPECT_EQ(editor.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
            QStringLiteral("Чтение настроек"));
  EXPECT_EQ(editor.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->title(),
            QStringLiteral("Запись настроек"));

  // The save item begins with a Latin C.
  EXPECT_EQ(Item("SaveSettings1")->text(), QStringLiteral("Cохранить настройки на диск..."));
  // The check is by code unit, because the Latin letter and the Cyrillic one look the same on
  // screen.
  EXPECT_EQ(Item("SaveSettings1")->text().at(0).unicode(), u'C');
  EXPECT_EQ(Item("OpenSettings1")->text(), QStringLiteral("Открыть файл настроек ..."));
  EXPECT_FALSE(Item("FactorySettings1")->isVisible());
  EXPECT_FALSE(Item("ClearZones1")->isVisible());
  EXPECT_FALSE(Item("FillZones1")->isVisible());

  // Fades in to full opacity.
  EXPECT_TRUE(WaitUntil([&] { return editor.Opacity() == 255; }));
}

// For each model, every main-menu group is opened, plus СВЯЗЬ/E-mail when the product is GSM.
// Every shown row must lie inside the 342x386 window and its text must fit its label with 1 px of
// slack. Rows on a later line must not overlap the row above.
TEST_F(RecorderEditorTest, EveryRowOfEveryGroupFitsTheWindowForEachProduct) {
  struct Case {
    std::uint8_t code;
    const char* text;
  };
  for (const Case& c : {Case{0x12, "KTD Time_G 1.0"}, Case{0x12, kAutoModel},
                        Case{0xA4, kAutoModel}}) {
    SCOPED_TRACE(c.text);
    Recorder().SetModel(c.code, c.text);
    MakeEditor();
    std::vector<QStringList> paths;
    for (const QString& row : Rows()) paths.push_back({row});
    if (Station().description.Gsm())
      paths.push_back({QStringLiteral("СВЯЗЬ"), QStringLiteral("E-mail")});
    for (const QStringList& path : paths) {
      // Six characters are enough to tell the main-menu rows apart, for example "ДТ.ДВИ" from
      // "ДТ.АЛА", and they stop short of the padding and ">".
      for (const QString& row : path) OpenGroup(row.left(6));
      for (int i = 0; i < TWQ_cfg::kRowSlots; ++i) {
        QLabel* label = RowLabel(i);
        if (!label->isVisible()) continue;
        const QRect r = label->geometry();
        EXPECT_TRUE(QRect(0, 0, 342, 386).contains(r)) << path.join('/').toStdString() << i;
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), r.width() + 1)
            << label->text().toStdString();
        QLabel* next = RowLabel(i + 1);
        // Rows that share a top edge stand side by side, such as a label and its code, so only a
        // row on a later line is checked against the bottom of the previous one.
        if (next && next->isVisible() && next->geometry().top() != r.top()) {
          EXPECT_GE(next->geometry().top(), r.bottom()) << label->text().toStdString();
        }
      }
      // One Esc must lead back to the main menu even from the nested E-mail group, or the next
      // path would start from the wrong place.
      QTest::keyClick(m_editor.get(), Qt::Key_Escape);
      ASSERT_EQ(Caption(), QStringLiteral("ГЛАВНОЕ МЕНЮ "));
    }
    // The editor is rebuilt for each model, because the model is read when the editor opens.
    m_editor.reset();
  }
}

TEST_F(RecorderEditorTest, TheSpinButtonAndTheWheelStepTheSelectedRowAndEscLeaves) {
  Recorder().SetModel(0x12, kAutoModel);
  TWQ_cfg& editor = MakeEditor();
  EXPECT_EQ(Rows().size(), 7);  // no СВЯЗЬ on WQ-Auto
  EXPECT_TRUE(Rows().contains(QStringLiteral("ДТ.ВИДЕО         >")));
  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  EXPECT_EQ(Caption(), QStringLiteral("ЗАПИСЬ "));
  auto* spin = editor.findChild<QWidget*>(QStringLiteral("SpinButton1"));
  EXPECT_FALSE(spin->isVisible());
  EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnExit"))->isVisible());

  QLabel* brightness = RowStarting(QStringLiteral("ЯРКОСТЬ"));
  EXPECT_EQ(brightness->text(), QStringLiteral("ЯРКОСТЬ         50"));  // factory 49
  Click(brightness);
  // The selected row turns cyan, and the spin button appears on its line, to its right and within
  // the window's last column, 341.
  EXPECT_EQ(brightness->palette().color(QPalette::Window), QColor(0, 255, 255));
  ASSERT_TRUE(spin->isVisible());
  EXPECT_EQ(spin->geometry().top(), brightness->geometry().top());
  EXPECT_GE(spin->geometry().left(), brightness->geometry().right());
  EXPECT_LE(spin->geometry().right(), 341);

  Click(editor.findChild<QToolButton*>(QStringLiteral("SpinUp")));
  Click(editor.findChild<QToolButton*>(QStringLiteral("SpinUp")));
  EXPECT_EQ(brightness->text(), QStringLiteral("ЯРКОСТЬ         52"));
  Wheel(-120);
  EXPECT_EQ(brightness->text(), QStringLiteral("ЯРКОСТЬ         51"));
  Click(brightness);  // a click on the selected row steps in the last direction
  EXPECT_EQ(brightness->text(), QStringLiteral("ЯРКОСТЬ         50"));
  Wheel(120);
  // The value shown is one more than the stored byte. The row went from 50 up to 52, down to 51 by
  // wheel, down to 50 by a click, and up to 51 by wheel, so byte 50 is stored.
  EXPECT_EQ(Station().block.bytes[0], 50);

  // Leaving by Esc keeps the group just left selected in the main menu, while the other rows go
  // back to blue.
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(Caption(), QStringLiteral("ГЛАВНОЕ МЕНЮ "));
  EXPECT_FALSE(spin->isVisible());
  EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("btnExit"))->isVisible());
  EXPECT_EQ(RowStarting(QStringLiteral("ЗАПИСЬ"))->palette().color(QPalette::Window),
            QColor(0, 255, 255));
  EXPECT_EQ(RowStarting(QStringLiteral("ОХРАНА"))->palette().color(QPalette::Window),
            QColor(0, 0, 255));
}

TEST_F(RecorderEditorTest, WrittenValuesComeBackFromTheRecorder) {
  Recorder().SetModel(0x12, kAutoModel);
  MakeEditor();
  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  Click(RowStarting(QStringLiteral("ДЛИНА")));
  Click(m_editor->findChild<QToolButton*>(QStringLiteral("SpinDown")));
  const QString length = RowStarting(QStringLiteral("ДЛИНА"))->text();
  // One step down gives "0:59", and byte 4 becomes 59, so this row shows its byte as minutes and
  // seconds.
  EXPECT_EQ(length, QStringLiteral("ДЛИНА         0:59"));
  OpenGroup(QStringLiteral("ВЫХОД"));
  Button("btnWriteWQ");
  EXPECT_EQ(m_information, std::vector<QString>{QStringLiteral("Установки WQ записаны.")});
  EXPECT_EQ(Recorder().Settings().bytes[4], 59);

  Station().block.bytes[4] = 7;  // the editor's copy goes astray; the read brings it back
  Button("btnReadWQ");
  // A successful read reports "Успешно." through the information callback and overwrites the
  // editor's copy of the block.
  EXPECT_EQ(m_information.back(), QStringLiteral("Успешно."));
  EXPECT_EQ(Station().block.bytes[4], 59);
  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  EXPECT_EQ(RowStarting(QStringLiteral("ДЛИНА"))->text(), length);
}

TEST_F(RecorderEditorTest, SavedSettingsLoadBackAndABrokenFileChangesNothingShown) {
  Recorder().SetModel(0x12, kAutoModel);
  MakeEditor();
  // The fake save dialog answers "mine" without an extension, and the file appears as "mine.wqs",
  // so saving adds the extension.
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("mine"));
  Item("SaveSettings1")->trigger();
  ASSERT_EQ(m_prompts.save_proposals.size(), 1u);
  EXPECT_EQ(m_prompts.save_proposals[0], QStringLiteral("wq_setup.wqs"));
  EXPECT_EQ(m_prompts.save_filters[0], QStringLiteral("WQS Files (*.wqs)"));
  const QString saved = m_dir.filePath(QStringLiteral("mine.wqs"));
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_EQ(QFile(saved).size(), kWqsFileSize);

  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  const QStringList before = Rows();
  // The first click selects the row and the second steps its value, which is what changes the
  // shown rows.
  Click(RowStarting(QStringLiteral("КОНТРАСТ")));
  Click(RowStarting(QStringLiteral("КОНТРАСТ")));
  EXPECT_NE(Rows(), before);
  QTest::keyClick(m_editor.get(), Qt::Key_Escape);

  m_file_to_load = saved;
  Button("btnReadDisk");
  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  EXPECT_EQ(Rows(), before);
  QTest::keyClick(m_editor.get(), Qt::Key_Escape);

  // A 100-byte file is shorter than kWqsFileSize. Opening it gives exactly one error and leaves
  // the shown menu as it was.
  m_file_to_load = WriteFile(QStringLiteral("short.wqs"), std::vector<std::uint8_t>(100, 0));
  const QStringList menu = Rows();
  Item("OpenSettings1")->trigger();
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_EQ(Rows(), menu);
}

// The editor opens as GSM, and loading a WQ-Auto file replaces the product and rebuilds the main
// menu without СВЯЗЬ and with ДТ.ВИДЕО.
TEST_F(RecorderEditorTest, LoadingAnAutoFileIntoAGsmEditorSwitchesItsMenu) {
  MakeEditor();
  ASSERT_EQ(Rows(), kGsmMainMenu);
  // A WQ-Auto file with the 2-channel layout, built by hand.
  std::vector<std::uint8_t> file(kWqsFileSize, 0);
  file[0] = 1;
  file[2 + 0] = 9;  // ЯРКОСТЬ of channel 1: shown 10
  m_file_to_load = WriteFile(QStringLiteral("auto.wqs"), file);
  Button("btnReadDisk");
  EXPECT_EQ(Station().description.product, Product::WqAuto);
  EXPECT_FALSE(Rows().contains(QStringLiteral("СВЯЗЬ            >")));
  EXPECT_TRUE(Rows().contains(QStringLiteral("ДТ.ВИДЕО         >")));
  OpenGroup(QStringLiteral("ЗАПИСЬ"));
  EXPECT_EQ(RowStarting(QStringLiteral("ЯРКОСТЬ"))->text(), QStringLiteral("ЯРКОСТЬ         10"));
}

TEST_F(RecorderEditorTest, PhoneAndCodeRowsAreTypedWrittenAndReadBack) {
  TWQ_cfg& editor = MakeEditor();
  OpenGroup(QStringLiteral("СВЯЗЬ"));
  EXPECT_EQ(Caption(), QStringLiteral("СВЯЗЬ "));
  TextRowField* field = Field();
  QLabel* phone1 = RowLabel(0);
  // The first click selects the phone row, and only a second click on the selected row shows the
  // field.
  Click(phone1);
  EXPECT_FALSE(field->isVisible());  // placed over the row, not yet shown
  Click(phone1);
  ASSERT_TRUE(field->isVisible());
  // The field sits 8 px in and 1 px above its row, 289 px wide and 28 px high.
  EXPECT_EQ(field->geometry(), QRect(8, phone1->geometry().top() - 1, 289, 28));
  EXPECT_EQ(field->maxLength(), 12);
  EXPECT_EQ(field->font().pointSize(), 18);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("+7916123456789"));
  // maxLength 12 cuts the typed 14 characters down to "+79161234567".
  EXPECT_EQ(field->text(), QStringLiteral("+79161234567"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(field->isVisible());
  // A committed phone is shown padded to the row's width, with its letter, here R, at the right
  // end.
  EXPECT_EQ(phone1->text(), QStringLiteral("+79161234567     R"));

  // The second phone: the third click turns its letter to "S".
  QLabel* phone2 = RowLabel(1);
  Click(phone2);
  Click(phone2);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("112"));
  // A third click on the phone being edited switches its letter to S. Bit 0x02 of letter_flags
  // belongs to the second phone and is already set before the text is committed.
  Click(phone2);
  EXPECT_TRUE(phone2->text().endsWith(QLatin1Char('S'))) << phone2->text().toStdString();
  EXPECT_EQ(Station().rows.letter_flags & 0x02, 0x02);

  // The code after "Вкл. GSM": at most 6 characters, committed by selecting
  // another row.
  QLabel* label_on = RowStarting(QStringLiteral("Вкл. GSM"));
  QLabel* code_on = nullptr;
  // A code's label sits in the slot just before it, so the code is the slot that follows "Вкл.
  // GSM".
  for (int i = 0; i + 1 < TWQ_cfg::kRowSlots; ++i)
    if (RowLabel(i) == label_on) code_on = RowLabel(i + 1);
  ASSERT_NE(code_on, nullptr);
  EXPECT_EQ(code_on->geometry().top(), label_on->geometry().top());  // beside its label
  Click(code_on);  // commits the second phone first
  EXPECT_EQ(phone2->text(), QStringLiteral("112              S"));
  Click(code_on);
  EXPECT_EQ(field->geometry(), QRect(code_on->geometry().left() - 1,
                                     code_on->geometry().top() - 1, code_on->width(), 28));
  field->selectAll();
  // maxLength 6 cuts "ON12345" to "ON1234".
  QTest::keyClicks(field, QStringLiteral("ON12345"));
  EXPECT_EQ(field->text(), QStringLiteral("ON1234"));
  // Selecting another row commits the code, just as it committed the second phone above.
  Click(phone1);
  EXPECT_EQ(code_on->text(), QStringLiteral("ON1234"));
  QTest::keyClick(&editor, Qt::Key_Escape);

  Button("btnWriteWQ");
  // In a GSM editor, writing first finishes the GSM setup and then the settings, giving two
  // information texts in that order.
  EXPECT_EQ(m_information,
            (std::vector<QString>{QStringLiteral("Настройка GSM завершена."),
                                  QStringLiteral("Установки WQ записаны.")}));
  const auto& extra = Recorder().Settings().bytes;
  // The first phone lies as its 12 raw characters at the start of the recorder's extra area.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&extra[kExtraAreaOffset]), 12),
            "+79161234567");
  EXPECT_EQ(extra[kExtraAreaOffset + kLetterFlagsOffset] & 0x02, 0x02);

  // Clearing the rows first proves that the read, not the leftover copy, fills them back.
  Station().rows = {};
  Button("btnReadWQ");
  EXPECT_EQ(m_information.back(), QStringLiteral("Успешно."));
  OpenGroup(QStringLiteral("СВЯЗЬ"));
  EXPECT_EQ(RowLabel(0)->text(), QStringLiteral("+79161234567     R"));
  EXPECT_EQ(RowLabel(1)->text(), QStringLiteral("112              S"));
  EXPECT_TRUE(Rows().contains(QStringLiteral("ON1234")));
}

TEST_F(RecorderEditorTest, TheEditFieldCopiesAndPastesThroughItsPopupMenu) {
  MakeEditor();
  OpenGroup(QStringLiteral("СВЯЗЬ"));
  OpenGroup(QStringLiteral("E-mail"));
  EXPECT_EQ(Caption(), QStringLiteral("E-mail "));
  TextRowField* field = Field();
  Click(RowLabel(0));
  Click(RowLabel(0));
  ASSERT_TRUE(field->isVisible());
  // E-mail rows allow 64 characters, against 12 for a phone and 6 for a code.
  EXPECT_EQ(field->maxLength(), 64);
  QMenu* popup = field->PopupMenu();
  QStringList items;
  for (QAction* a : popup->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("Copy   Ctrl+C"), QStringLiteral("Paste   Ctrl+V")}));

  field->setText(QStringLiteral("mail@example.org"));
  field->setSelection(5, 7);
  field->findChild<QAction*>(QStringLiteral("Copy1"))->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("example"));
  QApplication::clipboard()->setText(QStringLiteral("host"));
  field->setSelection(5, 7);
  field->findChild<QAction*>(QStringLiteral("Paste1"))->trigger();
  EXPECT_EQ(field->text(), QStringLiteral("mail@host.org"));
  // Enter commits the field just as Return does, both into the row and into rows.mails[0].
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_EQ(RowLabel(0)->text(), QStringLiteral("mail@host.org"));
  EXPECT_EQ(Station().rows.mails[0].Str(), "mail@host.org");
}

TEST_F(RecorderEditorTest, ZonesAreDrawnWithTheMouseKeptByOkAndSentOnLeaving) {
  Recorder().SetModel(0x12, kAutoModel);
  TWQ_cfg& editor = MakeEditor();
  OpenGroup(QStringLiteral("ДТ.ДВИЖЕНИЯ"));
  EXPECT_TRUE(Item("ClearZones1")->isVisible());
  EXPECT_TRUE(Item("FillZones1")->isVisible());
  OpenGroup(QStringLiteral("ФОРМА ЗОН"));
  ZonePreview* preview = editor.Zones().Preview();
  ASSERT_TRUE(preview->isVisible());
  // The preview covers the top 342x257 of the window. The text rows are hidden while it is shown.
  EXPECT_EQ(preview->geometry(), QRect(0, 0, 342, 257));
  EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("ZonePanel"))->isVisible());
  EXPECT_FALSE(RowLabel(0)->isVisible());
  EXPECT_FALSE(editor.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
  EXPECT_EQ(editor.findChild<QComboBox*>(QStringLiteral("ColorBox1"))->currentText(),
            QStringLiteral("White"));

  ZoneMap& zones = Station().block.working_zones;
  Item("ClearZones1")->trigger();
  EXPECT_EQ(std::count(zones.begin(), zones.end(), 1), 0);
  // (40, 30) falls in cell 0 and (295, 221) in cell 191, while x 296 is already outside the grid
  // and the right button sets nothing. That leaves exactly two cells on.
  QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(40, 30));
  QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(295, 221));
  QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(296, 100));  // outside
  QTest::mouseClick(preview, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(zones[0], 1);
  EXPECT_EQ(zones[191], 1);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), 1), 2);
  // The mark of cell 0 is drawn: white at (43, 33), black between marks.
  QImage shown = preview->grab().toImage();
  EXPECT_EQ(shown.pixel(43, 33) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(44, 33) & 0xFFFFFF, 0u);

  // A drag with the left button switches on and never off.
  QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(45, 35));  // cell 0 goes off
  for (int x = 45; x < 110; x += 8) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 35), preview->mapToGlobal(QPointF(x, 35)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
  }
  QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(109, 35));
  // The press at (45, 35) turned cell 0 off, but the first move at the same x switches it on
  // again. Moves up to x 109 reach cell 4, and none reaches cell 5.
  for (int cell = 0; cell <= 4; ++cell) EXPECT_EQ(zones[cell], 1) << cell;
  EXPECT_EQ(zones[5], 0);

  ZoneMap drawn = zones;
  // Ok copies the working zones into zone_stores[0] and returns to the ДТ.ДВИЖЕНИЯ group.
  Click(editor.findChild<QPushButton*>(QStringLiteral("btnZoneOk")));
  EXPECT_FALSE(preview->isVisible());
  EXPECT_EQ(Caption(), QStringLiteral("ДТ.ДВИЖЕНИЯ "));
  EXPECT_EQ(Station().block.zone_stores[0], drawn);
  EXPECT_NE(Recorder().Zones(0), drawn);  // sent only when the group is left
  OpenGroup(QStringLiteral("ВЫХОД"));
  EXPECT_EQ(Recorder().Zones(0), drawn);
}

TEST_F(RecorderEditorTest, TheBackgroundIsOnePictureOfTheRecorder) {
  Recorder().SetRecording(DataFile("unpacked-colour.wq").toStdString());
  TWQ_cfg& editor = MakeEditor();
  OpenGroup(QStringLiteral("ДТ.ДВИЖЕНИЯ"));
  OpenGroup(QStringLiteral("ФОРМА ЗОН"));
  ZonePreview* preview = editor.Zones().Preview();
  EXPECT_EQ(preview->grab().toImage().pixel(10, 10) & 0xFFFFFF, 0u);
  // The background picture appears only once this box is checked: before that, pixel (10, 10) is
  // black.
  Click(editor.findChild<QCheckBox*>(QStringLiteral("CheckBox1")));
  const QImage shown = preview->grab().toImage();
  EXPECT_NE(shown.pixel(10, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.pixel(341, 100) & 0xFFFFFF, 0u);  // beyond the 340 columns
  EXPECT_TRUE(m_prompts.refusals.empty());

  // Without a recorder the picture cannot come: the message, then the
  // preview alone until Esc.
  Recorder().SetFault({SimulatorFault::Kind::Absent, 0});
  // With the recorder absent, turning the picture back on reads again and fails with one "Не
  // подключено". The zone panel is hidden, and the preview stays until Esc, which goes all the way
  // back to the main menu.
  Click(editor.findChild<QCheckBox*>(QStringLiteral("CheckBox1")));  // off: draws again
  Click(editor.findChild<QCheckBox*>(QStringLiteral("CheckBox1")));  // on: reads again
  EXPECT_EQ(m_prompts.refusals, std::vector<QString>{QStringLiteral("Не подключено")});
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(editor.findChild<QWidget*>(QStringLiteral("ZonePanel"))->isVisible());
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_FALSE(preview->isVisible());
  EXPECT_EQ(Caption(), QStringLiteral("ГЛАВНОЕ МЕНЮ "));
}

TEST_F(RecorderEditorTest, ClosingFadesOutAndKeepsThePosition) {
  TWQ_cfg& editor = MakeEditor();
  editor.move(120, 90);
  const QPoint where = editor.pos();
  // Exit starts a fade-out, so the window stays visible for a while. Left and Top are written to
  // the settings file when it has gone, and a new editor built from the same file opens at that
  // position.
  Button("btnExit");
  EXPECT_TRUE(editor.isVisible());  // fading out first
  EXPECT_TRUE(WaitUntil([&] { return !editor.isVisible(); }));
  EXPECT_EQ(m_ini.ReadInteger(TWQ_cfg::kSection, "Left", -1), where.x());
  EXPECT_EQ(m_ini.ReadInteger(TWQ_cfg::kSection, "Top", -1), where.y());
  m_editor.reset();
  m_editor = std::make_unique<TWQ_cfg>(m_ini, m_prompts, *m_home);
  EXPECT_EQ(m_editor->pos(), where);
}

// Answers the next device dialog with WQ-Auto, 2 channels, "Ok".
void AnswerDeviceDialogWithAuto() {
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TDevDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Buttons are picked by caption across the whole dialog rather than by group; "2" appears only
    // as a channel count.
    for (auto* button : dialog->findChildren<QRadioButton*>())
      if (button->text() == QStringLiteral("WQ-Auto") || button->text() == QStringLiteral("2"))
        button->click();
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
}

TEST_F(RecorderEditorTest, WithNoRecorderTheMenuItemOpensOfflineWithFactorySettings) {
  Recorder().SetFault({SimulatorFault::Kind::Absent, 0});
  // The block is filled with 0x77 first, so the factory values checked at the end show that
  // opening offline overwrote it.
  Station().block.bytes.fill(0x77);
  MakeForm();
  QAction* item = m_form->findChild<QAction*>(QStringLiteral("Setup1"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());

  AnswerDeviceDialogWithAuto();
  QStringList shown;
  bool checked = false;
  QTimer poll;
  poll.setInterval(10);
  // Setup1's trigger returns only when the modal editor closes, so this timer reads the shown rows
  // from inside it and presses Exit. checked makes sure that happens once, even if the timer fires
  // again before the editor has gone.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* editor = qobject_cast<TWQ_cfg*>(QApplication::activeModalWidget());
    if (!editor || checked) return;
    checked = true;
    for (int i = 0; i < TWQ_cfg::kRowSlots; ++i)
      if (auto* row = editor->findChild<QLabel*>(QStringLiteral("Row%1").arg(i));
          row && row->isVisible())
        shown << row->text();
    editor->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  });
  poll.start();
  item->trigger();  // returns when the editor has closed
  poll.stop();

  ASSERT_TRUE(checked);
  EXPECT_TRUE(Station().description.offline);
  EXPECT_EQ(Station().description.product, Product::WqAuto);
  EXPECT_TRUE(shown.contains(QStringLiteral("ДТ.ВИДЕО         >")));
  EXPECT_FALSE(shown.contains(QStringLiteral("СВЯЗЬ            >")));
  // The WQ-Auto factory table, as the block holds it: bytes 0, 4 and 48 are 49, 60 and 127, and
  // every cell of zone_stores[1] is on.
  EXPECT_EQ(Station().block.bytes[0], 49);  // the WQ-Auto factory table
  EXPECT_EQ(Station().block.bytes[4], 60);
  EXPECT_EQ(Station().block.bytes[48], 127);
  EXPECT_EQ(std::count(Station().block.zone_stores[1].begin(),
                       Station().block.zone_stores[1].end(), 1),
            kZoneCells);
  EXPECT_TRUE(m_prompts.refusals.empty());  // going offline shows no message
}

}  // namespace
}  // namespace wq::test
