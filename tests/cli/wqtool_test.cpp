// wqtool info, frames, decode and snapshot against the conformance
// recordings and their manifest, and their errors.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "md5.h"
#include "test_json.h"
#include "wqtool_runner.h"

namespace {

using wqtest::Json;
using wqtest::RunWqtool;

// The data directory comes from a compile-time macro. The manifest and every conformance recording
// are read from it.
const std::string kData = WQ_TEST_DATA_DIR;

Json Manifest() { return Json::Parse(wqtest::ReadWhole(kData + "/manifest.json")); }

struct Bmp {
  int width = 0, height = 0, bits = 0;
  std::vector<std::uint8_t> top_first;  // pixel rows top first
};

// Returns a zeroed Bmp when the file is shorter than 54 bytes (14-byte file header plus 40-byte
// info header) or lacks "BM". The callers' width checks then fail.
Bmp ReadBmp(const std::string& path) {
  const std::string s = wqtest::ReadWhole(path);
  Bmp b;
  if (s.size() < 54 || s[0] != 'B' || s[1] != 'M') return b;
  auto u32 = [&](int at) {
    std::uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
  };
  // The pixel data offset is at byte 10, width at 18 and height at 22. The bit count is read as
  // the single byte at 28.
  const std::uint32_t offset = u32(10);
  EXPECT_EQ(u32(14), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(u32(30), 0u);   // BI_RGB
  b.width = static_cast<int>(u32(18));
  b.height = static_cast<int>(u32(22));
  b.bits = static_cast<std::uint8_t>(s[28]);
  // Each row is width*4 bytes with no padding, because 32-bit pixels keep every row a multiple of
  // four. For example, a width of 340 gives 1360 bytes.
  const std::size_t row = static_cast<std::size_t>(b.width) * 4;
  // The file must end exactly after height rows. This also requires a positive height, i.e. rows
  // stored bottom-up.
  EXPECT_EQ(s.size(), offset + row * b.height);
  // BMP stores the bottom row first. Copying from the last stored row back to the first gives rows
  // top first.
  for (int y = b.height - 1; y >= 0; --y) {
    const char* r = s.data() + offset + row * y;
    b.top_first.insert(b.top_first.end(), r, r + row);
  }
  // The file holds 255 in every fourth byte (opaque to image tools); the
  // decoder's picture, which the digests describe, holds 0 there.
  std::size_t opaque = 0;
  for (std::size_t i = 3; i < b.top_first.size(); i += 4) {
    opaque += b.top_first[i] == 0xFF;
    b.top_first[i] = 0;
  }
  // Every fourth byte must have been 255 before it was zeroed.
  EXPECT_EQ(opaque, b.top_first.size() / 4);
  return b;
}

TEST(WqtoolInfo, ReportsWhatOpeningFinds) {
  const Json manifest = Manifest();
  for (const Json& file : manifest["files"].AsArray()) {
    const std::string path = kData + "/" + file["file"].AsString();
    const auto r = RunWqtool("info --json '" + path + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json info = Json::Parse(r.out);
    const bool unpacked = file["layout"].AsString() == "unpacked";
    EXPECT_EQ(info["layout"].AsString(), file["layout"].AsString()) << path;
    EXPECT_EQ(info["size"].AsInt(), file["size"].AsInt());
    EXPECT_EQ(info["unit_size"].AsInt(), unpacked ? 43520 : 16384);
    // Units are whole units only, by integer division of the file size.
    EXPECT_EQ(info["units"].AsInt(), file["size"].AsInt() / info["unit_size"].AsInt());
    EXPECT_TRUE(info["valid_header"].AsBool());
    // The first frame's byte offset is its manifest unit times the unit size, e.g. unit 2 with
    // 16384-byte units gives 32768.
    EXPECT_EQ(info["first_frame_offset"].AsInt(),
              file["frames"].AsArray()[0]["unit"].AsInt() * info["unit_size"].AsInt());
    EXPECT_EQ(info["fps"].AsInt(), file["frames"].AsArray()[0]["fps"].AsInt());
  }
}

TEST(WqtoolFrames, ListsTheManifestsFrames) {
  const Json manifest = Manifest();
  const char* fields[] = {"unit",          "channel",       "multichannel", "colour",  "unpacked",
                          "frame_counter", "speed_present", "fps",          "cause",   "speed",
                          "indicators",    "gps_valid",     "azimuth",      "distance"};
  for (const Json& file : manifest["files"].AsArray()) {
    const std::string path = kData + "/" + file["file"].AsString();
    const auto r = RunWqtool("frames --json '" + path + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json frames = Json::Parse(r.out);
    const auto& want = file["frames"].AsArray();
    ASSERT_EQ(frames.AsArray().size(), want.size()) << path;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const Json& got = frames.AsArray()[i];
      for (const char* f : fields) {
        // The manifest value's type selects the comparison: Bool values are compared as booleans,
        // everything else as integers.
        if (want[i][f].type() == Json::Type::Bool)
          EXPECT_EQ(got[f].AsBool(), want[i][f].AsBool()) << path << " #" << i << " " << f;
        else
          EXPECT_EQ(got[f].AsInt(), want[i][f].AsInt()) << path << " #" << i << " " << f;
      }
      // The time must be null in both or in neither. The strings are compared only when a time
      // exists.
      EXPECT_EQ(got["time"].IsNull(), want[i]["time"].IsNull());
      if (!want[i]["time"].IsNull()) {
        EXPECT_EQ(got["time"].AsString(), want[i]["time"].AsString());
      }
      EXPECT_NEAR(got["lat"].AsNumber(), want[i]["lat"].AsNumber(), 1e-6);
      EXPECT_NEAR(got["lon"].AsNumber(), want[i]["lon"].AsNumber(), 1e-6);
      for (int c = 0; c < 5; ++c)
        EXPECT_EQ(got["counters"].AsArray()[c].AsInt(), want[i]["counters"].AsArray()[c].AsInt());
    }
  }
}

TEST(WqtoolDecode, PicturesMatchTheManifestDigests) {
  const Json manifest = Manifest();
  const std::string out = wqtest::TempFile("decoded.bmp");
  for (const Json& file : manifest["files"].AsArray()) {
    const std::string path = kData + "/" + file["file"].AsString();
    const auto& frames = file["frames"].AsArray();
    // The first and last record of each file, with and without colour.
    for (const Json* frame : {&frames.front(), &frames.back()}) {
      for (const bool mono : {false, true}) {
        const auto r =
            RunWqtool("decode '" + path + "' --unit " + std::to_string((*frame)["unit"].AsInt()) +
                      (mono ? " --mono" : "") + " -o '" + out + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const Bmp bmp = ReadBmp(out);
        ASSERT_EQ(bmp.width, 340);
        ASSERT_EQ(bmp.height, 256);
        EXPECT_EQ(bmp.bits, 32);
        // The digest covers the top-first pixel bytes with every fourth byte zeroed, matching what
        // the manifest digests describe.
        EXPECT_EQ(wqtest::Md5Hex(bmp.top_first.data(), bmp.top_first.size()),
                  (*frame)[mono ? "md5_decoded_without_chroma" : "md5_decoded"].AsString())
            << path << " Unit " << (*frame)["unit"].AsInt();
      }
    }
  }
}

TEST(Wqtool, ErrorsExitWithStatusOne) {
  const std::string rec = kData + "/packed-mono.wq";
  const std::string out = wqtest::TempFile("x.bmp");
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"decode '" + rec + "' --unit 1 -o '" + out + "'", "no valid frame header at Unit 1"},
      {"decode '" + rec + "' --unit 99999 -o '" + out + "'", "beyond the end"},
      {"decode '" + rec + "' --unit 0", "-o OUT.bmp is required"},
      {"decode '" + rec + "' --unit 0 -o '" + rec + "'", "refusing to write over the recording"},
      {"decode '" + rec + "' --unit 0 -o '" + wqtest::TempFile("missing/x.bmp") + "'",
       "Cannot create \"" + wqtest::TempFile("missing/x.bmp") + "\": No such file or directory"},
      {"snapshot '" + rec + "' --unit 0 -o /dev/full",
       "Cannot write \"/dev/full\": No space left on device"},
      {"info /nonexistent.wq", "No such file"},
      {"info", "missing"},
      {"frames '" + rec + "' --layout sideways", "--layout must be packed or unpacked"},
      {"snapshot '" + rec + "' --unit 0 --view 2 -o '" + out + "'",
       "which this view does not show"},
      {"snapshot '" + rec + "' --unit 0 --gamma 41 -o '" + out + "'", "between 1 and 40"},
      {"snapshot '" + rec + "' --unit 0 --size 0x10 -o '" + out + "'", "--size"},
      {"nosuchcommand", "unknown subcommand"},
  };
  // The recording is read before the cases and compared after them, so no failing command,
  // including the overwrite refusal, may change it.
  const std::string before = wqtest::ReadWhole(rec);
  for (const auto& c : cases) {
    const auto r = RunWqtool(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_EQ(wqtest::ReadWhole(rec), before);
}

TEST(WqtoolSnapshot, WritesThePictureAreaInEveryLayout) {
  const std::string rec = kData + "/packed-colour.wq";
  const std::string out = wqtest::TempFile("snap.bmp");
  for (const char* view : {"all", "1", "quad"}) {
    for (const char* size : {"640x480", "1x1", "340x256", "1024x768"}) {
      const auto r = RunWqtool(std::string("snapshot '") + rec + "' --unit 0 --view " + view +
                               " --size " + size + " -o '" + out + "'");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(r.err.empty()) << r.err;
      const Bmp bmp = ReadBmp(out);
      // The output must have exactly the requested size in every view, from 1x1 up to 1024x768.
      EXPECT_EQ(std::to_string(bmp.width) + "x" + std::to_string(bmp.height), size) << view;
    }
  }
}

// In the single layouts Flip mirrors the scaled picture, so without titles
// (which are not mirrored) the flipped snapshot is the plain one mirrored.
TEST(WqtoolSnapshot, FlipMirrorsThePresentedPicture) {
  const std::string rec = kData + "/unpacked-colour.wq";
  const std::string plain = wqtest::TempFile("plain.bmp"),
                    flipped = wqtest::TempFile("flipped.bmp");
  ASSERT_EQ(
      RunWqtool("snapshot '" + rec + "' --unit 0 --no-titles --size 320x200 -o '" + plain + "'")
          .status,
      0);
  ASSERT_EQ(RunWqtool("snapshot '" + rec + "' --unit 0 --no-titles --size 320x200 --flip -o '" +
                      flipped + "'")
                .status,
            0);
  const Bmp a = ReadBmp(plain), b = ReadBmp(flipped);
  ASSERT_EQ(a.top_first.size(), b.top_first.size());
  // Without this flag, a mirror-symmetric picture would pass the mirror check without showing that
  // Flip did anything.
  bool differs = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      for (int c = 0; c < 3; ++c) {
        // Only the three colour bytes are compared. Pixel (x,y) of the plain picture must equal
        // column 319-x of the flipped one.
        const auto pa = a.top_first[(y * 320 + x) * 4 + c];
        ASSERT_EQ(pa, b.top_first[(y * 320 + (319 - x)) * 4 + c]) << x << "," << y;
        differs |= pa != b.top_first[(y * 320 + x) * 4 + c];
      }
  EXPECT_TRUE(differs) << "the picture is symmetric; the test shows nothing";
}

}  // namespace
