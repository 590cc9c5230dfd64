#pragma once
// Internal to the decoder (and its tests): the kernels of one instruction-set
// level, as a table of function pointers. Every level must give the same
// bytes as the scalar reference. Kept free of inline code, because a
// file built for AVX2 includes it.

#include <cstdint>

#include "core/platform/simd.h"

namespace wq {

// Multipliers the SIMD kernels use to reproduce the tables and the level
// rounding in 16-bit arithmetic; the tests check them against the tables.
namespace decoder_simd {
// floor(n / 3) for 0 <= n <= 766 as (n x 21846) >> 16.
constexpr short kThird = 21846;
// (x x kLumaScale) >> 16 = trunc(x x 1.164 / 4) for x = y' - 16 in 0..219.
constexpr short kLumaScale = 19070;
// floor(d x k) + 1 for d < 0 gives trunc(d x k') for d in -112..112: Cb blue
// (applied to 2d), Cb green, Cr red, Cr green.
constexpr short kBlueScale = 16531;
constexpr short kGreenCbScale = 6406;
constexpr short kRedScale = 26149;
constexpr short kGreenCrScale = 13320;
}  // namespace decoder_simd

// Where the picture lies in a frame record (byte offsets from its start).
inline constexpr int kPackedCbOffset = 32768;  // sectors 64..79
inline constexpr int kPackedCrOffset = 40960;  // sectors 80..95
inline constexpr int kPackedBlockBytes = 6;
inline constexpr int kPackedBlocksPerSector = 85;
inline constexpr int kPackedLumaSectors = 64;
inline constexpr int kPackedChromaSectors = 16;
inline constexpr int kPackedChromaBlocks = 84;    // the 85th block of a chroma sector is unused
inline constexpr int kPackedChromaColumns = 168;  // columns 168 and 169 stay neutral
inline constexpr int kUnpackedLumaRows = 254;
inline constexpr int kUnpackedChromaOffset = 87040;  // sector 170
inline constexpr int kUnpackedChromaLines = 127;     // per plane
inline constexpr int kUnpackedCrFirstLine = 128;     // line 127 is unused
inline constexpr std::uint8_t kNeutralChroma = 128;

struct DecoderKernels {
  /// Packed luma: the 64 luma sectors of `record` into the whole luma plane,
  /// levels clamped to 16..235.
  void (*packed_luma)(const std::uint8_t* record, std::uint8_t* luma);
  /// Packed chroma: the 16 sectors starting at `sectors` (record + 32768 or
  /// + 40960) into columns 0..167 of every row of `plane`; columns 168-169
  /// are not written.
  void (*packed_chroma)(const std::uint8_t* sectors, std::uint8_t* plane);
  /// Unpacked luma: rows 0..253 of `luma` from the payloads of sectors 0..169.
  void (*unpacked_luma)(const std::uint8_t* record, std::uint8_t* luma);
  /// Unpacked chroma: rows 0..253 of both planes from the chroma lines.
  void (*unpacked_chroma)(const std::uint8_t* record, std::uint8_t* cb, std::uint8_t* cr);
  /// The converter: all 256 rows of the planes into the 348160-byte picture.
  void (*convert)(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
                  std::uint8_t* out);
  /// The converter for planes whose chroma is 128 everywhere; null where the
  /// level has none (the general converter then runs).
  void (*convert_neutral)(const std::uint8_t* luma, std::uint8_t* out);
};

/// The kernels of `level` lowered as UsableSimdLevel says; the tables are
/// filled once, the first time any is asked for.
const DecoderKernels& DecoderKernelsFor(SimdLevel level);

/// Fills `kernels` for `level` (which this CPU must have): the scalar
/// reference first, then each instruction set up to `level` replaces the
/// entries it has.
void InitDecoderKernels(DecoderKernels& kernels, SimdLevel level);

// Each instruction set's file sets its own entries; called only once the CPU
// is known to have that set.
void SetScalarDecoderKernels(DecoderKernels& kernels);
#if WQ_ARCH_X86
void SetSse2DecoderKernels(DecoderKernels& kernels);
void SetAvx2DecoderKernels(DecoderKernels& kernels);
#endif

// The unpacked front end only copies bytes; every level shares these.
void CopyUnpackedLuma(const std::uint8_t* record, std::uint8_t* luma);
void CopyUnpackedChroma(const std::uint8_t* record, std::uint8_t* cb, std::uint8_t* cr);

}  // namespace wq
