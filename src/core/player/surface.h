#pragma once
// A picture in memory: 4 bytes a pixel (blue, green, red, a fourth byte that
// carries no colour), rows stored top to bottom.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wq {

/// A writable view of a picture owned elsewhere. `stride` is in bytes and at
/// least width * 4.
struct PictureView {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

/// A read-only view of a picture owned elsewhere.
struct ConstPictureView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  ConstPictureView() = default;
  ConstPictureView(const std::uint8_t* p, int w, int h, int s)
      : pixels(p), width(w), height(h), stride(s) {}
  ConstPictureView(const PictureView& v)
      : pixels(v.pixels), width(v.width), height(v.height), stride(v.stride) {}

  const std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

/// A picture that owns its bytes. Rows are packed (stride = width * 4) and the
/// buffer is 32-byte aligned.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { Resize(width, height); }

  /// Gives the surface this size. Asking for the size it has keeps it and
  /// its content (returns false); a different size reallocates it filled with
  /// zero bytes, that is black (returns true). Negative sizes count as 0.
  bool Resize(int width, int height);

  /// Sets every byte to zero (black, fourth byte 0).
  void Clear();

  int width() const { return m_width; }
  int height() const { return m_height; }
  int stride() const { return m_width * 4; }
  std::uint8_t* pixels() { return m_data; }
  const std::uint8_t* pixels() const { return m_data; }
  std::size_t size_bytes() const {
    return static_cast<std::size_t>(stride()) * static_cast<std::size_t>(m_height);
  }

  PictureView View() { return {m_data, m_width, m_height, stride()}; }
  ConstPictureView View() const { return {m_data, m_width, m_height, stride()}; }

 private:
  // Over-allocated by 32 bytes so that m_data can sit on a 32-byte boundary.
  std::vector<std::uint8_t> m_storage;
  std::uint8_t* m_data = nullptr;
  int m_width = 0;
  int m_height = 0;
};

/// Copies the pixels of `from` into `to` at (x, y); parts outside `to` are cut.
void CopyPicture(ConstPictureView from, PictureView to, int x, int y);

}  // namespace wq
