// wqtool card init and card write against image files standing for cards:
// the bytes written, the bytes after them kept, the recording never written,
// and the targets refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mixed_recording.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

using test::Join;
using test::MakeMixed;
using test::Mixed;
using test::Only;
using test::ReadFile;
using test::Seq;
using test::WriteFile;
using wqtest::RunWqtool;
using wqtest::TempFile;

std::vector<std::uint8_t> OldCard(std::size_t size) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// 17 initialisation Units: 0xFF but for the sector words of the header.
std::vector<std::uint8_t> InitialisedStart(bool unpacked) {
  const std::size_t unit = static_cast<std::size_t>(UnitSize(unpacked));
  std::vector<std::uint8_t> bytes(17 * unit, 0xFF);
  for (std::size_t k = 0; k < 17; ++k) {
    bytes[k * unit] = unpacked ? 0xB0 : 0x90;
    bytes[k * unit + 4 * 512] = unpacked ? 0xCD : 0xA5;
    bytes[k * unit + 4 * 512 + 1] = unpacked ? 0xB8 : 0xC3;
  }
  return bytes;
}

TEST(WqtoolCard, InitWritesTheUnitsOfTheLayout) {
  const std::string image = TempFile("init.img");
  std::remove(image.c_str());
  // A new image holds what was written; unpacked is the default layout.
  auto r = RunWqtool("card init '" + image + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(image) == InitialisedStart(true));
  EXPECT_NE(r.out.find("wrote 17 initialisation Units of 43520 bytes"), std::string::npos) << r.out;

  // An existing image keeps its size and what lies after the Units.
  const auto old = OldCard(InitialisedStart(false).size() + 70000);
  WriteFile(image, old);
  r = RunWqtool("card init '" + image + "' --layout packed");
  ASSERT_EQ(r.status, 0) << r.err;
  auto expected = old;
  const auto start = InitialisedStart(false);
  std::copy(start.begin(), start.end(), expected.begin());
  EXPECT_TRUE(ReadFile(image) == expected);

  // Size 0 stands for a reader without a card: nothing happens.
  WriteFile(image, {});
  r = RunWqtool("card init '" + image + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("size 0: nothing written"), std::string::npos) << r.out;
  EXPECT_TRUE(ReadFile(image).empty());
  std::remove(image.c_str());
}

TEST(WqtoolCard, WriteCopiesTheBlockOfTheViewOntoTheStart) {
  const Mixed m = MakeMixed(12);
  const std::string rec = TempFile("card_rec.wq");
  WriteFile(rec, m.bytes);
  const std::string image = TempFile("write.img");
  const struct {
    std::string options;
    std::vector<int> records;
  } cases[] = {
      {"", Seq(0, 12)},  // no marks: the whole recording
      {"--view 2", Only(Seq(0, 12), 1, m)},
      {"--start " + std::to_string(m.UnitOf(9)) + " --end " + std::to_string(m.UnitOf(2)),
       Join(Seq(9, 12), Seq(0, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const auto old = OldCard(m.bytes.size() + 1234);
    WriteFile(image, old);
    const auto r = RunWqtool("card write '" + rec + "' '" + image + "' " + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    auto expected = old;
    const auto copied = m.Concat(c.records);
    std::copy(copied.begin(), copied.end(), expected.begin());
    EXPECT_TRUE(ReadFile(image) == expected);
    EXPECT_NE(r.out.find("wrote " + std::to_string(c.records.size()) + " frame records"),
              std::string::npos)
        << r.out;
  }
  EXPECT_TRUE(ReadFile(rec) == m.bytes);

  // A card too small for the block takes the records that fit and says so.
  const auto old = OldCard(m.Concat(Seq(0, 2)).size() + 100);
  WriteFile(image, old);
  const auto full = RunWqtool("card write '" + rec + "' '" + image + "'");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("is full"), std::string::npos) << full.err;
  EXPECT_EQ(ReadFile(image).size(), old.size());
  std::remove(image.c_str());
  std::remove(rec.c_str());
}

TEST(WqtoolCard, RefusedTargetsAndUsage) {
  const Mixed m = MakeMixed(3);
  const std::string rec = TempFile("card_self.wq");
  WriteFile(rec, m.bytes);
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"card write '" + rec + "' '" + rec + "'", "holds the recording being copied"},
      {"card init /dev/null", "neither a block device"},
      {"card init", "one TARGET"},
      {"card write '" + rec + "'", "REC and TARGET"},
      {"card init x.img --layout wide", "--layout must be packed or unpacked"},
      {"card erase x.img", "unknown card tool 'erase'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunWqtool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_TRUE(ReadFile(rec) == m.bytes);
  std::remove(rec.c_str());
}

}  // namespace
}  // namespace wq
