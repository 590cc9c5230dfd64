// AVX2 row kernels of BilinearScaler (see scale_bilinear_kernels.h for the
// arithmetic they reproduce).
//
// Target pixels go in groups of 8. The horizontal stage fetches the 8 left
// and 8 right source pixels of a group with two dword permutes of one
// 32-byte load when they lie within 8 source pixels (any enlargement beyond
// 8/7), else with gathers. The fourth byte is never needed, so a group keeps
// only blue, green and red: 24 lanes in three vectors whose 128-bit halves
// hold pixels 0-3 and 4-7:
//   vector 0: b0 g0 r0 b1 | b4 g4 r4 b5
//   vector 1: g1 r1 b2 g2 | g5 r5 b6 g6
//   vector 2: r2 b3 g3 r3 | r6 b7 g7 r7
// Pixels after the last whole group follow in pixel order, 4 lanes each.
#include <immintrin.h>

#include <algorithm>

#include "core/player/scale_bilinear_kernels.h"

namespace wq::scale_detail {
namespace {

constexpr int kGroup = 8;
constexpr int kGroupLanes = 24;
// Per group in plan.extra: [0] 1 = window, 0 = gather; [1] byte offset of the
// window; [8..15] permute indexes (window) or byte offsets (gather) of the
// left pixels; [16..39] the weight words laid out as the three vectors above.
constexpr int kGroupInts = 40;

inline __m256i Load(const std::int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(std::int32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Pixel of each lane of the three group vectors.
constexpr int kLanePixel[kGroupLanes] = {0, 0, 0, 1, 4, 4, 4, 5, 1, 1, 2, 2,
                                         5, 5, 6, 6, 2, 3, 3, 3, 6, 7, 7, 7};

void PrepareAvx2(ColumnPlan& plan) {
  const int count = static_cast<int>(plan.column.size());
  const int groups = count / kGroup;
  const int sw = plan.source_width;
  plan.extra.assign(static_cast<std::size_t>(groups) * kGroupInts, 0);
  for (int g = 0; g < groups; ++g) {
    std::int32_t* e = plan.extra.data() + g * kGroupInts;
    const std::int32_t* column = plan.column.data() + g * kGroup;
    // The window of 8 source pixels must stay inside the row.
    const int base = sw >= kGroup ? std::min(column[0], sw - kGroup) : 0;
    const bool window = sw >= kGroup && column[kGroup - 1] + 1 - base <= kGroup - 1;
    e[0] = window ? 1 : 0;
    e[1] = base * 4;
    for (int i = 0; i < kGroup; ++i) e[8 + i] = window ? column[i] - base : column[i] * 4;
    for (int lane = 0; lane < kGroupLanes; ++lane) {
      e[16 + lane] = WeightWord(plan.fraction[g * kGroup + kLanePixel[lane]]);
    }
  }
}

// The three group vectors of H for group `e` of `src_row`.
inline void GroupH(const std::uint8_t* src_row, const std::int32_t* e, __m256i& h0, __m256i& h1,
                   __m256i& h2) {
  __m256i left, right;
  const __m256i index = Load(e + 8);
  if (e[0] != 0) {
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src_row + e[1]));
    left = _mm256_permutevar8x32_epi32(window, index);
    right = _mm256_permutevar8x32_epi32(window, _mm256_add_epi32(index, _mm256_set1_epi32(1)));
  } else {
    left = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src_row), index, 1);
    right = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src_row + 4), index, 1);
  }
  // Per half (pixels 0-3, 4-7): the colour bytes b0 g0 r0 b1 g1 r1 b2 g2 and
  // r2 b3 g3 r3 widened to 16 bits; the fourth bytes are dropped here.
  const __m256i take_low =
      _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 4, -1, 5, -1, 6, -1, 8, -1, 9, -1,  //
                       0, -1, 1, -1, 2, -1, 4, -1, 5, -1, 6, -1, 8, -1, 9, -1);
  const __m256i take_high =
      _mm256_setr_epi8(10, -1, 12, -1, 13, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       10, -1, 12, -1, 13, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i left_low = _mm256_shuffle_epi8(left, take_low),
                left_high = _mm256_shuffle_epi8(left, take_high);
  const __m256i right_low = _mm256_shuffle_epi8(right, take_low),
                right_high = _mm256_shuffle_epi8(right, take_high);
  const __m256i d_low = _mm256_sub_epi16(right_low, left_low),
                d_high = _mm256_sub_epi16(right_high, left_high);
  const __m256i s_low = _mm256_slli_epi16(_mm256_add_epi16(left_low, right_low), 1);
  const __m256i s_high = _mm256_slli_epi16(_mm256_add_epi16(left_high, right_high), 1);
  // (d, 2 sum) pairs laid out as the three group vectors.
  const __m256i q0 = _mm256_unpacklo_epi16(d_low, s_low);
  const __m256i q1 = _mm256_unpackhi_epi16(d_low, s_low);
  const __m256i q2 = _mm256_unpacklo_epi16(d_high, s_high);
  h0 = _mm256_madd_epi16(q0, Load(e + 16));
  h1 = _mm256_madd_epi16(q1, Load(e + 24));
  h2 = _mm256_madd_epi16(q2, Load(e + 32));
}

void HorizontalAvx2(const std::uint8_t* src_row, const ColumnPlan& plan, int count,
                    std::int32_t* out) {
  const int groups = count / kGroup;
  const std::int32_t* e = plan.extra.data();
  for (int g = 0; g < groups; ++g) {
    __m256i h0, h1, h2;
    GroupH(src_row, e + g * kGroupInts, h0, h1, h2);
    std::int32_t* o = out + g * kGroupLanes;
    Store(o, h0);
    Store(o + 8, h1);
    Store(o + 16, h2);
  }
  // The pixels after the last whole group, in pixel order: the scalar code
  // indexes from pixel 0, so shift the buffer to put pixel groups*8 in place.
  const int done = groups * kGroup;
  HorizontalScalar(src_row, plan, done, count, out + groups * kGroupLanes - done * 4);
}

struct VerticalConstants {
  __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  // Byte 2 of each lane to its place in b g r x b g r x ...; -1 gives 0.
  __m256i place0 =
      _mm256_setr_epi8(2, 6, 10, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       2, 6, 10, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  __m256i place1 =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, 2, 6, -1, 10, 14, -1, -1, -1, -1, -1, -1,  //
                       -1, -1, -1, -1, -1, 2, 6, -1, 10, 14, -1, -1, -1, -1, -1, -1);
  __m256i place2 =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, 6, 10, 14, -1,  //
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, 6, 10, 14, -1);
};

struct RowFraction {
  RowFraction() = default;
  explicit RowFraction(int fy)
      : high(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(fy - 32768) << 16))),
        low(_mm256_set1_epi32(fy)) {}
  __m256i high{}, low{};
};

// The value of each lane, in bits 16..23.
inline __m256i Value(__m256i top, __m256i diff, const RowFraction& f) {
  return _mm256_add_epi32(_mm256_add_epi32(top, _mm256_madd_epi16(diff, f.high)),
                          _mm256_mulhi_epu16(diff, f.low));
}

inline void StoreGroup(const VerticalConstants& k, __m256i v0, __m256i v1, __m256i v2,
                       std::uint8_t* dst) {
  const __m256i bytes = _mm256_or_si256(
      _mm256_or_si256(_mm256_shuffle_epi8(v0, k.place0), _mm256_shuffle_epi8(v1, k.place1)),
      _mm256_shuffle_epi8(v2, k.place2));
  __m256i* p = reinterpret_cast<__m256i*>(dst);
  _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), bytes, k.colour));
}

inline __m256i Biased(__m256i top, __m256i d) {
  return _mm256_add_epi32(top, _mm256_slli_epi32(_mm256_srai_epi32(d, 16), 15));
}

template <int kRows>
void VerticalRowsAvx2(const std::int32_t* upper, const std::int32_t* lower, const int* fy,
                      int count, std::uint8_t* const* dst) {
  const VerticalConstants k;
  RowFraction f[kRows];
  for (int r = 0; r < kRows; ++r) f[r] = RowFraction(fy[r]);
  const int groups = count / kGroup;
  for (int g = 0; g < groups; ++g) {
    const int i = g * kGroupLanes;
    const __m256i u0 = Load(upper + i), u1 = Load(upper + i + 8), u2 = Load(upper + i + 16);
    const __m256i d0 = _mm256_sub_epi32(Load(lower + i), u0);
    const __m256i d1 = _mm256_sub_epi32(Load(lower + i + 8), u1);
    const __m256i d2 = _mm256_sub_epi32(Load(lower + i + 16), u2);
    const __m256i t0 = Biased(u0, d0), t1 = Biased(u1, d1), t2 = Biased(u2, d2);
    for (int r = 0; r < kRows; ++r) {
      StoreGroup(k, Value(t0, d0, f[r]), Value(t1, d1, f[r]), Value(t2, d2, f[r]),
                 dst[r] + g * kGroup * 4);
    }
  }
  const int done = groups * kGroup;
  const int i = groups * kGroupLanes;
  std::uint8_t* rest[kRows];
  for (int r = 0; r < kRows; ++r) rest[r] = dst[r] + done * 4;
  VerticalRowsScalar(upper + i, lower + i, fy, kRows, count - done, rest);
}

// (0, f) as words: multiply-added with d it gives Dh * f (f <= 32767).
inline __m256i HighWeight(int f) {
  return _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(f) << 16));
}

// The rows of a source row pair step by one fraction s (fy[r] = fy[0] + r s),
// so Htop + Dh * fy[r] grows by Dh * s from row to row; each row adds only its
// own floor(Dl * fy / 65536). With fy[0] and s below 32768 both multiply-add
// straight from d, and no biased Htop is needed.
template <int kRows>
void VerticalRowsStepAvx2(const std::int32_t* upper, const std::int32_t* lower, const int* fy,
                          int step, int count, std::uint8_t* const* dst) {
  const VerticalConstants k;
  __m256i low[kRows];
  for (int r = 0; r < kRows; ++r) low[r] = _mm256_set1_epi32(fy[r]);
  const __m256i first = HighWeight(fy[0]);
  const __m256i advance = HighWeight(step);
  const int groups = count / kGroup;
  for (int g = 0; g < groups; ++g) {
    const int i = g * kGroupLanes;
    const __m256i u0 = Load(upper + i), u1 = Load(upper + i + 8), u2 = Load(upper + i + 16);
    const __m256i d0 = _mm256_sub_epi32(Load(lower + i), u0);
    const __m256i d1 = _mm256_sub_epi32(Load(lower + i + 8), u1);
    const __m256i d2 = _mm256_sub_epi32(Load(lower + i + 16), u2);
    __m256i a0 = _mm256_add_epi32(u0, _mm256_madd_epi16(d0, first));
    __m256i a1 = _mm256_add_epi32(u1, _mm256_madd_epi16(d1, first));
    __m256i a2 = _mm256_add_epi32(u2, _mm256_madd_epi16(d2, first));
    const __m256i s0 = _mm256_madd_epi16(d0, advance), s1 = _mm256_madd_epi16(d1, advance),
                  s2 = _mm256_madd_epi16(d2, advance);
    for (int r = 0; r < kRows; ++r) {
      StoreGroup(k, _mm256_add_epi32(a0, _mm256_mulhi_epu16(d0, low[r])),
                 _mm256_add_epi32(a1, _mm256_mulhi_epu16(d1, low[r])),
                 _mm256_add_epi32(a2, _mm256_mulhi_epu16(d2, low[r])), dst[r] + g * kGroup * 4);
      if (r + 1 < kRows) {
        a0 = _mm256_add_epi32(a0, s0);
        a1 = _mm256_add_epi32(a1, s1);
        a2 = _mm256_add_epi32(a2, s2);
      }
    }
  }
  const int done = groups * kGroup;
  const int i = groups * kGroupLanes;
  std::uint8_t* rest[kRows];
  for (int r = 0; r < kRows; ++r) rest[r] = dst[r] + done * 4;
  VerticalRowsScalar(upper + i, lower + i, fy, kRows, count - done, rest);
}

void VerticalRows(const std::int32_t* upper, const std::int32_t* lower, const int* fy, int rows,
                  int count, std::uint8_t* const* dst) {
  // Enlargements by 2 or more, where the first row of a pair has fy < s.
  if (rows >= 2 && fy[0] <= 32767) {
    const int step = fy[1] - fy[0];
    bool even = step > 0 && step <= 32767;
    for (int r = 2; r < rows; ++r) even = even && fy[r] - fy[r - 1] == step;
    if (even) {
      switch (rows) {
        case 2:
          return VerticalRowsStepAvx2<2>(upper, lower, fy, step, count, dst);
        case 3:
          return VerticalRowsStepAvx2<3>(upper, lower, fy, step, count, dst);
        default:
          return VerticalRowsStepAvx2<4>(upper, lower, fy, step, count, dst);
      }
    }
  }
  switch (rows) {
    case 1:
      return VerticalRowsAvx2<1>(upper, lower, fy, count, dst);
    case 2:
      return VerticalRowsAvx2<2>(upper, lower, fy, count, dst);
    case 3:
      return VerticalRowsAvx2<3>(upper, lower, fy, count, dst);
    default:
      return VerticalRowsAvx2<4>(upper, lower, fy, count, dst);
  }
}

}  // namespace

// The horizontal stage reads the tables its own prepare makes: they go together.
void SetAvx2RowKernels(RowKernels& kernels) {
  kernels.prepare = PrepareAvx2;
  kernels.horizontal = HorizontalAvx2;
  kernels.vertical_rows = VerticalRows;
}

}  // namespace wq::scale_detail
