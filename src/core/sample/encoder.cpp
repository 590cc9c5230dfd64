#include "core/sample/encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/recording/layout.h"

namespace wq {

namespace {

constexpr int kLumaLow = 16;
constexpr int kLumaHigh = 235;
constexpr int kBlocksPerRow = 85;
constexpr int kChromaBlocksPerSector = 84;
constexpr int kPackedCbOffset = 32768;
constexpr int kPackedCrOffset = 40960;
constexpr int kUnpackedChromaSector = 170;
constexpr int kUnpackedLumaRows = 255;     // 170 payloads hold 255 rows of 340
constexpr int kUnpackedChromaLines = 127;  // per plane; stored row 127 has no room
constexpr std::uint8_t kNeutralChroma = 128;

// round(d / 3) and round(2d / 3) for an integer d: a third never ends in one
// half, so rounding half away from zero and half to even agree.
int RoundThird(int d) { return d >= 0 ? (d + 1) / 3 : -((1 - d) / 3); }
int RoundTwoThirds(int d) { return d >= 0 ? (2 * d + 1) / 3 : -((1 - 2 * d) / 3); }

// The four levels as they reach the plane.
void PlaneLevels(int l0, int l3, BlockPlane plane, int v[4]) {
  PackedLevels(l0, l3, v);
  if (plane == BlockPlane::Luma)
    for (int i = 0; i < 4; ++i) v[i] = std::clamp(v[i], kLumaLow, kLumaHigh);
}

struct Candidate {
  int l0 = 0, l3 = 0;
  std::uint32_t error = UINT32_MAX;
  std::uint32_t indexes = 0;
};

// Best index per sample for the levels of (l0, l3); fills error and indexes.
// The levels run monotonically from L0 to L3 (clamping keeps the order), so
// the nearest one follows from the three midpoints.
void Evaluate(const int t[16], BlockPlane plane, Candidate& c) {
  int v[4];
  PlaneLevels(c.l0, c.l3, plane, v);
  const bool rising = c.l3 >= c.l0;
  const int m01 = v[0] + v[1], m12 = v[1] + v[2], m23 = v[2] + v[3];
  std::uint32_t error = 0;
  std::uint32_t indexes = 0;
  for (int k = 0; k < 16; ++k) {
    const int t2 = 2 * t[k];
    const int i =
        rising ? (t2 > m01) + (t2 > m12) + (t2 > m23) : (t2 < m01) + (t2 < m12) + (t2 < m23);
    const int d = t[k] - v[i];
    error += static_cast<std::uint32_t>(d * d);
    indexes = (indexes << 2) | static_cast<std::uint32_t>(i);
  }
  c.error = error;
  c.indexes = indexes;
}

// A local search over (L0, L3) pairs that remembers the best pair seen.
class BlockSearch {
 public:
  BlockSearch(const int* t, BlockPlane plane) : m_t(t), m_plane(plane) {}

  // Evaluates (l0, l3), clamped to bytes; keeps it as the best when strictly
  // better.
  Candidate Try(int l0, int l3) {
    Candidate c;
    c.l0 = std::clamp(l0, 0, 255);
    c.l3 = std::clamp(l3, 0, 255);
    Evaluate(m_t, m_plane, c);
    if (c.error < m_best.error) m_best = c;
    return c;
  }

  // Alternates between the best levels for the indexes of `from` (a least-
  // squares fit, each sample modelled as (1 - w) L0 + w L3 with w = index / 3)
  // and the best indexes for those levels, then walks to better neighbouring
  // pairs until none of the eight around is better.
  void Descend(Candidate from) {
    for (int i = 0; i < 6 && from.error != 0; ++i) {
      const Candidate next = Fit(from);
      if (next.error >= from.error) break;
      from = next;
    }
    for (int step = 0; step < 32 && from.error != 0; ++step) {
      Candidate best = from;
      for (int d0 = -1; d0 <= 1; ++d0)
        for (int d3 = -1; d3 <= 1; ++d3)
          if (d0 || d3) {
            const Candidate c = Try(from.l0 + d0, from.l3 + d3);
            if (c.error < best.error) best = c;
          }
      if (best.error >= from.error) return;
      from = best;
    }
  }

  const Candidate& Best() const { return m_best; }

 private:
  Candidate Fit(const Candidate& from) {
    double a = 0, b = 0, c = 0, x = 0, y = 0;
    for (int k = 0; k < 16; ++k) {
      const double w = static_cast<double>((from.indexes >> (30 - 2 * k)) & 3) / 3.0;
      a += (1 - w) * (1 - w);
      b += (1 - w) * w;
      c += w * w;
      x += (1 - w) * m_t[k];
      y += w * m_t[k];
    }
    const double det = a * c - b * b;
    if (std::abs(det) < 1e-9) return from;  // all samples on one index
    const double l0 = std::clamp((c * x - b * y) / det, -1.0, 256.0);
    const double l3 = std::clamp((a * y - b * x) / det, -1.0, 256.0);
    return Try(static_cast<int>(std::lround(l0)), static_cast<int>(std::lround(l3)));
  }

  const int* m_t;
  BlockPlane m_plane;
  Candidate m_best;
};

// Swapping L0 and L3 gives the same four levels in reverse order, so the
// orientation is free; pixel 0 is given index 0 or 1 to make it canonical.
PackedBlock Canonical(int l0, int l3, std::uint32_t indexes) {
  PackedBlock block;
  if (l0 == l3) {
    block.l0 = block.l3 = static_cast<std::uint8_t>(l0);
    return block;
  }
  if ((indexes >> 30) >= 2) {
    std::swap(l0, l3);
    indexes = ~indexes;  // index i becomes 3 - i in every pair
  }
  block.l0 = static_cast<std::uint8_t>(l0);
  block.l3 = static_cast<std::uint8_t>(l3);
  block.indexes = indexes;
  return block;
}

// Writes bytes into the payloads of consecutive sectors, stepping over each
// sector word.
class PayloadWriter {
 public:
  PayloadWriter(std::uint8_t* record, int first_sector)
      : m_record(record), m_at(first_sector * kSectorPayload) {}

  void Put(const std::uint8_t* bytes, int count) {
    while (count > 0) {
      const int in_sector = m_at % kSectorPayload;
      const int n = std::min(count, kSectorPayload - in_sector);
      std::memcpy(m_record + (m_at / kSectorPayload) * kSectorSize + 2 + in_sector, bytes,
                  static_cast<std::size_t>(n));
      bytes += n;
      count -= n;
      m_at += n;
    }
  }

 private:
  std::uint8_t* m_record;
  int m_at;  // payload byte index from the start of the record
};

void EncodePackedLuma(const std::uint8_t* luma, std::uint8_t* record) {
  std::uint8_t samples[16];
  for (int r = 0; r < kEncoderHeight / 4; ++r) {
    std::uint8_t* p = record + r * kSectorSize + 2;
    for (int c = 0; c < kBlocksPerRow; ++c, p += 6) {
      for (int k = 0; k < 16; ++k)
        samples[k] = luma[(4 * r + k / 4) * kEncoderWidth + 4 * c + k % 4];
      EncodePackedBlock(samples, BlockPlane::Luma).Store(p);
    }
  }
}

void EncodePackedChroma(const std::uint8_t* plane, std::uint8_t* first_sector) {
  std::uint8_t samples[16];
  PackedBlock unused;
  unused.l0 = unused.l3 = kNeutralChroma;
  for (int s = 0; s < kStoredChromaHeight / 8; ++s) {
    std::uint8_t* p = first_sector + s * kSectorSize + 2;
    // Blocks come in vertical pairs: 2m is the upper and 2m+1 the lower four
    // stored rows of columns 4m..4m+3.
    for (int j = 0; j < kChromaBlocksPerSector; ++j, p += 6) {
      const int row = 8 * s + 4 * (j % 2);
      const int col = 4 * (j / 2);
      for (int k = 0; k < 16; ++k)
        samples[k] = plane[(row + k / 4) * kStoredChromaWidth + col + k % 4];
      EncodePackedBlock(samples, BlockPlane::Chroma).Store(p);
    }
    unused.Store(p);
  }
}

}  // namespace

void PackedBlock::Store(std::uint8_t* six) const {
  six[0] = l0;
  six[1] = l3;
  six[2] = static_cast<std::uint8_t>(indexes >> 24);
  six[3] = static_cast<std::uint8_t>(indexes >> 16);
  six[4] = static_cast<std::uint8_t>(indexes >> 8);
  six[5] = static_cast<std::uint8_t>(indexes);
}

void PackedLevels(int l0, int l3, int levels[4]) {
  const int d = l3 - l0;
  levels[0] = l0;
  levels[1] = l0 + RoundThird(d);
  levels[2] = l0 + RoundTwoThirds(d);
  levels[3] = l3;
}

std::uint32_t PackedBlockError(const PackedBlock& block, const std::uint8_t samples[16],
                               BlockPlane plane) {
  int v[4];
  PlaneLevels(block.l0, block.l3, plane, v);
  std::uint32_t error = 0;
  for (int k = 0; k < 16; ++k) {
    const int d = samples[k] - v[(block.indexes >> (30 - 2 * k)) & 3];
    error += static_cast<std::uint32_t>(d * d);
  }
  return error;
}

PackedBlock EncodePackedBlock(const std::uint8_t samples[16], BlockPlane plane) {
  int t[16];
  int lo = 255, hi = 0;
  for (int k = 0; k < 16; ++k) {
    t[k] = samples[k];
    lo = std::min(lo, t[k]);
    hi = std::max(hi, t[k]);
  }
  if (lo == hi) return Canonical(lo, lo, 0);

  BlockSearch search(t, plane);
  // The extremes as L0 and L3 make any block of two values, or of four values
  // spaced as the thirds, exact.
  const Candidate extremes = search.Try(lo, hi);
  if (extremes.error != 0) {
    // Blocks whose extremes are L0 and L2, L1 and L3, or L1 and L2 of some
    // pair: the missing end lies half the spread (or the spread) further out,
    // give or take the rounding of the thirds.
    const int d = hi - lo;
    const int half = (3 * d) / 2;
    for (int e = -1; e <= 2 && search.Best().error != 0; ++e) {
      search.Try(lo, lo + half + e);
      search.Try(hi - half - e, hi);
    }
    for (int e0 = -1; e0 <= 1 && search.Best().error != 0; ++e0)
      for (int e3 = -1; e3 <= 1 && search.Best().error != 0; ++e3)
        search.Try(lo - d + e0, hi + d + e3);
    // Descending from two starts makes a poor local minimum less likely.
    const Candidate seed = search.Best();
    search.Descend(extremes);
    if (seed.l0 != extremes.l0 || seed.l3 != extremes.l3) search.Descend(seed);
  }
  const Candidate& best = search.Best();
  return Canonical(best.l0, best.l3, best.indexes);
}

void EncodeFrame(const FrameHeader& header, const PicturePlanes& picture, std::uint8_t* record) {
  const bool colour = header.Colour();
  const bool unpacked = header.Unpacked();
  if (!picture.luma) throw std::invalid_argument("EncodeFrame: the luma plane is missing");
  if (colour && (!picture.cb || !picture.cr))
    throw std::invalid_argument("EncodeFrame: a colour record needs both chroma planes");

  const int sectors = RecordBytes(colour, unpacked) / kSectorSize;
  if (unpacked) {
    PayloadWriter luma(record, 0);
    luma.Put(picture.luma, kUnpackedLumaRows * kEncoderWidth);
    if (colour) {
      PayloadWriter chroma(record, kUnpackedChromaSector);
      chroma.Put(picture.cb, kUnpackedChromaLines * kStoredChromaWidth);
      std::uint8_t neutral[kStoredChromaWidth];
      std::memset(neutral, kNeutralChroma, sizeof neutral);
      chroma.Put(neutral, kStoredChromaWidth);
      chroma.Put(picture.cr, kUnpackedChromaLines * kStoredChromaWidth);
    }
  } else {
    EncodePackedLuma(picture.luma, record);
    if (colour) {
      EncodePackedChroma(picture.cb, record + kPackedCbOffset);
      EncodePackedChroma(picture.cr, record + kPackedCrOffset);
    }
  }
  for (int k = kHeaderSectors; k < sectors; ++k)
    record[k * kSectorSize] = record[k * kSectorSize + 1] = 0;
  header.Scatter(record);
}

}  // namespace wq
