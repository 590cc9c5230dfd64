// Assembling the WQ-GSM text rows into the extra area and lines, and
// spreading them back, against byte positions worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/recorder/gsm_fields.h"

namespace wq::test {
namespace {

// Copies exactly count raw bytes from offset, NULs and fill bytes included, so a comparison checks
// the padding as well as the text.
std::string Bytes(const SettingsBlock& block, int offset, int count) {
  return std::string(reinterpret_cast<const char*>(block.bytes.data()) + offset, count);
}

// Phone slots lie 12 bytes apart from byte 76, but each row is written with its spaces and letter.
// Row k's 6-byte tail therefore falls on the start of slot k+1 and is overwritten when row k+1
// follows.
TEST(GsmFields, EachPhoneRowOverwritesTheTailOfTheOneBefore) {
  GsmTextRows rows;
  rows.phones[0] = PhoneRow("+79001234567", 'S');  // 12 characters: no terminator in its slot
  rows.phones[1] = PhoneRow("112", 'R');
  for (int k = 2; k < 8; ++k) rows.phones[k] = PhoneRow("", 'R');
  // Str() is 18 characters: the number padded with spaces to 17, then the letter.
  EXPECT_EQ(rows.phones[0].Str(), "+79001234567     S");
  EXPECT_EQ(rows.phones[1].Str(), "112              R");
  rows.codes[0].Assign("ON1234");
  rows.codes[1].Assign("OFF");
  rows.letter_flags = 0x01;
  SettingsBlock block;
  // The 0xCC fill marks every byte that assembly leaves untouched; the loop at the end finds any
  // such byte in 76..696.
  block.bytes.fill(0xCC);
  AssembleGsmFields(rows, block);
  EXPECT_EQ(Bytes(block, 76, 12), "+79001234567");
  // Slot 1 keeps the spaces after 112 but not its 'R', which row 2 has overwritten.
  EXPECT_EQ(Bytes(block, 88, 12), "112         ");
  EXPECT_EQ(Bytes(block, 100, 12), std::string(12, ' '));
  // Row 8's tail (its spaces and letter) lands on the codes and is
  // overwritten by them.
  EXPECT_EQ(Bytes(block, 76 + 96, 6), "ON1234");
  // A code shorter than its 6 bytes is NUL padded. The flag byte follows at 76+108, so phones,
  // codes and flags take 109 bytes before the first mail.
  EXPECT_EQ(Bytes(block, 76 + 102, 6), std::string("OFF\0\0\0", 6));
  EXPECT_EQ(block.bytes[76 + 108], 0x01);
  // Nothing else remains of the 0xCC fill in the extra area.
  for (int i = 76; i < 697; ++i) ASSERT_NE(block.bytes[i], 0xCC) << i;
}

// Mail slots are 64 bytes each from 76+109: slot 1 at 76+173 and slot 7 at 76+557, whose last byte
// is 696, the end of the 621-byte extra area.
TEST(GsmFields, MailAddressesOfSixtyFourCharactersStayWholeInTheBlock) {
  GsmTextRows rows;
  const std::string long_mail = std::string(58, 'a') + "@b.com";  // 64 characters
  ASSERT_EQ(long_mail.size(), 64u);
  rows.mails[0].Assign(long_mail);
  rows.mails[1].Assign("x@y.z");
  rows.mails[7].Assign(long_mail);
  SettingsBlock block;
  AssembleGsmFields(rows, block);
  EXPECT_EQ(Bytes(block, 76 + 109, 64), long_mail);
  EXPECT_EQ(Bytes(block, 76 + 173, 6), std::string("x@y.z\0", 6));
  EXPECT_EQ(Bytes(block, 76 + 557, 64), long_mail);
  EXPECT_EQ(block.bytes[697], 0);  // the server line, padded after the extra area
}

// The server line takes 46 bytes from 697, the access point 64 from 743, the DNS 18 from 807, and
// the sender starts at 825. Longer text is cut and shorter text NUL padded.
TEST(GsmFields, LinesAreNulPaddedAndCutToTheirSize) {
  GsmTextRows rows;
  rows.server.Assign("\"smtp.example.com\",\"25\"");
  rows.dns.Assign("203.0.113.255.1234567");  // longer than its 18 bytes
  rows.access_point.Assign(std::string(64, 'p'));
  rows.sender.Assign("me@example.com");
  SettingsBlock block;
  block.bytes.fill(0xCC);
  AssembleGsmFields(rows, block);
  EXPECT_EQ(Bytes(block, 697, 23), "\"smtp.example.com\",\"25\"");
  EXPECT_EQ(Bytes(block, 697 + 23, 23), std::string(23, '\0'));
  EXPECT_EQ(Bytes(block, 807, 18), "203.0.113.255.1234");
  EXPECT_EQ(Bytes(block, 743, 64), std::string(64, 'p'));
  EXPECT_EQ(Bytes(block, 825, 14), "me@example.com");
  // Byte 884 is the last byte of the sender line, NUL padded after the 14 characters.
  EXPECT_EQ(block.bytes[884], 0);
}

// Each field is taken up to its slot length or its first NUL. Phone letters come from
// letter_flags: a set bit k gives phone k an 'S', a clear bit an 'R', and here bits 0, 2 and 7 are
// set.
TEST(GsmFields, SpreadTakesEachFieldUpToItsLengthOrNul) {
  std::uint8_t extra[621];
  std::memset(extra, 'z', sizeof extra);
  std::memcpy(extra, "+7900123456789", 14);  // 12 taken, the rest belongs to slot 1
  std::memcpy(extra + 24, "03\0", 3);
  std::memcpy(extra + 96, "ABCDEFGH", 8);  // code 1 is 6 characters at most
  std::memcpy(extra + 102, "12\0", 3);
  extra[108] = 0b1000'0101;
  std::memcpy(extra + 109, "a@b\0", 4);
  GsmTextRows rows;
  SpreadGsmExtra(extra, rows);
  EXPECT_EQ(rows.phones[0].Str(), "+79001234567     S");
  EXPECT_EQ(rows.phones[1].Str(), "89zzzzzzzzzz     R");
  EXPECT_EQ(rows.phones[2].Str(), "03               S");
  EXPECT_EQ(rows.phones[7].Str(), "zzzzzzzzzzzz     S");
  EXPECT_EQ(rows.codes[0].Str(), "ABCDEF");
  EXPECT_EQ(rows.codes[1].Str(), "12");
  EXPECT_EQ(rows.letter_flags, 0b1000'0101);
  EXPECT_EQ(rows.mails[0].Str(), "a@b");
  // Slot 1 is 64 bytes of 'z' with no NUL, yet the row keeps only 63 characters.
  EXPECT_EQ(rows.mails[1].Str(), std::string(63, 'z'));  // 63 at most

  // A 128-byte buffer with no NUL gives each line row its full length: 64 + 46 + 18 = 128.
  std::uint8_t lines[128];
  std::memset(lines, 'L', sizeof lines);
  SpreadGsmLines(lines, rows);
  EXPECT_EQ(rows.access_point.size(), 64);
  EXPECT_EQ(rows.server.size(), 46);
  EXPECT_EQ(rows.dns.size(), 18);
}

TEST(GsmFields, LoadSpreadsFromTheBlockOffsetsOfEachLine) {
  SettingsBlock block;
  std::memcpy(block.bytes.data() + 697, "srv", 3);
  std::memcpy(block.bytes.data() + 743, "apn", 3);
  std::memcpy(block.bytes.data() + 807, "1.2.3.4", 7);
  std::memcpy(block.bytes.data() + 825, "from@x", 6);
  GsmTextRows rows;
  SpreadGsmFields(block, rows);
  EXPECT_EQ(rows.server.Str(), "srv");
  EXPECT_EQ(rows.access_point.Str(), "apn");
  EXPECT_EQ(rows.dns.Str(), "1.2.3.4");
  EXPECT_EQ(rows.sender.Str(), "from@x");
  // The zeroed block holds an empty number and a clear flag bit, so phone 0 is all spaces followed
  // by 'R'.
  EXPECT_EQ(rows.phones[0].Str(), "                 R");
}

TEST(GsmFields, PresetOperatorsOverwriteTheirLinesAndUserKeepsThem) {
  for (const auto op : {Operator::Mts, Operator::BeeLine, Operator::Megafon, Operator::User}) {
    SettingsBlock block;
    block.SetOperatorField(0, op);
    GsmTextRows rows;
    rows.access_point.Assign("mine");
    rows.server.Assign("mine");
    rows.dns.Assign("mine");
    // The same index 0 picks the operator field just set. A preset operator replaces all three
    // rows; User has no preset and leaves them as they were.
    ApplyOperatorPreset(block, 0, rows);
    const OperatorPreset* preset = PresetOf(op);
    if (op == Operator::User) {
      EXPECT_EQ(preset, nullptr);
      EXPECT_EQ(rows.access_point.Str(), "mine");
      continue;
    }
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(rows.access_point.Str(), preset->access_point);
    EXPECT_EQ(rows.server.Str(), preset->server);
    EXPECT_EQ(rows.dns.Str(), preset->dns);
    // The forms the recorder expects, within their lines: three quoted fields, two quoted
    // fields with port 25, a dotted numeric address.
    EXPECT_LE(std::strlen(preset->access_point), 64u);
    EXPECT_EQ(std::count(preset->access_point,
                         preset->access_point + std::strlen(preset->access_point), '"'),
              6);
    EXPECT_NE(std::string(preset->server).find(",\"25\""), std::string::npos);
    EXPECT_LE(std::strlen(preset->dns), 18u);
    EXPECT_EQ(std::count(preset->dns, preset->dns + std::strlen(preset->dns), '.'), 3);
  }
}

}  // namespace
}  // namespace wq::test
