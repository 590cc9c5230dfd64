/*
 * Checks that SettingBinder fills each bound control, variable or setter from an IniFile at the
 * moment of Bind, and writes them all back on Save. Each test parses the INI text, builds the
 * binder over it and binds; values are checked right after Bind, with no separate load call. Save
 * writes keys in bind order as CRLF lines under one section header, and skips a control that no
 * longer exists.
 */
#include "app/common/setting_binder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include <memory>
#include <string>

namespace wq {
namespace {

constexpr BoolKey kBox{"Form", "box.Checked", false};
constexpr BoolKey kAction{"Form", "action.Checked", true};
// Without a Clamp argument a refused index falls back to the default 1, where the clamped keys
// below go to the nearer end.
constexpr IntKey kCombo{"Form", "combo.ItemIndex", 1, 0, 9};
constexpr IntKey kSpin{"Form", "spin.Value", 5, 1, 99, OutOfRange::Clamp};
constexpr IntKey kSlider{"Form", "slider.Value", 0, 0, 255, OutOfRange::Clamp};

// One control of each kind, bound in this order.
struct Controls {
  QCheckBox box;
  // No parent object, so the struct member alone owns the action.
  QAction action{nullptr};
  QComboBox combo;
  QSpinBox spin;
  QSlider slider;

  Controls() {
    // A non-checkable action ignores setChecked, so kAction's default true could never show.
    action.setCheckable(true);
    // Three items give indices 0 to 2 while kCombo allows up to 9, so a stored 7 passes the key
    // but not the combo.
    combo.addItems({"a", "b", "c"});
    spin.setRange(1, 99);
    slider.setRange(0, 255);
  }
  // SaveWritesEveryControlInTheOrderBound expects exactly this order in the saved text.
  void BindAll(SettingBinder& binder) {
    binder.Bind(&box, kBox);
    binder.Bind(&action, kAction);
    binder.Bind(&combo, kCombo);
    binder.Bind(&spin, kSpin);
    binder.Bind(&slider, kSlider);
  }
};

// name becomes the test's suffix, file is the INI text, and the rest is what each control must
// show afterwards.
struct Case {
  const char* name;
  const char* file;
  bool box;
  bool action;
  int combo;
  int spin;
  int slider;
};

class SettingBinderRestore : public ::testing::TestWithParam<Case> {};

TEST_P(SettingBinderRestore, ControlsTakeTheStoredValueInTheKeysRange) {
  const Case& c = GetParam();
  IniFile ini = IniFile::Parse(c.file);
  Controls controls;
  SettingBinder binder(ini);
  controls.BindAll(binder);
  EXPECT_EQ(controls.box.isChecked(), c.box);
  EXPECT_EQ(controls.action.isChecked(), c.action);
  EXPECT_EQ(controls.combo.currentIndex(), c.combo);
  EXPECT_EQ(controls.spin.value(), c.spin);
  EXPECT_EQ(controls.slider.value(), c.slider);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingBinderRestore,
    ::testing::Values(
        Case{"MissingKeysGiveTheDefaults", "", false, true, 1, 5, 0},
        Case{"StoredValues",
             "[Form]\nbox.Checked=1\naction.Checked=0\ncombo.ItemIndex=2\nspin.Value=42\nslider."
             "Value=200\n",
             true, false, 2, 42, 200},
        // Clamped keys go to the nearer end; a combo index the key refuses,
        // or one the key allows but the combo does not hold, gives the default.
        Case{"OutOfRange", "[Form]\ncombo.ItemIndex=-1\nspin.Value=1000\nslider.Value=-5\n", false,
             true, 1, 99, 0},
        Case{"IndexBeyondTheItems", "[Form]\ncombo.ItemIndex=7\nspin.Value=0\n", false, true, 1, 1,
             0},
        Case{"NotANumber", "[Form]\ncombo.ItemIndex=x\nspin.Value=abc\n", false, true, 1, 5, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The INI starts empty, so the [Form] header is written once and each bound key follows it in bind
// order.
TEST(SettingBinder, SaveWritesEveryControlInTheOrderBound) {
  IniFile ini = IniFile::Parse("");
  Controls controls;
  SettingBinder binder(ini);
  controls.BindAll(binder);
  controls.box.setChecked(true);
  controls.action.setChecked(false);
  controls.combo.setCurrentIndex(0);
  controls.spin.setValue(17);
  controls.slider.setValue(128);
  binder.Save();
  EXPECT_EQ(ini.Text(),
            "[Form]\r\nbox.Checked=1\r\naction.Checked=0\r\ncombo.ItemIndex=0\r\nspin.Value="
            "17\r\nslider.Value=128\r\n");
}

// The box is freed after Bind, so Save must skip it; the spin box keeps its restored default and
// writes 5.
TEST(SettingBinder, AControlDestroyedBeforeSaveIsSkipped) {
  IniFile ini = IniFile::Parse("");
  SettingBinder binder(ini);
  auto box = std::make_unique<QCheckBox>();
  QSpinBox spin;
  spin.setRange(1, 99);
  binder.Bind(box.get(), kBox);
  binder.Bind(&spin, kSpin);
  box.reset();
  binder.Save();
  EXPECT_FALSE(ini.Has("Form", "box.Checked"));
  EXPECT_EQ(ini.ReadInteger("Form", "spin.Value", 0), 5);
}

// The setter runs during Bind, so a stored 5000 arrives clamped to 2000 and the missing B key
// arrives as 80. Save calls the getter, which is why B writes 81.
TEST(SettingBinder, OtherValuesGoThroughTheirFunctionsInTheKeysRange) {
  IniFile ini = IniFile::Parse("[Form]\nwidth.A=5000\n");
  SettingBinder binder(ini);
  int a = 0, b = 0;
  binder.Bind(
      IntKey{"Form", "width.A", 80, 1, 2000, OutOfRange::Clamp}, [&](int v) { a = v; },
      [&] { return a; });
  binder.Bind(
      IntKey{"Form", "width.B", 80, 1, 2000, OutOfRange::Clamp}, [&](int v) { b = v; },
      [&] { return b + 1; });
  EXPECT_EQ(a, 2000);
  EXPECT_EQ(b, 80);
  binder.Save();
  EXPECT_EQ(ini.ReadInteger("Form", "width.A", 0), 2000);
  EXPECT_EQ(ini.ReadInteger("Form", "width.B", 0), 81);
}

// A stored 500 is clamped to 255, and the missing "other" key takes its default and is still
// written on Save. Text with a space and a semicolon is written unchanged.
TEST(SettingBinder, VariablesTakeTheStoredValueAndAreWrittenFromOnSave) {
  IniFile ini = IniFile::Parse("[Form]\nflag=0\ncount=500\nname=abc\n");
  SettingBinder binder(ini);
  bool flag = true;
  int count = 0;
  std::string name, other;
  binder.Bind(flag, BoolKey{"Form", "flag", true});
  binder.Bind(count, IntKey{"Form", "count", 10, 0, 255, OutOfRange::Clamp});
  binder.Bind(name, TextKey{"Form", "name", "-"});
  binder.Bind(other, TextKey{"Form", "other", "00:00"});
  EXPECT_FALSE(flag);
  EXPECT_EQ(count, 255);
  EXPECT_EQ(name, "abc");
  EXPECT_EQ(other, "00:00");
  flag = true;
  count = 7;
  name = "a b;c";
  binder.Save();
  EXPECT_EQ(ini.Text(), "[Form]\r\nflag=1\r\ncount=7\r\nname=a b;c\r\nother=00:00\r\n");
}

// BindWriteOnly ignores the stored 1 and leaves the action unchecked, yet Save writes its current
// state as 0.
TEST(SettingBinder, AWriteOnlyCheckIsLeftAsItIsButWritten) {
  IniFile ini = IniFile::Parse("[Form]\nitem.Checked=1\n");
  SettingBinder binder(ini);
  QAction item(nullptr);
  item.setCheckable(true);
  binder.BindWriteOnly(&item, BoolKey{"Form", "item.Checked", true});
  EXPECT_FALSE(item.isChecked());
  binder.Save();
  EXPECT_EQ(ini.ReadString("Form", "item.Checked", "?"), "0");
}

}  // namespace
}  // namespace wq
