/*
 * Keeps Surface's owned pixels in a vector and copies pixels between picture views. Resize points
 * m_data at the first 32-byte boundary inside that vector, and Clear and View work through m_data
 * until the next resize that reallocates. CopyPicture clips the source against the target and
 * copies row by row.
 */
#include "core/player/surface.h"

#include <algorithm>
#include <cstring>

namespace wq {

bool Surface::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns early only if storage exists or the size is empty, so a default
  // surface asked for 0 x 0 allocates nothing.
  if (width == m_width && height == m_height && (m_data != nullptr || width == 0 || height == 0))
    return false;
  m_width = width;
  m_height = height;
  const std::size_t bytes = size_bytes();
  // A fresh vector, not resize(): a surface of a new size starts black.
  std::vector<std::uint8_t>(bytes + 32, 0).swap(m_storage);
  const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
  // Example: if the vector's data ends in 0x08, the offset is 24; if it is already aligned, the
  // offset is 0. The 32 spare bytes always cover the offset.
  m_data = m_storage.data() + ((32 - (address & 31)) & 31);
  return true;
}

void Surface::Clear() {
  if (m_data != nullptr) std::memset(m_data, 0, size_bytes());
}

void CopyPicture(ConstPictureView from, PictureView to, int x, int y) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + from.width, to.width);
  const int bottom = std::min(y + from.height, to.height);
  // Example: x = -3 gives left = 0, and the copy reads from source column 3 onward.
  if (left >= right || top >= bottom) return;
  const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    std::memcpy(to.Row(row) + left * 4, from.Row(row - y) + (left - x) * 4, bytes);
  }
}

}  // namespace wq
