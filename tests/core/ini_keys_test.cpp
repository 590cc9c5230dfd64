// Typed settings keys: what each kind of declaration makes of the values a
// settings file can hold.
#include <gtest/gtest.h>

#include "core/platform/ini_file.h"
#include "core/platform/ini_keys.h"

namespace wq {
namespace {

// Check used by kEven; zero and negative even numbers pass too, since -4 % 2 is 0.
bool Even(int value) { return value % 2 == 0; }

// Range 0..2 with default 1; per the table, values outside the range, such as 3 or -1, read as the
// default.
constexpr IntKey kChoice{"S", "Choice", 1, 0, 2};
// Clamp pulls out-of-range values to the nearest bound: 250 reads 100 and 0 reads 1. Unparsable
// text, such as "x" or 99999999999, still gives 50.
constexpr IntKey kSize{"S", "Size", 50, 1, 100, OutOfRange::Clamp};
// The clamp runs before the check: 250 becomes 10, which is even and kept, and -99 becomes -10. An
// odd value such as 3 or -1 fails Even, so the default 4 stands.
constexpr IntKey kEven{"S", "Even", 4, -10, 10, OutOfRange::Clamp, &Even};
constexpr StepKey kHours{"S", "Hours", 4, -12, 14, 0.5};
// The same key, clamped: 14.5 reads 14 and -1e300 reads -12. inf, nan, empty text and "4h" still
// give 4.
constexpr StepKey kClampedHours{"S", "Hours", 4, -12, 14, 0.5, OutOfRange::Clamp};

TEST(IniKeys, IntegerKeys) {
  const struct {
    const char* stored;  // null: the key is missing
    int choice, size, even;
  } cases[] = {
      {nullptr, 1, 50, 4}, {"2", 2, 2, 2},
      {"0", 0, 1, 0},      {"3", 1, 3, 4},
      {"-1", 1, 1, 4},     {"250", 1, 100, 10},
      {"-99", 1, 1, -10},  {"x", 1, 50, 4},
      {" 7 ", 1, 7, 4},    {"99999999999", 1, 50, 4},
  };
  for (const auto& c : cases) {
    IniFile ini;
    if (c.stored) {
      // All three keys hold the same text, so one row tests each declaration on the same input.
      for (const char* key : {"Choice", "Size", "Even"}) ini.WriteString("S", key, c.stored);
    }
    const char* shown = c.stored ? c.stored : "(missing)";
    EXPECT_EQ(kChoice.Read(ini), c.choice) << shown;
    EXPECT_EQ(kSize.Read(ini), c.size) << shown;
    EXPECT_EQ(kEven.Read(ini), c.even) << shown;
  }
}

TEST(IniKeys, StepKeys) {
  const struct {
    const char* stored;
    double hours, clamped;
  } cases[] = {
      {"5.5", 5.5, 5.5}, {"5,5", 5.5, 5.5},  {"-3.5", -3.5, -3.5}, {"5.74", 5.5, 5.5},
      {"5.76", 6, 6},    {"14", 14, 14},     {"14.5", 4, 14},      {"-12.5", 4, -12},
      {"1e300", 4, 14},  {"-1e300", 4, -12}, {"inf", 4, 4},        {"nan", 4, 4},
      {"", 4, 4},        {"4h", 4, 4},       {" +2 ", 2, 2},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.WriteString("S", "Hours", c.stored);
    EXPECT_EQ(kHours.Read(ini), c.hours) << c.stored;
    EXPECT_EQ(kClampedHours.Read(ini), c.clamped) << c.stored;
  }
}

TEST(IniKeys, WrittenValues) {
  IniFile ini;
  constexpr BoolKey kFlag{"S", "Flag", true};
  EXPECT_TRUE(kFlag.Read(ini));
  kFlag.Write(ini, false);
  kSize.Write(ini, 42);
  kHours.Write(ini, -3.5);
  EXPECT_EQ(ini.Text(), "[S]\r\nFlag=0\r\nSize=42\r\nHours=-3.5\r\n");
  // StepText writes the shortest form: whole values have no fraction, and -0.0 is written as "0".
  for (const auto& [value, text] :
       {std::pair{4.0, "4"}, {0.5, "0.5"}, {-0.0, "0"}, {-12.0, "-12"}, {13.5, "13.5"}})
    EXPECT_EQ(StepText(value), text) << value;
}

}  // namespace
}  // namespace wq
