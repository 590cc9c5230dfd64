#pragma once
// A text row of the settings editor: 8-bit text in the window code page, as
// the recorder stores it, bounded to 64 bytes and kept without allocating so
// that the exchanges that spread texts into rows allocate nothing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wq {

inline constexpr int kTextRowCapacity = 64;

class TextRow {
 public:
  TextRow() = default;
  explicit TextRow(std::string_view text) { Assign(text); }

  /// Takes `text`, cut to the row's capacity.
  void Assign(std::string_view text);
  /// Takes the bytes at `bytes` up to `max` of them or the first NUL.
  void AssignField(const std::uint8_t* bytes, int max);
  /// Appends `count` copies of `c` while there is room.
  void Pad(int count, char c);
  void Clear() { m_length = 0; }

  std::string_view View() const { return {m_chars.data(), m_length}; }
  std::string Str() const { return std::string(View()); }
  int size() const { return m_length; }
  bool empty() const { return m_length == 0; }
  const char* data() const { return m_chars.data(); }
  char operator[](int i) const { return m_chars[i]; }
  bool operator==(const TextRow& other) const { return View() == other.View(); }

 private:
  std::array<char, kTextRowCapacity> m_chars{};
  std::uint8_t m_length = 0;
};

}  // namespace wq
