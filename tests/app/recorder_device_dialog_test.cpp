// The device dialog TDevDlg and the program's recorder station: the dialog's
// controls and its effect on the Recorder description, the read that falls
// back to it, the recorder's messages in the program's boxes, and
// "--simulated-recorder" on the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/recorder/device_dialog.h"
#include "app/recorder/recorder_station.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

// Looks up a radio button by its exact caption inside the group box with the given object name,
// and returns null when either the group or the caption is missing. Callers click the result
// without checking it, so a caption in a test must match the dialog's text exactly.
QRadioButton* Item(QWidget& dialog, const char* group, const QString& text) {
  auto* box = dialog.findChild<QGroupBox*>(QString::fromLatin1(group));
  if (!box) return nullptr;
  for (auto* button : box->findChildren<QRadioButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// The defaults checked here are WQ-Auto, 2 channels, GPS off and autonomous work on. Together they
// are the state a dialog is in before any test clicks, which later tests rely on.
TEST(DeviceDialog, ControlsAndTheirFirstStates) {
  TDevDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор устройства"));
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* group1 = dialog.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
  auto* group2 = dialog.findChild<QGroupBox*>(QStringLiteral("RadioGroup2"));
  auto* gps = dialog.findChild<QRadioButton*>(QStringLiteral("RadioButton1"));
  auto* alone = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
  ASSERT_TRUE(group1 && group2 && gps && alone && ok);
  EXPECT_EQ(group1->title(), QStringLiteral("Изделие"));
  EXPECT_EQ(group2->title(), QStringLiteral("Количество каналов"));
  EXPECT_EQ(gps->text(), QStringLiteral("WQ-GPS"));
  EXPECT_EQ(alone->text(), QStringLiteral("Работать автономно"));
  EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
  EXPECT_TRUE(Item(dialog, "RadioGroup1", QStringLiteral("WQ-Auto"))->isChecked());
  EXPECT_TRUE(Item(dialog, "RadioGroup2", QStringLiteral("2"))->isChecked());
  EXPECT_FALSE(gps->isChecked());
  EXPECT_TRUE(alone->isChecked());
}

TEST(DeviceDialog, OkSetsProductLayoutAndGps) {
  struct Case {
    const char* product;
    const char* channels;
    bool gps;
    Product expect_product;
    int expect_layout;
  };
  // In each product, layout_offset follows the channel count: "2" gives 0 and "4" gives 14. The
  // third case shows that GPS leaves the offset alone: WQ-Auto with 4 channels and GPS still gives
  // 14.
  const Case cases[] = {
      {"WQ-Auto", "2", false, Product::WqAuto, 0},
      {"WQ-GSM", "4", false, Product::WqGsm, 14},
      {"WQ-Auto", "4", true, Product::WqAuto, 14},
  };
  for (const auto& c : cases) {
    TDevDlg dialog;
    Item(dialog, "RadioGroup1", QString::fromLatin1(c.product))->click();
    Item(dialog, "RadioGroup2", QString::fromLatin1(c.channels))->click();
    // GPS is clicked after the product and the channels, because a later click on a product would
    // clear it again.
    if (c.gps) dialog.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->click();
    RecorderDescription description;
    // Preset to true so that the check below shows ApplyTo copies only the dialog's own choices
    // into an existing description.
    description.four_state_duplet = true;
    dialog.ApplyTo(description);
    EXPECT_EQ(description.product, c.expect_product);
    EXPECT_EQ(description.layout_offset, c.expect_layout);
    EXPECT_EQ(description.gps, c.gps);
    EXPECT_TRUE(description.four_state_duplet);  // not the dialog's
  }
}

// WQ-Auto is already checked when the dialog is built, yet clicking it still unchecks GPS. The
// clearing therefore follows the click itself, not a change of product.
TEST(DeviceDialog, AClickOnAProductClearsGps) {
  TDevDlg dialog;
  auto* gps = dialog.findChild<QRadioButton*>(QStringLiteral("RadioButton1"));
  gps->click();
  ASSERT_TRUE(gps->isChecked());
  Item(dialog, "RadioGroup1", QStringLiteral("WQ-Auto"))->click();
  EXPECT_FALSE(gps->isChecked());
}

// Answers the next modal TDevDlg: picks WQ-GSM and "4", then presses "Ok" or
// closes it by its close box.
void AnswerDeviceDialog(bool press_ok) {
  // The zero timer is queued before the call that opens the dialog, and it fires from inside that
  // dialog's modal loop. ASSERT_NE only leaves this lambda, so a missing dialog records a failure
  // without stopping the test.
  QTimer::singleShot(0, [press_ok] {
    auto* dialog = qobject_cast<TDevDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Item(*dialog, "RadioGroup1", QStringLiteral("WQ-GSM"))->click();
    Item(*dialog, "RadioGroup2", QStringLiteral("4"))->click();
    if (press_ok)
      dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    else
      dialog->close();
  });
}

TEST(RecorderStation, AReadWithoutARecorderShowsTheDialogAndGoesOffline) {
  // Both ways of leaving the dialog end offline with WQ-GSM, which is also the first-use product.
  // Only Ok applies the 4-channel pick, so the layout is 14 after Ok and stays 0 after the close
  // box.
  for (const bool press_ok : {true, false}) {
    FakePrompts prompts;
    ProgramTransferUi ui(prompts, nullptr);
    SimulatedRecorder recorder;
    // Makes the simulated recorder absent, the condition in which Read turns to the device dialog
    // instead of reading.
    recorder.SetFault({SimulatorFault::Kind::Absent, 0});
    QtLinkHost host;
    RecorderLink link(recorder, host);
    RecorderDescription description;  // WQ-GSM, 2-channel at the first use
    SettingsBlock block;
    GsmTextRows rows;
    EditorState editor;
    SettingsTransfer transfer(link, description, block, rows, editor, ui);
    AnswerDeviceDialog(press_ok);
    EXPECT_EQ(transfer.Read(), ReadOutcome::Offline);
    EXPECT_TRUE(description.offline);
    EXPECT_EQ(description.product, Product::WqGsm);
    EXPECT_EQ(description.layout_offset, press_ok ? 14 : 0);
    EXPECT_FALSE(description.four_state_duplet);
    // Going offline after the dialog puts no refusal box in front of the user.
    EXPECT_TRUE(prompts.refusals.empty());
  }
}

// Recorder errors reach the user as refusal boxes, while completions go to the information
// callback set here. ShowClockSet takes year, month, day, hour, minute, second, so {2031, 12, 31,
// ...} is shown starting with "31.12.2031".
TEST(RecorderStation, RecorderErrorsAreRefusalBoxesAndCompletionsInformation) {
  FakePrompts prompts;
  ProgramTransferUi ui(prompts, nullptr);
  std::vector<QString> information;
  ui.SetInformation([&](QWidget*, const QString& text) { information.push_back(text); });
  ui.ShowMessage(RecorderMessage::NotConnected);
  ui.ShowMessage(RecorderMessage::LinkLost);
  ui.ShowMessage(RecorderMessage::SettingsWritten);
  ui.ShowClockSet({2031, 12, 31, 23, 59, 58});
  EXPECT_EQ(prompts.refusals,
            (std::vector<QString>{QStringLiteral("Не подключено"),
                                  QStringLiteral("Потеряна связь с устройством")}));
  ASSERT_EQ(information.size(), 2u);
  EXPECT_EQ(information[0], QStringLiteral("Установки WQ записаны."));
  EXPECT_TRUE(information[1].startsWith(QStringLiteral("Установлено текущее время\n\r31.12.2031")))
      << information[1].toStdString();
}

// Without the option, the argument list comes back unchanged and the error stays empty.
TEST(RecorderStation, TheSimulatedRecorderOptionIsTakenOutOfTheCommandLine) {
  QString error;
  EXPECT_EQ(TakeSimulatedRecorderOption({QStringLiteral("rec.wq")}, &error),
            QStringList{QStringLiteral("rec.wq")});
  const QString pictures = QStringLiteral(WQ_TEST_DATA_DIR "/packed-colour.wq");
  // The option and the recording path after it are removed, and the other arguments keep their
  // order, so "play.wq" and "/a" are what is left.
  const QStringList rest = TakeSimulatedRecorderOption(
      {QStringLiteral("play.wq"), QStringLiteral("--simulated-recorder"), pictures,
       QStringLiteral("/a")},
      &error);
  EXPECT_EQ(rest, (QStringList{QStringLiteral("play.wq"), QStringLiteral("/a")}));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // The station is reached through Instance(), so the simulator set up here stays in place for
  // whatever runs later in the same process.
  RecorderStation& station = RecorderStation::Instance();
  ASSERT_NE(station.Simulator(), nullptr);

  // The program's exchanges now reach the simulated recorder.
  FakePrompts prompts;
  ProgramTransferUi ui(prompts, nullptr);
  // Transfer works on the station's own description, which is why a successful Identify is seen as
  // WQ-GSM in station.description.
  SettingsTransfer transfer = station.Transfer(ui);
  ASSERT_TRUE(transfer.Identify());
  EXPECT_EQ(station.description.product, Product::WqGsm);

  // When "/A" follows the option, it is kept as an argument rather than taken as the recording
  // file.
  EXPECT_EQ(TakeSimulatedRecorderOption(
                {QStringLiteral("--simulated-recorder"), QStringLiteral("/A")}, &error),
            QStringList{QStringLiteral("/A")});
  // With the "=path" form and a file that does not exist, nothing is returned and the error names
  // the path.
  EXPECT_TRUE(TakeSimulatedRecorderOption(
                  {QStringLiteral("--simulated-recorder=/nonexistent/x.wq")}, &error)
                  .isEmpty());
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/x.wq"))) << error.toStdString();
  // A failed option leaves the simulator from the earlier successful call in place.
  EXPECT_NE(station.Simulator(), nullptr);
}

}  // namespace
}  // namespace wq::test
