// The pictures of the simulated recorder (0x41): a status byte, then a frame
// record of the unpacked layout; unpacked records served as they stand,
// packed ones decoded and written again, in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/recorder/command_set.h"
#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/source.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

const std::string kData = WQ_TEST_DATA_DIR;

// Asks one picture; returns its status byte and copies the record out.
std::uint8_t AskPicture(RecorderLink& link, std::vector<std::uint8_t>& record) {
  link.WriteLinkByte(cmd::kReadPicture);
  EXPECT_EQ(link.ReadLink(1), 1);
  const std::uint8_t status = link.ReceiveArea()[0];
  const int length = (status & 3) ? cmd::kColourPicture : cmd::kMonochromePicture;
  EXPECT_EQ(link.ReadLink(length), length);
  record.assign(link.ReceiveArea(), link.ReceiveArea() + length);
  return status;
}

// The first valid frame record of a file, decoded with its own front end.
std::vector<std::uint8_t> DecodeFirst(const std::string& path, FrameHeader& header) {
  RecordingSource source;
  source.Open(path, false);
  EXPECT_TRUE(source.FirstFrameOffset().has_value());
  header = source.Header();
  auto decoder = std::make_unique<Decoder>();
  std::vector<std::uint8_t> picture(kPictureBytes);
  decoder->Decode(source.UnitBuffer(), source.Unpacked(), picture.data(), header.Colour());
  return picture;
}

TEST(SimulatedPictures, UnpackedRecordsAreServedAsTheyStandInTurn) {
  RecorderRig rig;
  rig.recorder.SetRecording(kData + "/unpacked-colour.wq");
  ASSERT_EQ(rig.link.OpenLink(), 0);
  std::vector<std::uint8_t> first, second;
  EXPECT_EQ(AskPicture(rig.link, first), 1);
  AskPicture(rig.link, second);
  RecordingSource source;
  source.Open(kData + "/unpacked-colour.wq", false);
  ASSERT_EQ(source.FirstFrameOffset(), 0);
  EXPECT_EQ(first, std::vector<std::uint8_t>(source.UnitBuffer(),
                                             source.UnitBuffer() + cmd::kColourPicture));
  FrameHeader a, b;
  a.Gather(first.data());
  b.Gather(second.data());
  EXPECT_NE(a.FrameCounter(), b.FrameCounter());
}

TEST(SimulatedPictures, PackedRecordsComeAsUnpackedRecordsOfTheSamePicture) {
  for (const char* file : {"packed-colour.wq", "packed-mono.wq"}) {
    SCOPED_TRACE(file);
    FrameHeader original;
    const auto expected = DecodeFirst(kData + "/" + file, original);
    RecorderRig rig;
    rig.recorder.SetRecording(kData + "/" + file);
    ASSERT_EQ(rig.link.OpenLink(), 0);
    std::vector<std::uint8_t> record;
    const std::uint8_t status = AskPicture(rig.link, record);
    EXPECT_EQ(status, original.Colour() ? 1 : 0);
    FrameHeader served;
    served.Gather(record.data());
    EXPECT_TRUE(served.IsValid());
    EXPECT_TRUE(served.Unpacked());
    EXPECT_EQ(served.FrameCounter(), original.FrameCounter());
    auto decoder = std::make_unique<Decoder>();
    std::vector<std::uint8_t> picture(kPictureBytes);
    decoder->DecodeUnpacked(record.data(), picture.data(), served.Colour());
    // Rows 0..253 are carried; the unpacked front end leaves 254 and 255.
    long worst = 0;
    for (int i = 0; i < 254 * kPictureStride; ++i)
      worst = std::max<long>(worst, std::labs(long(picture[i]) - long(expected[i])));
    EXPECT_LE(worst, 2);
  }
}

TEST(SimulatedPictures, WithoutARecordingAFlatMonochromePictureIsServed) {
  RecorderRig rig;
  ASSERT_EQ(rig.link.OpenLink(), 0);
  std::vector<std::uint8_t> record;
  EXPECT_EQ(AskPicture(rig.link, record), 0);
  FrameHeader header;
  header.Gather(record.data());
  EXPECT_TRUE(header.IsValid());
  EXPECT_TRUE(header.Unpacked());
}

TEST(SimulatedPictures, PacedPicturesTakeTheTimeABridgeNeedsToCarryThem) {
  // One byte a microsecond: three colour pictures are not all there before
  // 3 x 130560 us have passed. (A lower bound only: a sleep never ends early.)
  RecorderRig rig;
  rig.recorder.SetRecording(kData + "/unpacked-colour.wq");
  rig.recorder.SetPaced(true);
  ASSERT_EQ(rig.link.OpenLink(), 0);
  std::vector<std::uint8_t> record;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) AskPicture(rig.link, record);
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::microseconds(3 * cmd::kColourPicture));
}

}  // namespace
}  // namespace wq::test
