#include "export/bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace wq {

namespace {
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
}  // namespace

std::vector<std::uint8_t> EncodeBmp32(const std::uint8_t* pixels, int width, int height, int stride) {
  constexpr std::uint32_t kHeaders = 14 + 40;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const std::size_t image = row * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> out(kHeaders + image, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, kHeaders);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<std::uint32_t>(width));
  Put32(out, 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 26, 1);                                    // planes
  Put16(out, 28, 32);                                   // bits per pixel
  Put32(out, 30, 0);                                    // BI_RGB
  Put32(out, 34, static_cast<std::uint32_t>(image));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* d = out.data() + kHeaders + row * static_cast<std::size_t>(height - 1 - y);
    std::memcpy(d, pixels + (stride > 0 ? static_cast<std::size_t>(stride) : row) * static_cast<std::size_t>(y), row);
    // Image tools read the fourth byte as alpha: 255, fully opaque.
    for (std::size_t x = 3; x < row; x += 4) d[x] = 0xFF;
  }
  return out;
}

void WriteBmp32(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride) {
  const std::vector<std::uint8_t> bytes = EncodeBmp32(pixels, width, height, stride);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int error = errno;
  if (std::fclose(file) != 0 || !written)
    throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(written ? errno : error));
}

}  // namespace wq
