/*
 * Reads and writes typed settings through IniFile. IntKey and StepKey pass what is read through
 * their Bound, while BoolKey and TextKey hand the store's answer straight back. StepKey writes its
 * number as StepText, a locale-free decimal that its Read parses again.
 */
#include "core/platform/ini_keys.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/platform/ini_file.h"

namespace wq {

// The range comes first, then accepts: with min 0, max 10 and Clamp, 15 becomes 10, and that 10
// must still pass accepts, else the default comes back.
int IntKey::Bound(int value) const {
  if (value < min || value > max) {
    if (out_of_range == OutOfRange::Default) return fallback;
    value = value < min ? min : max;
  }
  if (accepts != nullptr && !accepts(value)) return fallback;
  return value;
}

int IntKey::Read(const IniFile& ini) const {
  // A missing or unreadable key yields fallback, which goes through Bound as well.
  return Bound(ini.ReadInteger(section, name, fallback));
}

void IntKey::Write(IniFile& ini, int value) const { ini.WriteInteger(section, name, value); }

bool BoolKey::Read(const IniFile& ini) const { return ini.ReadBool(section, name, fallback); }

void BoolKey::Write(IniFile& ini, bool value) const { ini.WriteBool(section, name, value); }

std::string TextKey::Read(const IniFile& ini) const {
  return ini.ReadString(section, name, fallback);
}

void TextKey::Write(IniFile& ini, std::string_view value) const {
  ini.WriteString(section, name, value);
}

// Example: min 0 and step 0.5 turn 4.3 into 8.6 steps, rounded to 9, so 4.5. A step count past 1e9
// either way counts as beyond that end of the range.
double StepKey::Bound(double value) const {
  if (!std::isfinite(value)) return fallback;
  // On the nearest step counted from the bottom of the range.
  const double steps = std::nearbyint((value - min) / step);
  if (std::fabs(steps) > 1e9)
    return out_of_range == OutOfRange::Default ? fallback : (steps < 0 ? min : max);
  value = min + steps * step;
  if (value < min || value > max) {
    if (out_of_range == OutOfRange::Default) return fallback;
    value = value < min ? min : max;
  }
  return value;
}

double StepKey::Read(const IniFile& ini) const {
  const auto stored = ini.Value(section, name);
  if (!stored) return fallback;
  std::string text = *stored;
  // Surrounding blanks, a leading '+' and a decimal comma are what a hand
  // edit brings in; from_chars never looks at the locale.
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return fallback;
  text = text.substr(first, last - first + 1);
  if (text.front() == '+') text.erase(0, 1);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return fallback;
  return Bound(value);
}

void StepKey::Write(IniFile& ini, double value) const {
  ini.WriteString(section, name, StepText(value));
}

// Fixed notation with `decimals` places, then trailing zeros and a bare point are cut: 5.5 gives
// "5.500000" then "5.5", 4 gives "4.000000" then "4", and -0.0000001 gives "-0.000000", then "-0",
// written as "0".
std::string StepText(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, result.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

}  // namespace wq
