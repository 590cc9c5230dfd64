#pragma once
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace wq {

/// Raised when a frame's date names a day its month does not have
/// (31 April, 29 February of a common year).
class InvalidDateError : public std::runtime_error {
 public:
  InvalidDateError(int year, int month, int day);
  int year, month, day;
};

/// A calendar date and time of day to the second, as carried by frame headers.
struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  auto operator<=>(const DateTime&) const = default;

  /// True when the day exists in its month.
  static bool IsValidDate(int year, int month, int day);
  static int DaysInMonth(int year, int month);
  /// Seconds since 2000-01-01 00:00:00 (dates of this recorder start in 2000).
  std::int64_t SecondsSince2000() const;

  /// "YYYY-MM-DDTHH:MM:SS"
  std::string Iso() const;
  /// "yyyy-mm-dd hh-nn-ss", the base name proposed for exports.
  std::string FileName() const;
};

}  // namespace wq
