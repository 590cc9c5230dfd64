// Arbitrary bytes as a frame record: the header check, every field reader
// (date-time with its invalid-date error, GPS, distance text, causes) and
// both front ends of the decoder at every SIMD level the CPU has. The first
// byte chooses the layout and colour as the Flags byte does; the bytes behind
// it are the record itself, as long as a whole record of that kind (bytes
// missing at the end stay zero), so the decoder sees any data, not only a
// repeated pattern. The record lies at the very end of a buffer of its exact
// size, so that any read past it is caught. Every level must
// give the scalar reference's bytes; planes persist across inputs as they do
// across frames.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/simd.h"
#include "core/recording/date_time.h"
#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadFields(const wq::FrameHeader& header) {
  try {
    const wq::DateTime t = header.ExtractDateTime();
    Check(wq::DateTime::IsValidDate(t.year, t.month, t.day));
    Check(t.year >= 2000 && t.year <= 2099 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
          t.minute <= 59 && t.second >= 0 && t.second <= 59);
    Check(t.FileName().size() == 19);
  } catch (const wq::InvalidDateError& e) {
    Check(!wq::DateTime::IsValidDate(e.year, e.month, e.day));
    Check(std::string(e.what()).size() > 0);
  }
  const wq::GpsPosition gps = header.ParseGps();
  Check(std::isfinite(gps.latitude) && std::isfinite(gps.longitude));
  Check(gps.latitude >= 0 && gps.latitude < 102 && gps.longitude >= 0 && gps.longitude < 1002);
  if (gps.valid) Check(gps.latitude > 0 && gps.longitude > 0);
  const std::string distance = wq::DistanceText(header.Distance());
  Check(distance.empty() || distance.ends_with(" Km"));
  Check(wq::CauseWord(header.Cause()).size() == (header.Cause() < 7 ? 8u : 0u));
  (void)wq::CauseLetter(header.Cause());
}

struct Decoders {
  std::vector<std::unique_ptr<wq::Decoder>> levels;  // scalar first
  std::vector<std::uint8_t> reference = std::vector<std::uint8_t>(wq::kPictureBytes);
  std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(wq::kPictureBytes);
  Decoders() {
    for (wq::SimdLevel level : {wq::SimdLevel::Scalar, wq::SimdLevel::Sse2, wq::SimdLevel::Avx2})
      if (wq::CpuSupports(level)) levels.push_back(std::make_unique<wq::Decoder>(level));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Decoders decoders;

  // Layout and colour from the first byte, as the Flags byte would give them.
  const bool unpacked = data[0] & wq::flag::kUnpacked;
  const bool colour = data[0] & wq::flag::kColour;
  const std::size_t bytes = static_cast<std::size_t>(wq::RecordBytes(colour, unpacked));
  auto record = std::make_unique<std::uint8_t[]>(bytes);
  const std::size_t given = std::min(bytes, size - 1);
  std::memcpy(record.get(), data + 1, given);
  std::memset(record.get() + given, 0, bytes - given);

  wq::FrameHeader header;
  (void)wq::CheckFrameHeader(record.get(), header);
  ReadFields(header);
  // The header straight from the input bytes too, not only gathered.
  wq::FrameHeader::Bytes raw{};
  std::memcpy(raw.data(), data + 1, std::min(raw.size(), size - 1));
  ReadFields(wq::FrameHeader(raw));

  for (std::size_t i = 0; i < decoders.levels.size(); ++i) {
    auto& out = i == 0 ? decoders.reference : decoders.picture;
    decoders.levels[i]->Decode(record.get(), unpacked, out.data(), colour);
    if (i > 0) Check(out == decoders.reference);
    for (int p = 0; p < wq::kPictureWidth * wq::kPictureHeight; ++p) Check(out[4 * p + 3] == 0);
  }
  return 0;
}
