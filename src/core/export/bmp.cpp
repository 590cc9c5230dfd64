/*
 * Encodes a 32-bit BMP in memory and writes it to a file. Little-endian helpers fill the 54 header
 * bytes. Rows are copied in reverse, so the bottom row comes first, and each pixel's fourth byte
 * is set to 255. WriteBmp32 encodes, then opens, writes and closes the file, and turns any failure
 * into a BmpWriteError that carries an errno.
 */
#include "core/export/bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace wq {

namespace {
// Stores the low 16 bits little-endian: v = 0x1234 puts 0x34 at `at` and 0x12 at `at + 1`.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
}  // namespace

std::vector<std::uint8_t> EncodeBmp32(const std::uint8_t* pixels, int width, int height,
                                      int stride) {
  constexpr std::uint32_t kHeaders = 14 + 40;
  // At 4 bytes a pixel every row is already a multiple of 4, so BMP rows need no padding: width 3
  // gives 12 bytes.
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
  Put16(out, 26, 1);                                   // planes
  Put16(out, 28, 32);                                  // bits per pixel
  Put32(out, 30, 0);                                   // BI_RGB
  Put32(out, 34, static_cast<std::uint32_t>(image));
  for (int y = 0; y < height; ++y) {
    // Source row y goes to file row height - 1 - y: with height 2, row 0 lands second.
    std::uint8_t* d = out.data() + kHeaders + row * static_cast<std::size_t>(height - 1 - y);
    std::memcpy(d,
                pixels + (stride > 0 ? static_cast<std::size_t>(stride) : row) *
                             static_cast<std::size_t>(y),
                row);
    // Image tools read the fourth byte as alpha: 255, fully opaque.
    for (std::size_t x = 3; x < row; x += 4) d[x] = 0xFF;
  }
  return out;
}

namespace {
std::string BmpWriteMessage(BmpWriteError::Cause cause, const std::string& path, int error_number) {
  const char* what =
      cause == BmpWriteError::Cause::CannotCreate ? "Cannot create \"" : "Cannot write \"";
  return what + path + "\": " + std::strerror(error_number);
}
}  // namespace

BmpWriteError::BmpWriteError(Cause c, const std::string& p, int e)
    : std::runtime_error(BmpWriteMessage(c, p, e)), cause(c), path(p), error_number(e) {}

void WriteBmp32(const std::string& path, const std::uint8_t* pixels, int width, int height,
                int stride) {
  const std::vector<std::uint8_t> bytes = EncodeBmp32(pixels, width, height, stride);
  // errno is cleared so that a failure which sets no errno is reported as EIO instead of a stale
  // value.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    throw BmpWriteError(BmpWriteError::Cause::CannotCreate, path, errno != 0 ? errno : EIO);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_error = errno;
  // The buffered tail reaches the disk only at the close, which then tells
  // the refusal (a full disk, most often).
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int close_error = errno;
  if (written && closed) return;
  // A write error with its own errno takes precedence; otherwise the close's error names the
  // cause.
  const int error = !written && write_error != 0 ? write_error : close_error;
  throw BmpWriteError(BmpWriteError::Cause::CannotWrite, path, error != 0 ? error : EIO);
}

}  // namespace wq
