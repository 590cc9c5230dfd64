/*
 * Fills and extends a fixed 64-byte row; every operation clips at kTextRowCapacity instead of
 * failing, so over-long input is shortened without notice.
 */
#include "core/recorder/text_row.h"

#include <algorithm>
#include <cstring>

namespace wq {

void TextRow::Assign(std::string_view text) {
  m_length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), kTextRowCapacity));
  std::memcpy(m_chars.data(), text.data(), m_length);
}

void TextRow::AssignField(const std::uint8_t* bytes, int max) {
  // A negative max reads nothing, and a field with no NUL in its first 64 bytes stops at 64.
  max = std::clamp(max, 0, kTextRowCapacity);
  int length = 0;
  while (length < max && bytes[length] != 0) ++length;
  std::memcpy(m_chars.data(), bytes, length);
  m_length = static_cast<std::uint8_t>(length);
}

void TextRow::Pad(int count, char c) {
  while (count-- > 0 && m_length < kTextRowCapacity) m_chars[m_length++] = c;
}

}  // namespace wq
