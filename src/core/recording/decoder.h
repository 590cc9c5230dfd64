#pragma once
// The frame decoder: turns the bytes of one frame record into a 340 x 256
// picture of 4-byte pixels (blue, green, red, 0), rows top first. Two front
// ends (packed block code, unpacked raw samples) fill three planes that the
// decoder keeps between decodings; one converter turns the planes into pixels.

#include <cstdint>

#include "core/platform/simd.h"

namespace wq {

struct DecoderKernels;

inline constexpr int kPictureWidth = 340;
inline constexpr int kPictureHeight = 256;
inline constexpr int kPictureStride = kPictureWidth * 4;
inline constexpr int kPictureBytes = kPictureStride * kPictureHeight;   // 348160
inline constexpr int kLumaPlaneBytes = kPictureWidth * kPictureHeight;  // 87040
inline constexpr int kChromaWidth = 170;
inline constexpr int kChromaPlaneBytes = kChromaWidth * kPictureHeight;  // 43520

class Decoder {
 public:
  /// Kernels of the level DetectSimd() chose; planes start zero.
  Decoder();
  /// Kernels of `level`, lowered as UsableSimdLevel says (tests compare
  /// every level there is); Level() tells the one that runs.
  explicit Decoder(SimdLevel level);

  /// Decodes the frame record at `record` (2 Units, or 3 when `chroma`) into
  /// `out` (kPictureBytes). `unpacked` picks the front end.
  void Decode(const std::uint8_t* record, bool unpacked, std::uint8_t* out, bool chroma);
  /// The packed front end: luma from the block code of sectors 0..63; with
  /// `chroma` both chroma planes from sectors 64..95 (columns 168-169 stay
  /// 128), without it both planes 128 everywhere. Then the converter.
  void DecodePacked(const std::uint8_t* record, std::uint8_t* out, bool chroma);
  /// The unpacked front end: luma rows 0..253 copied from the payloads; with
  /// `chroma` chroma rows 0..253 copied from the chroma lines, without it both
  /// planes 128 everywhere. Rows not written keep the previous decoding's
  /// values. Then the converter.
  void DecodeUnpacked(const std::uint8_t* record, std::uint8_t* out, bool chroma);

  SimdLevel Level() const { return m_level; }
  const std::uint8_t* Luma() const { return m_luma; }
  const std::uint8_t* Cb() const { return m_cb; }
  const std::uint8_t* Cr() const { return m_cr; }

 private:
  void NeutralChroma();
  void Convert(std::uint8_t* out);

  SimdLevel m_level;
  const DecoderKernels* m_kernels;
  // Both chroma planes hold 128 everywhere (set by a monochrome decoding,
  // cleared by a colour one): the SIMD levels then skip refilling them and
  // convert luma alone.
  bool m_chroma_neutral = false;
  // Planes live with the decoder: rows a front end leaves unwritten keep what
  // the previous decoding put there.
  alignas(32) std::uint8_t m_luma[kLumaPlaneBytes] = {};
  alignas(32) std::uint8_t m_cb[kChromaPlaneBytes] = {};
  alignas(32) std::uint8_t m_cr[kChromaPlaneBytes] = {};
};

}  // namespace wq
