#include "core/recording/source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wq {

namespace {

constexpr std::int64_t kFirstProbe = 8 * 1024 * 1024;
// Far beyond any card; stops the doubling should a device never run short.
constexpr std::int64_t kProbeLimit = std::int64_t{1} << 50;
constexpr int kUnpackedScanPositions = 513;
constexpr int kPackedScanPositions = 1025;

std::unique_ptr<ByteStream> OpenFileStream(const std::string& path) {
  return std::make_unique<FileStream>(path);
}

}  // namespace

std::string GeneralFormat(double value, int digits, char decimal) {
  char text[64];
  // Round to `digits` significant digits first: the rounding decides the form.
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  const char* e = std::strchr(text, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  std::string mantissa(text, e ? static_cast<std::size_t>(e - text) : std::strlen(text));
  // Trailing zeros of the fraction go, and the point with them.
  auto trim = [](std::string s) {
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
  };
  std::string out;
  if (exponent >= digits || exponent < -5) {
    out = trim(mantissa) + "E" + std::to_string(exponent);
  } else {
    std::snprintf(text, sizeof text, "%.*f", digits - 1 - exponent, value);
    out = trim(text);
  }
  for (char& c : out)
    if (c == '.') c = decimal;
  return out;
}

std::string SizeText(std::int64_t bytes, char decimal) {
  constexpr double kKiB = 1024.0, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  const auto b = static_cast<double>(bytes);
  if (bytes > 1073741824) return GeneralFormat(b / kGiB, 3, decimal) + " Gb";
  if (bytes > 1048576) return GeneralFormat(b / kMiB, 3, decimal) + " Mb";
  if (bytes > 1024) return GeneralFormat(b / kKiB, 3, decimal) + " Kb";
  return std::to_string(bytes) + " b";
}

RecordingSource::RecordingSource() : RecordingSource(OpenFileStream) {}

RecordingSource::RecordingSource(StreamFactory factory)
    : m_factory(std::move(factory)), m_buffer(kUnitBufferSize, 0) {}

void RecordingSource::Close() {
  m_stream.reset();
  m_open = false;
}

void RecordingSource::SetPosition(std::int64_t position) {
  if (m_stream) m_stream->Seek(position);
}

std::size_t RecordingSource::ReadUnit() {
  if (!m_stream) return 0;
  return m_stream->Read(m_buffer.data(), static_cast<std::size_t>(UnitSize()));
}

std::size_t RecordingSource::ReadUnitAt(std::int32_t unit) {
  SetPosition(UnitOffset(unit, m_unpacked));
  return ReadUnit();
}

void RecordingSource::ReadRecordRest(int units) {
  if (!m_stream) throw ReadError("No source is open");
  if (units <= 0) return;
  m_stream->ReadExact(m_buffer.data() + UnitSize(), static_cast<std::size_t>(units) * UnitSize());
}

void RecordingSource::Open(const std::string& path, bool disk) {
  Close();
  // Nothing of the previous source may answer for this one, whichever way
  // this opening ends (refused, empty, or without a valid header).
  m_header_found = false;
  m_first_frame_offset.reset();
  m_size = 0;
  m_disk = disk;
  try {
    m_stream = m_factory(path);
  } catch (...) {
    m_stream.reset();
    m_open = false;
    throw;
  }
  const std::int64_t reported = m_stream->Size();
  if (reported <= 0) {
    Close();
    return;
  }
  m_path = path;
  m_open = true;
  m_size = reported;
  if (m_disk) ProbeVolumeSize();

  if (m_size > 0) {
    if (TryHeaderAt(0)) {
      m_unpacked = m_header.Unpacked();
      LoadFirstRecord(0);
    } else if (!ScanForHeader(true, kUnpackedScanPositions) &&
               !ScanForHeader(false, kPackedScanPositions)) {
      m_unpacked = false;
    }
  }
  if (!m_disk) m_size = m_stream->Size();

  if (m_size > 0) {
    m_header_found = true;
  } else {
    Close();
  }
}

bool RecordingSource::TryHeaderAt(std::int64_t position) {
  SetPosition(position);
  m_buffer[0] = 0;
  ReadUnit();
  m_header_found = false;
  return CheckHeader();
}

bool RecordingSource::ScanForHeader(bool unpacked, int positions) {
  m_unpacked = unpacked;
  for (int i = 0; i < positions; ++i) {
    const std::int64_t position = static_cast<std::int64_t>(i) * UnitSize();
    // Past the end a read brings nothing new; the buffer would only repeat
    // what was already checked.
    if (position >= m_size) break;
    if (TryHeaderAt(position)) {
      m_unpacked = m_header.Unpacked();
      LoadFirstRecord(position);
      return true;
    }
  }
  return false;
}

void RecordingSource::LoadFirstRecord(std::int64_t position) {
  SetPosition(position);
  ReadUnit();
  CheckHeader();
  m_first_frame_offset = position;
  m_header_found = true;
  try {
    ReadRecordRest(m_header.RecordUnits() - 1);
  } catch (const ReadError&) {
    // A record cut short by the end of the source is shown as far as it goes.
  }
}

void RecordingSource::ProbeVolumeSize() {
  const std::int64_t unit = UnitSize();
  std::int64_t position = kFirstProbe;
  std::size_t got = 0;
  do {
    position *= 2;
    SetPosition(position);
    got = ReadUnit();
  } while (got == static_cast<std::size_t>(unit) && position < kProbeLimit);
  m_size = Position();
  do {
    m_size -= unit;
    if (m_size < 0) break;
    SetPosition(m_size);
    got = ReadUnit();
  } while (got != static_cast<std::size_t>(unit) && m_size > 0);
  if (m_size < 0) m_size = 0;
}

std::string RecordingSource::RecordingStartName(std::int32_t block_start) {
  if (!m_stream) return {};
  SetPosition(UnitOffset(block_start, m_unpacked));
  bool valid = false;
  for (int i = 0; i < 100 && !valid; ++i) {
    ReadUnit();
    valid = CheckHeader();
  }
  SetPosition(Position() - UnitSize());
  if (!valid) return {};
  // The date bytes lie outside the CRC, so a valid header may still name a day
  // its month lacks; the name then shows the fields as they stand, as the
  // titles do, rather than failing the export that asked for it.
  return m_header.RawDateTime().FileName();
}

}  // namespace wq
