/*
 * Builds the frame records, in the unpacked layout, that Next hands out one per call. It takes
 * them from an opened Recording, or serves a flat grey monochrome picture when there is no
 * Recording or no usable record. m_next_unit persists between calls, so successive calls walk
 * through the Recording and wrap at its end. Packed records go through the decoder into m_picture.
 * Their planes are then gathered into m_planes and encoded again under a resealed header, using
 * only buffers allocated in the constructor.
 */
#include "core/recorder/picture_server.h"

#include <cstring>

#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/encoder.h"

namespace wq {
namespace {

// m_planes holds the luma plane followed by the stored-size Cb and Cr planes, back to back; these
// two constants size it and place Cb and Cr.
constexpr int kStoredChromaBytes = kStoredChromaWidth * kStoredChromaHeight;
constexpr int kPlanesBytes = kLumaPlaneBytes + 2 * kStoredChromaBytes;

}  // namespace

PictureServer::PictureServer()
    : m_decoder(std::make_unique<Decoder>()),
      m_picture(new std::uint8_t[kPictureBytes]),
      m_planes(new std::uint8_t[kPlanesBytes]) {}

PictureServer::~PictureServer() = default;

void PictureServer::Open(const std::string& path) {
  auto source = std::make_unique<RecordingSource>();
  source->Open(path, false);
  m_source = std::move(source);
  m_next_unit = 0;
}

int PictureServer::Next(std::uint8_t* record) {
  int length = 0;
  // m_source stays empty until an Open call gets past source->Open, so until then every call
  // serves grey.
  if (m_source && NextFromRecording(record, length)) return length;
  return Grey(record);
}

bool PictureServer::NextFromRecording(std::uint8_t* record, int& length) {
  RecordingSource& source = *m_source;
  const std::int64_t units = source.SizeInUnits();
  if (units <= 0) return false;
  // One pass over the whole Recording at most, starting behind the last
  // record served and wrapping at its end.
  for (std::int64_t tried = 0; tried < units; ++tried) {
    if (m_next_unit >= units) m_next_unit = 0;
    const auto unit = static_cast<std::int32_t>(m_next_unit);
    // A short unit read or a bad header skips just one unit, so the scan resynchronises on the
    // next unit boundary.
    if (source.ReadUnitAt(unit) != static_cast<std::size_t>(source.UnitSize()) ||
        !source.CheckHeader()) {
      ++m_next_unit;
      continue;
    }
    const FrameHeader header = source.Header();
    const int record_units = header.RecordUnits();
    // A record running past the end is skipped like a damaged one: with 100 units, m_next_unit 98
    // and record_units 3, 101 > 100.
    if (m_next_unit + record_units > units) {
      ++m_next_unit;
      continue;
    }
    try {
      // The first unit is already in the buffer, so only record_units - 1 remain to read.
      source.ReadRecordRest(record_units - 1);
    } catch (const ReadError&) {
      ++m_next_unit;
      continue;
    }
    // Advancing by the whole record makes the next call start at the record that follows.
    m_next_unit += record_units;
    const bool colour = header.Colour();
    length = RecordBytes(colour, true);
    if (source.Unpacked()) {
      std::memcpy(record, source.UnitBuffer(), length);
      return true;
    }
    // A packed record: decode it and write it again in the unpacked layout.
    m_decoder->DecodePacked(source.UnitBuffer(), m_picture.get(), colour);
    std::uint8_t* luma = m_planes.get();
    std::uint8_t* cb = luma + kLumaPlaneBytes;
    std::uint8_t* cr = cb + kStoredChromaBytes;
    std::memcpy(luma, m_decoder->Luma(), kLumaPlaneBytes);
    // The decoder's chroma planes repeat each stored row twice.
    for (int row = 0; row < kStoredChromaHeight; ++row) {
      // Only every other decoder row is taken: stored row 3 comes from decoder row 6.
      std::memcpy(cb + row * kStoredChromaWidth, m_decoder->Cb() + 2 * row * kChromaWidth,
                  kStoredChromaWidth);
      std::memcpy(cr + row * kStoredChromaWidth, m_decoder->Cr() + 2 * row * kChromaWidth,
                  kStoredChromaWidth);
    }
    FrameHeader unpacked = header;
    // The header now describes an unpacked record, and since its first byte changed, the CRC is
    // sealed again.
    unpacked.bytes()[0] |= flag::kUnpacked;
    unpacked.SealCrc();
    EncodeFrame(unpacked, {luma, colour ? cb : nullptr, colour ? cr : nullptr}, record);
    return true;
  }
  return false;
}

int PictureServer::Grey(std::uint8_t* record) {
  // Only the luma plane is filled; passing null chroma below makes the record monochrome.
  std::memset(m_planes.get(), 128, kLumaPlaneBytes);
  FrameHeader header;
  header.bytes()[0] = flag::kUnpacked;
  header.SealCrc();
  EncodeFrame(header, {m_planes.get(), nullptr, nullptr}, record);
  return RecordBytes(false, true);
}

}  // namespace wq
