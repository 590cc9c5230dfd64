// The filter dialog "Фильтр": its first states, the enabling rules as the
// user clicks, "Заполнить лист" building the search settings, an invalid
// time refused, the states kept between searches, and the buttons that wait
// for a recording, and the dialog's screen position kept.
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/clips/clip_list.h"
#include "app/clips/filter_dialog.h"
#include "app/common/window_placement.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

// Declared ahead of the fixture so that Click can use it; the body below clicks one fixed point on
// the box.
void ClickBox(QCheckBox* box);

// Each helper works on the dialog held in m_dialog. Open must run first, and a later Open replaces
// the dialog and destroys the one before it.
class FilterDialogTest : public AppTest {
 public:
  // Builds the dialog over the fixture's settings store, prompts and m_settings, then waits until
  // it is exposed so that clicks and key presses reach it. Passing false builds it as if no
  // recording were open. The returned reference stays valid only until the next Open or reset.
  TTimeFrm& Open(bool recording_open = true) {
    m_dialog = std::make_unique<TTimeFrm>(m_ini, m_prompts, recording_open, m_settings);
    m_dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    return *m_dialog;
  }
  template <typename T>
  T* Control(const char* name) {
    // Finds a control by its object name. A missing one adds a failure that is tagged with that
    // name.
    T* found = m_dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void Click(const char* box) { ClickBox(Control<QCheckBox>(box)); }
  // Selecting everything first makes the typed characters replace the whole field. For example,
  // "0730" typed into "00:00" reads "07:30", which the FillList case later turns into 27000
  // seconds.
  void TypeTime(const char* field, const char* text) {
    auto* edit = Control<QLineEdit>(field);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  // In these tests the button either accepts and hides the dialog after filling m_settings, or
  // reports an error and leaves the result at Rejected.
  void FillList() { QTest::mouseClick(Control<QPushButton>("btnFillList"), Qt::LeftButton); }

  // The dialog writes its search settings here. This member is declared before m_dialog, so it is
  // destroyed after the dialog.
  SearchSettings m_settings;
  std::unique_ptr<TTimeFrm> m_dialog;
};

// A click on the box itself: a check box stretched by its layout takes
// clicks only on its box and its text.
void ClickBox(QCheckBox* box) {
  // x = 8 falls on the box indicator at the left edge, and y is the vertical centre. For example,
  // a box 20 high is clicked at (8, 10).
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The state a named check box is expected to show.
struct ControlState {
  const char* name;
  bool enabled;
  bool checked;
};

TEST_F(FilterDialogTest, FirstShownWithItsInitialStates) {
  // Set beforehand, so the check below shows that opening the dialog clears it.
  m_settings.FillBySpeedCamera = true;  // left from an earlier search
  TTimeFrm& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Фильтр"));
  EXPECT_FALSE(m_settings.FillBySpeedCamera);
  EXPECT_FALSE(m_settings.FillByDateTime);
  // Each "Любая" box starts ticked and enabled, and its From/To boxes start off. The four camera
  // boxes start ticked though disabled, so "any camera" equals all four.
  const ControlState boxes[] = {
      {"cbDateAny", true, true},  {"cbDateFrom", false, false},  {"cbDateTo", false, false},
      {"cbTimeAny", true, true},  {"cbTimeFrom", false, false},  {"cbTimeTo", false, false},
      {"cbSpeedAny", true, true}, {"cbSpeedFrom", false, false}, {"cbSpeedTo", false, false},
      {"cbKamAny", true, true},   {"cbKam1", false, true},       {"cbKam2", false, true},
      {"cbKam3", false, true},    {"cbKam4", false, true},
  };
  for (const ControlState& s : boxes) {
    EXPECT_EQ(Control<QCheckBox>(s.name)->isEnabled(), s.enabled) << s.name;
    EXPECT_EQ(Control<QCheckBox>(s.name)->isChecked(), s.checked) << s.name;
  }
  for (const char* name : {"DateEditFrom", "DateEditTo"}) {
    EXPECT_FALSE(Control<QDateEdit>(name)->isEnabled()) << name;
    // An unset date shows only its separators and spaces until its box is ticked.
    EXPECT_EQ(Control<QDateEdit>(name)->text(), QStringLiteral("  .  .    ")) << name;
  }
  EXPECT_EQ(Control<QLineEdit>("mEditTimeFrom")->displayText(), QStringLiteral("00:00"));
  EXPECT_EQ(Control<QLineEdit>("mEditTimeTo")->displayText(), QStringLiteral("23:59"));
  EXPECT_FALSE(Control<QLineEdit>("mEditTimeFrom")->isEnabled());
  EXPECT_EQ(Control<QSpinBox>("seSpeedFrom")->value(), 0);
  EXPECT_EQ(Control<QSpinBox>("seSpeedTo")->value(), 1);
  EXPECT_FALSE(Control<QSpinBox>("seSpeedTo")->isEnabled());
  EXPECT_EQ(Control<QSpinBox>("seStepValue")->value(), 100);
  EXPECT_TRUE(Control<QPushButton>("btnFillList")->isEnabled());
  // In this form of the dialog the apply button stays hidden; only "Заполнить лист" is used.
  EXPECT_FALSE(Control<QPushButton>("btnApplySearch")->isVisible());
}

// Without an open recording, neither button can start a search.
TEST_F(FilterDialogTest, ButtonsWaitForARecording) {
  Open(false);
  EXPECT_FALSE(Control<QPushButton>("btnFillList")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btnApplySearch")->isEnabled());
}

TEST_F(FilterDialogTest, EnablingRulesFollowTheClicks) {
  Open();
  // "Любая" date off: its boxes come on, the fields wait for their boxes.
  Click("cbDateAny");
  EXPECT_TRUE(Control<QCheckBox>("cbDateFrom")->isEnabled());
  EXPECT_FALSE(Control<QDateEdit>("DateEditFrom")->isEnabled());
  Click("cbDateFrom");
  EXPECT_TRUE(Control<QDateEdit>("DateEditFrom")->isEnabled());
  // A field that comes on empty starts from today.
  EXPECT_EQ(Control<QDateEdit>("DateEditFrom")->date(), QDate::currentDate());
  // Only the From box was ticked, so the To field stays off.
  EXPECT_FALSE(Control<QDateEdit>("DateEditTo")->isEnabled());
  // "Любая" on again: the boxes and fields go off, the tick stays.
  Click("cbDateAny");
  EXPECT_FALSE(Control<QCheckBox>("cbDateFrom")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("cbDateFrom")->isChecked());
  EXPECT_FALSE(Control<QDateEdit>("DateEditFrom")->isEnabled());

  Click("cbTimeAny");
  Click("cbTimeTo");
  // Only the ticked To side comes on, and it shows its default 23:59; the From field stays off.
  EXPECT_TRUE(Control<QLineEdit>("mEditTimeTo")->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>("mEditTimeFrom")->isEnabled());
  EXPECT_EQ(Control<QLineEdit>("mEditTimeTo")->displayText(), QStringLiteral("23:59"));

  // Speed: boxes and fields together, whatever the "От"/"До" ticks.
  Click("cbSpeedAny");
  for (const char* name : {"cbSpeedFrom", "cbSpeedTo"})
    EXPECT_TRUE(Control<QCheckBox>(name)->isEnabled()) << name;
  for (const char* name : {"seSpeedFrom", "seSpeedTo"})
    EXPECT_TRUE(Control<QSpinBox>(name)->isEnabled()) << name;

  // Camera: the boxes come on; "Любая" on again ticks all four.
  Click("cbKamAny");
  EXPECT_TRUE(Control<QCheckBox>("cbKam3")->isEnabled());
  // Unticking works once the boxes are enabled; below, "Любая" ticks it again and disables it.
  Click("cbKam3");
  EXPECT_FALSE(Control<QCheckBox>("cbKam3")->isChecked());
  Click("cbKamAny");
  EXPECT_TRUE(Control<QCheckBox>("cbKam3")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("cbKam3")->isEnabled());
}

TEST_F(FilterDialogTest, FillListBuildsTheSearchSettings) {
  // One case: what it sets on the open dialog through the fixture, and what it expects in the
  // settings afterwards.
  struct Case {
    const char* what;
    std::function<void(FilterDialogTest&)> set;
    std::function<void(const SearchSettings&)> check;
  };
  const Case cases[] = {
      {"all any: mode A, every frame", [](FilterDialogTest&) {},
       [](const SearchSettings& s) {
         // With everything on "Любая", the speed/camera mode is chosen, the speed filter is off
         // and all four cameras are searched.
         EXPECT_TRUE(s.FillBySpeedCamera);
         EXPECT_FALSE(s.FillByDateTime);
         EXPECT_FALSE(s.SpeedFilterOn);
         EXPECT_EQ(s.Cameras, (std::array<bool, 4>{true, true, true, true}));
         EXPECT_EQ(s.Step, 100);
       }},
      {"speed up to 60, camera 2 only, step 5000 typed",
       [](FilterDialogTest& t) {
         t.Click("cbSpeedAny");
         // Only "До" is ticked, so SpeedFrom stays 0 while SpeedTo takes 60.
         t.Click("cbSpeedTo");
         t.Control<QSpinBox>("seSpeedTo")->setValue(60);
         t.Click("cbKamAny");
         // After "Любая" is unticked the four boxes are still ticked, so unticking 1, 3 and 4
         // leaves only camera 2.
         for (const char* box : {"cbKam1", "cbKam3", "cbKam4"}) t.Click(box);
         auto* step = t.Control<QSpinBox>("seStepValue");
         step->selectAll();
         // Four digits fit the field, so the value 5000 comes through as typed.
         QTest::keyClicks(step, QStringLiteral("5000"));
       },
       [](const SearchSettings& s) {
         EXPECT_TRUE(s.FillBySpeedCamera);
         EXPECT_TRUE(s.SpeedFilterOn);
         EXPECT_EQ(s.SpeedFrom, 0);
         EXPECT_EQ(s.SpeedTo, 60);
         EXPECT_EQ(s.Cameras, (std::array<bool, 4>{false, true, false, false}));
         EXPECT_EQ(s.Step, 5000);
       }},
      {"time up to the default 23:59: mode B",
       [](FilterDialogTest& t) {
         t.Click("cbTimeAny");
         // Ticking a time bound picks the date/time mode, even with the default 23:59. That gives
         // TimeTo = 23*3600 + 59*60 = 86340 and leaves DateFrom at 1 January 1995, since no date
         // was set.
         t.Click("cbTimeTo");
       },
       [](const SearchSettings& s) {
         EXPECT_FALSE(s.FillBySpeedCamera);
         EXPECT_TRUE(s.FillByDateTime);
         EXPECT_EQ(s.TimeFrom, 0);
         EXPECT_EQ(s.TimeTo, 23 * 3600 + 59 * 60);
         EXPECT_EQ(s.DateFrom, (DateTime{1995, 1, 1, 0, 0, 0}));
       }},
      {"date from 5 March 2012, time from 7:30",
       [](FilterDialogTest& t) {
         t.Click("cbDateAny");
         t.Click("cbDateFrom");
         // DateFrom takes this day at midnight. The unset DateTo falls to 9999-01-01 23:59:59, and
         // the unticked time To side gives 86399, the last second of the day.
         t.Control<QDateEdit>("DateEditFrom")->setDate(QDate(2012, 3, 5));
         t.Click("cbTimeAny");
         t.Click("cbTimeFrom");
         t.TypeTime("mEditTimeFrom", "0730");
       },
       [](const SearchSettings& s) {
         EXPECT_TRUE(s.FillByDateTime);
         EXPECT_EQ(s.DateFrom, (DateTime{2012, 3, 5, 0, 0, 0}));
         EXPECT_EQ(s.DateTo, (DateTime{9999, 1, 1, 23, 59, 59}));
         EXPECT_EQ(s.TimeFrom, 7 * 3600 + 30 * 60);
         EXPECT_EQ(s.TimeTo, 86399);
       }},
  };
  // The store and settings are reset for each case. This keeps control states saved by the
  // previous case's dialog from reaching the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_ini = IniFile();
    m_settings = SearchSettings();
    TTimeFrm& dialog = Open();
    c.set(*this);
    FillList();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    c.check(m_settings);
    // A valid case raises no error prompt.
    EXPECT_TRUE(m_prompts.errors.empty());
  }
}

TEST_F(FilterDialogTest, StepFieldTakesFourTypedDigitsAndMoreByArrows) {
  Open();
  // The field accepts at most four typed digits, so "20000" stops at 2000. Each up arrow still
  // adds one past that limit (9999 becomes 10002 after three presses), and setValue clamps 200000
  // to 100000.
  auto* step = Control<QSpinBox>("seStepValue");
  step->selectAll();
  QTest::keyClicks(step, QStringLiteral("20000"));
  EXPECT_EQ(step->value(), 2000);
  step->setValue(9999);
  for (int i = 0; i < 3; ++i) QTest::keyClick(step, Qt::Key_Up);
  EXPECT_EQ(step->value(), 10002);
  step->setValue(200000);
  EXPECT_EQ(step->value(), 100000);
}

TEST_F(FilterDialogTest, InvalidTimeIsReportedAndNoModeIsSet) {
  TTimeFrm& dialog = Open();
  Click("cbTimeAny");
  Click("cbTimeFrom");
  // "2500" reads as 25:00, an hour out of range. The dialog gives exactly one error quoting the
  // text, stays Rejected and sets neither mode.
  TypeTime("mEditTimeFrom", "2500");
  FillList();
  ASSERT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_EQ(m_prompts.errors[0], QStringLiteral("Неправильное время: «25:00»"));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(m_settings.FillBySpeedCamera);
  EXPECT_FALSE(m_settings.FillByDateTime);
}

// The main window's search opens the dialog modally, so N17Click blocks. A timer polls for the
// active modal TTimeFrm and drives it from inside that modal loop.
TEST_F(FilterDialogTest, InvalidTimeRunsNoPass) {
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(
      WriteFile(QStringLiteral("four.wq"), BuildRecording({{0}, {1}, {0}, {1}})), false));
  TListForm* list = form.CreateClipList();
  bool answered = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TTimeFrm*>(QApplication::activeModalWidget());
    // Polling goes on until the dialog is actually shown.
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopping first makes the handler act only once, even if the clicks below spin the event
    // loop.
    poll.stop();
    answered = true;
    m_dialog.reset();  // the helpers below look in this one
    ClickBox(dialog->findChild<QCheckBox*>(QStringLiteral("cbTimeAny")));
    ClickBox(dialog->findChild<QCheckBox*>(QStringLiteral("cbTimeTo")));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("mEditTimeTo"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1"));  // "1_:__"
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFillList")),
                      Qt::LeftButton);
  });
  poll.start();
  // N17Click returns only after the dialog has closed. The outcome, the clip list and the engine
  // together show that the invalid time started no pass at all.
  const SearchOutcome outcome = form.N17Click();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.examined, 0);
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_TRUE(form.Clips().empty());
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(form.Engine().Busy());
}

TEST_F(FilterDialogTest, DateFieldsProposeTheRecordingsFirstAndLastDays) {
  // Six frames on 5 to 10 March 2012, the third dated 31 February (a day
  // its month lacks), written out of order as on a card that wrapped.
  const int days[] = {8, 9, 31, 10, 5, 6};
  const auto bytes =
      BuildRecording({{0}, {1}, {0}, {1}, {0}, {1}}, 5, [&](FrameHeader& header, int i) {
        header.SetDateTime(DateTime{2012, days[i] == 31 ? 2 : 3, days[i], 12, 0, 0});
      });
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("days.wq"), bytes), false));
  // Moving one frame forward gives a position that sampling has to leave unchanged, which the
  // check after it confirms.
  form.Engine().StepForward();
  const std::int64_t position = form.Source().Position();
  // The first and last days are 5 and 10 March at midnight. This holds whatever order the frames
  // are written in, and the 31 February frame does not change the result.
  const std::optional<RecordingDates> dates = SampleRecordingDates(form.Source());
  ASSERT_TRUE(dates.has_value());
  EXPECT_EQ(dates->first, (DateTime{2012, 3, 5, 0, 0, 0}));
  EXPECT_EQ(dates->last, (DateTime{2012, 3, 10, 0, 0, 0}));
  EXPECT_EQ(form.Source().Position(), position);

  // The search's dialog proposes them where it used to propose today.
  QDate from, to;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TTimeFrm*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll.stop();
    // Ticking the date boxes fills both fields. The values read here are what the dialog proposes
    // for this recording.
    ClickBox(dialog->findChild<QCheckBox*>(QStringLiteral("cbDateAny")));
    ClickBox(dialog->findChild<QCheckBox*>(QStringLiteral("cbDateFrom")));
    ClickBox(dialog->findChild<QCheckBox*>(QStringLiteral("cbDateTo")));
    from = dialog->findChild<QDateEdit*>(QStringLiteral("DateEditFrom"))->date();
    to = dialog->findChild<QDateEdit*>(QStringLiteral("DateEditTo"))->date();
    dialog->close();
  });
  poll.start();
  form.N17Click();
  EXPECT_EQ(from, QDate(2012, 3, 5));
  EXPECT_EQ(to, QDate(2012, 3, 10));

  // Without a recording there is nothing to sample: today, as before.
  form.Source().Close();
  // With the source closed, sampling yields nothing.
  EXPECT_FALSE(SampleRecordingDates(form.Source()).has_value());
}

TEST_F(FilterDialogTest, ControlStatesSurviveToTheNextSearch) {
  {
    // The first dialog sets one bound in each group, unticks camera 2 and sets the step, then
    // closes.
    Open();
    Click("cbDateAny");
    Click("cbDateTo");
    Control<QDateEdit>("DateEditTo")->setDate(QDate(2012, 3, 9));
    Click("cbTimeAny");
    Click("cbTimeFrom");
    TypeTime("mEditTimeFrom", "2200");
    Click("cbSpeedAny");
    Click("cbSpeedFrom");
    Control<QSpinBox>("seSpeedFrom")->setValue(30);
    Click("cbKamAny");
    Click("cbKam2");
    Control<QSpinBox>("seStepValue")->setValue(250);
    m_dialog->close();  // the close box saves too
  }
  // Closing the dialog wrote each of these keys into the settings store.
  for (const char* key :
       {"cbDateAny.Checked", "cbDateTo.Checked", "DateEditTo.Enabled", "DateEditTo.Text",
        "mEditTimeFrom.Text", "mEditTimeFrom.Enabled", "seStepValue.Value", "seSpeedFrom.Value",
        "seSpeedFrom.Enabled", "cbKam2.Checked", "cbKamAny.Checked"}) {
    EXPECT_TRUE(m_ini.Has(TTimeFrm::kSection, key)) << key;
  }
  // A new dialog reads the same store back, restoring both the ticks and the enabled states.
  Open();
  EXPECT_FALSE(Control<QCheckBox>("cbDateAny")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("cbDateTo")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("cbDateTo")->isEnabled());
  EXPECT_TRUE(Control<QDateEdit>("DateEditTo")->isEnabled());
  EXPECT_EQ(Control<QDateEdit>("DateEditTo")->date(), QDate(2012, 3, 9));
  EXPECT_EQ(Control<QLineEdit>("mEditTimeFrom")->displayText(), QStringLiteral("22:00"));
  EXPECT_TRUE(Control<QLineEdit>("mEditTimeFrom")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("cbSpeedFrom")->isChecked());
  EXPECT_EQ(Control<QSpinBox>("seSpeedFrom")->value(), 30);
  EXPECT_TRUE(Control<QSpinBox>("seSpeedFrom")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("cbKam2")->isChecked());
  // "Любая" for cameras stayed off, so the camera boxes open enabled.
  EXPECT_TRUE(Control<QCheckBox>("cbKam1")->isEnabled());
  EXPECT_EQ(Control<QSpinBox>("seStepValue")->value(), 250);
  FillList();
  EXPECT_TRUE(m_settings.FillByDateTime);
  EXPECT_EQ(m_settings.DateTo, (DateTime{2012, 3, 9, 0, 0, 0}));
  // 22:00 gives 22*3600 = 79200 seconds.
  EXPECT_EQ(m_settings.TimeFrom, 22 * 3600);
  EXPECT_EQ(m_settings.SpeedFrom, 30);
  // Only camera 2 was unticked, so cameras 1, 3 and 4 are searched.
  EXPECT_EQ(m_settings.Cameras, (std::array<bool, 4>{true, false, true, true}));
  EXPECT_EQ(m_settings.Step, 250);
}

TEST_F(FilterDialogTest, StoredNumbersOutOfRangeAreBroughtIntoIt) {
  // Each row gives the stored lines and the values the fields must open with. The step is brought
  // into 1 to kMaxSearchStep and the speeds into 0 to 255. An empty section, or a value that is
  // empty or not a number, falls back to the step default or the field's initial speed; for
  // example, "x" gives kDefaultSearchStep and an empty SpeedFrom gives 0.
  const struct {
    const char* stored;
    int step;
    int speed_from;
    int speed_to;
  } cases[] = {
      {"", kDefaultSearchStep, 0, 1},
      {"seStepValue.Value=0\nseSpeedFrom.Value=-5\nseSpeedTo.Value=300\n", 1, 0, 255},
      {"seStepValue.Value=250000\nseSpeedFrom.Value=256\nseSpeedTo.Value=-1\n", kMaxSearchStep, 255,
       0},
      {"seStepValue.Value=x\nseSpeedFrom.Value=\nseSpeedTo.Value=40\n", kDefaultSearchStep, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The stored lines go under the dialog's section header.
    m_ini = IniFile::Parse(std::string("[TTimeFrm]\n") + c.stored);
    Open();
    EXPECT_EQ(Control<QSpinBox>("seStepValue")->value(), c.step);
    EXPECT_EQ(Control<QSpinBox>("seSpeedFrom")->value(), c.speed_from);
    EXPECT_EQ(Control<QSpinBox>("seSpeedTo")->value(), c.speed_to);
    m_dialog->close();
    // Closing writes the clamped value back, so the -99 fallback is never returned. For example,
    // 300 is stored again as 255.
    EXPECT_EQ(m_ini.ReadInteger(TTimeFrm::kSection, "seSpeedTo.Value", -99), c.speed_to);
  }
}

TEST_F(FilterDialogTest, TheStoreIsWrittenInItsOrderOfKeys) {
  Open();
  m_dialog->close();
  // The dialog writes the check boxes first, then the Enabled flags, texts and numbers, then the
  // camera boxes, and the position last.
  EXPECT_EQ(m_ini.Keys(TTimeFrm::kSection), (std::vector<std::string>{"cbDateAny.Checked",
                                                                      "cbDateFrom.Checked",
                                                                      "cbDateTo.Checked",
                                                                      "cbTimeAny.Checked",
                                                                      "cbTimeFrom.Checked",
                                                                      "cbTimeTo.Checked",
                                                                      "DateEditFrom.Enabled",
                                                                      "DateEditTo.Enabled",
                                                                      "mEditTimeFrom.Enabled",
                                                                      "mEditTimeTo.Enabled",
                                                                      "cbSpeedAny.Checked",
                                                                      "cbSpeedFrom.Checked",
                                                                      "cbSpeedTo.Checked",
                                                                      "seSpeedFrom.Enabled",
                                                                      "seSpeedTo.Enabled",
                                                                      "cbKamAny.Checked",
                                                                      "DateEditFrom.Text",
                                                                      "DateEditTo.Text",
                                                                      "mEditTimeFrom.Text",
                                                                      "mEditTimeTo.Text",
                                                                      "seStepValue.Value",
                                                                      "seSpeedFrom.Value",
                                                                      "seSpeedTo.Value",
                                                                      "cbKam1.Checked",
                                                                      "cbKam2.Checked",
                                                                      "cbKam3.Checked",
                                                                      "cbKam4.Checked",
                                                                      "Left",
                                                                      "Top"}));
  EXPECT_EQ(m_ini.ReadString(TTimeFrm::kSection, "mEditTimeTo.Text", "?"), "23:59");
  // A ticked box is stored as "1", and a time is stored as its displayed text.
  EXPECT_EQ(m_ini.ReadString(TTimeFrm::kSection, "cbKam3.Checked", "?"), "1");
}

TEST_F(FilterDialogTest, OpensWhereItWasLastMovedSearchAfterSearchAndStartAfterStart) {
  const QPoint moved(150, 110);
  Open().move(moved);
  // The test waits until the dialog reports the new position before closing, so that the position
  // it saves is the moved one.
  ASSERT_TRUE(WaitUntil([&] { return m_dialog->pos() == moved; }));
  m_dialog->close();
  // Gone before the next one opens: a new dialog would otherwise be centred
  // over the last one, which stood right there.
  m_dialog.reset();
  EXPECT_EQ(Open().pos(), moved);
  m_dialog.reset();
  // The next start reads the position back from the settings file.
  const std::string path = m_dir.filePath(QStringLiteral("wqplay.ini")).toStdString();
  ASSERT_TRUE(m_ini.Save(path));
  m_ini = IniFile::Load(path);
  EXPECT_EQ(m_ini.ReadInteger(TTimeFrm::kSection, "Left", -1), moved.x());
  EXPECT_EQ(m_ini.ReadInteger(TTimeFrm::kSection, "Top", -1), moved.y());
  EXPECT_EQ(Open().pos(), moved);
}

TEST_F(FilterDialogTest, AStoredPositionOffTheScreenIsBroughtOntoIt) {
  TForm1& form = MakeForm();
  const QRect area = AvailableArea(&form);
  // Both rows lie far outside any screen; the second uses the extreme int values, so the
  // correction must not overflow.
  for (const char* stored : {"Left=-5000\nTop=900000\n", "Left=2147483647\nTop=-2147483648\n"}) {
    SCOPED_TRACE(stored);
    m_ini = IniFile::Parse(std::string("[TTimeFrm]\n") + stored);
    // Over the main window, as the search opens it: the whole dialog, frame
    // and bottom row included, lies on the screen.
    TTimeFrm dialog(m_ini, m_prompts, true, m_settings, &form);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect frame = dialog.frameGeometry();
    // The frame, not just the client area, has to fit inside the area available to the main
    // window.
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Closing the dialog ends its modal result before it is destroyed at the end of the loop body.
    dialog.reject();
  }
}

}  // namespace
}  // namespace wq::test
