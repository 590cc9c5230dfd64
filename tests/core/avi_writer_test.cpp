// TAviWriter: the bytes of a tiny file checked by hand, the OpenDML layout
// across RIFFs (also beyond 1 GiB), what ffprobe and ffmpeg read back for
// every frame format and codec, and the failures: refused targets, a full
// device, a file size limit reached in the middle of the export.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "avi_test_support.h"
#include "core/export/avi_codec.h"
#include "core/export/avi_writer.h"

namespace wq {
namespace {

using avitest::FileBytes;
using avitest::Tag;

// The process id in the name keeps concurrent runs of this binary from sharing files in the same
// TempDir.
std::string Temp(const std::string& name) {
  return std::string(::testing::TempDir()) + "/avi_writer_" + std::to_string(::getpid()) + "_" +
         name;
}

// A picture whose every pixel differs from its neighbours and from the same
// pixel of other seeds.
Surface Pattern(int width, int height, int seed) {
  // Each pixel is four bytes: blue, green, red and an unused fourth. The offsets below assume rows
  // lie width × 4 bytes apart with no padding, and the uint8_t casts wrap each channel formula
  // modulo 256.
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 3 + seed * 29);
      p[1] = static_cast<std::uint8_t>(y * 5 + seed * 7);
      p[2] = static_cast<std::uint8_t>((x ^ y) + seed * 53);
      p[3] = 0xFF;  // carries no colour and is never stored
    }
  }
  return s;
}

// Blue, green, red of every pixel, rows top first: what ffmpeg gives as bgr24.
std::string Bgr(const Surface& s) {
  std::string out;
  // Copies the first three bytes of each four-byte pixel, walking the pixels as one run as Pattern
  // does.
  for (int i = 0; i < s.width() * s.height(); ++i)
    out.append(reinterpret_cast<const char*>(s.pixels()) + 4 * i, 3);
  return out;
}

AviStreamOptions Options(const std::string& path, int width, int height,
                         AviPixelFormat format = AviPixelFormat::Bits24) {
  // Only the name, size and format are set; rate, scale, handler and the RIFF limit keep the
  // defaults of AviStreamOptions.
  AviStreamOptions o;
  o.file_name = path;
  o.width = width;
  o.height = height;
  o.pixel_format = format;
  return o;
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> v) {
  // Lets expected bytes be written as int arithmetic such as 7 + d, narrowed to bytes.
  std::vector<std::uint8_t> b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

// AviErrorText knows the codes 0x80044065 through 0x80044075, plus 0x800440C6 and 0x800440C7.
// Zero, the codes just outside each run and a code 0x100 above a known one all give an empty text.
TEST(AviErrorText, EveryCodeOfTheInterfaceAndNothingElse) {
  const struct {
    std::uint32_t code;
    const char* text;
  } table[] = {
      {0x80044065, "Формат не поддерживается."},
      {0x80044066, "Неправильный формат файла."},
      {0x80044067, "Нехватает памяти."},
      {0x80044068, "Внутреняя ошибка."},
      {0x80044069, "Неправильный хлаг."},
      {0x8004406A, "Неправильные параметры."},
      {0x8004406B, "Неверный фотмат."},
      {0x8004406C, "Неверный Handle."},
      {0x8004406D, "Фаил создан только для чтения."},
      {0x8004406E, "Ведется запись в файл."},
      {0x8004406F, "Невозможно открыть файл."},
      {0x80044070, "Неверная компрессия."},
      {0x80044071, "Файл без компрессии."},
      {0x80044072, "Файл имеет атрибут \"только для чтения\"."},
      {0x80044073, "Нет данных."},
      {0x80044074, "Слишком маленький буффер."},
      {0x80044075, "Невозможно сжать файл."},
      {0x800440C6, "Прерванно пользователем."},
      {0x800440C7, "Неизветная ошибка"},
      // Codes beside the table give an empty text.
      {0, ""},
      {0x80044064, ""},
      {0x80044076, ""},
      {0x800440C5, ""},
      {0x800440C8, ""},
      {0x8004406F + 0x100, ""},
  };
  for (const auto& row : table) EXPECT_EQ(AviErrorText(row.code), row.text) << std::hex << row.code;
}

TEST(TAviWriter, TinyFileByHand) {
  const std::string path = Temp("tiny.avi");
  AviStreamOptions o = Options(path, 2, 2);
  o.rate = 7;
  // The stored handler goes into the stream header even without compression.
  o.handler = FourCc('M', 'J', 'P', 'G');
  {
    // The block ends the writer before the file is opened, so the file is read back only after the
    // writer is gone.
    TAviWriter w(o);
    ASSERT_TRUE(w.Ready()) << w.ErrorText();
    // Top row (1,2,3) (4,5,6), bottom row (7,8,9) (10,11,12) as blue, green, red.
    Surface s(2, 2);
    // Pixel i's blue, green and red are px[i] plus 16 times the frame number, so the bytes of
    // every frame differ from the others.
    const int px[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    for (int f = 0; f < 3; ++f) {
      for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
          s.pixels()[4 * i + c] = static_cast<std::uint8_t>(px[i][c] + 16 * f);
      // The first argument is the frame number, counting 0, 1, 2, and AddFrame returns 0 on
      // success.
      ASSERT_EQ(w.AddFrame(f, s.View()), 0u);
    }
  }
  const FileBytes f(path);
  const avitest::AviLayout a = avitest::WalkAvi(f);
  EXPECT_TRUE(a.problems.empty()) << a.problems.front();
  ASSERT_EQ(a.riffs.size(), 1u);
  EXPECT_EQ(a.riffs[0].type, Tag("AVI "));
  // A RIFF size leaves out its own 8-byte header, so one RIFF covering the file gives the file
  // size less 8.
  EXPECT_EQ(a.riffs[0].size, f.Size() - 8);

  // Main header: microseconds per frame, flags, frames, streams, buffer, size.
  EXPECT_EQ(f.U32(a.avih_at), 142857u);
  // The frame time above is 1,000,000 / 7 = 142857.14 microseconds, stored truncated.
  EXPECT_NE(f.U32(a.avih_at + 12) & 0x10, 0u);  // has an index
  // Then, at offsets 16 to 36: 3 frames, one stream, a suggested buffer of 16 bytes (one frame),
  // width 2 and height 2.
  EXPECT_EQ(f.U32(a.avih_at + 16), 3u);
  EXPECT_EQ(f.U32(a.avih_at + 24), 1u);
  EXPECT_EQ(f.U32(a.avih_at + 28), 16u);
  EXPECT_EQ(f.U32(a.avih_at + 32), 2u);
  EXPECT_EQ(f.U32(a.avih_at + 36), 2u);

  // Stream header.
  const std::int64_t h = a.strh_at;
  EXPECT_EQ(f.U32(h), Tag("vids"));
  EXPECT_EQ(f.U32(h + 4), Tag("MJPG"));
  EXPECT_EQ(f.U32(h + 8), 0u);    // flags
  EXPECT_EQ(f.U32(h + 20), 1u);   // scale
  EXPECT_EQ(f.U32(h + 24), 7u);   // rate
  EXPECT_EQ(f.U32(h + 28), 0u);   // start
  EXPECT_EQ(f.U32(h + 32), 3u);   // length: the frames written
  EXPECT_EQ(f.U32(h + 36), 16u);  // suggested buffer: 2 x ((2 x 3 + 3) AND NOT 3)
  // Offset 40 is the stream header's quality field.
  EXPECT_EQ(f.U32(h + 40), 5000u);
  EXPECT_EQ(f.U32(h + 44), 0u);                                 // sample size
  EXPECT_EQ(f.At(h + 48, 8), Bytes({0, 0, 0, 0, 1, 0, 1, 0}));  // frame rectangle 0, 0, 1, 1

  // Format: a 40-byte bitmap-info header, 24 bits, BI_RGB.
  EXPECT_EQ(f.U32(a.strf_at - 4), 40u);
  EXPECT_EQ(f.U32(a.strf_at), 40u);
  EXPECT_EQ(f.U32(a.strf_at + 4), 2u);
  EXPECT_EQ(f.U32(a.strf_at + 8), 2u);
  EXPECT_EQ(f.U16(a.strf_at + 12), 1u);
  EXPECT_EQ(f.U16(a.strf_at + 14), 24u);
  EXPECT_EQ(f.U32(a.strf_at + 16), 0u);
  // Image size 16: two rows of two 3-byte pixels, with each row padded from 6 to 8 bytes.
  EXPECT_EQ(f.U32(a.strf_at + 20), 16u);

  // The frames: '00db', bottom row first, rows padded to 4 bytes.
  const auto& frames = a.riffs[0].frames;
  ASSERT_EQ(frames.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(frames[k].id, Tag("00db"));
    EXPECT_EQ(frames[k].size, 16u);
    const int d = 16 * k;
    // Frame k carries 16 × k more in every pixel byte; the bottom row (7, 8, 9) (10, 11, 12) comes
    // first, and each row is followed by two zero bytes of padding.
    EXPECT_EQ(f.At(frames[k].at + 8, 16),
              Bytes({7 + d, 8 + d, 9 + d, 10 + d, 11 + d, 12 + d, 0, 0,  //
                     1 + d, 2 + d, 3 + d, 4 + d, 5 + d, 6 + d, 0, 0}));
  }

  // idx1: key frames, offsets from the 'movi' code.
  const std::int64_t movi_code = a.riffs[0].movi_at + 8;
  const std::int64_t idx1 = a.riffs[0].idx1_at;
  ASSERT_GE(idx1, 0);
  // The idx1 size of 48 is three entries of 16 bytes each: id, flags, offset and size.
  EXPECT_EQ(f.U32(idx1 + 4), 48u);
  for (int k = 0; k < 3; ++k) {
    const std::int64_t e = idx1 + 8 + 16 * k;
    EXPECT_EQ(f.U32(e), Tag("00db"));
    // 0x10 flags each entry as a key frame.
    EXPECT_EQ(f.U32(e + 4), 0x10u);
    EXPECT_EQ(f.U32(e + 8), static_cast<std::uint32_t>(frames[k].at - movi_code));
    EXPECT_EQ(f.U32(e + 12), 16u);
  }
  EXPECT_EQ(f.U32(idx1 + 16), 4u);  // the first chunk right behind 'movi'

  // OpenDML: total frames, one standard index for the one RIFF.
  EXPECT_EQ(f.U32(a.dmlh_at), 3u);
  ASSERT_EQ(a.super_index.size(), 1u);
  EXPECT_EQ(static_cast<std::int64_t>(a.super_index[0].offset), a.riffs[0].ix_at);
  EXPECT_EQ(a.super_index[0].duration, 3u);
  const std::int64_t ix = a.riffs[0].ix_at;
  EXPECT_EQ(f.U32(ix + 12), 3u);  // entries in use
  EXPECT_EQ(f.U32(ix + 16), Tag("00db"));
  // From ix+12: the entries in use, the chunk id, then at ix+20 the 64-bit base. From ix+32, each
  // 8-byte entry holds an offset from that base and a size, and base plus offset lands on the
  // frame's data, 8 bytes past its chunk header.
  const std::uint64_t base = f.U64(ix + 20);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(base + f.U32(ix + 32 + 8 * k), static_cast<std::uint64_t>(frames[k].at + 8));
    EXPECT_EQ(f.U32(ix + 36 + 8 * k), 16u);  // top bit clear: key frame
  }
  std::remove(path.c_str());
}

TEST(TAviWriter, RateOverScale) {
  // A composed export writes one frame for two pictures: 5 pictures a second
  // are 5/2 frames a second, not 2.
  const std::string path = Temp("scale.avi");
  AviStreamOptions o = Options(path, 2, 2);
  o.rate = 5;
  o.scale = 2;
  {
    TAviWriter w(o);
    ASSERT_TRUE(w.Ready()) << w.ErrorText();
    const Surface s = Pattern(2, 2, 0);
    ASSERT_EQ(w.AddFrame(0, s.View()), 0u);
  }
  const FileBytes f(path);
  const avitest::AviLayout a = avitest::WalkAvi(f);
  // Frame time is 1,000,000 × scale / rate = 1,000,000 × 2 / 5 = 400,000; the byte rate is the
  // 16-byte frame times 5/2 frames a second, which gives 40.
  EXPECT_EQ(f.U32(a.avih_at), 400000u);          // microseconds per frame
  EXPECT_EQ(f.U32(a.avih_at + 4), 16u * 5 / 2);  // bytes per second
  EXPECT_EQ(f.U32(a.strh_at + 20), 2u);          // scale
  EXPECT_EQ(f.U32(a.strh_at + 24), 5u);          // rate
  std::remove(path.c_str());
}

TEST(TAviWriter, PixelFormatsAsDibRows) {
  // One row of three pixels: the padding of each format shows.
  Surface s(3, 1);
  // The pixels are (8, 128, 255, 0xAA), (0, 0, 0, 0xFF) and (255, 255, 255, 0) as blue, green, red
  // and fourth byte.
  const std::uint8_t px[12] = {8, 128, 255, 0xAA, 0, 0, 0, 0xFF, 255, 255, 255, 0};
  std::memcpy(s.pixels(), px, 12);
  // Each expected row is the three pixels padded to a multiple of 4: 6 bytes become 8 at 16 bits,
  // 9 become 12 at 24, and 12 stay as they are at 32. White at 16 bits is 31 << 10 | 31 << 5 | 31
  // = 0x7FFF, stored low byte first.
  const struct {
    AviPixelFormat format;
    std::vector<std::uint8_t> row;
  } table[] = {
      // RGB555: (255 >> 3) << 10 | (128 >> 3) << 5 | 8 >> 3 = 0x7E01.
      {AviPixelFormat::Bits16, Bytes({0x01, 0x7E, 0, 0, 0xFF, 0x7F, 0, 0})},
      {AviPixelFormat::Bits24, Bytes({8, 128, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0})},
      // The fourth byte is alpha to readers: 255, opaque, whatever the
      // picture held there (0xAA, 0xFF, 0).
      {AviPixelFormat::Bits32, Bytes({8, 128, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255})},
  };
  for (const auto& row : table) {
    const std::string path = Temp("format.avi");
    {
      // The same path is rewritten for each format and removed at the end of each pass.
      TAviWriter w(Options(path, 3, 1, row.format));
      ASSERT_EQ(w.AddFrame(0, s.View()), 0u);
    }
    const FileBytes f(path);
    const avitest::AviLayout a = avitest::WalkAvi(f);
    ASSERT_EQ(a.riffs.size(), 1u);
    ASSERT_EQ(a.riffs[0].frames.size(), 1u);
    // The enum's value is compared with the bit count, so Bits16, Bits24 and Bits32 are 16, 24 and
    // 32.
    EXPECT_EQ(f.U16(a.strf_at + 14), static_cast<int>(row.format));
    EXPECT_EQ(f.U32(a.strf_at + 20), row.row.size());
    EXPECT_EQ(a.riffs[0].frames[0].size, row.row.size());
    EXPECT_EQ(f.At(a.riffs[0].frames[0].at + 8, row.row.size()), row.row)
        << static_cast<int>(row.format);
    std::remove(path.c_str());
  }
}

// Checks the OpenDML layout our walker finds against the frames written.
void ExpectOpenDml(const FileBytes& f, const avitest::AviLayout& a, int frames,
                   std::int64_t riff_limit) {
  ASSERT_TRUE(a.problems.empty()) << a.problems.front();
  // There must be two RIFFs or more: the first of type 'AVI ', each later one 'AVIX'.
  ASSERT_GE(a.riffs.size(), 2u);
  EXPECT_EQ(a.riffs[0].type, Tag("AVI "));
  std::size_t total = 0;
  for (std::size_t r = 0; r < a.riffs.size(); ++r) {
    const avitest::Riff& riff = a.riffs[r];
    if (r > 0) {
      EXPECT_EQ(riff.type, Tag("AVIX"));
    }
    // riff_limit bounds each whole RIFF, its 8-byte header included.
    EXPECT_LE(riff.size + 8, riff_limit) << "RIFF " << r;
    EXPECT_FALSE(riff.frames.empty());
    total += riff.frames.size();
    // Each RIFF's standard index lists its chunks.
    ASSERT_GE(riff.ix_at, 0);
    ASSERT_LT(r, a.super_index.size());
    EXPECT_EQ(static_cast<std::int64_t>(a.super_index[r].offset), riff.ix_at);
    EXPECT_EQ(a.super_index[r].duration, riff.frames.size());
    // A standard index is 32 bytes of header plus 8 bytes per frame, as laid out in
    // TinyFileByHand.
    EXPECT_EQ(a.super_index[r].size, 32 + 8 * riff.frames.size());
    EXPECT_EQ(f.U32(riff.ix_at + 12), riff.frames.size());
    const std::uint64_t base = f.U64(riff.ix_at + 20);
    for (std::size_t k = 0; k < riff.frames.size(); ++k) {
      EXPECT_EQ(base + f.U32(riff.ix_at + 32 + 8 * k),
                static_cast<std::uint64_t>(riff.frames[k].at + 8));
      EXPECT_EQ(f.U32(riff.ix_at + 36 + 8 * k), riff.frames[k].size);
    }
    // idx1 belongs to the first RIFF only.
    EXPECT_EQ(riff.idx1_at >= 0, r == 0);
  }
  EXPECT_EQ(a.super_index.size(), a.riffs.size());
  EXPECT_EQ(total, static_cast<std::size_t>(frames));
  // idx1 and the main header's frame count cover the first RIFF only, while the stream length and
  // dmlh count the frames of all RIFFs.
  EXPECT_EQ(f.U32(a.riffs[0].idx1_at + 4), 16 * a.riffs[0].frames.size());
  EXPECT_EQ(f.U32(a.avih_at + 16), a.riffs[0].frames.size());  // the first RIFF's frames
  EXPECT_EQ(f.U32(a.strh_at + 32), static_cast<std::uint32_t>(frames));
  EXPECT_EQ(f.U32(a.dmlh_at), static_cast<std::uint32_t>(frames));
}

TEST(TAviWriter, OpenDmlRiffsPlayToTheEnd) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const std::string path = Temp("odml.avi");
  const int frames = 11;
  AviStreamOptions o = Options(path, 100, 60);  // 18000 bytes a frame
  // A 48 KiB limit holds at most two 18000-byte frames, since three are 54000 bytes, so the 11
  // frames spread over several RIFFs.
  o.riff_limit = 48 * 1024;
  std::string expected;
  {
    TAviWriter w(o);
    for (int k = 0; k < frames; ++k) {
      const Surface s = Pattern(100, 60, k);
      ASSERT_EQ(w.AddFrame(k, s.View()), 0u) << k;
      expected += Bgr(s);
    }
  }
  const FileBytes f(path);
  ExpectOpenDml(f, avitest::WalkAvi(f), frames, o.riff_limit);
  auto probe = avitest::Probe(path);
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(frames)) << probe["error"];
  int status = -1;
  // The decoded stream must equal every frame's Bgr in write order, so a frame lost, repeated or
  // swapped between RIFFs fails.
  EXPECT_TRUE(avitest::DecodeAll(path, "bgr24", &status) == expected)
      << "frames out of order or damaged";
  EXPECT_EQ(status, 0);
  std::remove(path.c_str());
}

TEST(TAviWriter, BeyondOneGibReadToTheLastFrame) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const std::string path = Temp("big.avi");
  // 12 MiB frames, each one colour of its own: 100 of them pass 1 GiB.
  const int size = 2048, frames = 100;
  // 2048 × 2048 × 3 is 12,582,912 bytes a frame, so 100 frames come to about 1.17 GiB.
  Surface s(size, size);
  {
    TAviWriter w(Options(path, size, size));
    ASSERT_TRUE(w.Ready());
    for (int k = 0; k < frames; ++k) {
      const std::uint8_t px[4] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                                  static_cast<std::uint8_t>(k * 2), 0};
      // The first row gets the frame's colour and is then copied by stride into each row below, so
      // the whole picture is one colour.
      for (int x = 0; x < size; ++x) std::memcpy(s.pixels() + 4 * x, px, 4);
      for (int y = 1; y < size; ++y)
        std::memcpy(s.pixels() + s.stride() * y, s.pixels(), s.stride());
      ASSERT_EQ(w.AddFrame(k, s.View()), 0u) << k;
    }
    // Closing explicitly lets the result of the final writes be checked, which a destructor cannot
    // return.
    ASSERT_EQ(w.Close(), 0u);
  }
  {
    const FileBytes f(path);
    ASSERT_GT(f.Size(), std::int64_t{1} << 30);
    // Options sets no riff_limit, and the RIFFs are checked against kAviRiffLimit.
    ExpectOpenDml(f, avitest::WalkAvi(f), frames, kAviRiffLimit);
  }
  // ffprobe meets every packet; ffmpeg seeks through the index to the last
  // frame and decodes it.
  const std::string packets = avitest::Run(
      "ffprobe -v error -count_packets -select_streams v:0 -show_entries "
      "stream=nb_read_packets -of csv=p=0 '" +
      path + "'");
  EXPECT_EQ(packets, std::to_string(frames) + "\n");
  const std::string last = avitest::Run("ffmpeg -v error -ss 19.8 -i '" + path +
                                        "' -frames:v 1 -f rawvideo -pix_fmt bgr24 - 2>/dev/null");
  ASSERT_EQ(last.size(), static_cast<std::size_t>(size) * size * 3);
  // Frame 99's first pixel is blue 99 and green 156, and the last byte is the red of the last
  // pixel, 198.
  EXPECT_EQ(static_cast<std::uint8_t>(last[0]), frames - 1);
  EXPECT_EQ(static_cast<std::uint8_t>(last[1]), 255 - (frames - 1));
  EXPECT_EQ(static_cast<std::uint8_t>(last[last.size() - 1]), 2 * (frames - 1));
  std::remove(path.c_str());
}

// Each codec from AviCodecs is chosen with Compress before the first frame. The stream header's
// handler and the format's compression field both carry its code, and every chunk is '00dc'
// instead of the uncompressed '00db'.
TEST(TAviWriter, EveryCodecReadsBack) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const int width = 64, height = 48, frames = 4;
  for (const AviCodecInfo& codec : AviCodecs()) {
    const std::string path = Temp(std::string(codec.name) + ".avi");
    std::string expected;
    {
      AviStreamOptions o = Options(path, width, height);
      TAviWriter w(o);
      ASSERT_EQ(w.Compress(codec.handler), 0u) << codec.name;
      EXPECT_EQ(w.Handler(), codec.handler);
      for (int k = 0; k < frames; ++k) {
        const Surface s = Pattern(width, height, k);
        ASSERT_EQ(w.AddFrame(k, s.View()), 0u) << codec.name;
        expected += Bgr(s);
      }
    }
    const FileBytes f(path);
    const avitest::AviLayout a = avitest::WalkAvi(f);
    ASSERT_EQ(a.riffs.size(), 1u);
    EXPECT_EQ(f.U32(a.strh_at + 4), static_cast<std::uint32_t>(codec.handler));
    EXPECT_EQ(f.U32(a.strf_at + 16), static_cast<std::uint32_t>(codec.handler));
    for (const auto& chunk : a.riffs[0].frames) EXPECT_EQ(chunk.id, Tag("00dc"));
    auto probe = avitest::Probe(path);
    EXPECT_EQ(probe["codec_tag_string"],
              avitest::TagText(static_cast<std::uint32_t>(codec.handler)));
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(frames)) << probe["error"];
    int status = -1;
    const std::string decoded = avitest::DecodeAll(path, "bgr24", &status);
    EXPECT_EQ(status, 0) << codec.name;
    ASSERT_EQ(decoded.size(), expected.size()) << codec.name;
    // Lossless codecs must give back every byte; the others must keep the mean absolute byte error
    // under 12.
    if (codec.lossless) {
      EXPECT_TRUE(decoded == expected) << codec.name << " is not lossless";
    } else {
      double sum = 0;
      for (std::size_t i = 0; i < decoded.size(); ++i)
        sum += std::abs(static_cast<std::uint8_t>(decoded[i]) -
                        static_cast<std::uint8_t>(expected[i]));
      // Motion JPEG at the stream's quality: close, not exact.
      EXPECT_LT(sum / static_cast<double>(decoded.size()), 12.0) << codec.name;
    }
    std::remove(path.c_str());
  }
}

TEST(TAviWriter, CompressRefusesUnknownCodes) {
  const std::string path = Temp("nocodec.avi");
  TAviWriter w(Options(path, 8, 8));
  // An unknown code fails with kNoCompressor and ends the writer, which is then no longer Ready.
  EXPECT_EQ(w.Compress(FourCc('X', 'V', 'I', 'D')), avierr::kNoCompressor);
  EXPECT_EQ(w.ErrorText(), "Файл без компрессии.");
  EXPECT_FALSE(w.Ready());
  w.Close();
  std::remove(path.c_str());
  // Handler 0 means the default codec, Motion JPEG.
  TAviWriter d(Options(path, 8, 8));
  EXPECT_EQ(d.Compress(0), 0u);
  EXPECT_EQ(d.Handler(), FourCc('M', 'J', 'P', 'G'));
  d.Close();
  std::remove(path.c_str());
}

// The recording is the protected_path of every row, and reaching it by its own path, through
// '/./', a symbolic link or a hard link is refused as TargetIsRecording. An existing read-only
// file is refused with code 0 and a text of its own. A missing folder gives ENOENT, the folder
// itself gives EISDIR, and an empty name gives NoFileName.
TEST(TAviWriter, RefusedTargetsAreLeftAlone) {
  const std::string dir = Temp("targets");
  std::filesystem::create_directories(dir);
  const std::string recording = dir + "/rec.wq";
  const std::string content = "recording bytes that must stay";
  std::ofstream(recording, std::ios::binary) << content;
  std::filesystem::create_symlink(recording, dir + "/link.avi");
  std::filesystem::create_hard_link(recording, dir + "/hard.avi");
  const std::string read_only = dir + "/ro.avi";
  std::ofstream(read_only, std::ios::binary) << "old";
  ::chmod(read_only.c_str(), 0444);

  // One code and text for the program, the cause and the system's reason
  // to tell the failures apart.
  const struct {
    std::string target;
    std::uint32_t code;
    const char* text;
    AviCause cause;
    int system_error;
  } table[] = {
      {recording, avierr::kFileOpen, "Невозможно открыть файл.", AviCause::TargetIsRecording, 0},
      {dir + "/./rec.wq", avierr::kFileOpen, "Невозможно открыть файл.",
       AviCause::TargetIsRecording, 0},
      {dir + "/link.avi", avierr::kFileOpen, "Невозможно открыть файл.",
       AviCause::TargetIsRecording, 0},
      {dir + "/hard.avi", avierr::kFileOpen, "Невозможно открыть файл.",
       AviCause::TargetIsRecording, 0},
      // Refused before anything else, also for root.
      {read_only, 0, "Невозможно открыть файл!!!", AviCause::TargetRefused, 0},
      {dir + "/no/such/folder.avi", avierr::kFileOpen, "Невозможно открыть файл.",
       AviCause::CannotCreate, ENOENT},
      {dir, avierr::kFileOpen, "Невозможно открыть файл.", AviCause::TargetIsFolder, EISDIR},
      {"", avierr::kFileOpen, "Невозможно открыть файл.", AviCause::NoFileName, 0},
  };
  for (const auto& row : table) {
    AviStreamOptions o = Options(row.target, 8, 8);
    o.protected_path = recording;
    TAviWriter w(o);
    EXPECT_FALSE(w.Ready()) << row.target;
    EXPECT_EQ(w.ErrorCode(), row.code) << row.target;
    EXPECT_EQ(w.ErrorText(), row.text) << row.target;
    EXPECT_EQ(w.Error().cause, row.cause) << row.target;
    EXPECT_EQ(w.Error().system_error, row.system_error) << row.target;
    // Close on a writer that never opened returns 0.
    EXPECT_EQ(w.Close(), 0u);
  }
  // Afterwards the recording keeps its bytes, the link is still a symbolic link and the read-only
  // file still holds 'old'.
  EXPECT_EQ(avitest::Run("cat '" + recording + "'"), content);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.avi"));
  EXPECT_EQ(avitest::Run("cat '" + read_only + "'"), "old");
  std::filesystem::remove_all(dir);
}

TEST(TAviWriter, BadParametersAndFrames) {
  const std::string path = Temp("params.avi");
  const struct {
    int width, height, rate;
    // Rows of three values keep scale 1; the last row sets scale 0.
    int scale = 1;
  } bad[] = {{0, 8, 5}, {8, 0, 5}, {8, 8, 0}, {32768, 8, 5}, {8, -1, 5}, {8, 8, 5, 0}};
  // Zero or negative sizes, rate 0, scale 0 and width 32768 all fail in the constructor with
  // BadParameters, before any file is created.
  for (const auto& b : bad) {
    AviStreamOptions o = Options(path, b.width, b.height);
    o.rate = b.rate;
    o.scale = b.scale;
    TAviWriter w(o);
    EXPECT_FALSE(w.Ready());
    EXPECT_EQ(w.ErrorText(), "Неправильные параметры.");
    EXPECT_EQ(w.Error().cause, AviCause::BadParameters);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written for bad parameters";
  }

  {
    TAviWriter w(Options(path, 8, 8));
    const Surface good = Pattern(8, 8, 1), wrong = Pattern(9, 8, 1);
    ASSERT_EQ(w.AddFrame(0, good.View()), 0u);
    // An empty view throws instead of returning a code.
    EXPECT_THROW(w.AddFrame(1, ConstPictureView{}), std::invalid_argument);
    EXPECT_EQ(w.AddFrame(1, wrong.View()), avierr::kBadSize);
    EXPECT_EQ(w.ErrorText(), "Неверный фотмат.");
    // A failure ends the writer; the file keeps the frame before it.
    EXPECT_FALSE(w.Ready());
    EXPECT_NE(w.AddFrame(1, good.View()), 0u);
    // Frames still counts the one frame written before the failure.
    EXPECT_EQ(w.Frames(), 1);
  }
  {
    TAviWriter w(Options(path, 8, 8));
    const Surface good = Pattern(8, 8, 1);
    EXPECT_EQ(w.AddFrame(1, good.View()), avierr::kBadParam);  // frames count from 0 without gaps
  }
  std::remove(path.c_str());
}

TEST(TAviWriter, FullDeviceGivesTheWriteError) {
  struct stat before {};
  // /dev/full accepts the open but fails every write with ENOSPC, so the first frame shows how a
  // write error is reported.
  if (::stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no /dev/full";
  {
    TAviWriter w(Options("/dev/full", 8, 8));
    ASSERT_TRUE(w.Ready()) << w.ErrorText();
    const Surface s = Pattern(8, 8, 0);
    EXPECT_EQ(w.AddFrame(0, s.View()), avierr::kFileWrite);
    EXPECT_EQ(w.ErrorText(), "Ведется запись в файл.");
    EXPECT_EQ(w.Error().cause, AviCause::CannotWrite);
    EXPECT_EQ(w.Error().system_error, ENOSPC);
    EXPECT_FALSE(w.Ready());
    // A frame whose write failed is not counted.
    EXPECT_EQ(w.Frames(), 0);
  }
  // A device is written, never replaced.
  struct stat after {};
  ASSERT_EQ(::stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  // The device number is the same before and after, so the path still names the same device.
  EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST(TAviWriter, SizeLimitLeavesACompleteFileOfTheFramesBefore) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const std::string path = Temp("limit.avi");
  const int width = 100, height = 60;  // 18000 bytes a frame
  // The limit falls inside a frame; in a child, so that the limit and the
  // ignored signal stay there.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // With a 100000-byte limit at most five 18000-byte frames fit, and a later write crosses it.
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TAviWriter w(Options(path, width, height));
    int k = 0;
    std::uint32_t error = 0;
    for (; k < 50 && error == 0; ++k) {
      const Surface s = Pattern(width, height, k);
      error = w.AddFrame(k, s.View());
    }
    // The child reports through its exit status: the frames written when the error was mapped as
    // expected, else 255. With at most five frames, the two cannot clash.
    const bool mapped = error == avierr::kFileWrite && w.ErrorText() == "Ведется запись в файл." &&
                        w.Error().cause == AviCause::CannotWrite && w.Error().system_error == EFBIG;
    // The parent expects Close to leave a complete file of the frames written before the failure.
    w.Close();
    ::_exit(mapped ? w.Frames() : 255);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int frames = WEXITSTATUS(status);
  ASSERT_NE(frames, 255) << "the write error was not mapped";
  ASSERT_GT(frames, 0);

  const FileBytes f(path);
  // The file stays within the limit, yet walks without problems and decodes to every frame
  // written.
  EXPECT_LE(f.Size(), 100000);
  const avitest::AviLayout a = avitest::WalkAvi(f);
  EXPECT_TRUE(a.problems.empty()) << a.problems.front();
  ASSERT_EQ(a.riffs.size(), 1u);
  EXPECT_EQ(a.riffs[0].frames.size(), static_cast<std::size_t>(frames));
  EXPECT_EQ(f.U32(a.dmlh_at), static_cast<std::uint32_t>(frames));
  std::string expected;
  for (int k = 0; k < frames; ++k) expected += Bgr(Pattern(width, height, k));
  auto probe = avitest::Probe(path);
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(frames)) << probe["error"];
  int decoded_status = -1;
  EXPECT_TRUE(avitest::DecodeAll(path, "bgr24", &decoded_status) == expected);
  EXPECT_EQ(decoded_status, 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace wq
