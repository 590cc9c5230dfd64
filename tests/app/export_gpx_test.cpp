// "GPS трекер" → "Настройка" (the dialog `TGPSsetup`) and "Сохранить GPX
// файл" / "GPX": the track of the marked block (or the whole recording) with
// the settings the dialog stored.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/export/gps_setup_dialog.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

using ExportGpx = AppTest;

constexpr int kStep = 11;  // frame records a GPX step covers

// `examined` steps of 11 monochrome records, one second apart, moving north
// by a thousandth of a degree a record; the examined records listed in
// `no_fix` have no position.
std::vector<std::uint8_t> Route(int examined, std::vector<int> no_fix = {}) {
  std::vector<TestFrame> frames(static_cast<std::size_t>(examined * kStep), TestFrame{0, 90, 90});
  return BuildRecording(frames, 5, [no_fix](FrameHeader& header, int index) {
    header.SetDateTime(DateTime{2012, 3, 7, 14, index / 60, index % 60});
    header.SetDistance(static_cast<std::uint32_t>(10 * index));
    const bool fix = std::find(no_fix.begin(), no_fix.end(), index / kStep) == no_fix.end();
    if (fix)
      header.SetGps(55.75 + 0.001 * index, 37.6);
    else
      header.SetGpsChars("         ", "          ");
  });
}

QString Text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Answers the next modal TGPSsetup with `answer` (run on the dialog, which
// then closes with "Сохранить" when `save`, else with "Отмена").
void AnswerSetup(std::function<void(TGPSsetup&)> answer, bool save) {
  QTimer::singleShot(0, [answer = std::move(answer), save] {
    auto* dialog = qobject_cast<TGPSsetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(*dialog);
    dialog->findChild<QPushButton*>(QLatin1String(save ? "btOk" : "btCancel"))->click();
  });
}

template <typename T>
T* In(QWidget& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

TEST_F(ExportGpx, TrackOfTheRecordingWithABreakWhereTheFixIsLost) {
  const QString source = WriteFile(QStringLiteral("route.wq"), Route(5, {2}));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("track"));
  Find<QToolButton>("BtnGPS")->click();
  ASSERT_TRUE(m_prompts.errors.empty()) << m_prompts.errors.front().toStdString();
  EXPECT_EQ(m_prompts.save_filters.front(), QStringLiteral("GPX Files (*.gpx)"));
  EXPECT_EQ(m_prompts.save_proposals.front(),
            m_dir.filePath(QStringLiteral("2012-03-07 14-00-00")));

  const QString gpx = Text(m_dir.filePath(QStringLiteral("track.gpx")));
  ASSERT_FALSE(gpx.isEmpty());
  // Examined records 0, 11, 22 (no fix), 33, 44: four points in two tracks,
  // each 11 s after the last (time kind, one second).
  EXPECT_EQ(gpx.count(QStringLiteral("<trkpt ")), 4);
  EXPECT_EQ(gpx.count(QStringLiteral("<trk>")), 2);
  EXPECT_TRUE(gpx.contains(QStringLiteral(
      "<trkpt lat=\"55.761\" lon=\"37.6\">\r\n<time>2012-03-07T10:00:11.000Z</time>")));
  EXPECT_TRUE(gpx.endsWith(QStringLiteral("</trkseg>\r\n</trk>\r\n</gpx>\r\n")));
}

TEST_F(ExportGpx, FramesWithAnImpossibleDateArePassedOverAndCounted) {
  // The second examined record is dated 30 February (the date lies outside
  // the header's CRC): no point, no break, no error box; the status says so.
  std::vector<TestFrame> frames(static_cast<std::size_t>(3 * kStep), TestFrame{0, 90, 90});
  const QString source = WriteFile(
      QStringLiteral("undated.wq"), BuildRecording(frames, 5, [](FrameHeader& h, int index) {
        h.SetDateTime(index == kStep ? DateTime{2012, 2, 30, 14, 0, 11}
                                     : DateTime{2012, 3, 7, 14, index / 60, index % 60});
        h.SetGps(55.75 + 0.001 * index, 37.6);
      }));
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("undated.gpx"));
  form.findChild<QAction*>(QStringLiteral("SaveGpx1"))->trigger();
  EXPECT_TRUE(m_prompts.errors.empty()) << m_prompts.errors.front().toStdString();
  const QString gpx = Text(m_prompts.file_to_save);
  EXPECT_EQ(gpx.count(QStringLiteral("<trkpt ")), 2);
  EXPECT_EQ(gpx.count(QStringLiteral("<trk>")), 1);
  EXPECT_TRUE(Find<QPlainTextEdit>("Memo1")->toPlainText().contains(
      QStringLiteral("пропущено кадров с несуществующей датой: 1")))
      << Find<QPlainTextEdit>("Memo1")->toPlainText().toStdString();
}

TEST_F(ExportGpx, SetupDialogLoadsEnablesAndStoresTheTrackSettings) {
  m_ini.WriteInteger("TrkSave", "TrkMode", 1);
  m_ini.WriteInteger("TrkSave", "TrkInt", 1);
  m_ini.WriteInteger("TrkSave", "TrkValue", 5);
  m_ini.WriteBool("TrkSave", "Correction", false);
  TForm1& form = MakeForm();
  auto* setup = form.findChild<QAction*>(QStringLiteral("GpsSetup1"));
  ASSERT_NE(setup, nullptr);
  ASSERT_TRUE(setup->isEnabled());

  // Loaded from the keys; only the chosen kind's controls are enabled.
  AnswerSetup(
      [](TGPSsetup& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("GPS setup"));
        EXPECT_TRUE(In<QRadioButton>(d, "rbDist")->isChecked());
        EXPECT_EQ(In<QComboBox>(d, "cbDistInt")->currentText(), QStringLiteral("Kм"));
        EXPECT_EQ(In<QSpinBox>(d, "seDistValue")->value(), 5);
        EXPECT_EQ(In<QSpinBox>(d, "seTimeValue")->value(),
                  1);  // other kinds keep their initial states
        EXPECT_FALSE(In<QCheckBox>(d, "cbKorr")->isChecked());
        EXPECT_TRUE(In<QSpinBox>(d, "seDistValue")->isEnabled());
        EXPECT_FALSE(In<QSpinBox>(d, "seTimeValue")->isEnabled());
        EXPECT_FALSE(In<QSpinBox>(d, "seKadrValue")->isEnabled());
        In<QRadioButton>(d, "rbTime")->click();
        EXPECT_TRUE(In<QComboBox>(d, "cbTimeInt")->isEnabled());
        EXPECT_FALSE(In<QComboBox>(d, "cbDistInt")->isEnabled());
      },
      false);
  setup->trigger();
  // "Отмена" changes nothing.
  EXPECT_EQ(form.CurrentTrackSettings().TrkMode, 1);
  EXPECT_EQ(form.CurrentTrackSettings().distance_interval_m, 5000);

  // Every second examined frame: the count has to grow by more than 1.
  AnswerSetup(
      [](TGPSsetup& d) {
        In<QRadioButton>(d, "rbKadr")->click();
        EXPECT_TRUE(In<QSpinBox>(d, "seKadrValue")->isEnabled());
        In<QSpinBox>(d, "seKadrValue")->setValue(1);
        In<QCheckBox>(d, "CheckBox2")->setChecked(true);
      },
      true);
  setup->trigger();
  EXPECT_EQ(form.CurrentTrackSettings().TrkMode, 2);
  EXPECT_EQ(form.CurrentTrackSettings().frame_interval, 1);

  // The export runs with what was stored.
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("route.wq"), Route(5)), false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("every2.gpx"));
  form.findChild<QAction*>(QStringLiteral("SaveGpx1"))->trigger();
  EXPECT_EQ(Text(m_prompts.file_to_save).count(QStringLiteral("<trkpt ")), 2);

  // The keys are written when the program ends; TrkInt stays for this kind.
  DestroyForm();
  EXPECT_EQ(m_ini.ReadInteger("TrkSave", "TrkMode", -1), 2);
  EXPECT_EQ(m_ini.ReadInteger("TrkSave", "TrkValue", -1), 1);
  EXPECT_EQ(m_ini.ReadInteger("TrkSave", "TrkInt", -1), 1);
  EXPECT_TRUE(m_ini.ReadBool("TrkSave", "ViewTrek", false));
}

TEST_F(ExportGpx, UtcOffsetOfTheSetupWindowSetsThePointTimes) {
  m_ini.WriteString("TrkSave", "UtcOffset", "3");
  TForm1& form = MakeForm();
  AnswerSetup(
      [](TGPSsetup& d) {
        auto* offset = In<QDoubleSpinBox>(d, "seUtcOffset");
        EXPECT_EQ(offset->value(), 3);
        EXPECT_EQ(offset->minimum(), -12);
        EXPECT_EQ(offset->maximum(), 14);
        EXPECT_EQ(offset->singleStep(), 0.5);
        EXPECT_EQ(offset->suffix(), QStringLiteral(" ч"));
        bool labelled = false;
        for (QLabel* l : d.findChildren<QLabel*>()) labelled = labelled || l->buddy() == offset;
        EXPECT_TRUE(labelled) << "the spin box has a label";
        offset->stepBy(5);  // 3 + 5 x 0.5
        EXPECT_EQ(offset->value(), 5.5);
      },
      true);
  form.findChild<QAction*>(QStringLiteral("GpsSetup1"))->trigger();
  EXPECT_EQ(form.CurrentTrackSettings().UtcOffset, 5.5);

  // The first frame is 14:00:00 by the recorder's clock: 08:30:00 UTC.
  ASSERT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("route.wq"), Route(2)), false));
  form.Engine().ResetMarks();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("offset.gpx"));
  form.findChild<QAction*>(QStringLiteral("SaveGpx1"))->trigger();
  EXPECT_TRUE(Text(m_prompts.file_to_save)
                  .contains(QStringLiteral("<time>2012-03-07T08:30:00.000Z</time>")))
      << Text(m_prompts.file_to_save).toStdString();
  DestroyForm();
  EXPECT_EQ(m_ini.ReadString("TrkSave", "UtcOffset", "?"), "5.5");
}

TEST_F(ExportGpx, CancelWritesNothingAndTheRecordingIsNoTarget) {
  const QString source = WriteFile(QStringLiteral("route.gpx"), Route(2));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  TForm1& form = MakeForm();
  ASSERT_TRUE(form.OpenRecording(source, false));
  auto* item = form.findChild<QAction*>(QStringLiteral("SaveGpx1"));
  m_prompts.file_to_save.clear();
  item->trigger();
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("route.gpx")});
  // A recording that happens to end in ".gpx" is still not overwritten.
  m_prompts.file_to_save = source;
  item->trigger();
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

}  // namespace
}  // namespace wq::test
