// wqtool recorder show through the binary: *.wqs files laid out byte by byte
// here, printed as the settings editor shows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wqtool_runner.h"

namespace wq::test {
namespace {

using wqtest::RunWqtool;
using wqtest::TempFile;

// Splits at each '\n'. A final newline adds no empty line, but empty lines inside the text are
// kept, which the E-mail group's blank rows rely on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// A *.wqs image: product, layout, Settings block bytes 0..75 at 2, the zone
/// stores of channels 1 and 2 at 78 and 270, block bytes 76..884 at 462, the
/// alarm-output block at 1271.
class WqsImage {
 public:
  // The image is zero-filled to 1287 bytes, the full *.wqs size, so any byte not set later reads
  // as 0. Product and layout take bytes 0 and 1.
  WqsImage(std::uint8_t product, std::uint8_t layout) : m_bytes(1287, 0) {
    m_bytes[0] = product;
    m_bytes[1] = layout;
  }
  /// Block byte `offset` (0..884).
  void Set(int offset, std::uint8_t value) { m_bytes[At(offset)] = value; }
  // Copies the characters without a terminating NUL, so the field keeps whatever follows the text.
  // Phone 1 below fills its 12 bytes exactly.
  void SetText(int offset, const char* text) {
    std::memcpy(&m_bytes[At(offset)], text, std::strlen(text));
  }
  // File byte 1271 comes right after block byte 884, which At places at 1270.
  void SetAlarmOutput(std::uint8_t value) { m_bytes[1271] = value; }
  // A size below 1287 writes only that prefix of the image. ErrorsSayTheirReason uses this to make
  // a truncated file.
  std::string Write(const std::string& name, std::size_t size = 1287) const {
    const std::string path = TempFile(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(size));
    return path;
  }

 private:
  // Block offsets 0..75 map to 2..77. From 76 on, offsets skip the 384 zone-store bytes at 78..461
  // (two channels of 192), so 76 lands at 462 and 884 at 1270. For example, 743 maps to 462 + 667
  // = 1129.
  static int At(int offset) { return offset < 76 ? 2 + offset : 462 + (offset - 76); }
  std::vector<std::uint8_t> m_bytes;
};

/// A 2-channel WQ-GSM with a few phones, codes, a mail address and its lines.
WqsImage GsmImage() {
  // Product 0 with layout 0 is the 2-channel WQ-GSM case.
  WqsImage w(0, 0);
  // clang-format off
  const std::pair<int, int> base[] = {
      {0, 49},  {1, 98},  {2, 49},  {3, 49},   {4, 3},     {5, 3},     {6, 3},  {7, 3},
      {8, 0x11}, {9, 0x17}, {13, 30}, {14, 0x03}, {15, 8},   {16, 8},    {19, 1}, {27, 2},
      {35, 7},  {51, 3},  {43, 0x18}, {44, 0x15}, {45, 2}, {47, 1},    {48, 0x1A}, {49, 96},
      {50, 93}, {60, 1}};
  // clang-format on
  for (const auto& [offset, value] : base) w.Set(offset, static_cast<std::uint8_t>(value));
  w.SetAlarmOutput(0b10'01'00);
  // Phones are 12-byte fields from block 76, so phone n starts at 76 + 12(n−1). Eight of them fill
  // 76..171, which is why the code text starts at 76 + 96.
  w.SetText(76, "+79001234567");       // phone 1: 12 characters, no terminator
  w.SetText(76 + 12, "112         ");  // phone 2, space-filled
  w.SetText(76 + 96, "1234");
  w.SetText(76 + 102, "\xCA\xCE\xC4");  // "КОД" in Windows-1251
  w.Set(76 + 108, 0x02);                // phone 2 carries "S"
  w.SetText(76 + 109, "car@example.org");
  // The text lines sit at block 697, 743, 807 and 825, which are file bytes 1083, 1129, 1193 and
  // 1211. The output lists them as APN, DNS, Serv, FROM, not in offset order.
  w.SetText(697, "\"smtp.example.org\",\"25\"");
  w.SetText(743, "\"internet\",\"\",\"\"");
  w.SetText(807, "192.0.2.53");
  w.SetText(825, "\xC0\xE2\xF2\xEE@example.org");  // "Авто@example.org"
  return w;
}

// The whole stdout is compared line by line, so any change in a caption, its trailing space,
// padding or row order fails here.
TEST(WqtoolRecorderShow, PrintsEveryGroupOfAWqGsmFile) {
  const std::string path = GsmImage().Write("show_gsm.wqs");
  const auto r = RunWqtool("recorder show " + path);
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  // Each of the six unset phone slots prints as 17 spaces followed by the same "R" that phone 1
  // shows after its number.
  const std::string empty_phone = "                 R";
  // One group a line or two: its caption, then its rows.
  // clang-format off
  std::vector<std::string> expected = {
      "ГЛАВНОЕ МЕНЮ ",      "ОХРАНА           >", "ЗАПИСЬ           >", "ДТ.ДВИЖЕНИЯ      >",
      "ДТ.АЛАРМ         >", "ДТ.ТАЙМЕР        >", "АЛАРМ ВЫХОД      >", "ДАТА/ВРЕМЯ       >",
      "СВЯЗЬ            >",
      "ОХРАНА ",            "ОСН.КАНАЛ      ВСЕ", "ДУПЛЕТ           -", "СКВЗН.КАНАЛ      -",
      "GSM          ВРЕМЯ", "ЗАДЕРЖКА      0:01", "НАЧАЛО       12:00", "КОНЕЦ        11:50",
      "ВЫХОД",
      "ЗАПИСЬ ",            "№ КАНАЛА         1", "ЯРКОСТЬ         50", "КОНТРАСТ        50",
      "ПАЛИТРА          2", "СКОРОСТЬ       3/C", "ДЛИНА         0:03", "ЦВЕТ           PAL",
      "ЗЕРКАЛО          -", "ВЫХОД",
      "ДТ.ДВИЖЕНИЯ ",       "№ КАНАЛА         1", "ЧУВСТВИТ.        8", "ОЖИДАНИЕ      0:00",
      "ФОРМА ЗОН        >", "ВЫХОД",
      "ДТ.АЛАРМ ",          "№ КАНАЛА         1", "ТИП             NC", "ЗАДЕРЖКА      0:02",
      "ОЖИДАНИЕ      3:07", "ВЫХОД",
      "ДТ.ТАЙМЕР ",         "ПЕРИОД       01ч30", "№ КАНАЛА         2", "ВЫХОД",
      "АЛАРМ ВЫХОД ",       "ДЛИТ.         0:30", "ДТ.ДВИЖЕНИЯ    + -", "ДТ.АЛАРМ       + T",
      "ДТ.ТАЙМЕР      - @", "ВЫХОД",
      "ДАТА/ВРЕМЯ ",        "УСТАНОВИТЬ",         "ВЫХОД",
      "СВЯЗЬ ",             "+79001234567     R", "112              S", empty_phone,
      empty_phone,          empty_phone,          empty_phone,          empty_phone,
      empty_phone,          "Вкл. GSM",           "1234",               "Откл GSM",
      "КОД",                "E-mail           >", "ВЫХОД",
      "E-mail ",            "car@example.org",    "",                   "",
      "",                   "",                   "",                   "",
      "",                   "USER",               "APN :",              "\"internet\",\"\",\"\"",
      "DNS :",              "192.0.2.53",         "Serv:",              "\"smtp.example.org\",\"25\"",
      "FROM:",              "Авто@example.org",   "ВЫХОД"};
  // clang-format on
  EXPECT_EQ(Lines(r.out), expected);
}

// Only a few bytes are set on an otherwise zero WQ-Auto image. The options choose which channel's
// and which input's bytes are printed.
TEST(WqtoolRecorderShow, OptionsChooseTheRecorderChannelAndInput) {
  // A 2-channel WQ-Auto file: channel 2's colour 3 has no text (its label
  // alone), input 4 is the speed sensor (ДТ.СКОРОСТИ), the time zone is 3.
  WqsImage w(1, 0);
  // Byte 1 belongs to channel 2. With --channel 2 this 9 is expected to show as 10, while channel
  // 1's ЯРКОСТЬ reads byte 0.
  w.Set(1, 9);     // ЯРКОСТЬ of channel 2
  w.Set(9, 0x03);  // ЦВЕТ of channel 2: no text
  w.Set(22, 255);  // ИМП/МЕТР
  w.Set(30, 3);    // ЗАПИСЬ: the speed input's delay byte
  w.Set(46, 2);    // ДУПЛЕТ
  w.Set(124, 3);
  const std::string path = w.Write("show_auto.wqs");

  // --four-state changes how the ДУПЛЕТ byte at 46 is printed: the value 2 is expected as "40+".
  const auto plain = RunWqtool("recorder show " + path + " --channel 2 --input 4 --four-state");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto lines = Lines(plain.out);
  // Returns the rows after a caption up to and including "ВЫХОД". Captions end in a space, and
  // menu rows are padded out to a '>', so a menu row never equals a caption. An absent caption, or
  // rows that run out before "ВЫХОД", give an empty vector.
  auto group = [&](const std::string& caption) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != caption) continue;
      for (std::size_t j = i + 1; j < lines.size() && lines[j - 1] != "ВЫХОД"; ++j)
        rows.push_back(lines[j]);
      if (!rows.empty() && rows.back() != "ВЫХОД") rows.clear();
    }
    return rows;
  };
  // The sum is 51 lines across nine groups.
  EXPECT_EQ(lines.size(), 1u + 7 + 9 + 10 + 6 + 6 + 4 + 4 + 4);
  EXPECT_EQ(group("ДТ.СКОРОСТИ "),
            (std::vector<std::string>{"СПИДОМЕТР        4", "ИМП/МЕТР       GPS",
                                      "АКТИВ.        0:00", "ЗАПИСЬ        3К/C", "ВЫХОД"}));
  EXPECT_TRUE(group("ДТ.АЛАРМ ").empty()) << "the speed input opens ДТ.СКОРОСТИ instead";
  EXPECT_EQ(group("ЗАПИСЬ ")[1], "ЯРКОСТЬ         10");
  // Colour byte 3 has no text, so the row is the label alone, with no padding.
  EXPECT_EQ(group("ЗАПИСЬ ")[6], "ЦВЕТ");
  EXPECT_EQ(group("ОХРАНА ")[1], "ДУПЛЕТ         40+");
  EXPECT_EQ(group("ДАТА/ВРЕМЯ "),
            (std::vector<std::string>{"УСТАНОВИТЬ", "ЧАСОВОЙ ПОЯС    3", "ВЫХОД"}));
  EXPECT_EQ(group("ДТ.ВИДЕО ")[0], "№ КАНАЛА         2");

  // --gps: a WQ-GPS recorder, no ДТ.ВИДЕО, no СКВЗН.КАНАЛ, five inputs.
  const auto gps = RunWqtool("recorder show " + path + " --gps --input 5 --json");
  std::remove(path.c_str());
  ASSERT_EQ(gps.status, 0) << gps.err;
  // rfind(prefix, 0) == 0 is a starts-with test: the JSON array must open with the main-menu group
  // and its first row.
  EXPECT_EQ(gps.out.rfind("[{\"group\":\"ГЛАВНОЕ МЕНЮ \",\"rows\":[\"ОХРАНА           >\",", 0), 0u)
      << gps.out;
  EXPECT_NE(gps.out.find("{\"group\":\"ДТ.СКОРОСТИ \",\"rows\":[\"СПИДОМЕТР        5\","
                         "\"Navia         ОТКЛ\","),
            std::string::npos);
  EXPECT_EQ(gps.out.find("ДТ.ВИДЕО"), std::string::npos);
  EXPECT_EQ(gps.out.find("СКВЗН.КАНАЛ"), std::string::npos);
  // The JSON output, like the plain one, ends with a newline.
  EXPECT_EQ(gps.out.back(), '\n');
}

TEST(WqtoolRecorderShow, ErrorsSayTheirReason) {
  const std::string good = GsmImage().Write("show_err.wqs");
  // Same image, but only its first 500 bytes, so the file is too short to show.
  const std::string shortfile = GsmImage().Write("show_short.wqs", 500);
  struct Case {
    std::string args;
    const char* reason;
  };
  // Every case must exit 1 with empty stdout and stderr holding both the reason and the "wqtool
  // recorder: " prefix. The short-file reason is empty, and find("") matches at 0, so that case
  // checks only status, stdout and prefix.
  const Case cases[] = {
      {"recorder show", "file to show is missing"},
      {"recorder show " + good + " --channel 3", "has 2 channels"},
      {"recorder show " + good + " --input 9", "has 8 alarm inputs"},
      {"recorder show " + good + " --channel 0", "--channel"},
      {"recorder show " + good + " --simulated", "no use with show"},
      {"recorder show " + TempFile("no_such.wqs"), "no_such.wqs"},
      {"recorder show " + shortfile, ""},
  };
  for (const Case& c : cases) {
    const auto r = RunWqtool(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("wqtool recorder: "), std::string::npos) << r.err;
  }
  std::remove(good.c_str());
  std::remove(shortfile.c_str());
}

}  // namespace
}  // namespace wq::test
