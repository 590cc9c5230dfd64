#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace wq {

/// An uncompressed 32-bit BMP (BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER,
/// BI_RGB, rows bottom-up) of a picture whose rows are given top first, four
/// bytes a pixel: blue, green and red as they stand, the fourth written as
/// 255, since image tools read it as alpha and 0 would make the picture
/// fully transparent.
/// `stride` is the distance of two rows in bytes; 0 means width x 4.
std::vector<std::uint8_t> EncodeBmp32(const std::uint8_t* pixels, int width, int height,
                                      int stride = 0);

/// The BMP file could not be written. what() names the path and the
/// system's reason in English; the fields carry the facts for the program to
/// word.
class BmpWriteError : public std::runtime_error {
 public:
  enum class Cause {
    CannotCreate,  ///< the file could not be created (no folder, no permission, a folder of that
                   ///< name, ...)
    CannotWrite,   ///< the disk refused the bytes (full, file size limit, I/O error)
  };
  BmpWriteError(Cause cause, const std::string& path, int error_number);
  Cause cause;
  std::string path;
  /// errno of the system's refusal.
  int error_number;
};

/// Writes EncodeBmp32 to `path`, replacing any file of that name;
/// BmpWriteError when it cannot be created or written.
void WriteBmp32(const std::string& path, const std::uint8_t* pixels, int width, int height,
                int stride = 0);

}  // namespace wq
