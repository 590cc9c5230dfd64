// The 32-bit BMP of a frame snapshot, checked byte by byte, and the file it
// is written to.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/export/bmp.h"
#include "temp_files.h"

namespace wq {
namespace {

TEST(Bmp, HeadersAndBottomUpRowsWithAnOpaqueFourthByte) {
  // Two rows of two pixels, each row followed by 4 bytes of padding (stride
  // 12); the fourth bytes hold what a drawing surface leaves there (0, 0x80).
  const std::vector<std::uint8_t> pixels = {
      1, 2, 3, 0, 4,  5,  6,  0x80, 0xEE, 0xEE, 0xEE, 0xEE,  // top row
      7, 8, 9, 0, 10, 11, 12, 0,    0xEE, 0xEE, 0xEE, 0xEE,  // bottom row
  };
  const std::vector<std::uint8_t> want = {
      'B', 'M', 70, 0,   0,  0,  0,  0,   0, 0, 54, 0, 0, 0,  // file header: size 70, pixels at 54
      40,  0,   0,  0,                                        // info header size
      2,   0,   0,  0,   2,  0,  0,  0,                       // width 2, height 2 (bottom-up)
      1,   0,   32, 0,                                        // one plane, 32 bits
      0,   0,   0,  0,   16, 0,  0,  0,                       // BI_RGB, 16 bytes of pixels
      0,   0,   0,  0,   0,  0,  0,  0,   0, 0, 0,  0, 0, 0, 0, 0,  // resolution, palette
      7,   8,   9,  255, 10, 11, 12, 255,                           // bottom row first
      1,   2,   3,  255, 4,  5,  6,  255,
  };
  EXPECT_EQ(EncodeBmp32(pixels.data(), 2, 2, 12), want);
}

TEST(Bmp, WritesTheEncodedPictureToItsFile) {
  const std::vector<std::uint8_t> pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  const std::string path = wqtest::TempFile("two.bmp");
  WriteBmp32(path, pixels.data(), 2, 1);
  const std::vector<std::uint8_t> encoded = EncodeBmp32(pixels.data(), 2, 1);
  EXPECT_EQ(wqtest::ReadWhole(path), std::string(encoded.begin(), encoded.end()));
  std::remove(path.c_str());
}

TEST(Bmp, ARefusedWriteSaysWhereAndWhy) {
  const std::vector<std::uint8_t> pixels(340 * 256 * 4, 0x40);
  const struct {
    std::string path;
    BmpWriteError::Cause cause;
    int error_number;
  } cases[] = {
      {wqtest::TempFile("missing/folder/shot.bmp"), BmpWriteError::Cause::CannotCreate, ENOENT},
      {std::string(::testing::TempDir()), BmpWriteError::Cause::CannotCreate, EISDIR},
      // Opens fine; the disk refuses every byte.
      {"/dev/full", BmpWriteError::Cause::CannotWrite, ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      WriteBmp32(c.path, pixels.data(), 340, 256);
      ADD_FAILURE() << "nothing raised";
    } catch (const BmpWriteError& error) {
      EXPECT_EQ(error.cause, c.cause);
      EXPECT_EQ(error.path, c.path);
      EXPECT_EQ(error.error_number, c.error_number);
      const std::string what = error.what();
      EXPECT_NE(what.find(c.path), std::string::npos) << what;
      EXPECT_NE(what.find(std::strerror(c.error_number)), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace wq
