#pragma once
// Typed declarations of settings keys: the section and name of a key, its
// default and the values it may take, in one place. Reading through a
// declaration brings whatever the file holds into that range, so a
// hand-edited or damaged settings file never hands the program a value it
// was not built for; writing goes through the same declaration, so a key is
// spelled once.

#include <string>
#include <string_view>

namespace wq {

class IniFile;

/// What a value outside the declared range becomes.
enum class OutOfRange {
  Clamp,    ///< the nearer end of the range (sizes, thresholds)
  Default,  ///< the key's default (choices, codes)
};

/// An integer key.
struct IntKey {
  std::string_view section;
  std::string_view name;
  int fallback;  ///< for a missing key, a value that is not a number, or one refused
  int min;
  int max;
  OutOfRange out_of_range = OutOfRange::Default;
  /// Besides the range, the values taken (null: every value in the range).
  bool (*accepts)(int value) = nullptr;

  /// `value` brought into the declaration: inside the range and accepted,
  /// or the nearer end / the default as `out_of_range` says (a value the
  /// range holds but `accepts` refuses always gives the default).
  int Bound(int value) const;
  /// The stored value, bounded; the default when missing or not a number.
  int Read(const IniFile& ini) const;
  void Write(IniFile& ini, int value) const;
};

/// A boolean key, stored as 1 and 0 (any other number reads as true).
struct BoolKey {
  std::string_view section;
  std::string_view name;
  bool fallback;

  bool Read(const IniFile& ini) const;
  void Write(IniFile& ini, bool value) const;
};

/// A text key, stored as it is; a missing key gives the default.
struct TextKey {
  std::string_view section;
  std::string_view name;
  std::string_view fallback;

  std::string Read(const IniFile& ini) const;
  void Write(IniFile& ini, std::string_view value) const;
};

/// A decimal key that moves in fixed steps from `min` (hours in half-hour
/// steps, ...). Stored in its shortest form with a decimal point ("4", "5.5",
/// "-3.5"); a decimal comma is read too.
struct StepKey {
  std::string_view section;
  std::string_view name;
  double fallback;
  double min;
  double max;
  double step;
  OutOfRange out_of_range = OutOfRange::Default;

  /// `value` on the nearest step, then into the range as `out_of_range`
  /// says; a value that is not finite gives the default.
  double Bound(double value) const;
  double Read(const IniFile& ini) const;
  void Write(IniFile& ini, double value) const;
};

/// The text StepKey writes: the shortest decimal form of `value` with a
/// point, whatever the locale; at most `decimals` digits after it.
std::string StepText(double value, int decimals = 6);

}  // namespace wq
