// The rules of the AVI dialog and the batch mode that are not about widgets:
// proportions, the build of the parameters (compose mode), file names and
// the settings keys.
#include <gtest/gtest.h>

#include "core/export/avi_property.h"
#include "core/platform/ini_file.h"

namespace wq {
namespace {

// Each row names the edited side, its new value and the width-to-height proportion. FollowWidth
// keeps the width and derives the height as width / proportion; FollowHeight keeps the height and
// derives the width as height × proportion, truncating. A side at 0 becomes 1, and the other side
// is then derived again from that 1. Example: width 680 at 340/256 gives 680 × 256 / 340 = 512,
// and height 7 at 0.5 gives a width of 3.5, truncated to 3.
TEST(AviProportions, WidthAndHeightFollowEachOther) {
  const struct {
    bool width_changed;
    int value;
    double proportion;
    int width, height;
  } table[] = {
      {true, 680, 340.0 / 256, 680, 512},
      {false, 512, 340.0 / 256, 680, 512},
      {true, 0, 340.0 / 256, 1, 1},  // a width of 0 becomes 1; its height 0 becomes 1
      {true, 10, 100.0, 100, 1},     // height 0 becomes 1, the width follows it
      {false, 1, 0.1, 1, 9},  // width 0.1 truncated to 0 becomes 1; 1 / 0.1 in extended precision
      {false, 7, 0.5, 3, 7},
      {true, 3, 0.5, 3, 6},
  };
  for (const auto& row : table) {
    const AviFrameSize s = row.width_changed ? FollowWidth(row.value, row.proportion)
                                             : FollowHeight(row.value, row.proportion);
    EXPECT_EQ(s.width, row.width) << row.value << " at " << row.proportion;
    EXPECT_EQ(s.height, row.height) << row.value << " at " << row.proportion;
  }
}

// BuildAviProperty maps the dialog values and the camera layout to the writer's property. In these
// rows compose holds when multipl is set and the layout is not Quad. Composing doubles the width
// and sets scale 2, so 25 pictures a second become rate 25 over scale 2, 12.5 frames, and rate 1
// becomes half a frame. Format index 0, 1 and 2 give 16, 24 and 32 bits, and index 7 falls back to
// 24.
TEST(AviProperty, BuildFromTheDialog) {
  const struct {
    const char* name;
    int rate, width, height, format_index;
    bool multipl;
    CameraLayout layout;
    bool compose;
    int built_rate, built_scale, built_width;
    AviPixelFormat format;
  } table[] = {
      {"plain", 5, 340, 256, 1, false, CameraLayout::All, false, 5, 1, 340, AviPixelFormat::Bits24},
      // One frame for two pictures: exactly half the rate, 25/2 and 5/2.
      {"compose halves the rate, doubles the width", 25, 340, 256, 0, true, CameraLayout::Channel1,
       true, 25, 2, 680, AviPixelFormat::Bits16},
      {"compose at 5 pictures a second is 2.5 frames", 5, 340, 256, 1, true, CameraLayout::All,
       true, 5, 2, 680, AviPixelFormat::Bits24},
      {"compose at rate 1 is half a frame a second", 1, 340, 256, 2, true, CameraLayout::All, true,
       1, 2, 680, AviPixelFormat::Bits32},
      {"compose is not in force in Quad", 25, 340, 256, 1, true, CameraLayout::Quad, false, 25, 1,
       340, AviPixelFormat::Bits24},
      {"any other quality index is 24 bits", 5, 640, 480, 7, false, CameraLayout::All, false, 5, 1,
       640, AviPixelFormat::Bits24},
  };
  for (const auto& row : table) {
    AviDialogValues v;
    v.file_name = "/tmp/x.avi";
    v.rate = row.rate;
    v.width = row.width;
    v.height = row.height;
    v.pixel_format_index = row.format_index;
    v.multipl = row.multipl;
    const AviBuild b = BuildAviProperty(v, row.layout);
    EXPECT_EQ(b.compose, row.compose) << row.name;
    EXPECT_EQ(b.property.rate, row.built_rate) << row.name;
    EXPECT_EQ(b.property.scale, row.built_scale) << row.name;
    EXPECT_EQ(b.property.width, row.built_width) << row.name;
    // In every row the height passes through as the dialog gave it; composing widens the frame
    // only.
    EXPECT_EQ(b.property.height, row.height) << row.name;
    EXPECT_EQ(b.property.pixel_format, row.format) << row.name;
    EXPECT_EQ(b.property.file_name, "/tmp/x.avi");
  }
}

// ApplyAviDialogDefaults overwrites what was set before it: compression off becomes on, and
// multipl must be cleared too, since a set multipl composes under the All layout in the table
// above and here compose is false.
TEST(AviProperty, DefaultsButtonThenSave) {
  AviDialogValues v;
  v.multipl = true;
  v.compression = false;
  ApplyAviDialogDefaults(v);
  const AviBuild b = BuildAviProperty(v, CameraLayout::All);
  EXPECT_FALSE(b.compose);
  EXPECT_EQ(b.property.width, 340);
  EXPECT_EQ(b.property.height, 256);
  EXPECT_EQ(b.property.rate, 5);
  EXPECT_EQ(b.property.pixel_format, AviPixelFormat::Bits24);
  EXPECT_TRUE(b.property.compression);
  EXPECT_FALSE(b.property.keep_proportions);
}

// An argument of /a or /A derives the name from the recording by replacing every '.wq' with
// '.avi', matched case-sensitively, so '.WQ' and '.Wq' leave the recording's own name; any other
// argument, even '/a/', is taken as the path.
TEST(AviFileNames, BatchAndExtensionRules) {
  const struct {
    std::string recording, argument, name;
  } batch[] = {
      {"/data/2012-03-07.wq", "/a", "/data/2012-03-07.avi"},
      {"/data/2012-03-07.wq", "/A", "/data/2012-03-07.avi"},
      {"/cards.wq/rec.wq", "/a", "/cards.avi/rec.avi"},  // every ".wq"
      {"/data/REC.WQ", "/a", "/data/REC.WQ"},            // case-sensitive: the recording itself
      {"/data/rec.Wq", "/A", "/data/rec.Wq"},
      {"/data/rec.wq", "/out/film.avi", "/out/film.avi"},  // a path is used as given
      {"/data/rec.wq", "/a/", "/a/"},
  };
  for (const auto& row : batch)
    EXPECT_EQ(BatchAviName(row.recording, row.argument), row.name) << row.recording;

  // WithAviExtension appends '.avi' to 'film' and to 'film.AVI' but keeps 'film.avi' and
  // 'film.avi.old' as given; AviFolderOf keeps everything up to the last slash and gives an empty
  // string when there is none.
  EXPECT_EQ(WithAviExtension("/x/film"), "/x/film.avi");
  EXPECT_EQ(WithAviExtension("/x/film.avi"), "/x/film.avi");
  EXPECT_EQ(WithAviExtension("/x/film.AVI"), "/x/film.AVI.avi");
  EXPECT_EQ(WithAviExtension("/x/film.avi.old"), "/x/film.avi.old");
  EXPECT_EQ(AviFolderOf("/home/u/films/a.avi"), "/home/u/films/");
  EXPECT_EQ(AviFolderOf("a.avi"), "");
  EXPECT_EQ(ProposedBlockAviName("/home/u/", "2012-03-07 14-05-00"),
            "/home/u/2012-03-07 14-05-00.avi");
}

// Only the exact pair counts: 256x340 swaps a standard size and 680x256 mixes the width of one
// with the height of another, so both are rejected.
TEST(AviSizes, StandardSizes) {
  for (const auto& [w, h] : {std::pair{340, 256}, {640, 480}, {680, 512}, {800, 600}, {1024, 768}})
    EXPECT_TRUE(IsStandardAviSize(w, h)) << w << "x" << h;
  for (const auto& [w, h] : {std::pair{680, 256}, {256, 340}, {300, 300}, {1280, 480}})
    EXPECT_FALSE(IsStandardAviSize(w, h)) << w << "x" << h;
}

// An empty IniFile yields the defaults, and avi_path falls back to the folder passed in.
TEST(AviSettings, KeysOfTheSettingsFile) {
  const AviSettings defaults = ReadAviSettings(IniFile(), "/opt/wqplay/");
  EXPECT_EQ(defaults.avi_path, "/opt/wqplay/");
  EXPECT_EQ(defaults.pixel_format_index, 1);
  EXPECT_TRUE(defaults.proportions);
  EXPECT_FALSE(defaults.compression);
  EXPECT_FALSE(defaults.multipl);
  EXPECT_EQ(defaults.handler, 0);

  AviDialogValues v;
  v.file_name = "/home/u/films/a.avi";
  v.rate = 12;
  v.width = 340;
  v.height = 256;
  v.pixel_format_index = 2;
  v.proportions = false;
  v.compression = true;
  v.multipl = true;
  AviSettings previous = defaults;
  previous.handler = 0x47504A4D;
  IniFile ini;
  // AviSettingsAfterBuild takes the folder of the file name and the dialog values, and the handler
  // comes from the previous settings. The text shows the key order, CRLF line ends, booleans as 0
  // and 1, the rate under AviDelay and the handler in decimal: 0x47504A4D is 1196444237.
  WriteAviSettings(ini, AviSettingsAfterBuild(v, previous));
  EXPECT_EQ(
      ini.Text(),
      "[AviSave]\r\nAviPath=/home/u/films/\r\nAviDelay=12\r\nAviHeight=256\r\nAviWidth=340\r\n"
      "AviPixelFormat=2\r\nAviProportions=0\r\nAviCompression=1\r\nAviMultipl=1\r\n"
      "[Avi]\r\nHandler=1196444237\r\n");
  const AviSettings back = ReadAviSettings(ini, "/opt/wqplay/");
  EXPECT_EQ(back.avi_path, "/home/u/films/");
  EXPECT_EQ(back.pixel_format_index, 2);
  EXPECT_TRUE(back.multipl);
  EXPECT_EQ(back.handler, 0x47504A4D);
}

// A pixel format index outside the three formats (-99, 3) reads as 1, and a handler other than a
// known codec code (-1, the code in the second row) reads as 0; an in-range index and a known code
// such as FFV1 are kept.
TEST(AviSettings, KeysOutOfRangeReadAsTheirDefaults) {
  const struct {
    const char* text;
    int pixel_format_index;
    std::int32_t handler;
  } table[] = {
      {"[AviSave]\nAviPixelFormat=-99\n[Avi]\nHandler=-1\n", 1, 0},
      {"[AviSave]\nAviPixelFormat=3\n[Avi]\nHandler=1145656920\n", 1,
       0},  // "XVID": no codec of ours
      {"[AviSave]\nAviPixelFormat=0\n[Avi]\nHandler=827737670\n", 0, FourCc('F', 'F', 'V', '1')},
      {"[AviSave]\nAviPixelFormat=2\n[Avi]\nHandler=0\n", 2, 0},
  };
  for (const auto& row : table) {
    const AviSettings s = ReadAviSettings(IniFile::Parse(row.text), "/opt/wqplay/");
    EXPECT_EQ(s.pixel_format_index, row.pixel_format_index) << row.text;
    EXPECT_EQ(s.handler, row.handler) << row.text;
  }
}

}  // namespace
}  // namespace wq
