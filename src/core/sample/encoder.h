#pragma once
// The frame encoder: the inverse of the decoder, used to write sample
// Recordings. It turns a 340 x 256 picture given as planes (luma at full
// resolution, Cb and Cr at the stored 170 x 128) into a frame record of the
// packed block code or of raw unpacked samples, with the frame header in the
// sector words.

#include <cstdint>

#include "core/recording/frame_header.h"

namespace wq {

inline constexpr int kEncoderWidth = 340;
inline constexpr int kEncoderHeight = 256;
/// Stored chroma resolution: half the picture in both directions.
inline constexpr int kStoredChromaWidth = 170;
inline constexpr int kStoredChromaHeight = 128;

/// A picture to encode. Rows are contiguous (stride = width); `cb` and `cr`
/// may be null for a monochrome record.
struct PicturePlanes {
  const std::uint8_t* luma = nullptr;  ///< 340 x 256 Y samples
  const std::uint8_t* cb = nullptr;    ///< 170 x 128 blue-difference samples
  const std::uint8_t* cr = nullptr;    ///< 170 x 128 red-difference samples
};

/// One 4x4 block of the packed code: end levels and 16 two-bit indexes, most
/// significant pair for pixel 0 (rows of four, top row first).
struct PackedBlock {
  std::uint8_t l0 = 0;
  std::uint8_t l3 = 0;
  std::uint32_t indexes = 0;

  /// Writes the 6 bytes: L0, L3, then the index word big-endian.
  void Store(std::uint8_t* six) const;
  bool operator==(const PackedBlock&) const = default;
};

/// The four levels a block decodes to (before any luma clamping): L0, the
/// rounded thirds L1 and L2, and L3.
void PackedLevels(int l0, int l3, int levels[4]);

/// Whether the decoder clamps a block's levels to 16..235 (luma) or not (chroma).
enum class BlockPlane { Luma, Chroma };

/// Sum of squared differences between `samples` (16, in block order) and the
/// block as the decoder would reproduce it on `plane`.
std::uint32_t PackedBlockError(const PackedBlock& block, const std::uint8_t samples[16],
                               BlockPlane plane);

/// Chooses the levels and indexes of one block for a small squared error
/// against `samples` under the decoder's rules. A block whose values are all
/// levels of one (L0, L3) pair (on luma, within 16..235) comes out exact;
/// others get a local search from the block's extremes with least-squares
/// fits, which stays within a few per cent of the best pair. Canonical form: pixel 0 takes index 0
/// or 1 (swapping L0 and L3 reverses the indexes and gives the same levels), and a flat block has
/// L0 = L3 and all indexes 0.
PackedBlock EncodePackedBlock(const std::uint8_t samples[16], BlockPlane plane);

/// Writes one frame record into `record`, which must hold
/// RecordBytes(header.Colour(), header.Unpacked()) bytes. The header's
/// `Unpacked` and `Colour` flags choose the layout and the length; the header
/// goes into the sector words of sectors 0..26 and every later sector word is
/// 0. Colour needs `cb` and `cr` (std::invalid_argument otherwise); `luma`
/// is always needed.
///
/// Packed: 85 x 64 luma blocks, one sector per block row; each chroma plane in
/// 16 sectors of 84 blocks (vertical pairs of blocks per 4 columns, an unused
/// 85th block), stored columns 168-169 are not carried. Unpacked: luma rows
/// 0..254 in the payloads of sectors 0..169 (row 255 is not carried), then 127
/// Cb lines, one unused neutral line and 127 Cr lines in sectors 170..254
/// (stored chroma row 127 is not carried).
void EncodeFrame(const FrameHeader& header, const PicturePlanes& picture, std::uint8_t* record);

}  // namespace wq
