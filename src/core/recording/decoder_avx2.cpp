// AVX2 kernels. The block code is expanded eight blocks at a time: byte
// shuffles gather each block's end levels and index bytes, one multiply-add
// forms all four levels of a block, and each pixel picks its level from a
// per-lane palette with a byte shuffle. The converter reproduces the three
// tables with 16-bit arithmetic (gathers would be slow); the tests compare it
// with the tables for every luma, Cb and Cr value.
//
// Built with -mavx2 and only called once the CPU has said it has AVX2.

#include <immintrin.h>

#include <cstdint>

#include "core/recording/decoder.h"
#include "core/recording/decoder_kernels.h"
#include "core/recording/layout.h"

namespace wq {

namespace {

using namespace decoder_simd;

constexpr char kZero = static_cast<char>(0x80);  // a shuffle index that yields 0

inline __m256i LoadHalves(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Shuffle picking row q's index byte of the lane's blocks in the order
// b0..b3, each into the low byte of both 16-bit halves of its dword.
inline __m256i RowSelect(int q, int b0, int b1, int b2, int b3) {
  auto at = [q](int b) { return static_cast<char>(4 * b + q); };
  return _mm256_setr_epi8(at(b0), kZero, at(b0), kZero, at(b1), kZero, at(b1), kZero,  //
                          at(b2), kZero, at(b2), kZero, at(b3), kZero, at(b3), kZero,  //
                          at(b0), kZero, at(b0), kZero, at(b1), kZero, at(b1), kZero,  //
                          at(b2), kZero, at(b2), kZero, at(b3), kZero, at(b3), kZero);
}

// Palette offsets of the lane's blocks in the order b0..b3.
inline __m256i PaletteBase(int b0, int b1, int b2, int b3) {
  auto dword = [](int b) { return 0x01010101 * (4 * b); };
  return _mm256_setr_epi32(dword(b0), dword(b1), dword(b2), dword(b3), dword(b0), dword(b1),
                           dword(b2), dword(b3));
}

// Expands the eight blocks at `p` (48 bytes). rows[q] holds row q of the
// blocks, four bytes per block; lane 0 has blocks 0..3 and lane 1 blocks
// 4..7, each lane in the block order b0..b3 given by the masks.
struct Expander {
  __m256i select[4];
  __m256i base;
  bool clamp;

  Expander(bool clamp_levels, int b0, int b1, int b2, int b3) : clamp(clamp_levels) {
    for (int q = 0; q < 4; ++q) select[q] = RowSelect(q, b0, b1, b2, b3);
    base = PaletteBase(b0, b1, b2, b3);
  }

  inline void Expand(const std::uint8_t* p, __m256i rows[4]) const {
    // Per lane, a holds the lane's block bytes 0..15 and b bytes 8..23.
    const __m256i a = LoadHalves(p, p + 24);
    const __m256i b = LoadHalves(p + 8, p + 32);
    // (L0, L3) pairs, four per block, weighted (3,0) (2,1) (1,2) (0,3):
    // 3 L0, 2 L0 + L3, L0 + 2 L3, 3 L3; +1 and a third give the rounded levels.
    const __m256i ends01 =
        _mm256_shuffle_epi8(a, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 6, 7, 6, 7, 6, 7, 6, 7,  //
                                                0, 1, 0, 1, 0, 1, 0, 1, 6, 7, 6, 7, 6, 7, 6, 7));
    const __m256i ends23 = _mm256_shuffle_epi8(
        b, _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 10, 11, 10, 11, 10, 11, 10, 11,  //
                            4, 5, 4, 5, 4, 5, 4, 5, 10, 11, 10, 11, 10, 11, 10, 11));
    const __m256i weights = _mm256_setr_epi8(3, 0, 2, 1, 1, 2, 0, 3, 3, 0, 2, 1, 1, 2, 0, 3,  //
                                             3, 0, 2, 1, 1, 2, 0, 3, 3, 0, 2, 1, 1, 2, 0, 3);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i third = _mm256_set1_epi16(kThird);
    const __m256i levels01 =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(ends01, weights), one), third);
    const __m256i levels23 =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(ends23, weights), one), third);
    __m256i palette =
        _mm256_packus_epi16(levels01, levels23);  // block b's levels at bytes 4b..4b+3
    if (clamp)
      palette = _mm256_min_epu8(_mm256_max_epu8(palette, _mm256_set1_epi8(16)),
                                _mm256_set1_epi8(static_cast<char>(235)));
    // Index bytes: block b's rows 0..3 at bytes 4b..4b+3.
    const __m256i index = _mm256_or_si256(
        _mm256_shuffle_epi8(a, _mm256_setr_epi8(2, 3, 4, 5, 8, 9, 10, 11, kZero, kZero, kZero,
                                                kZero, kZero, kZero, kZero, kZero,  //
                                                2, 3, 4, 5, 8, 9, 10, 11, kZero, kZero, kZero,
                                                kZero, kZero, kZero, kZero, kZero)),
        _mm256_shuffle_epi8(b, _mm256_setr_epi8(kZero, kZero, kZero, kZero, kZero, kZero, kZero,
                                                kZero, 6, 7, 8, 9, 12, 13, 14, 15,  //
                                                kZero, kZero, kZero, kZero, kZero, kZero, kZero,
                                                kZero, 6, 7, 8, 9, 12, 13, 14, 15)));
    // A row byte x holds pixel j's index at bits 7-2j, 6-2j. With x in both
    // 16-bit halves of a dword, x x 1025 = x | x << 10 and x x 16400 = the
    // same shifted by 4; a right shift by 6 then leaves pixel 0, 1, 2, 3's
    // index in the low bits of the dword's four bytes.
    const __m256i spread = _mm256_set1_epi32(1025 | (16400 << 16));
    const __m256i low_bits = _mm256_set1_epi8(3);
    for (int q = 0; q < 4; ++q) {
      const __m256i x = _mm256_shuffle_epi8(index, select[q]);
      const __m256i field =
          _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(x, spread), 6), low_bits);
      rows[q] = _mm256_shuffle_epi8(palette, _mm256_or_si256(field, base));
    }
  }
};

inline void Store(std::uint8_t* to, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
}
inline void Store(std::uint8_t* to, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
}

void PackedLuma(const std::uint8_t* record, std::uint8_t* luma) {
  const Expander expander(true, 0, 1, 2, 3);
  for (int row = 0; row < kPackedLumaSectors; ++row) {
    const std::uint8_t* payload = record + row * kSectorSize + 2;
    std::uint8_t* to = luma + 4 * row * kPictureWidth;
    // 85 blocks: ten steps of eight, then blocks 77..84 (77..79 twice, same bytes).
    for (int j = 0; j < kPackedBlocksPerSector; j += 8) {
      const int first = j + 8 <= kPackedBlocksPerSector ? j : kPackedBlocksPerSector - 8;
      __m256i rows[4];
      expander.Expand(payload + first * kPackedBlockBytes, rows);
      for (int q = 0; q < 4; ++q) Store(to + q * kPictureWidth + 4 * first, rows[q]);
    }
  }
}

void PackedChroma(const std::uint8_t* sectors, std::uint8_t* plane) {
  // Lane order 0, 2, 1, 3: the upper blocks (even) of two column groups,
  // then the lower ones (odd), so each lane holds 8 bytes of an upper stored
  // row and 8 of the lower one.
  const Expander expander(false, 0, 2, 1, 3);
  for (int s = 0; s < kPackedChromaSectors; ++s) {
    const std::uint8_t* payload = sectors + s * kSectorSize + 2;
    // 84 blocks: ten steps of eight, then blocks 76..83 (76..79 twice).
    for (int j = 0; j < kPackedChromaBlocks; j += 8) {
      const int first = j + 8 <= kPackedChromaBlocks ? j : kPackedChromaBlocks - 8;
      __m256i rows[4];
      expander.Expand(payload + first * kPackedBlockBytes, rows);
      const int column = 2 * first;
      for (int q = 0; q < 4; ++q) {
        // Gather the upper row's 16 bytes in lane 0 and the lower row's in lane 1.
        const __m256i v = _mm256_permute4x64_epi64(rows[q], _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i upper = _mm256_castsi256_si128(v);
        const __m128i lower = _mm256_extracti128_si256(v, 1);
        std::uint8_t* up = plane + (16 * s + 2 * q) * kChromaWidth + column;
        std::uint8_t* down = plane + (16 * s + 8 + 2 * q) * kChromaWidth + column;
        Store(up, upper);
        Store(up + kChromaWidth, upper);
        Store(down, lower);
        Store(down + kChromaWidth, lower);
      }
    }
  }
}

// trunc((y' - 16) x 1.164 / 4) of 32 luma samples, the luma table's value
// less its 64: one byte per pixel in pixel order.
inline __m256i LumaTerms(const std::uint8_t* y) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
  // y' - 16 = min(max(y - 16, 0), 219).
  v = _mm256_min_epu8(_mm256_subs_epu8(v, _mm256_set1_epi8(16)),
                      _mm256_set1_epi8(static_cast<char>(219)));
  const __m256i scale = _mm256_set1_epi16(kLumaScale);
  const __m256i even = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(0x00FF)), scale);
  const __m256i odd = _mm256_mulhi_epu16(_mm256_srli_epi16(v, 8), scale);
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

// Clamped chroma less 128, 16 samples in 16-bit lanes.
inline __m256i ChromaDelta(const std::uint8_t* c) {
  __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
  v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_set1_epi16(16)), _mm256_set1_epi16(240));
  return _mm256_sub_epi16(v, _mm256_set1_epi16(128));
}

// One colour byte of 32 pixels. Lane c of `offset` (-56..56) serves pixels
// 2c and 2c + 1: its low byte goes to both. Added to the terms plus 128
// (instead of the table's 64) the byte sums stay within 72..247, and the
// converter's own saturating steps follow: less 128, doubled twice.
inline __m256i Channel(__m256i terms, __m256i offset, __m256i pair_bytes) {
  const __m256i sums = _mm256_add_epi8(terms, _mm256_shuffle_epi8(offset, pair_bytes));
  const __m256i s = _mm256_subs_epu8(sums, _mm256_set1_epi8(static_cast<char>(128)));
  const __m256i twice = _mm256_adds_epu8(s, s);
  return _mm256_adds_epu8(twice, twice);
}

// Interleaves blue, green and red of 32 pixels with a zero fourth byte.
inline void StorePixels(std::uint8_t* out, __m256i b, __m256i g, __m256i r) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bg_low = _mm256_unpacklo_epi8(b, g);
  const __m256i bg_high = _mm256_unpackhi_epi8(b, g);
  const __m256i r_low = _mm256_unpacklo_epi8(r, zero);
  const __m256i r_high = _mm256_unpackhi_epi8(r, zero);
  const __m256i p0 = _mm256_unpacklo_epi16(bg_low, r_low);    // pixels 0..3, 16..19
  const __m256i p1 = _mm256_unpackhi_epi16(bg_low, r_low);    // 4..7, 20..23
  const __m256i p2 = _mm256_unpacklo_epi16(bg_high, r_high);  // 8..11, 24..27
  const __m256i p3 = _mm256_unpackhi_epi16(bg_high, r_high);  // 12..15, 28..31
  Store(out, _mm256_permute2x128_si256(p0, p1, 0x20));
  Store(out + 32, _mm256_permute2x128_si256(p2, p3, 0x20));
  Store(out + 64, _mm256_permute2x128_si256(p0, p1, 0x31));
  Store(out + 96, _mm256_permute2x128_si256(p2, p3, 0x31));
}

// Every row of the planes is contiguous and pixel i pairs with chroma
// sample i / 2, so the whole picture converts as one stream.
void Convert(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
             std::uint8_t* out) {
  const __m256i pair_bytes =
      _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14,  //
                       0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
  for (int i = 0; i < kLumaPlaneBytes; i += 32) {
    const __m256i terms =
        _mm256_or_si256(LumaTerms(luma + i), _mm256_set1_epi8(static_cast<char>(128)));
    const __m256i du = ChromaDelta(cb + i / 2);
    const __m256i dv = ChromaDelta(cr + i / 2);
    // Truncation toward zero: the multiplies floor, so negative deltas add 1
    // back (their products are never whole numbers).
    const __m256i neg_u = _mm256_srai_epi16(du, 15);
    const __m256i neg_v = _mm256_srai_epi16(dv, 15);
    const __m256i blue = _mm256_sub_epi16(
        _mm256_mulhi_epi16(_mm256_add_epi16(du, du), _mm256_set1_epi16(kBlueScale)), neg_u);
    const __m256i red =
        _mm256_sub_epi16(_mm256_mulhi_epi16(dv, _mm256_set1_epi16(kRedScale)), neg_v);
    // green = -(gu + gv) = (neg_u + neg_v) - (floor_u + floor_v).
    const __m256i green = _mm256_sub_epi16(
        _mm256_add_epi16(neg_u, neg_v),
        _mm256_add_epi16(_mm256_mulhi_epi16(du, _mm256_set1_epi16(kGreenCbScale)),
                         _mm256_mulhi_epi16(dv, _mm256_set1_epi16(kGreenCrScale))));
    StorePixels(out + 4 * i, Channel(terms, blue, pair_bytes), Channel(terms, green, pair_bytes),
                Channel(terms, red, pair_bytes));
  }
}

void ConvertNeutral(const std::uint8_t* luma, std::uint8_t* out) {
  // With no chroma offset every colour byte is 4 x term <= 252.
  // Spreads pixels 0..3 (lane 0) and 4..7 (lane 1) of a lane's 16 bytes...
  const __m256i spread_low =
      _mm256_setr_epi8(0, 0, 0, kZero, 1, 1, 1, kZero, 2, 2, 2, kZero, 3, 3, 3, kZero,  //
                       4, 4, 4, kZero, 5, 5, 5, kZero, 6, 6, 6, kZero, 7, 7, 7, kZero);
  // ... and pixels 8..11 and 12..15.
  const __m256i spread_high =
      _mm256_setr_epi8(8, 8, 8, kZero, 9, 9, 9, kZero, 10, 10, 10, kZero, 11, 11, 11, kZero,  //
                       12, 12, 12, kZero, 13, 13, 13, kZero, 14, 14, 14, kZero, 15, 15, 15, kZero);
  for (int i = 0; i < kLumaPlaneBytes; i += 32) {
    const __m256i terms = LumaTerms(luma + i);
    const __m256i grey = _mm256_add_epi8(terms, terms);
    const __m256i grey4 = _mm256_add_epi8(grey, grey);
    const __m256i first =
        _mm256_permute2x128_si256(grey4, grey4, 0x00);  // pixels 0..15 in both lanes
    const __m256i second = _mm256_permute2x128_si256(grey4, grey4, 0x11);  // pixels 16..31
    Store(out + 4 * i, _mm256_shuffle_epi8(first, spread_low));
    Store(out + 4 * i + 32, _mm256_shuffle_epi8(first, spread_high));
    Store(out + 4 * i + 64, _mm256_shuffle_epi8(second, spread_low));
    Store(out + 4 * i + 96, _mm256_shuffle_epi8(second, spread_high));
  }
}

}  // namespace

// The unpacked front end only copies bytes: it keeps the scalar copies.
void SetAvx2DecoderKernels(DecoderKernels& kernels) {
  kernels.packed_luma = PackedLuma;
  kernels.packed_chroma = PackedChroma;
  kernels.convert = Convert;
  kernels.convert_neutral = ConvertNeutral;
}

}  // namespace wq
