// "Init SD-card": the initialisation Units of both layouts byte for byte,
// the headers they carry, and what happens to the bytes of the card after
// them.
#include <gtest/gtest.h>

#include <random>

#include "core/card/card_header.h"
#include "core/card/card_init.h"
#include "core/card/card_target.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "mixed_recording.h"
#include "temp_files.h"

namespace wq {
namespace {

using test::ReadFile;
using test::WriteFile;
using wqtest::TempFile;

// The first Unit written, from the sector words the recorder expects: the
// header's 11 words in sectors 0-10, 0xFF in every other byte.
std::vector<std::uint8_t> ExpectedUnit(bool unpacked) {
  std::vector<std::uint8_t> unit(static_cast<std::size_t>(UnitSize(unpacked)), 0xFF);
  unit[0] = unpacked ? 0xB0 : 0x90;
  unit[4 * 512] = unpacked ? 0xCD : 0xA5;  // HeaderCrc, low byte first
  unit[4 * 512 + 1] = unpacked ? 0xB8 : 0xC3;
  return unit;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(CardInit, UnitsOfBothLayoutsAsTheRecorderExpectsThem) {
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "unpacked" : "packed");
    EXPECT_EQ(InitialisationUnit(unpacked), ExpectedUnit(unpacked));

    FrameHeader header;
    ASSERT_TRUE(CheckFrameHeader(ExpectedUnit(unpacked).data(), header));
    EXPECT_EQ(header.Unpacked(), unpacked);
    EXPECT_FALSE(header.Colour());
    EXPECT_EQ(header.ChannelIndex(), 0);
    // No date: the BCD fields are no decimal digits at all; no position.
    for (const std::uint8_t field : {header.BcdDay(), header.BcdMonth(), header.BcdYear(),
                                     header.BcdHour(), header.BcdMinute(), header.BcdSecond()})
      EXPECT_EQ(field, 0xFF);
    EXPECT_FALSE(header.ParseGps().valid);
    EXPECT_EQ(InitialisationHeader(unpacked).bytes(), header.bytes());
  }
}

TEST(CardInit, ExistingImageKeepsItsSizeAndTheBytesAfterTheUnits) {
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "unpacked" : "packed");
    const std::size_t unit = static_cast<std::size_t>(UnitSize(unpacked));
    const auto before = RandomBytes(20 * unit + 100, 3);
    const std::string path = TempFile("init.img");
    WriteFile(path, before);

    CardWriter card(ResolveCardTarget(path));
    const CardInitResult result = InitialiseCard(card, unpacked);
    card.Close();
    EXPECT_EQ(result.units, 17);
    EXPECT_EQ(result.bytes, static_cast<std::int64_t>(17 * unit));

    const auto after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < 17; ++k) {
      EXPECT_TRUE(std::equal(after.begin() + k * unit, after.begin() + (k + 1) * unit,
                             ExpectedUnit(unpacked).begin()))
          << "Unit " << k;
    }
    EXPECT_TRUE(std::equal(after.begin() + 17 * unit, after.end(), before.begin() + 17 * unit));

    // The player takes the card as a recording of that layout.
    RecordingSource source;
    source.SetUnpacked(!unpacked);
    source.Open(path, false);
    EXPECT_TRUE(source.ValidHeaderMet());
    EXPECT_EQ(source.FirstFrameOffset(), 0);
    EXPECT_EQ(source.Unpacked(), unpacked);
    std::remove(path.c_str());
  }
}

TEST(CardInit, NewSmallAndEmptyImages) {
  const std::size_t unit = kPackedUnitSize;
  const std::string path = TempFile("new.img");
  std::remove(path.c_str());
  {
    CardWriter card(ResolveCardTarget(path));
    EXPECT_EQ(InitialiseCard(card, false).units, 17);
    card.Close();
    EXPECT_EQ(ReadFile(path).size(), 17 * unit);  // holds what was written, no more
  }
  {
    // Three and a half Units: the whole Units that fit, the rest untouched.
    const auto before = RandomBytes(3 * unit + unit / 2, 5);
    WriteFile(path, before);
    CardWriter card(ResolveCardTarget(path));
    EXPECT_EQ(InitialiseCard(card, false).units, 3);
    card.Close();
    const auto after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + unit, ExpectedUnit(false).begin()));
    EXPECT_TRUE(std::equal(after.begin() + 3 * unit, after.end(), before.begin() + 3 * unit));
  }
  {
    // Size 0 stands for a reader without a medium: nothing happens.
    WriteFile(path, {});
    CardWriter card(ResolveCardTarget(path));
    const CardInitResult result = InitialiseCard(card, true);
    card.Close();
    EXPECT_TRUE(result.empty);
    EXPECT_EQ(result.units, 0);
    EXPECT_TRUE(ReadFile(path).empty());
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace wq
