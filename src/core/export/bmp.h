#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wq {

/// An uncompressed 32-bit BMP (BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER,
/// BI_RGB, rows bottom-up) of a picture whose rows are given top first, four
/// bytes a pixel: blue, green and red as they stand, the fourth written as
/// 255, since image tools read it as alpha and 0 would make the picture
/// fully transparent.
/// `stride` is the distance of two rows in bytes; 0 means width x 4.
std::vector<std::uint8_t> EncodeBmp32(const std::uint8_t* pixels, int width, int height, int stride = 0);

/// Writes EncodeBmp32 to `path`; std::runtime_error naming the path and the
/// system's reason when it cannot be written.
void WriteBmp32(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride = 0);

}  // namespace wq
