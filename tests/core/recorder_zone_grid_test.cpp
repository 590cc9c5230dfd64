// The zone editor's grid: presses and drags mapped to cells at the exact
// pixel bounds, the stores of channels 1 and 2, the drawn preview, and the
// background picture read from the recorder.
#include "core/recorder/editor/zone_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/recorder/command_set.h"
#include "core/recording/decoder.h"
#include "core/recording/source.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

// Folder of the test recordings, taken from the WQ_TEST_DATA_DIR build definition.
const std::string kData = WQ_TEST_DATA_DIR;

// The cases pin the grid's geometry: it starts at pixel (40, 30), each cell is 16 pixels square,
// with 16 cells to a row and 12 rows, and cell = row * 16 + column. For (295, 221) the column is
// (295 - 40) / 16 = 15 and the row is (221 - 30) / 16 = 11, so the cell is 11 * 16 + 15 = 191.
// Pixels 296 and 222 are already outside the grid, and only the left button acts.
TEST(ZoneGrid, APressTogglesTheCellUnderItInsideTheGridOnly) {
  struct Case {
    int x, y;
    ZoneMouseButton button;
    int cell;  // -1: nothing changes
  };
  const Case cases[] = {
      {40, 30, ZoneMouseButton::Left, 0},      // top left corner of the grid
      {295, 221, ZoneMouseButton::Left, 191},  // last pixel of the last cell
      {295, 30, ZoneMouseButton::Left, 15},
      {40, 221, ZoneMouseButton::Left, 176},
      {55, 45, ZoneMouseButton::Left, 0},   // last pixel of cell 0
      {56, 46, ZoneMouseButton::Left, 17},  // first pixel of the cell below right
      {296, 100, ZoneMouseButton::Left, -1},
      {20, 100, ZoneMouseButton::Left, -1},
      {39, 30, ZoneMouseButton::Left, -1},
      {40, 29, ZoneMouseButton::Left, -1},
      {100, 222, ZoneMouseButton::Left, -1},
      {100, 100, ZoneMouseButton::Right, -1},
      {100, 100, ZoneMouseButton::Middle, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Each case runs from an all-off and from an all-on map. This shows that a press flips the
    // cell both ways and returns true exactly when a cell changed.
    for (const std::uint8_t before : {0, 1}) {
      ZoneMap map;
      map.fill(before);
      EXPECT_EQ(PressZone(map, c.x, c.y, c.button), c.cell >= 0);
      // Every other cell must keep its old value.
      for (int cell = 0; cell < kZoneCells; ++cell)
        EXPECT_EQ(map[cell], cell == c.cell ? 1 - before : before) << cell;
    }
  }
}

// Unlike a press, a drag counts only pixels strictly right of x 40 and below y 30, and it needs
// the button held. It only ever turns cells on, and it returns true only when a cell went from off
// to on.
TEST(ZoneGrid, ADragSwitchesCellsOnStrictlyInsideAndNeverOff) {
  ZoneMap map{};
  map[20] = 1;
  EXPECT_FALSE(DragZone(map, 40, 100, true));   // on the left border
  EXPECT_FALSE(DragZone(map, 100, 30, true));   // on the top border
  EXPECT_FALSE(DragZone(map, 296, 100, true));  // beyond the right edge
  EXPECT_FALSE(DragZone(map, 100, 222, true));
  EXPECT_FALSE(DragZone(map, 41, 31, false));  // button not held
  EXPECT_EQ(std::count(map.begin(), map.end(), 1), 1);

  EXPECT_TRUE(DragZone(map, 41, 31, true));
  EXPECT_EQ(map[0], 1);
  EXPECT_TRUE(DragZone(map, 295, 221, true));
  EXPECT_EQ(map[191], 1);
  // Over cells that are on: nothing changes, nothing is switched off.
  EXPECT_FALSE(DragZone(map, 41, 31, true));
  // (107, 49) lies in column 4, row 1, which is cell 20, switched on before the drags.
  EXPECT_FALSE(DragZone(map, 40 + 4 * 16 + 3, 30 + 16 + 3, true));
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[20], 1);
  // The three cells on are 20, 0 and 191.
  EXPECT_EQ(std::count(map.begin(), map.end(), 1), 3);
}

// Each channel starts with both stores all on and a working map with only cell 7 on. Channels 0
// and 1 copy the map into their own store. Channels 2 and 3 return false and leave both stores
// full.
TEST(ZoneGrid, OkKeepsTheWorkingMapInTheStoreOfChannelsOneAndTwoOnly) {
  for (int channel = 0; channel < 4; ++channel) {
    SettingsBlock block;
    FillZones(block.zone_stores[0]);
    FillZones(block.zone_stores[1]);
    FillZones(block.working_zones);
    ClearZones(block.working_zones);
    block.working_zones[7] = 1;
    EXPECT_EQ(KeepZonesInStore(block, channel), channel < 2);
    for (int store = 0; store < 2; ++store) {
      const int on = static_cast<int>(
          std::count(block.zone_stores[store].begin(), block.zone_stores[store].end(), 1));
      EXPECT_EQ(on, store == channel ? 1 : kZoneCells) << channel << " " << store;
    }
  }
}

// Each store has a different single cell on, so the result shows which store was copied. Channel 0
// gets cell 1 and channel 1 gets cell 2, while channels 2 and 3 keep the working map as it was,
// with cell 3 on.
TEST(ZoneGrid, OfflineTheWorkingMapComesFromTheStoreOfChannelsOneAndTwo) {
  for (int channel = 0; channel < 4; ++channel) {
    SettingsBlock block;
    block.zone_stores[0][1] = 1;
    block.zone_stores[1][2] = 1;
    block.working_zones[3] = 1;
    LoadZonesFromStore(block, channel);
    ZoneMap expected{};
    expected[channel == 0 ? 1 : channel == 1 ? 2 : 3] = 1;
    EXPECT_EQ(block.working_zones, expected) << channel;
  }
}

// Pixels are 4 bytes wide. The first three are packed with the first byte lowest and the fourth is
// ignored, so the colour constants compare against bytes 0 to 2.
std::uint32_t PixelAt(const Surface& s, int x, int y) {
  const std::uint8_t* p = s.pixels() + y * s.stride() + x * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

TEST(ZoneGrid, ThePreviewShowsTheGridAndTheMarksOfCellsThatAreOn) {
  constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;
  ZoneMap map{};
  map[0] = 1;
  map[191] = 1;
  Surface preview(kZonePreviewWidth, kZonePreviewHeight);
  // Filling with 0x55 first shows that the preview paints every pixel, not only the grid and the
  // marks.
  std::fill_n(preview.pixels(), preview.size_bytes(), std::uint8_t{0x55});  // old content
  DrawZonePreview(preview.View(), map, nullptr, kRed);

  // Corners (0, 0) and (341, 256) lie outside the grid and must be black when no background
  // picture is given.
  EXPECT_EQ(PixelAt(preview, 0, 0), 0u);  // black without a background
  EXPECT_EQ(PixelAt(preview, 341, 256), 0u);
  // White grid lines run along x = 40, 56 ... 296 and y = 30, 46 ... 222. The outer lines sit one
  // pixel past the last cell pixels at 295 and 221.
  for (const auto& [x, y] : {std::pair{40, 30}, {296, 222}, {56, 100}, {296, 30}, {100, 46},
                            {40, 222}, {41, 222}, {296, 221}})
    EXPECT_EQ(PixelAt(preview, x, y), kWhite) << x << "," << y;
  // The pixels just outside the outer lines stay black.
  EXPECT_EQ(PixelAt(preview, 39, 30), 0u);
  EXPECT_EQ(PixelAt(preview, 297, 30), 0u);
  EXPECT_EQ(PixelAt(preview, 40, 29), 0u);
  EXPECT_EQ(PixelAt(preview, 40, 223), 0u);

  // Cell 0: 36 pixels at 3, 5, ..., 13 from its corner (40, 30), nothing between.
  int marks = 0;
  // The inside of cell 0 spans x 41..55 and y 31..45. Marks sit at odd offsets 3 to 13 from the
  // corner, 6 columns by 6 rows.
  for (int y = 31; y < 46; ++y)
    for (int x = 41; x < 56; ++x) {
      const bool mark = (x - 40) % 2 == 1 && (y - 30) % 2 == 1 && x - 40 >= 3 && x - 40 <= 13 &&
                        y - 30 >= 3 && y - 30 <= 13;
      EXPECT_EQ(PixelAt(preview, x, y), mark ? kRed : 0u) << x << "," << y;
      marks += mark;
    }
  EXPECT_EQ(marks, 36);
  // Cell 191 (corner 280, 206) is marked, cell 190 is not.
  EXPECT_EQ(PixelAt(preview, 283, 209), kRed);
  EXPECT_EQ(PixelAt(preview, 293, 219), kRed);
  // (267, 209) is offset 3 in cell 190, whose corner is (264, 206).
  EXPECT_EQ(PixelAt(preview, 267, 209), 0u);
}

// A background filled with 0x80 shows as 0x808080 wherever nothing else is drawn. The picture is
// drawn unscaled from the origin: (339, 254) is grey, column 340 and row 255 are black, and the
// grid lines are drawn over the picture.
TEST(ZoneGrid, ThePreviewDrawsTheBackgroundUnderTheGrid) {
  Surface background(kZoneBackgroundWidth, kZoneBackgroundHeight);
  std::fill_n(background.pixels(), background.size_bytes(), std::uint8_t{0x80});
  Surface preview(kZonePreviewWidth, kZonePreviewHeight);
  const ConstPictureView view = background.View();
  DrawZonePreview(preview.View(), ZoneMap{}, &view, 0xFFFFFF);
  EXPECT_EQ(PixelAt(preview, 0, 0), 0x808080u);
  EXPECT_EQ(PixelAt(preview, 339, 254), 0x808080u);
  EXPECT_EQ(PixelAt(preview, 45, 35), 0x808080u);  // an empty cell shows the picture
  EXPECT_EQ(PixelAt(preview, 340, 0), 0u);         // beyond the background: black
  EXPECT_EQ(PixelAt(preview, 0, 255), 0u);
  EXPECT_EQ(PixelAt(preview, 40, 30), 0xFFFFFFu);
}

// The recorder simulator plays the unpacked colour recording. The background must equal that
// file's first frame decoded directly with chroma. Afterwards streaming has stopped and exactly
// one "close" line has been sent.
TEST(ZoneBackground, OnePictureIsReadAndDecodedWithItsChroma) {
  RecorderRig rig;
  rig.recorder.SetRecording(kData + "/unpacked-colour.wq");
  auto decoder = std::make_unique<Decoder>();
  std::vector<std::uint8_t> picture(kPictureBytes);
  ASSERT_TRUE(ReadZoneBackground(rig.link, rig.ui, *decoder, picture.data()));
  EXPECT_TRUE(rig.ui.messages.empty());

  RecordingSource source;
  source.Open(kData + "/unpacked-colour.wq", false);
  // The first frame starts at offset 0, so the source's Unit buffer holds that frame when it is
  // decoded.
  ASSERT_EQ(source.FirstFrameOffset(), 0);
  auto reference = std::make_unique<Decoder>();
  std::vector<std::uint8_t> expected(kPictureBytes);
  reference->DecodeUnpacked(source.UnitBuffer(), expected.data(), true);
  EXPECT_EQ(picture, expected);
  EXPECT_FALSE(rig.recorder.Streaming());
  EXPECT_EQ(rig.Lines("close").size(), 1u);
}

// Both faults must return false, show exactly one message each and leave the 0x33-filled picture
// untouched, so no partial picture is ever written.
TEST(ZoneBackground, FailuresShowTheirMessageAndLeaveThePicture) {
  struct Case {
    SimulatorFault fault;
    RecorderMessage message;
  };
  const Case cases[] = {
      {{SimulatorFault::Kind::Absent, 0}, RecorderMessage::NotConnected},
      {{SimulatorFault::Kind::Short, 1000}, RecorderMessage::LinkLost},
  };
  for (const auto& c : cases) {
    RecorderRig rig;
    rig.recorder.SetFault(c.fault);
    auto decoder = std::make_unique<Decoder>();
    std::vector<std::uint8_t> picture(kPictureBytes, 0x33);
    EXPECT_FALSE(ReadZoneBackground(rig.link, rig.ui, *decoder, picture.data()));
    EXPECT_EQ(rig.ui.messages, std::vector<RecorderMessage>{c.message});
    EXPECT_EQ(picture, std::vector<std::uint8_t>(kPictureBytes, 0x33));
  }
}

}  // namespace
}  // namespace wq::test
