#include "core/recording/decoder.h"

#include <cstring>

#include "core/recording/decoder_kernels.h"
#include "core/recording/decoder_tables.h"
#include "core/recording/layout.h"

namespace wq {

Decoder::Decoder() : Decoder(DetectSimd()) {}

Decoder::Decoder(SimdLevel level)
    : m_level(UsableSimdLevel(level)), m_kernels(&DecoderKernelsFor(m_level)) {
  // The tables are built before the first decoding, never during one.
  GetConversionTables();
}

void Decoder::Decode(const std::uint8_t* record, bool unpacked, std::uint8_t* out, bool chroma) {
  if (unpacked)
    DecodeUnpacked(record, out, chroma);
  else
    DecodePacked(record, out, chroma);
}

void Decoder::DecodePacked(const std::uint8_t* record, std::uint8_t* out, bool chroma) {
  if (chroma) {
    m_kernels->packed_chroma(record + kPackedCbOffset, m_cb);
    m_kernels->packed_chroma(record + kPackedCrOffset, m_cr);
    // The block code never reaches columns 168-169; filling only them gives
    // the same planes as filling everything with 128 before decoding.
    for (int r = 0; r < kPictureHeight; ++r) {
      const int at = r * kChromaWidth + kPackedChromaColumns;
      m_cb[at] = m_cb[at + 1] = kNeutralChroma;
      m_cr[at] = m_cr[at + 1] = kNeutralChroma;
    }
    m_chroma_neutral = false;
  } else {
    NeutralChroma();
  }
  m_kernels->packed_luma(record, m_luma);
  Convert(out);
}

void Decoder::DecodeUnpacked(const std::uint8_t* record, std::uint8_t* out, bool chroma) {
  m_kernels->unpacked_luma(record, m_luma);
  if (chroma) {
    m_kernels->unpacked_chroma(record, m_cb, m_cr);
    m_chroma_neutral = false;
  } else {
    NeutralChroma();
  }
  Convert(out);
}

void Decoder::NeutralChroma() {
  // The reference level refills every time; the others know when the planes
  // already hold nothing else.
  if (m_chroma_neutral && m_kernels->convert_neutral) return;
  std::memset(m_cb, kNeutralChroma, sizeof m_cb);
  std::memset(m_cr, kNeutralChroma, sizeof m_cr);
  m_chroma_neutral = true;
}

void Decoder::Convert(std::uint8_t* out) {
  if (m_chroma_neutral && m_kernels->convert_neutral)
    m_kernels->convert_neutral(m_luma, out);
  else
    m_kernels->convert(m_luma, m_cb, m_cr, out);
}

}  // namespace wq
