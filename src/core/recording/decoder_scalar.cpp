// The reference kernels: each step of the decoding written out plainly, one
// pixel and one byte at a time. The SIMD kernels must match them byte for byte.

#include <algorithm>
#include <cstring>

#include "core/recording/decoder.h"
#include "core/recording/decoder_kernels.h"
#include "core/recording/decoder_tables.h"
#include "core/recording/layout.h"

namespace wq {

namespace {

// The four levels of a block. L1 and L2 lie one and two thirds of the way
// from L0 to L3, rounded to the nearest integer: (2 L0 + L3) / 3 has a
// fraction of 0, 1/3 or 2/3, never one half, so adding 1 before the integer
// division rounds it exactly.
void BlockLevels(const std::uint8_t* block, int levels[4]) {
  const int l0 = block[0];
  const int l3 = block[1];
  levels[0] = l0;
  levels[1] = (2 * l0 + l3 + 1) / 3;
  levels[2] = (l0 + 2 * l3 + 1) / 3;
  levels[3] = l3;
}

// Level index of pixel k (0..15) of a block: the index word is big-endian
// and its most significant pair belongs to pixel 0.
int PixelIndex(const std::uint8_t* block, int k) {
  const std::uint32_t word = (std::uint32_t{block[2]} << 24) | (std::uint32_t{block[3]} << 16) |
                             (std::uint32_t{block[4]} << 8) | std::uint32_t{block[5]};
  return static_cast<int>((word >> (30 - 2 * k)) & 3);
}

void PackedLuma(const std::uint8_t* record, std::uint8_t* luma) {
  for (int row = 0; row < kPackedLumaSectors; ++row) {
    const std::uint8_t* block = record + row * kSectorSize + 2;
    for (int column = 0; column < kPackedBlocksPerSector; ++column, block += kPackedBlockBytes) {
      int levels[4];
      BlockLevels(block, levels);
      for (int k = 0; k < 16; ++k) {
        const int level = std::clamp(levels[PixelIndex(block, k)], 16, 235);
        luma[(4 * row + k / 4) * kPictureWidth + 4 * column + k % 4] =
            static_cast<std::uint8_t>(level);
      }
    }
  }
}

void PackedChroma(const std::uint8_t* sectors, std::uint8_t* plane) {
  for (int s = 0; s < kPackedChromaSectors; ++s) {
    const std::uint8_t* block = sectors + s * kSectorSize + 2;
    // Blocks come in vertical pairs: an even block covers the upper four
    // stored rows of its four columns, the odd one the lower four. Each stored
    // row fills two plane rows.
    for (int j = 0; j < kPackedChromaBlocks; ++j, block += kPackedBlockBytes) {
      int levels[4];
      BlockLevels(block, levels);
      for (int k = 0; k < 16; ++k) {
        const int stored_row = 8 * s + 4 * (j % 2) + k / 4;
        const int column = 4 * (j / 2) + k % 4;
        const auto value = static_cast<std::uint8_t>(levels[PixelIndex(block, k)]);
        plane[(2 * stored_row) * kChromaWidth + column] = value;
        plane[(2 * stored_row + 1) * kChromaWidth + column] = value;
      }
    }
  }
}

// Saturating steps of the converter on one byte sum: drop the +64 bias of the
// luma table, then scale by 4 in two saturating doublings.
std::uint8_t Finish(int sum) {
  int s = sum & 0xFF;
  s = std::max(0, s - 64);
  s = std::min(255, 2 * s);
  s = std::min(255, 2 * s);
  return static_cast<std::uint8_t>(s);
}

void Convert(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
             std::uint8_t* out) {
  const ConversionTables& tables = GetConversionTables();
  for (int r = 0; r < kPictureHeight; ++r) {
    for (int c = 0; c < kChromaWidth; ++c) {
      const ConversionEntry& a = tables.luma[luma[r * kPictureWidth + 2 * c]];
      const ConversionEntry& b = tables.luma[luma[r * kPictureWidth + 2 * c + 1]];
      const ConversionEntry& u = tables.cb[cb[r * kChromaWidth + c]];
      const ConversionEntry& v = tables.cr[cr[r * kChromaWidth + c]];
      std::uint8_t* pixels = out + r * kPictureStride + 8 * c;
      for (int i = 0; i < 4; ++i) {
        const int chroma = (u[i] + v[i]) & 0xFF;
        pixels[i] = Finish(a[i] + chroma);
        pixels[4 + i] = Finish(b[i] + chroma);
      }
    }
  }
}

}  // namespace

void CopyUnpackedLuma(const std::uint8_t* record, std::uint8_t* luma) {
  // Sectors 0..168 whole, then the first 170 payload bytes of sector 169:
  // 86360 bytes, luma rows 0..253.
  constexpr int kBytes = kUnpackedLumaRows * kPictureWidth;
  int done = 0;
  for (int sector = 0; done < kBytes; ++sector) {
    const int n = std::min(kSectorPayload, kBytes - done);
    std::memcpy(luma + done, record + sector * kSectorSize + 2, static_cast<std::size_t>(n));
    done += n;
  }
}

void CopyUnpackedChroma(const std::uint8_t* record, std::uint8_t* cb, std::uint8_t* cr) {
  // Chroma lines of 170 bytes, three to a sector payload, from sector 170 on;
  // line i of a plane fills plane rows 2i and 2i + 1.
  auto line = [record](int index) {
    return record + kUnpackedChromaOffset + (index / 3) * kSectorSize + 2 +
           (index % 3) * kChromaWidth;
  };
  for (int i = 0; i < kUnpackedChromaLines; ++i) {
    const std::uint8_t* u = line(i);
    const std::uint8_t* v = line(kUnpackedCrFirstLine + i);
    std::memcpy(cb + 2 * i * kChromaWidth, u, kChromaWidth);
    std::memcpy(cb + (2 * i + 1) * kChromaWidth, u, kChromaWidth);
    std::memcpy(cr + 2 * i * kChromaWidth, v, kChromaWidth);
    std::memcpy(cr + (2 * i + 1) * kChromaWidth, v, kChromaWidth);
  }
}

void SetScalarDecoderKernels(DecoderKernels& kernels) {
  kernels.packed_luma = PackedLuma;
  kernels.packed_chroma = PackedChroma;
  kernels.unpacked_luma = CopyUnpackedLuma;
  kernels.unpacked_chroma = CopyUnpackedChroma;
  kernels.convert = Convert;
  // The reference refills neutral chroma planes every time.
  kernels.convert_neutral = nullptr;
}

}  // namespace wq
