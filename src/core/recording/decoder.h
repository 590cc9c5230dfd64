#pragma once
// The frame decoder: turns the bytes of one frame record into a 340 x 256
// picture of 4-byte pixels (blue, green, red, 0), rows top first. Two front
// ends (packed block code, unpacked raw samples) fill three planes that the
// decoder keeps between decodings; one converter turns the planes into pixels.

#include <cstdint>

#include "platform/simd.h"

namespace wq {

inline constexpr int kPictureWidth = 340;
inline constexpr int kPictureHeight = 256;
inline constexpr int kPictureStride = kPictureWidth * 4;
inline constexpr int kPictureBytes = kPictureStride * kPictureHeight;  // 348160
inline constexpr int kLumaPlaneBytes = kPictureWidth * kPictureHeight;  // 87040
inline constexpr int kChromaWidth = 170;
inline constexpr int kChromaPlaneBytes = kChromaWidth * kPictureHeight;  // 43520

class Decoder {
 public:
  /// Kernels of the level DetectSimd() chose; planes start zero.
  Decoder();
  /// Kernels of a given level (tests compare every level the CPU has).
  explicit Decoder(SimdLevel level);

  /// Decodes the frame record at `record` (2 Units, or 3 when `chroma`) into
  /// `out` (kPictureBytes). `unpacked` picks the front end.
  void Decode(const std::uint8_t* record, bool unpacked, std::uint8_t* out, bool chroma);
  void DecodePacked(const std::uint8_t* record, std::uint8_t* out, bool chroma);
  void DecodeUnpacked(const std::uint8_t* record, std::uint8_t* out, bool chroma);

  SimdLevel Level() const { return m_level; }
  const std::uint8_t* Luma() const { return m_luma; }
  const std::uint8_t* Cb() const { return m_cb; }
  const std::uint8_t* Cr() const { return m_cr; }

 private:
  SimdLevel m_level;
  // Planes live with the decoder: rows a front end leaves unwritten keep what
  // the previous decoding put there.
  alignas(32) std::uint8_t m_luma[kLumaPlaneBytes] = {};
  alignas(32) std::uint8_t m_cb[kChromaPlaneBytes] = {};
  alignas(32) std::uint8_t m_cr[kChromaPlaneBytes] = {};
};

}  // namespace wq
