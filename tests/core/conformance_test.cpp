// Conformance recordings (tests/data, described by manifest.json): walking
// each file from Unit 0 as forward stepping does must meet exactly the frame
// records the manifest lists, with the header fields it lists, and a fresh
// decoder of every SIMD level must give pictures with the listed MD5s, with
// and without chroma.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/simd.h"
#include "core/recording/date_time.h"
#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/frame_walk.h"
#include "core/recording/source.h"
#include "each_simd_level.h"
#include "md5.h"
#include "test_json.h"

namespace wq {
namespace {

using wqtest::Json;

// Every data path is this build-time directory plus "/" and a manifest name.
const std::string kDataDir = WQ_TEST_DATA_DIR;

// Reads the whole file as bytes. A file that cannot be opened throws std::runtime_error instead of
// giving an empty text, so a missing manifest fails the test that asks for it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parsed on the first call and kept in a function-local static, so both conformance tests share
// one parse. If parsing throws, C++ tries the initialisation again on the next call.
const Json& Manifest() {
  static const Json manifest = Json::Parse(ReadText(kDataDir + "/manifest.json"));
  return manifest;
}

// The MD5s of the pictures one SIMD level decoded from a frame record, with
// chroma as the Colour flag says and without.
struct LevelPictures {
  SimdLevel level;
  // Hash of the picture decoded with chroma on or off as the record's own Colour flag says.
  std::string md5_decoded;
  std::string md5_without_chroma;
};

// What the walk met at one frame record: its header and its decoded pictures
// at every SIMD level.
struct MetFrame {
  // The Unit number WalkFrames passed for this record, counted from Unit 0.
  std::int32_t unit;
  FrameHeader header;
  std::vector<LevelPictures> pictures;
};

// The layout comes from the manifest through SetUnpacked, and the same flag goes to every Decode
// call. The callback returns true for every record, so the walk is never cut short by the test.
std::vector<MetFrame> WalkFile(const std::string& path, bool unpacked) {
  RecordingSource source;
  source.Open(path, false);
  source.SetUnpacked(unpacked);
  std::vector<MetFrame> met;
  // One buffer serves every decode; each hash is taken right after its decode, so reusing it mixes
  // no results.
  std::vector<std::uint8_t> picture(kPictureBytes);
  WalkFrames(source, [&](std::int32_t unit, RecordingSource& s) {
    // The header is copied before the rest of the record is read, so the header kept is the one
    // met at this Unit.
    MetFrame frame{unit, s.Header(), {}};
    const bool colour = s.Header().Colour();
    s.ReadRecordRest(s.Header().RecordUnits() - 1);
    wqtest::ForEachSimdLevel([&](SimdLevel level) {
      // A fresh decoder (zero planes) for each picture.
      LevelPictures pictures{level, {}, {}};
      auto with = std::make_unique<Decoder>(level);
      with->Decode(s.UnitBuffer(), unpacked, picture.data(), colour);
      pictures.md5_decoded = wqtest::Md5Hex(picture.data(), picture.size());
      // A second fresh decoder keeps the without-chroma picture from inheriting state left by the
      // first decode.
      auto without = std::make_unique<Decoder>(level);
      without->Decode(s.UnitBuffer(), unpacked, picture.data(), false);
      pictures.md5_without_chroma = wqtest::Md5Hex(picture.data(), picture.size());
      frame.pictures.push_back(pictures);
    });
    met.push_back(std::move(frame));
    return true;
  });
  return met;
}

// Uses EXPECT for most fields, so one record reports all of its mismatched fields at once. The
// manifest channel is one more than ChannelIndex(): index 0 is listed as channel 1.
void CheckHeader(const FrameHeader& h, const Json& want) {
  EXPECT_EQ(h.ChannelIndex() + 1, want["channel"].AsInt()) << "channel";
  EXPECT_EQ(h.MultiChannel(), want["multichannel"].AsBool()) << "multichannel";
  EXPECT_EQ(h.Colour(), want["colour"].AsBool()) << "colour";
  EXPECT_EQ(h.Unpacked(), want["unpacked"].AsBool()) << "unpacked";
  EXPECT_EQ(h.SpeedPresent(), want["speed_present"].AsBool()) << "speed_present";
  EXPECT_EQ(h.FrameCounter(), want["frame_counter"].AsInt()) << "frame_counter";
  // A null time in the manifest means the header's date must be rejected with InvalidDateError.
  if (want["time"].IsNull()) {
    EXPECT_THROW(h.ExtractDateTime(), InvalidDateError) << "time: a day its month lacks";
  } else {
    // Catching here turns an unexpected InvalidDateError into a failure that names the wanted
    // time, instead of an exception escaping the test.
    try {
      EXPECT_EQ(h.ExtractDateTime().Iso(), want["time"].AsString()) << "time";
    } catch (const InvalidDateError& e) {
      ADD_FAILURE() << "time: " << e.what() << ", want " << want["time"].AsString();
    }
  }
  EXPECT_EQ(h.Fps(), want["fps"].AsInt()) << "fps";
  EXPECT_EQ(h.Cause(), want["cause"].AsInt()) << "cause";
  EXPECT_EQ(h.Speed(), want["speed"].AsInt()) << "speed";
  EXPECT_EQ(h.Indicators(), want["indicators"].AsInt()) << "indicators";
  const GpsPosition gps = h.ParseGps();
  EXPECT_EQ(gps.valid, want["gps_valid"].AsBool()) << "gps_valid";
  // Positions are given to 6 decimal places.
  EXPECT_NEAR(gps.latitude, want["lat"].AsNumber(), 1e-6) << "lat";
  EXPECT_NEAR(gps.longitude, want["lon"].AsNumber(), 1e-6) << "lon";
  EXPECT_EQ(h.AzimuthDegrees(), want["azimuth"].AsInt()) << "azimuth";
  EXPECT_EQ(h.Distance(), want["distance"].AsInt()) << "distance";
  const auto& counters = want["counters"].AsArray();
  // A failed ASSERT returns only from CheckHeader, so the other frame records are still checked.
  ASSERT_EQ(counters.size(), 5u) << "counters";
  const auto got = h.Counters();
  // Counters are labelled from 1, so got[0] is reported as "counter 1".
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(got[i], counters[i].AsInt()) << "counter " << i + 1;
}

TEST(Conformance, ManifestListsEveryFile) {
  const auto& files = Manifest()["files"].AsArray();
  // The manifest must list at least five recordings.
  EXPECT_GE(files.size(), 5u);
  for (const Json& file : files) {
    const std::string name = file["file"].AsString();
    // Opening at the end (ios::ate) makes tellg() return the file size, which is compared with the
    // manifest.
    std::ifstream in(kDataDir + "/" + name, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in) << name << " is missing from " << kDataDir;
    EXPECT_EQ(static_cast<std::int64_t>(in.tellg()), file["size"].AsInt()) << name;
    EXPECT_FALSE(file["frames"].AsArray().empty()) << name;
  }
}

TEST(Conformance, EveryRecordOfEveryFile) {
  for (const Json& file : Manifest()["files"].AsArray()) {
    const std::string name = file["file"].AsString();
    const std::string layout = file["layout"].AsString();
    // Only these two layout strings are accepted; "unpacked" turns on the unpacked flag given to
    // WalkFile.
    ASSERT_TRUE(layout == "packed" || layout == "unpacked") << name << ": layout " << layout;
    SCOPED_TRACE(name + " (" + layout + ")");
    const std::vector<MetFrame> met = WalkFile(kDataDir + "/" + name, layout == "unpacked");
    const auto& frames = file["frames"].AsArray();

    // Both Unit lists are joined into strings such as " 0 3 7", so a mismatch prints both
    // sequences at once.
    std::string met_units, want_units;
    for (const auto& m : met) met_units.append(1, ' ').append(std::to_string(m.unit));
    for (const auto& f : frames)
      want_units.append(1, ' ').append(std::to_string(f["unit"].AsInt()));
    // This ASSERT also ensures met and frames have the same length before met[i] is indexed. On
    // failure it ends the whole test, so later files are not checked.
    ASSERT_EQ(met_units, want_units) << "the walk met frame records at other Units";

    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Json& want = frames[i];
      SCOPED_TRACE("frame record at Unit " + std::to_string(met[i].unit));
      CheckHeader(met[i].header, want);
      // Every SIMD level is compared against the same digests, so all levels must give pictures
      // identical byte for byte.
      for (const LevelPictures& p : met[i].pictures) {
        EXPECT_EQ(p.md5_decoded, want["md5_decoded"].AsString())
            << SimdName(p.level) << ": decoded picture (chroma as the Colour flag says)";
        EXPECT_EQ(p.md5_without_chroma, want["md5_decoded_without_chroma"].AsString())
            << SimdName(p.level) << ": decoded picture without chroma";
      }
    }
  }
}

// The helpers the checks above rest on.
TEST(ConformanceHelpers, Md5KnownDigests) {
  // The 56-byte input is the shortest whose padding cannot fit the length field in the same
  // 64-byte block, and the 80-digit input spans two blocks, so both exercise multi-block handling.
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
  };
  for (const auto& [text, digest] : cases)
    EXPECT_EQ(wqtest::Md5Hex(text.data(), text.size()), digest) << text;
}

TEST(ConformanceHelpers, JsonReader) {
  const Json doc =
      Json::Parse(R"( {"a": [1, -2.5e1, true, false, null], "s": "x\"\u00e9\n", "o": {}} )");
  const auto& a = doc["a"].AsArray();
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].AsInt(), 1);
  EXPECT_EQ(a[1].AsNumber(), -25.0);
  EXPECT_TRUE(a[2].AsBool());
  EXPECT_FALSE(a[3].AsBool());
  EXPECT_TRUE(a[4].IsNull());
  EXPECT_EQ(doc["s"].AsString(), "x\"\xC3\xA9\n");
  EXPECT_TRUE(doc["o"].Members().empty());
  EXPECT_FALSE(doc.Has("missing"));
  // Indexing a missing key throws rather than giving a null value.
  EXPECT_THROW(doc["missing"], std::runtime_error);
  // Three malformed inputs: a member without a value, an array that never closes, and text after
  // the document.
  EXPECT_THROW(Json::Parse("{\"a\": }"), std::runtime_error);
  EXPECT_THROW(Json::Parse("[1, 2"), std::runtime_error);
  EXPECT_THROW(Json::Parse("[1] x"), std::runtime_error);
}

}  // namespace
}  // namespace wq
