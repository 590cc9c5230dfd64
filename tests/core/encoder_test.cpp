// Frame encoder: packed blocks computed by hand, the least-error search
// against an exhaustive one, the placement of every byte in the sectors of
// both layouts, and round trips through the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/sample/encoder.h"

namespace wq {
namespace {

using Block = std::array<std::uint8_t, 16>;

// How the decoder reads one block, written out from its rules: L1 and L2 at
// the rounded thirds, luma levels clamped to 16..235.
int ReferenceThird(int l0, int l3, int n) {
  return l0 + static_cast<int>(std::nearbyint((l3 - l0) * n / 3.0));
}
std::array<int, 16> ReferenceDecode(const std::uint8_t six[6], BlockPlane plane) {
  const int levels[4] = {six[0], ReferenceThird(six[0], six[1], 1),
                         ReferenceThird(six[0], six[1], 2), six[1]};
  const std::uint32_t word = (std::uint32_t{six[2]} << 24) | (std::uint32_t{six[3]} << 16) |
                             (std::uint32_t{six[4]} << 8) | six[5];
  std::array<int, 16> out{};
  for (int k = 0; k < 16; ++k) {
    int v = levels[(word >> (30 - 2 * k)) & 3];
    if (plane == BlockPlane::Luma) v = std::min(235, std::max(16, v));
    out[k] = v;
  }
  return out;
}
int ReferenceError(const std::uint8_t six[6], const Block& samples, BlockPlane plane) {
  const auto decoded = ReferenceDecode(six, plane);
  int error = 0;
  for (int k = 0; k < 16; ++k) error += (decoded[k] - samples[k]) * (decoded[k] - samples[k]);
  return error;
}
// The least error any (L0, L3) can reach, by trying all 65536 pairs.
int ExhaustiveError(const Block& samples, BlockPlane plane) {
  int best = INT32_MAX;
  for (int l0 = 0; l0 < 256; ++l0)
    for (int l3 = 0; l3 < 256; ++l3) {
      int v[4] = {l0, ReferenceThird(l0, l3, 1), ReferenceThird(l0, l3, 2), l3};
      if (plane == BlockPlane::Luma)
        for (int& x : v) x = std::min(235, std::max(16, x));
      int error = 0;
      for (int k = 0; k < 16 && error < best; ++k) {
        int m = INT32_MAX;
        for (int x : v) m = std::min(m, (x - samples[k]) * (x - samples[k]));
        error += m;
      }
      best = std::min(best, error);
    }
  return best;
}

std::array<std::uint8_t, 6> Encoded(const Block& samples, BlockPlane plane) {
  std::array<std::uint8_t, 6> six{};
  EncodePackedBlock(samples.data(), plane).Store(six.data());
  return six;
}

// A small deterministic generator for test inputs.
struct TestRandom {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

TEST(PackedLevels, ThirdsRoundToNearestInBothDirections) {
  struct Case {
    int l0, l3;
    std::array<int, 4> levels;
  };
  const Case cases[] = {
      {10, 250, {10, 90, 170, 250}}, {200, 20, {200, 140, 80, 20}}, {0, 1, {0, 0, 1, 1}},
      {0, 2, {0, 1, 1, 2}},          {2, 0, {2, 1, 1, 0}},          {1, 0, {1, 1, 0, 0}},
      {0, 4, {0, 1, 3, 4}},          {4, 0, {4, 3, 1, 0}},          {0, 255, {0, 85, 170, 255}},
  };
  for (const auto& c : cases) {
    int v[4];
    PackedLevels(c.l0, c.l3, v);
    EXPECT_EQ((std::array<int, 4>{v[0], v[1], v[2], v[3]}), c.levels) << c.l0 << "," << c.l3;
  }
}

// Blocks whose best encoding is unique once pixel 0 is given index 0 or 1.
TEST(EncodePackedBlock, HandComputedBlocks) {
  struct Case {
    const char* name;
    Block samples;
    BlockPlane plane;
    std::array<std::uint8_t, 6> bytes;
  };
  const Case cases[] = {
      {"flat",
       {77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77},
       BlockPlane::Luma,
       {77, 77, 0, 0, 0, 0}},
      {"four levels per row",
       {20, 90, 160, 230, 20, 90, 160, 230, 20, 90, 160, 230, 20, 90, 160, 230},
       BlockPlane::Luma,
       {20, 230, 0x1B, 0x1B, 0x1B, 0x1B}},
      {"bright top, dark bottom row: L3 below L0",
       {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 20, 20, 20, 20},
       BlockPlane::Luma,
       {200, 20, 0x00, 0x00, 0x00, 0xFF}},
      {"rotating levels",
       {30, 50, 70, 90, 50, 70, 90, 30, 70, 90, 30, 50, 90, 30, 50, 70},
       BlockPlane::Chroma,
       {30, 90, 0x1B, 0x6C, 0xB1, 0xC6}},
      {"full-range chequerboard starting bright",
       {255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 255, 0, 0, 255, 0, 255},
       BlockPlane::Chroma,
       {255, 0, 0x33, 0xCC, 0x33, 0xCC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto six = Encoded(c.samples, c.plane);
    EXPECT_EQ(six, c.bytes);
    EXPECT_EQ(ReferenceError(six.data(), c.samples, c.plane), 0);
  }
}

TEST(EncodePackedBlock, LumaOutsideTheShownRangeGetsTheNearestShownLevels) {
  // Only 16 and 235 can be shown, so 0 and 255 cost 16^2 and 20^2 at best.
  const Block samples = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255};
  const auto six = Encoded(samples, BlockPlane::Luma);
  const auto decoded = ReferenceDecode(six.data(), BlockPlane::Luma);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(decoded[k], k < 8 ? 16 : 235) << k;
  // The same block on a chroma plane is exact.
  EXPECT_EQ(
      ReferenceError(Encoded(samples, BlockPlane::Chroma).data(), samples, BlockPlane::Chroma), 0);
}

TEST(EncodePackedBlock, AgreesWithItsOwnErrorMeasure) {
  TestRandom random{7};
  for (int n = 0; n < 200; ++n) {
    Block samples;
    for (auto& s : samples) s = static_cast<std::uint8_t>(random.Below(256));
    for (BlockPlane plane : {BlockPlane::Luma, BlockPlane::Chroma}) {
      const PackedBlock block = EncodePackedBlock(samples.data(), plane);
      std::array<std::uint8_t, 6> six{};
      block.Store(six.data());
      EXPECT_EQ(static_cast<int>(PackedBlockError(block, samples.data(), plane)),
                ReferenceError(six.data(), samples, plane));
    }
  }
}

// Any block made of levels of some (L0, L3), in any arrangement and using
// any subset of the four, comes out exact.
TEST(EncodePackedBlock, BlocksOfRepresentableLevelsAreExact) {
  TestRandom random{11};
  for (int n = 0; n < 3000; ++n) {
    const int l0 = random.Below(256);
    // Mostly small spreads, where the rounding of the thirds matters most.
    const int l3 =
        n % 2 ? random.Below(256) : std::min(255, std::max(0, l0 + random.Below(17) - 8));
    int v[4] = {l0, ReferenceThird(l0, l3, 1), ReferenceThird(l0, l3, 2), l3};
    const int used = 1 + random.Below(15);  // a nonempty subset of the levels
    Block samples;
    for (auto& s : samples) {
      int i;
      do i = random.Below(4);
      while (!(used & (1 << i)));
      s = static_cast<std::uint8_t>(v[i]);
    }
    const auto six = Encoded(samples, BlockPlane::Chroma);
    ASSERT_EQ(ReferenceError(six.data(), samples, BlockPlane::Chroma), 0)
        << "L0 " << l0 << " L3 " << l3 << " subset " << used;
  }
}

// The search looks at a few dozen candidates only; on blocks of noise,
// smooth ramps and edges it stays close to the best of all 65536 pairs (the
// extremes alone as L0 and L3 come out 60 % to 170 % above it).
TEST(EncodePackedBlock, StaysCloseToTheExhaustiveOptimum) {
  TestRandom random{3};
  std::int64_t total = 0, optimum = 0;
  for (int n = 0; n < 120; ++n) {
    Block samples;
    const int kind = n % 3;
    const int base = random.Below(200), spread = 4 + random.Below(60);
    for (int k = 0; k < 16; ++k) {
      int v = 0;
      if (kind == 0) v = random.Below(256);                                             // noise
      if (kind == 1) v = base + (spread * (k % 4 + k / 4)) / 6 + random.Below(3);       // ramp
      if (kind == 2) v = (k % 4 + k / 4 > 2 ? base + spread : base) + random.Below(5);  // edge
      samples[k] = static_cast<std::uint8_t>(std::min(255, v));
    }
    for (BlockPlane plane : {BlockPlane::Luma, BlockPlane::Chroma}) {
      const int best = ExhaustiveError(samples, plane);
      const int got = ReferenceError(Encoded(samples, plane).data(), samples, plane);
      ASSERT_GE(got, best);
      // Each block on its own within half the optimum above it...
      EXPECT_LE(got, best + best / 2 + 16) << "block " << n << " kind " << kind;
      total += got;
      optimum += best;
    }
  }
  // ... and all of them together within 8 %.
  EXPECT_LE(total, optimum + optimum * 8 / 100);
}

// --- whole frame records ---------------------------------------------------

struct Picture {
  std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(kEncoderWidth * kEncoderHeight);
  std::vector<std::uint8_t> cb =
      std::vector<std::uint8_t>(kStoredChromaWidth * kStoredChromaHeight);
  std::vector<std::uint8_t> cr =
      std::vector<std::uint8_t>(kStoredChromaWidth * kStoredChromaHeight);
  PicturePlanes Planes() const { return {luma.data(), cb.data(), cr.data()}; }
};

FrameHeader HeaderFor(bool unpacked, bool colour) {
  FrameHeader h;
  h.SetFlags(static_cast<std::uint8_t>(0x80 | 0x02 | (unpacked ? flag::kUnpacked : 0) |
                                       (colour ? flag::kColour : 0)));
  h.SetSpeedPresent(true);
  h.SetTitleKey(0x0603);
  h.SetFrameCounter(123456);
  h.SetDateTime({2012, 3, 7, 14, 5, 9});
  h.SetFps(5);
  h.SetCause(6);
  h.SetSpeed(57);
  h.SetGps(55.75, 37.6);
  h.SetAzimuthHalf(45);
  h.SetDistance(1234567);
  h.bytes()[53] = 0xEE;  // the last byte of the last header sector word
  h.SealCrc();
  return h;
}

// Each 4x4 luma block flat at a value of its own; each 4x4 stored chroma
// block flat at another. Flat blocks encode to known bytes: v, v, 0, 0, 0, 0.
int LumaBlockValue(int r, int c) { return 16 + (r * 85 + c) % 219; }
int CbBlockValue(int r, int c) { return (r * 42 + c * 5 + 1) % 256; }
int CrBlockValue(int r, int c) { return (r * 43 + c * 3 + 200) % 256; }

Picture BlockPicture() {
  Picture p;
  for (int y = 0; y < kEncoderHeight; ++y)
    for (int x = 0; x < kEncoderWidth; ++x)
      p.luma[y * kEncoderWidth + x] = static_cast<std::uint8_t>(LumaBlockValue(y / 4, x / 4));
  for (int y = 0; y < kStoredChromaHeight; ++y)
    for (int x = 0; x < kStoredChromaWidth; ++x) {
      p.cb[y * kStoredChromaWidth + x] = static_cast<std::uint8_t>(CbBlockValue(y / 4, x / 4));
      p.cr[y * kStoredChromaWidth + x] = static_cast<std::uint8_t>(CrBlockValue(y / 4, x / 4));
    }
  return p;
}

void ExpectSectorWords(const std::vector<std::uint8_t>& record, const FrameHeader& header) {
  for (int s = 0; s < static_cast<int>(record.size()) / kSectorSize; ++s) {
    const int w0 = s < kHeaderSectors ? header.bytes()[2 * s] : 0;
    const int w1 = s < kHeaderSectors ? header.bytes()[2 * s + 1] : 0;
    ASSERT_EQ(record[s * kSectorSize], w0) << "sector " << s;
    ASSERT_EQ(record[s * kSectorSize + 1], w1) << "sector " << s;
  }
  FrameHeader back;
  ASSERT_TRUE(CheckFrameHeader(record.data(), back));
  EXPECT_EQ(back.bytes(), header.bytes());
}

void ExpectFlatBlock(const std::vector<std::uint8_t>& record, int at, int value, const char* what,
                     int a, int b) {
  const std::uint8_t expected[6] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value), 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(record[at + i], expected[i]) << what << " block " << a << "," << b;
}

TEST(EncodeFrame, PackedColourPlacesEveryBlock) {
  const Picture picture = BlockPicture();
  const FrameHeader header = HeaderFor(false, true);
  std::vector<std::uint8_t> record(49152, 0xA5);
  EncodeFrame(header, picture.Planes(), record.data());
  ExpectSectorWords(record, header);

  // Luma: sector R holds block row R, 85 blocks of 6 bytes behind its word.
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 85; ++c)
      ExpectFlatBlock(record, r * 512 + 2 + 6 * c, LumaBlockValue(r, c), "luma", r, c);
  // Chroma: sector S of a plane holds stored rows 8S..8S+7 as 42 vertical
  // pairs (upper block, lower block), then an unused 85th block.
  for (int s = 0; s < 16; ++s)
    for (int j = 0; j < 84; ++j) {
      const int br = 2 * s + j % 2, bc = j / 2;
      ExpectFlatBlock(record, 32768 + s * 512 + 2 + 6 * j, CbBlockValue(br, bc), "Cb", br, bc);
      ExpectFlatBlock(record, 40960 + s * 512 + 2 + 6 * j, CrBlockValue(br, bc), "Cr", br, bc);
    }
}

TEST(EncodeFrame, PackedMonochromeIsTwoUnitsOfLuma) {
  const Picture picture = BlockPicture();
  const FrameHeader header = HeaderFor(false, false);
  std::vector<std::uint8_t> record(32768 + 16, 0xA5);
  EncodeFrame(header, {picture.luma.data(), nullptr, nullptr}, record.data());
  for (int i = 32768; i < 32768 + 16; ++i)
    ASSERT_EQ(record[i], 0xA5) << "written past the record at " << i;
  record.resize(32768);
  ExpectSectorWords(record, header);
  ExpectFlatBlock(record, 63 * 512 + 2 + 6 * 84, LumaBlockValue(63, 84), "luma", 63, 84);
}

TEST(EncodeFrame, UnpackedColourCopiesSamplesInPayloadOrder) {
  Picture picture;
  for (int i = 0; i < kEncoderWidth * kEncoderHeight; ++i)
    picture.luma[i] = static_cast<std::uint8_t>(i * 7 + i / 340);
  for (int i = 0; i < kStoredChromaWidth * kStoredChromaHeight; ++i) {
    picture.cb[i] = static_cast<std::uint8_t>(i * 3 + i / 170);
    picture.cr[i] = static_cast<std::uint8_t>(i * 5 + 1 + i / 170);
  }
  const FrameHeader header = HeaderFor(true, true);
  std::vector<std::uint8_t> record(130560, 0xA5);
  EncodeFrame(header, picture.Planes(), record.data());
  ExpectSectorWords(record, header);

  // Payload byte n of the record lies in sector n / 510 at 2 + n % 510.
  auto payload = [&](int n) { return record[(n / 510) * 512 + 2 + n % 510]; };
  for (int row = 0; row < 255; ++row)
    for (int x = 0; x < 340; ++x)
      ASSERT_EQ(payload(row * 340 + x), picture.luma[row * 340 + x])
          << "luma row " << row << " column " << x;
  // Chroma starts with sector 170 (payload byte 86700): Cb lines 0..126, an
  // unused line, Cr lines 0..126 from 340 bytes into sector 212.
  const int chroma = 170 * 510;
  for (int line = 0; line < 127; ++line)
    for (int x = 0; x < 170; ++x) {
      ASSERT_EQ(payload(chroma + line * 170 + x), picture.cb[line * 170 + x]) << "Cb line " << line;
      ASSERT_EQ(payload(chroma + (128 + line) * 170 + x), picture.cr[line * 170 + x])
          << "Cr line " << line;
    }
  EXPECT_EQ(record[212 * 512 + 2 + 340], picture.cr[0]);
  EXPECT_EQ(record[254 * 512 + 511], picture.cr[126 * 170 + 169]);
}

TEST(EncodeFrame, UnpackedMonochromeFillsExactlyTwoUnits) {
  Picture picture;
  for (int i = 0; i < kEncoderWidth * kEncoderHeight; ++i)
    picture.luma[i] = static_cast<std::uint8_t>(i % 251);
  const FrameHeader header = HeaderFor(true, false);
  std::vector<std::uint8_t> record(87040 + 16, 0xA5);
  EncodeFrame(header, {picture.luma.data(), nullptr, nullptr}, record.data());
  for (int i = 87040; i < 87040 + 16; ++i)
    ASSERT_EQ(record[i], 0xA5) << "written past the record at " << i;
  record.resize(87040);
  ExpectSectorWords(record, header);
  EXPECT_EQ(record[169 * 512 + 511], picture.luma[254 * 340 + 339]);
}

TEST(EncodeFrame, RefusesMissingPlanes) {
  const Picture picture;
  std::vector<std::uint8_t> record(130560);
  for (bool unpacked : {false, true}) {
    EXPECT_THROW(EncodeFrame(HeaderFor(unpacked, true),
                             {picture.luma.data(), picture.cb.data(), nullptr}, record.data()),
                 std::invalid_argument);
    EXPECT_THROW(EncodeFrame(HeaderFor(unpacked, false), {}, record.data()), std::invalid_argument);
  }
}

// --- round trips through the decoder ----------------------------------------

// A picture with the things cameras see: smooth gradients, hard edges and a
// little noise, chroma drifting across it.
Picture NaturalPicture() {
  Picture p;
  TestRandom random{5};
  for (int y = 0; y < kEncoderHeight; ++y)
    for (int x = 0; x < kEncoderWidth; ++x) {
      double v = 40 + 0.4 * x + 0.25 * y + 20 * std::sin(x / 17.0) * std::cos(y / 23.0);
      if ((x - 170) * (x - 170) + (y - 128) * (y - 128) < 50 * 50)
        v = 200;  // a disc with a hard edge
      p.luma[y * kEncoderWidth + x] =
          static_cast<std::uint8_t>(std::clamp(v + random.Below(5) - 2, 16.0, 235.0));
    }
  for (int y = 0; y < kStoredChromaHeight; ++y)
    for (int x = 0; x < kStoredChromaWidth; ++x) {
      p.cb[y * kStoredChromaWidth + x] = static_cast<std::uint8_t>(90 + x / 3 + random.Below(3));
      p.cr[y * kStoredChromaWidth + x] = static_cast<std::uint8_t>(170 - y / 2 + random.Below(3));
    }
  return p;
}

double Psnr(const std::uint8_t* a, const std::uint8_t* b, int n, int stride_a = 1) {
  double se = 0;
  for (int i = 0; i < n; ++i) se += std::pow(static_cast<double>(a[i * stride_a]) - b[i], 2);
  return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se);
}

TEST(EncodeFrame, PackedRoundTripKeepsThePicture) {
  const Picture picture = NaturalPicture();
  const FrameHeader header = HeaderFor(false, true);
  std::vector<std::uint8_t> record(49152);
  EncodeFrame(header, picture.Planes(), record.data());
  Decoder decoder;
  std::vector<std::uint8_t> out(kPictureBytes);
  decoder.DecodePacked(record.data(), out.data(), true);
  EXPECT_GT(Psnr(decoder.Luma(), picture.luma.data(), kLumaPlaneBytes), 36);
  // The decoder doubles each stored chroma row; columns 168-169 are not
  // carried and stay neutral.
  std::vector<std::uint8_t> cb, cr, stored_cb, stored_cr;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kChromaWidth; ++x) {
      const int at = y * kChromaWidth + x;
      if (x >= 168) {
        ASSERT_EQ(decoder.Cb()[at], 128);
        ASSERT_EQ(decoder.Cr()[at], 128);
        continue;
      }
      cb.push_back(decoder.Cb()[at]);
      cr.push_back(decoder.Cr()[at]);
      stored_cb.push_back(picture.cb[(y / 2) * kStoredChromaWidth + x]);
      stored_cr.push_back(picture.cr[(y / 2) * kStoredChromaWidth + x]);
    }
  EXPECT_GT(Psnr(cb.data(), stored_cb.data(), static_cast<int>(cb.size())), 40);
  EXPECT_GT(Psnr(cr.data(), stored_cr.data(), static_cast<int>(cr.size())), 40);

  FrameHeader back;
  ASSERT_TRUE(CheckFrameHeader(record.data(), back));
  EXPECT_EQ(back.FrameCounter(), 123456u);
  EXPECT_EQ(back.ExtractDateTime(), (DateTime{2012, 3, 7, 14, 5, 9}));
  EXPECT_EQ(back.Distance(), 1234567u);
  EXPECT_EQ(back.ChannelIndex(), 2);
}

TEST(EncodeFrame, UnpackedRoundTripIsExactWhereTheLayoutCarriesSamples) {
  const Picture picture = NaturalPicture();
  std::vector<std::uint8_t> record(130560);
  EncodeFrame(HeaderFor(true, true), picture.Planes(), record.data());
  Decoder decoder;
  std::vector<std::uint8_t> out(kPictureBytes);
  decoder.DecodeUnpacked(record.data(), out.data(), true);
  for (int i = 0; i < 254 * kEncoderWidth; ++i)
    ASSERT_EQ(decoder.Luma()[i], picture.luma[i]) << "luma sample " << i;
  for (int y = 0; y < 254; ++y)
    for (int x = 0; x < kChromaWidth; ++x) {
      ASSERT_EQ(decoder.Cb()[y * kChromaWidth + x], picture.cb[(y / 2) * kStoredChromaWidth + x])
          << y << "," << x;
      ASSERT_EQ(decoder.Cr()[y * kChromaWidth + x], picture.cr[(y / 2) * kStoredChromaWidth + x])
          << y << "," << x;
    }
}

}  // namespace
}  // namespace wq
