// SSE2 kernels. The block code is expanded two blocks at a time in 16-bit
// lanes (SSE2 has no byte shuffle): each pixel's level index is brought to
// the top of its lane by a multiply, and its level computed as
// round(((3 - i) L0 + i L3) / 3). The converter reproduces the three tables
// with 16-bit arithmetic instead of looking them up; the tests compare it
// with the tables for every luma, Cb and Cr value.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/recording/decoder.h"
#include "core/recording/decoder_kernels.h"
#include "core/recording/layout.h"

namespace wq {

namespace {

using namespace decoder_simd;

struct Rows {
  __m128i r01;  // row 0 of block A, row 0 of block B, row 1 of A, row 1 of B (4 bytes each)
  __m128i r23;  // the same for rows 2 and 3
};

// Row q of blocks A and B, one 16-bit lane per pixel (A in lanes 0..3).
inline __m128i RowLevels(__m128i index_words, __m128i shift, __m128i c, __m128i d) {
  const __m128i index = _mm_srli_epi16(_mm_mullo_epi16(index_words, shift), 14);
  return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(index, d), c), _mm_set1_epi16(kThird));
}

// Expands two blocks (block bytes at `a` and `b`) into their four rows.
inline Rows ExpandPair(const std::uint8_t* a, const std::uint8_t* b) {
  // Read from 2 bytes before each block so that a block at the end of the
  // record is never read past: bytes -2, -1, L0, L3, i0, i1, i2, i3.
  const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a - 2)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b - 2)));
  // Word 1 (5) holds L0 | L3 << 8 of A (B), word 2 (6) rows 0-1, word 3 (7) rows 2-3.
  const __m128i ends = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x55), 0x55);
  const __m128i l0 = _mm_and_si128(ends, _mm_set1_epi16(0x00FF));
  const __m128i l3 = _mm_srli_epi16(ends, 8);
  const __m128i d = _mm_sub_epi16(l3, l0);
  const __m128i c = _mm_add_epi16(_mm_mullo_epi16(l0, _mm_set1_epi16(3)), _mm_set1_epi16(1));
  const __m128i rows01 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xAA), 0xAA);
  const __m128i rows23 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
  // Pixel j of the row held in the low byte sits at bits 7-2j and 6-2j: a
  // multiply by 256 x 4^j lifts it to bits 15-14; the high byte's needs 4^j.
  const __m128i low_byte = _mm_setr_epi16(256, 1024, 4096, 16384, 256, 1024, 4096, 16384);
  const __m128i high_byte = _mm_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64);
  Rows rows;
  rows.r01 =
      _mm_packus_epi16(RowLevels(rows01, low_byte, c, d), RowLevels(rows01, high_byte, c, d));
  rows.r23 =
      _mm_packus_epi16(RowLevels(rows23, low_byte, c, d), RowLevels(rows23, high_byte, c, d));
  return rows;
}

inline void StoreLow(std::uint8_t* to, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v);
}
inline void StoreHigh(std::uint8_t* to, __m128i v) {
  _mm_storeh_pd(reinterpret_cast<double*>(to), _mm_castsi128_pd(v));
}

inline __m128i ClampLuma(__m128i v) {
  return _mm_min_epu8(_mm_max_epu8(v, _mm_set1_epi8(16)), _mm_set1_epi8(static_cast<char>(235)));
}

void PackedLuma(const std::uint8_t* record, std::uint8_t* luma) {
  for (int row = 0; row < kPackedLumaSectors; ++row) {
    const std::uint8_t* payload = record + row * kSectorSize + 2;
    std::uint8_t* to = luma + 4 * row * kPictureWidth;
    // 85 blocks: 42 pairs, then blocks 83 and 84 again (83 twice, same bytes).
    for (int j = 0; j < kPackedBlocksPerSector; j += 2) {
      const int first = j + 1 < kPackedBlocksPerSector ? j : j - 1;
      const std::uint8_t* block = payload + first * kPackedBlockBytes;
      const Rows rows = ExpandPair(block, block + kPackedBlockBytes);
      const __m128i r01 = ClampLuma(rows.r01);
      const __m128i r23 = ClampLuma(rows.r23);
      std::uint8_t* at = to + 4 * first;
      StoreLow(at, r01);
      StoreHigh(at + kPictureWidth, r01);
      StoreLow(at + 2 * kPictureWidth, r23);
      StoreHigh(at + 3 * kPictureWidth, r23);
    }
  }
}

// Writes one stored chroma row (8 bytes) into its two plane rows.
inline void StoreChromaRow(std::uint8_t* plane, int stored_row, int column, __m128i v, bool high) {
  std::uint8_t* at = plane + 2 * stored_row * kChromaWidth + column;
  if (high) {
    StoreHigh(at, v);
    StoreHigh(at + kChromaWidth, v);
  } else {
    StoreLow(at, v);
    StoreLow(at + kChromaWidth, v);
  }
}

void PackedChroma(const std::uint8_t* sectors, std::uint8_t* plane) {
  for (int s = 0; s < kPackedChromaSectors; ++s) {
    const std::uint8_t* payload = sectors + s * kSectorSize + 2;
    // Four blocks per step: 2m and 2m+2 side by side give the upper stored
    // rows of columns 4m..4m+7, 2m+1 and 2m+3 the lower ones.
    for (int j = 0; j < kPackedChromaBlocks; j += 4) {
      const std::uint8_t* block = payload + j * kPackedBlockBytes;
      const int column = 2 * j;
      const Rows upper = ExpandPair(block, block + 2 * kPackedBlockBytes);
      const Rows lower = ExpandPair(block + kPackedBlockBytes, block + 3 * kPackedBlockBytes);
      const int top = 8 * s;
      StoreChromaRow(plane, top + 0, column, upper.r01, false);
      StoreChromaRow(plane, top + 1, column, upper.r01, true);
      StoreChromaRow(plane, top + 2, column, upper.r23, false);
      StoreChromaRow(plane, top + 3, column, upper.r23, true);
      StoreChromaRow(plane, top + 4, column, lower.r01, false);
      StoreChromaRow(plane, top + 5, column, lower.r01, true);
      StoreChromaRow(plane, top + 6, column, lower.r23, false);
      StoreChromaRow(plane, top + 7, column, lower.r23, true);
    }
  }
}

// trunc((y' - 16) x 1.164 / 4) of 16 luma samples, the luma table's value
// less its 64, one byte per pixel in pixel order.
inline __m128i LumaTerms(const std::uint8_t* y) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
  // y' - 16 = min(max(y - 16, 0), 219).
  v = _mm_min_epu8(_mm_subs_epu8(v, _mm_set1_epi8(16)), _mm_set1_epi8(static_cast<char>(219)));
  const __m128i scale = _mm_set1_epi16(kLumaScale);
  const __m128i even = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), scale);
  const __m128i odd = _mm_mulhi_epu16(_mm_srli_epi16(v, 8), scale);
  return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// Clamped chroma less 128, 8 samples in 16-bit lanes.
inline __m128i ChromaDelta(const std::uint8_t* c) {
  __m128i v =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), _mm_setzero_si128());
  v = _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(16)), _mm_set1_epi16(240));
  return _mm_sub_epi16(v, _mm_set1_epi16(128));
}

// One colour byte of 16 pixels. Lane c of `offset` (-56..56) serves pixels
// 2c and 2c + 1: packed to a byte, it goes to both. Added to the terms plus
// 128 (instead of the table's 64) the byte sums stay within 72..247, and the
// converter's own saturating steps follow: less 128, doubled twice.
inline __m128i Channel(__m128i terms, __m128i offset) {
  const __m128i bytes = _mm_packs_epi16(offset, offset);
  const __m128i sums = _mm_add_epi8(terms, _mm_unpacklo_epi8(bytes, bytes));
  const __m128i s = _mm_subs_epu8(sums, _mm_set1_epi8(static_cast<char>(128)));
  const __m128i twice = _mm_adds_epu8(s, s);
  return _mm_adds_epu8(twice, twice);
}

// Interleaves blue, green and red of 16 pixels with a zero fourth byte.
inline void StorePixels(std::uint8_t* out, __m128i b, __m128i g, __m128i r) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bg_low = _mm_unpacklo_epi8(b, g);
  const __m128i bg_high = _mm_unpackhi_epi8(b, g);
  const __m128i r_low = _mm_unpacklo_epi8(r, zero);
  const __m128i r_high = _mm_unpackhi_epi8(r, zero);
  __m128i* to = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(bg_low, r_low));
  _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bg_low, r_low));
  _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bg_high, r_high));
  _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bg_high, r_high));
}

// Every row of the planes is contiguous and pixel i pairs with chroma
// sample i / 2, so the whole picture converts as one stream.
void Convert(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
             std::uint8_t* out) {
  for (int i = 0; i < kLumaPlaneBytes; i += 16) {
    const __m128i terms = _mm_or_si128(LumaTerms(luma + i), _mm_set1_epi8(static_cast<char>(128)));
    const __m128i du = ChromaDelta(cb + i / 2);
    const __m128i dv = ChromaDelta(cr + i / 2);
    // Truncation toward zero: the multiplies floor, so negative deltas add 1
    // back (their products are never whole numbers).
    const __m128i neg_u = _mm_srai_epi16(du, 15);
    const __m128i neg_v = _mm_srai_epi16(dv, 15);
    const __m128i blue =
        _mm_sub_epi16(_mm_mulhi_epi16(_mm_add_epi16(du, du), _mm_set1_epi16(kBlueScale)), neg_u);
    const __m128i red = _mm_sub_epi16(_mm_mulhi_epi16(dv, _mm_set1_epi16(kRedScale)), neg_v);
    // green = -(gu + gv) = (neg_u + neg_v) - (floor_u + floor_v).
    const __m128i green =
        _mm_sub_epi16(_mm_add_epi16(neg_u, neg_v),
                      _mm_add_epi16(_mm_mulhi_epi16(du, _mm_set1_epi16(kGreenCbScale)),
                                    _mm_mulhi_epi16(dv, _mm_set1_epi16(kGreenCrScale))));
    StorePixels(out + 4 * i, Channel(terms, blue), Channel(terms, green), Channel(terms, red));
  }
}

void ConvertNeutral(const std::uint8_t* luma, std::uint8_t* out) {
  for (int i = 0; i < kLumaPlaneBytes; i += 16) {
    // With no chroma offset every colour byte is 4 x term <= 252.
    const __m128i terms = LumaTerms(luma + i);
    const __m128i twice = _mm_add_epi8(terms, terms);
    const __m128i grey = _mm_add_epi8(twice, twice);
    const __m128i grey_pairs_low = _mm_unpacklo_epi8(grey, grey);
    const __m128i grey_pairs_high = _mm_unpackhi_epi8(grey, grey);
    const __m128i grey_zero_low = _mm_unpacklo_epi8(grey, _mm_setzero_si128());
    const __m128i grey_zero_high = _mm_unpackhi_epi8(grey, _mm_setzero_si128());
    __m128i* to = reinterpret_cast<__m128i*>(out + 4 * i);
    _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(grey_pairs_low, grey_zero_low));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(grey_pairs_low, grey_zero_low));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(grey_pairs_high, grey_zero_high));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(grey_pairs_high, grey_zero_high));
  }
}

}  // namespace

// The unpacked front end only copies bytes: it keeps the scalar copies.
void SetSse2DecoderKernels(DecoderKernels& kernels) {
  kernels.packed_luma = PackedLuma;
  kernels.packed_chroma = PackedChroma;
  kernels.convert = Convert;
  kernels.convert_neutral = ConvertNeutral;
}

}  // namespace wq
