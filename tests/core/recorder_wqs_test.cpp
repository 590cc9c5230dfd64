// The *.wqs settings file against a fixture written byte by byte from its
// layout, its short and foreign files, and the save dialog's name rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/recorder/wqs_file.h"
#include "temp_files.h"

namespace wq::test {
namespace {

// Every piece gets its own recognisable bytes: product WQ-Auto, 4-channel
// layout, base byte i = i + 1, zone store 1 on in every third cell, zone
// store 2 on in cell 191 only, block byte 76 + i = (i * 7) & 0xFF, alarm-output
// byte i = 0xA0 + i.
std::vector<std::uint8_t> HandMadeFile() {
  // The writes below fix the layout: byte 0 product, byte 1 layout, 76 base bytes at 2..77, two
  // 192-cell zone stores at 78 and 270, 809 block bytes at 462..1270 and 16 alarm-output bytes at
  // 1271..1286, 1287 bytes in all.
  std::vector<std::uint8_t> f(1287, 0);
  f[0] = 1;
  f[1] = 14;
  for (int i = 0; i < 76; ++i) f[2 + i] = static_cast<std::uint8_t>(i + 1);
  // The comparison yields 1 for cells 0, 3, ..., 189 and 0 elsewhere, which is why cell 189 reads
  // 1 and cell 1 reads 0 in the read test.
  for (int c = 0; c < 192; ++c) f[78 + c] = c % 3 == 0;
  f[270 + 191] = 1;
  // The cast keeps only the low byte, so block byte 76 + 808, bytes[884], holds 5656 & 0xFF.
  for (int i = 0; i < 809; ++i) f[462 + i] = static_cast<std::uint8_t>(i * 7);
  for (int i = 0; i < 16; ++i) f[1271 + i] = static_cast<std::uint8_t>(0xA0 + i);
  return f;
}

TEST(WqsFile, ReadsEveryPieceFromItsOffset) {
  const auto file = HandMadeFile();
  RecorderDescription description;
  description.gps = true;
  SettingsBlock block;
  ReadWqsBytes(file.data(), file.size(), description, block);
  EXPECT_EQ(description.product, Product::WqAuto);
  EXPECT_EQ(description.layout_offset, 14);
  EXPECT_TRUE(description.gps);  // not in the file: kept
  EXPECT_EQ(block.bytes[0], 1);
  EXPECT_EQ(block.bytes[75], 76);
  EXPECT_EQ(block.zone_stores[0][0], 1);
  EXPECT_EQ(block.zone_stores[0][1], 0);
  EXPECT_EQ(block.zone_stores[0][189], 1);
  EXPECT_EQ(block.zone_stores[1][190], 0);
  EXPECT_EQ(block.zone_stores[1][191], 1);
  EXPECT_EQ(block.bytes[76], 0);
  EXPECT_EQ(block.bytes[77], 7);
  EXPECT_EQ(block.bytes[884], static_cast<std::uint8_t>(808 * 7));
  EXPECT_EQ(block.alarm_output[0], 0xA0);
  EXPECT_EQ(block.alarm_output[15], 0xAF);
}

TEST(WqsFile, WritesTheSameBytesBackAndKeepsTheWorkingMapOut) {
  const auto file = HandMadeFile();
  RecorderDescription description;
  SettingsBlock block;
  ReadWqsBytes(file.data(), file.size(), description, block);
  // If the writer took the working map instead of the stores, these ones would show up at offsets
  // 78 or 270 and the byte comparison would fail.
  block.working_zones.fill(1);  // never saved
  std::vector<std::uint8_t> written(1287);
  WqsBytes(description, block, written.data());
  EXPECT_EQ(written, file);

  const std::string path = wqtest::TempFile("hand.wqs");
  SaveWqsFile(path, description, block);
  const std::string on_disk = wqtest::ReadWhole(path);
  EXPECT_EQ(std::vector<std::uint8_t>(on_disk.begin(), on_disk.end()), file);
  std::remove(path.c_str());
}

TEST(WqsFile, AShortFileFailsAtThePieceThatDoesNotFitWithThePiecesBeforeInPlace) {
  const auto file = HandMadeFile();
  struct Case {
    std::size_t size;
    bool layout_read, base_read, store1_read, store2_read, rest_read;
  };
  // Each size ends just before or just at the end of a piece: 77 holds the layout byte but not
  // base byte 77, 269 is one cell short of store 1, 1000 lies inside the block bytes, and 1286
  // misses the last alarm-output byte, so the alarm output keeps its 0x55 in every case.
  const Case cases[] = {
      {0, false, false, false, false, false}, {1, false, false, false, false, false},
      {77, true, false, false, false, false}, {78, true, true, false, false, false},
      {269, true, true, false, false, false}, {270, true, true, true, false, false},
      {1000, true, true, true, true, false},  {1286, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    RecorderDescription description;  // WQ-GSM, 2-channel
    SettingsBlock block;
    block.alarm_output.fill(0x55);
    EXPECT_THROW(ReadWqsBytes(file.data(), c.size, description, block), WqsFileError);
    // One byte is enough to take the product, yet size 1 still throws because the layout byte is
    // missing.
    EXPECT_EQ(description.product, c.size >= 1 ? Product::WqAuto : Product::WqGsm);
    EXPECT_EQ(description.layout_offset, c.layout_read ? 14 : 0);
    EXPECT_EQ(block.bytes[75], c.base_read ? 76 : 0);
    EXPECT_EQ(block.zone_stores[0][0], c.store1_read ? 1 : 0);
    EXPECT_EQ(block.zone_stores[1][191], c.store2_read ? 1 : 0);
    EXPECT_EQ(block.bytes[77], c.rest_read ? 7 : 0);
    EXPECT_EQ(block.alarm_output[0], 0x55);
  }
}

TEST(WqsFile, AShortFileOnDiskNamesWhereItEnds) {
  const auto file = HandMadeFile();
  const std::string path = wqtest::TempFile("short.wqs");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  // 300 bytes cover store 1, which ends at 270, but not store 2, which ends at 462, so the error
  // names store 2 and store 1 stays loaded.
  std::fwrite(file.data(), 1, 300, out);
  std::fclose(out);
  RecorderDescription description;
  SettingsBlock block;
  try {
    LoadWqsFile(path, description, block);
    ADD_FAILURE() << "a 300-byte file loaded";
  } catch (const WqsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("zone store of channel 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(block.zone_stores[0][0], 1);
  std::remove(path.c_str());
}

TEST(WqsFile, AFileNamingNoKnownProductOrLayoutChangesNothing) {
  // In each pair the product byte, the layout byte or both are rejected, and the description and
  // the base stay at their defaults.
  for (const auto& [product, layout] : {std::pair{2, 0}, std::pair{0, 7}, std::pair{255, 14}}) {
    auto file = HandMadeFile();
    file[0] = static_cast<std::uint8_t>(product);
    file[1] = static_cast<std::uint8_t>(layout);
    RecorderDescription description;
    SettingsBlock block;
    EXPECT_THROW(ReadWqsBytes(file.data(), file.size(), description, block), WqsFileError);
    EXPECT_EQ(description.product, Product::WqGsm);
    EXPECT_EQ(description.layout_offset, 0);
    EXPECT_EQ(block.bytes[75], 0);
  }
}

TEST(WqsFile, TheExtensionIsAppendedUnlessItIsExactlyLowercaseWqs) {
  const std::pair<const char*, const char*> cases[] = {
      {"setup.wqs", "setup.wqs"},
      {"setup", "setup.wqs"},
      {"setup.WQS", "setup.WQS.wqs"},
      {"setup.wqs.bak", "setup.wqs.bak.wqs"},
      {"dir.wqs/setup", "dir.wqs/setup.wqs"},
  };
  // Only an exact lowercase ".wqs" at the very end counts: "setup.WQS" differs in case,
  // "setup.wqs.bak" has it before the end, and in "dir.wqs/setup" it belongs to the directory.
  for (const auto& [chosen, saved] : cases) EXPECT_EQ(WqsFileName(chosen), saved) << chosen;
}

}  // namespace
}  // namespace wq::test
