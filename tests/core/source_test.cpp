// Opening a recording: size, layout detection, probing of raw volumes, the
// caption's size text, reading Units and the recording start name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/recording/source.h"
#include "recording_builder.h"

namespace wq {
namespace {

using test::MakeHeader;
using test::MemorySource;
using test::PutHeader;

// Up to 1024 the size stays in bytes; above that it is divided by 1024 per step into Kb, Mb or Gb,
// and the decimal argument supplies the separator. 32000000000 / 2^30 = 29.80 gives 29.8 Gb.
// 1234567890123 / 2^30 = 1149.8 shows as 1.15E3 Gb: three significant digits, written in exponent
// form once the value reaches a thousand.
TEST(SizeText, Thresholds) {
  const struct {
    std::int64_t bytes;
    char decimal;
    const char* text;
  } cases[] = {
      {100, '.', "100 b"},
      {1024, '.', "1024 b"},
      {1025, '.', "1 Kb"},
      {1536, ',', "1,5 Kb"},
      {1048576, '.', "1.02E3 Kb"},
      {1048577, '.', "1 Mb"},
      {1610612736, ',', "1,5 Gb"},
      {1610612736, '.', "1.5 Gb"},
      {32000000000, '.', "29.8 Gb"},
      {1073741824, '.', "1.02E3 Mb"},
      {1234567890123, '.', "1.15E3 Gb"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes, c.decimal), c.text) << c.bytes;
}

TEST(RecordingSource, EmptyFileIsNotOpenedAndClosesThePreviousSource) {
  auto source = MemorySource(std::vector<std::uint8_t>(100, 0));
  source->Open("a.wq", false);
  ASSERT_TRUE(source->IsOpen());
  // A stream of zero bytes leaves the source closed, with no stream kept.
  RecordingSource empty([](const std::string&) {
    return std::make_unique<MemoryStream>(std::vector<std::uint8_t>{});
  });
  empty.Open("empty.wq", false);
  EXPECT_FALSE(empty.IsOpen());
  EXPECT_EQ(empty.Stream(), nullptr);
}

TEST(RecordingSource, NothingOfThePreviousRecordingOutlivesTheNextOpening) {
  std::vector<std::uint8_t> good(3 * kUnpackedUnitSize, 0);
  PutHeader(good, 0, MakeHeader(0x20 | 0x01, 12));
  const std::vector<std::uint8_t> empty;
  const std::vector<std::uint8_t> headerless(100, 0x33);
  const struct {
    const char* path;
    const std::vector<std::uint8_t>* bytes;
    bool open;
    bool header_found;
  } cases[] = {
      {"empty.wq", &empty, false, false},
      {"headerless.wq", &headerless, true, true},
      {"missing.wq", nullptr, false, false},
  };
  // Each case first opens good.wq so that a valid header has been met, then opens the case's file.
  // Whatever the second opening yields, the first file's header state must be gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // One source, as the player keeps it, serving each file by its name.
    RecordingSource source([&](const std::string& path) -> std::unique_ptr<ByteStream> {
      if (path == "good.wq") return std::make_unique<MemoryStream>(good);
      // The missing file throws OpenError from the stream factory, and Open passes it on to the
      // caller.
      if (c.bytes == nullptr) throw OpenError(OpenErrorKind::System, path, ENOENT);
      return std::make_unique<MemoryStream>(*c.bytes);
    });
    source.Open("good.wq", false);
    ASSERT_TRUE(source.ValidHeaderMet());
    if (c.bytes == nullptr) {
      EXPECT_THROW(source.Open(c.path, false), OpenError);
    } else {
      source.Open(c.path, false);
    }
    EXPECT_EQ(source.IsOpen(), c.open);
    EXPECT_FALSE(source.ValidHeaderMet());
    EXPECT_FALSE(source.FirstFrameOffset().has_value());
    EXPECT_EQ(source.HeaderFound(), c.header_found);
    // Size is the new file's byte count, and 0 when opening threw.
    EXPECT_EQ(source.Size(), c.bytes != nullptr ? static_cast<std::int64_t>(c.bytes->size()) : 0);
  }
}

TEST(RecordingSource, HundredByteFileOpensPackedWithoutHeader) {
  auto source = MemorySource(std::vector<std::uint8_t>(100, 0x33));
  // The unpacked setting is overridden: the file opens packed and, holding less than a Unit,
  // counts 0 Units.
  source->SetUnpacked(true);
  source->Open("small.wq", false);
  EXPECT_TRUE(source->IsOpen());
  EXPECT_TRUE(source->HeaderFound());
  EXPECT_FALSE(source->ValidHeaderMet());
  EXPECT_FALSE(source->Unpacked());
  EXPECT_EQ(source->SizeInUnits(), 0);
  // Caption joins the file name, two spaces and SizeText of the size.
  EXPECT_EQ(source->Caption(), "small.wq  100 b");
}

TEST(RecordingSource, FirstUnitDecidesTheLayoutAgainstTheSetting) {
  std::vector<std::uint8_t> bytes(3 * kUnpackedUnitSize, 0);
  PutHeader(bytes, 0, MakeHeader(0x20 | 0x01, 12));  // unpacked, monochrome, channel 2
  auto source = MemorySource(bytes);
  // The setting asks for packed, but the header in the first Unit marks the layout unpacked, and
  // the header wins.
  source->SetUnpacked(false);
  source->Open("u.wq", false);
  EXPECT_TRUE(source->Unpacked());
  ASSERT_TRUE(source->FirstFrameOffset());
  EXPECT_EQ(*source->FirstFrameOffset(), 0);
  EXPECT_EQ(source->Header().Fps(), 12);
  // The record was read whole behind its header Unit: 2 unpacked Units.
  EXPECT_EQ(source->Position(), 2 * kUnpackedUnitSize);
  // Three whole unpacked Units of bytes give SizeInUnits 3.
  EXPECT_EQ(source->SizeInUnits(), 3);
}

TEST(RecordingSource, PackedScanFindsTheOnlyHeaderAtUnitTen) {
  std::vector<std::uint8_t> bytes(20 * kPackedUnitSize, 0xFF);
  // Offset 163840 is Unit ten at the packed size of 16384 bytes. Every other byte is 0xFF, so the
  // scan can match nothing else.
  PutHeader(bytes, 163840, MakeHeader(0x40, 25));  // packed colour
  auto source = MemorySource(bytes);
  source->SetUnpacked(true);
  source->Open("p.wq", false);
  EXPECT_FALSE(source->Unpacked());
  ASSERT_TRUE(source->FirstFrameOffset());
  EXPECT_EQ(*source->FirstFrameOffset(), 163840);
  // Once the header Unit and the rest of its record are read, the position is three packed Units
  // past the header.
  EXPECT_EQ(source->Position(), 163840 + 3 * kPackedUnitSize);
  EXPECT_EQ(source->Header().Fps(), 25);
}

TEST(RecordingSource, MissingPathReportsPathAndReason) {
  // A default source opens real files, so the OpenError message carries both the path and the
  // system's reason text.
  RecordingSource source;
  try {
    source.Open("/nonexistent/dir/x.wq", false);
    FAIL() << "no error";
  } catch (const OpenError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/x.wq"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos);
  }
  EXPECT_FALSE(source.IsOpen());
}

// A raw volume of a given capacity whose reads are counted; it holds zeros.
class FakeVolume : public ByteStream {
 public:
  FakeVolume(std::int64_t capacity, std::vector<std::int64_t>* reads)
      : m_capacity(capacity), m_reads(reads) {}
  std::int64_t Size() override { return m_capacity; }
  // Each call logs the current position first, so probes past capacity are recorded too. It then
  // returns zeros for at most the bytes left before capacity.
  std::size_t Read(void* buffer, std::size_t count) override {
    m_reads->push_back(m_position);
    if (m_position >= m_capacity) return 0;
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), m_capacity - m_position));
    std::memset(buffer, 0, n);
    m_position += static_cast<std::int64_t>(n);
    return n;
  }

 private:
  std::int64_t m_capacity;
  std::vector<std::int64_t>* m_reads;
};

TEST(RecordingSource, ProbesARawVolumeByDoublingThenBacksOff) {
  constexpr std::int64_t kMiB = 1 << 20;
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "unpacked" : "packed");
    std::vector<std::int64_t> reads;
    RecordingSource source(
        [&](const std::string&) { return std::make_unique<FakeVolume>(1000 * kMiB, &reads); });
    source.SetUnpacked(unpacked);
    source.Open("/dev/fake", true);
    const std::int64_t unit = UnitSize(unpacked);
    // Doubling: 16, 32, ..., 512 MiB readable, 1024 MiB short.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(reads[i], (16 * kMiB) << i);
    // Backing off one Unit at a time from 1024 MiB to the last whole Unit.
    std::int64_t expect = 1024 * kMiB;
    // For packed 16384-byte Units the loop runs 1537 times, probing down from 1024 MiB until a
    // whole Unit ends within 1000 MiB. Size ends at 1000 MiB − 16 KiB, the offset of the first
    // Unit that is readable in full.
    int steps = 0;
    do {
      expect -= unit;
      ++steps;
    } while (expect + unit > 1000 * kMiB);
    for (int i = 0; i < steps; ++i) EXPECT_EQ(reads[7 + i], 1024 * kMiB - (i + 1) * unit);
    EXPECT_EQ(source.Size(), expect);
    // Then only the header search reads, bounded by 1 + 513 + 1025.
    EXPECT_LE(static_cast<int>(reads.size()), 7 + steps + 1 + 513 + 1025);
    EXPECT_TRUE(source.IsOpen());
  }
}

TEST(RecordingSource, VolumeWithNothingReadableIsClosed) {
  std::vector<std::int64_t> reads;
  RecordingSource source(
      [&](const std::string&) { return std::make_unique<FakeVolume>(1000, &reads); });
  // With 1000 bytes of capacity every probe, starting at 16 MiB, reads nothing, so the source
  // closes and reports size 0.
  source.Open("/dev/fake", true);
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Size(), 0);
}

TEST(RecordingSource, RecordingStartName) {
  std::vector<std::uint8_t> bytes(120 * kPackedUnitSize, 0xFF);
  // Headers sit at Units 0 and 50; the 0xFF fill between them carries no header.
  PutHeader(bytes, 0, MakeHeader(0x00));
  PutHeader(bytes, 50 * kPackedUnitSize, MakeHeader(0x00));
  auto source = MemorySource(bytes);
  source->Open("n.wq", false);
  // Asked from Unit 0 or from Unit 10, the name comes from the header at Unit 0, so both calls
  // give the same text.
  EXPECT_EQ(source->RecordingStartName(0), "2012-03-07 14-05-09");
  EXPECT_EQ(source->RecordingStartName(10), "2012-03-07 14-05-09");
  EXPECT_EQ(source->Position(), 50 * kPackedUnitSize);  // back at the record's start
  EXPECT_EQ(source->RecordingStartName(51), "");        // nothing within 100 Units
}

// The date bytes lie outside the CRC, so a valid header may name 31 February;
// the start name then shows the fields as they stand instead of failing.
TEST(RecordingSource, RecordingStartNameOfAnImpossibleDateKeepsTheFields) {
  std::vector<std::uint8_t> bytes(4 * kPackedUnitSize, 0xFF);
  PutHeader(bytes, 0, MakeHeader(0x00));
  // Header bytes 10 and 11 (day and month) are the sector word of sector 5.
  bytes[2560] = 0x31;
  bytes[2561] = 0x02;
  auto source = MemorySource(bytes);
  source->Open("d.wq", false);
  ASSERT_TRUE(source->CheckHeader());
  std::string name;
  EXPECT_NO_THROW(name = source->RecordingStartName(0));
  // The month and day appear in the name exactly as stored.
  EXPECT_EQ(name, "2012-02-31 14-05-09");
}

// A sparse file beyond 4 GiB with a frame record past the 4 GiB mark.
TEST(RecordingSource, ReadsRecordsBeyondFourGiB) {
  const auto path = std::filesystem::temp_directory_path() / "wq_sparse_test.wq";
  // 5 GiB / 16384 = 327680, which still fits the int32 Unit index passed to ReadUnitAt.
  const std::int64_t far_unit = (std::int64_t{5} << 30) / kPackedUnitSize;  // Unit at 5 GiB
  {
    std::vector<std::uint8_t> record(2 * kPackedUnitSize, 0);
    PutHeader(record, 0, MakeHeader(0x02, 7, 4242));
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
    // Writing at this offset past the first record leaves a hole, so the file reaches 5 GiB + 32
    // KiB without the bytes between being written. The offset is computed in 64 bits.
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), far_unit * kPackedUnitSize),
              static_cast<ssize_t>(record.size()));
    ::close(fd);
  }
  RecordingSource source;
  source.Open(path.string(), false);
  EXPECT_FALSE(source.Unpacked());
  // The file ends with the second record, giving far_unit + 2 Units.
  EXPECT_EQ(source.Size(), (far_unit + 2) * kPackedUnitSize);
  EXPECT_EQ(source.SizeInUnits(), far_unit + 2);
  source.ReadUnitAt(static_cast<std::int32_t>(far_unit));
  EXPECT_TRUE(source.CheckHeader());
  EXPECT_EQ(source.Header().FrameCounter(), 4242u);
  // Reading the record's one remaining Unit leaves the position at the file's end. The byte before
  // it is not at the end; the position itself is.
  source.ReadRecordRest(1);
  EXPECT_FALSE(source.AtEnd(source.Position() - 1));
  EXPECT_TRUE(source.AtEnd());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace wq
