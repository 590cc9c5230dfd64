// wqplay.ini as the main window reads and writes it: first-start defaults,
// exactly the program-wide keys written at exit with 1 and 0, and the
// window state store restored on the next start.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "app/windows/pip_window.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

using Settings = AppTest;

// No INI text is set up, so every control and setting shows its built-in default, and the AVI path
// falls back to the fixture's directory.
TEST_F(Settings, FirstStartWithoutAFileGivesTheDefaults) {
  TForm1& form = MakeForm();
  EXPECT_EQ(Find<QComboBox>("cboxCANEL")->currentText(), QStringLiteral("Все"));
  EXPECT_TRUE(Find<QAction>("N2")->isChecked());
  EXPECT_EQ(form.Engine().MainLayout(), CameraLayout::All);
  EXPECT_EQ(Find<QComboBox>("cboxSIZE")->currentText(), QStringLiteral("640x480"));
  EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_EQ(Find<QSlider>("slideGamma")->value(), 20);
  EXPECT_EQ(Find<QSlider>("slideSharpen")->value(), 0);
  EXPECT_FALSE(form.ControlPanelShown());
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelFull);
  EXPECT_FALSE(Find<QAction>("PanelItem1")->isChecked());
  EXPECT_FALSE(Find<QAction>("Navigator1")->isChecked());
  EXPECT_FALSE(form.Settings().track.map_visible);
  EXPECT_TRUE(form.Settings().track.LLView);
  EXPECT_TRUE(form.Source().Unpacked());
  EXPECT_TRUE(Find<QAction>("Picture1")->isChecked());
  // seRate defaults to 5, and 1000 / 5 gives the 200 ms interval.
  EXPECT_EQ(form.PlaybackTimer()->interval(), 200);
  EXPECT_EQ(form.PictureAreaSize(), QSize(640, 480));
  EXPECT_EQ(form.CurrentAviSettings().avi_path, m_dir.path().toStdString());
}

// DestroyForm runs the exit write into m_ini. Keys is compared as an ordered list, so these tests
// check both which keys are written and their order.
TEST_F(Settings, ExitWritesExactlyTheProgramKeysWithOneAndZero) {
  MakeForm();
  DestroyForm();
  EXPECT_EQ(m_ini.Keys("AviSave"),
            (std::vector<std::string>{"UnPuck", "T_left", "T_top", "PBShow"}));
  EXPECT_EQ(
      m_ini.Keys("TrkSave"),
      (std::vector<std::string>{"LLView", "ViewTrek", "ViewMode", "TrkMode", "TrkInt", "TrkValue",
                                "map_visible", "Correction", "CorrectionValue", "UtcOffset"}));
  // The AVI dialog and the floating panel write their own keys.
  EXPECT_FALSE(m_ini.Has("Avi", "Handler"));
  // Neither the AVI dialog nor the floating panel is opened, so their sections stay absent.
  EXPECT_FALSE(m_ini.Has("Stretch", "left"));
  const std::string text = m_ini.Text();
  EXPECT_NE(text.find("[AviSave]\r\nUnPuck=1\r\nT_left=0\r\nT_top=0\r\nPBShow=0\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find(
          "[TrkSave]\r\nLLView=1\r\nViewTrek=0\r\nViewMode=1\r\nTrkMode=0\r\nTrkInt=0\r\n"
          "TrkValue=1\r\nmap_visible=0\r\nCorrection=1\r\nCorrectionValue=100\r\nUtcOffset=4\r\n"),
      std::string::npos)
      << text;
}

TEST_F(Settings, StoredKeysAreReadAndWrittenBack) {
  // The path holds ';' and ',', and UtcOffset is fractional, so both must survive the read and the
  // write unchanged.
  m_ini = IniFile::Parse(
      "[AviSave]\nUnPuck=0\nT_left=17\nT_top=-3\nPBShow=1\nAviPath=/media/card/"
      "a;b,c\nAviPixelFormat=2\n"
      "[Avi]\nHandler=1196444237\n"
      "[TrkSave]\nLLView=0\nViewTrek=1\nViewMode=0\nTrkMode=1\nTrkInt=1\nTrkValue=250\nmap_visible="
      "0\n"
      "Correction=0\nCorrectionValue=40\nUtcOffset=-3.5\n");
  TForm1& form = MakeForm();
  // UnPuck=0 leaves the source packed and checks Time1. PBShow=1 shows the slim panel and checks
  // both panel items.
  EXPECT_FALSE(form.Source().Unpacked());
  EXPECT_TRUE(Find<QAction>("Time1")->isChecked());
  EXPECT_TRUE(form.ControlPanelShown());
  EXPECT_EQ(form.PanelHeight(), TForm1::kPanelSlim);
  EXPECT_TRUE(Find<QAction>("PanelItem1")->isChecked());
  EXPECT_TRUE(Find<QAction>("PanelItem2")->isChecked());
  EXPECT_FALSE(form.Settings().track.LLView);
  EXPECT_FALSE(form.CurrentPresentationSettings().ll_view);
  EXPECT_EQ(form.CurrentAviSettings().avi_path, "/media/card/a;b,c");
  EXPECT_EQ(form.CurrentAviSettings().handler, 1196444237);
  EXPECT_EQ(form.Settings().track.UtcOffset, -3.5);
  DestroyForm();
  // Parsing the text again compares values key by key, independent of line layout.
  const IniFile back = IniFile::Parse(m_ini.Text());
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"AviSave", "UnPuck", "0"},
      {"AviSave", "T_left", "17"},
      {"AviSave", "T_top", "-3"},
      {"AviSave", "PBShow", "1"},
      {"AviSave", "AviPath", "/media/card/a;b,c"},
      {"Avi", "Handler", "1196444237"},
      {"TrkSave", "LLView", "0"},
      {"TrkSave", "ViewTrek", "1"},
      {"TrkSave", "ViewMode", "0"},
      {"TrkSave", "TrkMode", "1"},
      {"TrkSave", "TrkInt", "1"},
      {"TrkSave", "TrkValue", "250"},
      {"TrkSave", "map_visible", "0"},
      {"TrkSave", "Correction", "0"},
      {"TrkSave", "CorrectionValue", "40"},
      {"TrkSave", "UtcOffset", "-3.5"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(back.ReadString(e.section, e.key, "?"), e.value) << e.key;
}

// Opening the packed recording changes UnPuck from its default 1, and the exit write records 0.
TEST_F(Settings, OpeningARecordingUpdatesUnPuck) {
  TForm1& form = MakeForm();
  form.OpenRecording(DataFile("packed-mono.wq"), false);
  DestroyForm();
  EXPECT_EQ(m_ini.ReadString("AviSave", "UnPuck", "?"), "0");
}

// The block sets state and exits; the second MakeForm must then restore that state from m_ini.
TEST_F(Settings, WindowStateIsRestoredOnTheNextStart) {
  {
    TForm1& form = MakeForm();
    // Layout index 5 corresponds to QUAD1 and CameraLayout::Quad, checked after the restart.
    form.SetLayoutIndex(5);
    auto* size = Find<QComboBox>("cboxSIZE");
    size->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to reach the size
    // handler.
    emit size->activated(3);
    Find<QCheckBox>("cbARU")->setChecked(true);
    Find<QCheckBox>("cbGamma")->setChecked(true);
    Find<QCheckBox>("CheckBox6")->setChecked(true);
    Find<QCheckBox>("CheckBox5")->setChecked(true);
    Find<QAction>("NCount")->trigger();
    Find<QSpinBox>("seRate")->setValue(12);
    Find<QCheckBox>("cbPIP")->setChecked(true);
    // The titles and the sliders start afresh every time.
    Find<QCheckBox>("CheckBox1")->setChecked(false);
    Find<QSlider>("slideGamma")->setValue(35);
    form.move(40, 30);
    // The resize takes effect later, so the test waits for the size that item 3 gives before the
    // exit write records it.
    ASSERT_TRUE(WaitUntil([&] { return form.size() == QSize(800, 600 + TForm1::kPanelFull); }));
    DestroyForm();
  }
  // These keys are read before the restart to confirm the exit write itself stored the camera
  // choice.
  EXPECT_EQ(m_ini.ReadString(main_window_keys::kSection, "QUAD1.Checked", "?"), "1");
  EXPECT_EQ(m_ini.ReadString(main_window_keys::kSection, "N2.Checked", "?"), "0");

  TForm1& form = MakeForm();
  EXPECT_EQ(Find<QComboBox>("cboxCANEL")->currentIndex(), 5);
  EXPECT_TRUE(Find<QAction>("QUAD1")->isChecked());
  EXPECT_EQ(form.Engine().MainLayout(), CameraLayout::Quad);
  EXPECT_EQ(Find<QComboBox>("cboxSIZE")->currentIndex(), 3);
  EXPECT_EQ(form.size(), QSize(800, 600 + TForm1::kPanelFull));
  EXPECT_TRUE(Find<QCheckBox>("cbARU")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cbGamma")->isChecked());
  // slideGamma is enabled here because cbGamma was restored checked.
  EXPECT_TRUE(Find<QSlider>("slideGamma")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("CheckBox6")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("CheckBox7")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("CheckBox5")->isChecked());
  EXPECT_TRUE(form.Engine().BlackWhite());
  EXPECT_TRUE(Find<QAction>("NCount")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("seRate")->value(), 12);
  // seRate 12 gives 1000 / 12 = 83 ms, rounded down by integer division.
  EXPECT_EQ(form.PlaybackTimer()->interval(), 83);
  EXPECT_TRUE(Find<QCheckBox>("cbPIP")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_EQ(Find<QSlider>("slideGamma")->value(), 20);
}

// The 26 keys are the 5 placement keys, Left to Maximized, followed by the 21 bound controls in
// bind order.
TEST_F(Settings, ExitWritesTheWindowStoreAfterItsPlacementInItsOrder) {
  MakeForm();
  DestroyForm();
  const std::vector<std::string> keys = m_ini.Keys("TForm1");
  ASSERT_GE(keys.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
            (std::vector<std::string>{"Left", "Top", "Width", "Height", "Maximized"}));
  const std::string text = m_ini.Text();
  EXPECT_NE(text.find("Maximized=0\r\n"
                      "Time1.Checked=0\r\nPicture1.Checked=1\r\ncboxSIZE.ItemIndex=1\r\n"
                      "cboxCANEL.ItemIndex=0\r\nPanelItem1.Checked=0\r\nPanelItem2.Checked=0\r\n"
                      "NCount.Checked=0\r\nNavigator1.Checked=0\r\nseRate.Value=5\r\n"
                      "cbGamma.Checked=0\r\ncbARU.Checked=0\r\nCheckBox5.Checked=0\r\n"
                      "CheckBox6.Checked=0\r\nCheckBox7.Checked=0\r\nN2.Checked=1\r\n"
                      "Chanel1.Checked=0\r\nChanel2.Checked=0\r\nChanel3.Checked=0\r\n"
                      "Chanel4.Checked=0\r\nQUAD1.Checked=0\r\ncbPIP.Checked=0\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(keys.size(), 26u);
}

// The state a named control of the main window shows: a check as 1 or 0, a
// combo's index, a spin box's value.
int ShownValue(const QWidget& form, const char* name) {
  // findChild searches all descendants. Actions are tried first, and a bool result becomes 1 or 0.
  const QString object = QString::fromLatin1(name);
  if (const auto* action = form.findChild<QAction*>(object)) return action->isChecked();
  if (const auto* box = form.findChild<QCheckBox*>(object)) return box->isChecked();
  if (const auto* combo = form.findChild<QComboBox*>(object)) return combo->currentIndex();
  if (const auto* spin = form.findChild<QSpinBox*>(object)) return spin->value();
  // -1 matches no expected value, so a misspelt name fails twice.
  ADD_FAILURE() << "no control " << name;
  return -1;
}

// Each case parses its own INI text and builds a fresh form. For example, cboxSIZE accepts 4 but
// refuses 5 and shows its default 1, while seRate clamps 0 to 1 and gives its default 5 for an
// empty value. A cbGamma of 2 counts as checked, but "on" does not.
TEST_F(Settings, WindowStoreKeysMissingOutOfRangeOrFollowingAnotherKeyRestoreSo) {
  const struct {
    const char* ini;
    const char* control;
    int shown;
  } cases[] = {
      {"", "cboxSIZE", 1},
      {"[TForm1]\ncboxSIZE.ItemIndex=4\n", "cboxSIZE", 4},
      {"[TForm1]\ncboxSIZE.ItemIndex=5\n", "cboxSIZE", 1},
      {"[TForm1]\ncboxCANEL.ItemIndex=6\n", "cboxCANEL", 0},
      {"[TForm1]\ncboxCANEL.ItemIndex=2\n", "Chanel2", 1},
      {"[TForm1]\ncboxCANEL.ItemIndex=2\n", "N2", 0},
      {"[TForm1]\nseRate.Value=\n", "seRate", 5},
      {"[TForm1]\nseRate.Value=0\n", "seRate", 1},
      {"[TForm1]\ncbGamma.Checked=2\n", "cbGamma", 1},
      {"[TForm1]\ncbGamma.Checked=on\n", "cbGamma", 0},
      {"[TForm1]\nCheckBox7.Checked=1\n", "CheckBox7", 1},
      {"[TForm1]\ncbPIP.Checked=1\n", "cbPIP", 1},
      {"[TForm1]\nNCount.Checked=1\n", "NCount", 1},
      // These checks follow another key, whatever their own says: the camera
      // items the camera combo, "Time" and "Picture" `UnPuck`, the panel items
      // `PBShow`.
      {"[TForm1]\nQUAD1.Checked=1\nN2.Checked=0\n", "QUAD1", 0},
      {"[TForm1]\nQUAD1.Checked=1\nN2.Checked=0\n", "N2", 1},
      {"[TForm1]\nTime1.Checked=1\nPicture1.Checked=0\n", "Picture1", 1},
      {"[TForm1]\nPanelItem1.Checked=1\nPanelItem2.Checked=1\n", "PanelItem2", 0},
  };
  for (const auto& c : cases) {
    // The INI text and the control name label any failure from this pass.
    SCOPED_TRACE(std::string(c.ini) + " " + c.control);
    m_ini = IniFile::Parse(c.ini);
    TForm1& form = MakeForm();
    EXPECT_EQ(ShownValue(form, c.control), c.shown);
    DestroyForm();
  }
}

// Each broken value gives the default seen at first start. The rejected Left and Width leave the
// picture area at 640x480, and the unreadable seRate keeps the 200 ms interval.
TEST_F(Settings, BrokenValuesFallBackToTheDefaults) {
  m_ini = IniFile::Parse(
      "[AviSave]\nPBShow=yes\nUnPuck=\n"
      "[TForm1]\ncboxSIZE.ItemIndex=9\ncboxCANEL.ItemIndex=-1\nseRate.Value=abc\nLeft=x\nWidth=-"
      "5\n");
  TForm1& form = MakeForm();
  EXPECT_FALSE(form.ControlPanelShown());
  EXPECT_TRUE(form.Source().Unpacked());
  EXPECT_EQ(Find<QComboBox>("cboxSIZE")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("cboxCANEL")->currentIndex(), 0);
  EXPECT_EQ(form.PictureAreaSize(), QSize(640, 480));
  EXPECT_EQ(form.PlaybackTimer()->interval(), 200);
}

// Out-of-range values are handled in different ways. CorrectionValue -20 is raised to 1 rather
// than its default 100. UtcOffset 30, TrkMode 99 and Handler -1 take the defaults 4, 0 and 0. The
// corrected values, not the stored ones, are written back at exit.
TEST_F(Settings, TrackAndAviValuesOutOfRangeAreBroughtIntoItAndWrittenBackSo) {
  m_ini = IniFile::Parse(
      "[AviSave]\nAviPixelFormat=-99\n[Avi]\nHandler=-1\n"
      "[TrkSave]\nTrkMode=99\nTrkInt=-5\nTrkValue=-3\nCorrectionValue=-20\nUtcOffset=30\n");
  TForm1& form = MakeForm();
  const TrackSettings track = form.CurrentTrackSettings();
  EXPECT_EQ(track.TrkMode, 0);
  EXPECT_EQ(track.TrkInt, 0);
  EXPECT_EQ(track.TrkValue, 1);
  EXPECT_EQ(track.time_interval_ms, 1000);
  // A negative threshold would drop every point after the first.
  EXPECT_EQ(track.CorrectionValue, 1);
  EXPECT_EQ(track.UtcOffset, 4);
  EXPECT_EQ(form.CurrentAviSettings().pixel_format_index, 1);
  EXPECT_EQ(form.CurrentAviSettings().handler, 0);
  DestroyForm();
  EXPECT_NE(m_ini.Text().find("TrkMode=0\r\nTrkInt=0\r\nTrkValue=1\r\n"), std::string::npos)
      << m_ini.Text();
  EXPECT_EQ(m_ini.ReadString("TrkSave", "CorrectionValue", "?"), "1");
  EXPECT_EQ(m_ini.ReadString("TrkSave", "UtcOffset", "?"), "4");
}

}  // namespace
}  // namespace wq::test
