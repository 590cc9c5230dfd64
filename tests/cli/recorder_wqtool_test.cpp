// wqtool recorder through the binary, against the simulated recorder: the
// stable output of each subcommand, its files, its trace and its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "wqtool_runner.h"

namespace wq::test {
namespace {

using wqtest::ReadWhole;
using wqtest::RunWqtool;
using wqtest::TempFile;

// Splits at '\n'; a final newline adds no empty trailing line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The std::string inserter writes every character, NULs included, so binary images keep their zero
// bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The default simulator answers as a 2-channel WQ-GSM with model code 0x12. Each fact is one "key:
// value" line in a fixed order.
TEST(WqtoolRecorder, InfoPrintsOneKeyValueLineEach) {
  const auto r = RunWqtool("recorder info --simulated");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {"model_code: 0x12", "model_text: KTD Time_G 1.0",
                                             "product: WQ-GSM",  "channels: 2",
                                             "gps: no",          "four_state_duplet: no"};
  EXPECT_EQ(Lines(r.out), expected);

  // --sim-model takes hex. The line indices 0, 2, 3 and 4 rely on the key order checked above.
  const auto gps = RunWqtool("recorder info --simulated --sim-model A4 --sim-text 'KTD-WQ4 GPS'");
  ASSERT_EQ(gps.status, 0) << gps.err;
  EXPECT_EQ(Lines(gps.out)[0], "model_code: 0xA4");
  EXPECT_EQ(Lines(gps.out)[2], "product: WQ-Auto");
  EXPECT_EQ(Lines(gps.out)[3], "channels: 4");
  EXPECT_EQ(Lines(gps.out)[4], "gps: yes");

  // Unplugged once open: no model is named from bytes that never came.
  const auto lost = RunWqtool("recorder info --simulated --sim-fault unplug:5");
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "wqtool recorder: Потеряна связь с устройством\n");
  EXPECT_EQ(lost.out, "");
}

TEST(WqtoolRecorder, InfoJsonGivesOneObject) {
  // 0x18 is 24 in decimal, so JSON gives model_code as the number 24. This model is expected to
  // have four_state_duplet true.
  const auto r = RunWqtool("recorder info --json --simulated --sim-model 0x18 --sim-text Pict_G");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "{\"model_code\":24,\"model_text\":\"Pict_G\",\"product\":\"WQ-GSM\",\"layout_offset\":0,"
      "\"gps\":false,\"four_state_duplet\":true}\n");
}

TEST(WqtoolRecorder, ReadSavesTheFileWithZeroPartsAFreshProcessDoesNotFill) {
  const std::string out = TempFile("read_out"), trace = TempFile("read.trace");
  const auto r = RunWqtool("recorder read -o " + out + " --simulated --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.err;
  // The -o name has no extension, so the file is saved as that name plus ".wqs".
  EXPECT_EQ(r.out, "saved: " + out + ".wqs\n");
  const std::string file = ReadWhole(out + ".wqs");
  ASSERT_EQ(file.size(), 1287u);
  EXPECT_EQ(file[0], 0);  // WQ-GSM
  EXPECT_EQ(file[1], 0);
  // Block byte 48 is file byte 2 + 48 = 50.
  EXPECT_EQ(static_cast<unsigned char>(file[2 + 48]),
            102);  // factory flags of the simulated recorder
  // File bytes 78..461 stay zero even though the simulator's zones are all 1 (see
  // ZonesSelectTheChannelThenReadOrSend). A read does not fetch them.
  EXPECT_EQ(file.substr(78, 384), std::string(384, '\0'));    // zone stores
  // Block bytes 62..75 (file 64..77) stay zero with layout 0. In 4-channel files (layout 14) the
  // flags move from block 48 to 48 + 14 = 62.
  EXPECT_EQ(file.substr(2 + 62, 14), std::string(14, '\0'));  // the 2-channel gap
  const auto trace_lines = Lines(ReadWhole(trace));
  ASSERT_GE(trace_lines.size(), 8u);
  EXPECT_EQ(trace_lines[0], "open OK");
  // The trace has fixed positions: "open OK" first, this read as the seventh entry, "close" last.
  EXPECT_EQ(trace_lines[6], "read 2 2 1200");
  EXPECT_EQ(trace_lines.back(), "close");
  std::remove((out + ".wqs").c_str());
  std::remove(trace.c_str());
}

TEST(WqtoolRecorder, ReadOfAWqAutoRecorderLeavesAlarmOutputAndTextLinesZero) {
  // This name already ends in ".wqs", so the saved file is read under it directly.
  const std::string out = TempFile("auto.wqs");
  const auto r =
      RunWqtool("recorder read -o " + out + " --simulated --sim-model 11 --sim-text Auto");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = ReadWhole(out);
  ASSERT_EQ(file.size(), 1287u);
  // Product byte 1 marks a WQ-Auto model.
  EXPECT_EQ(file[0], 1);
  // From file byte 1083 (block 697, the first text line) to the end is 204 bytes. This also covers
  // the alarm-output byte at 1271.
  EXPECT_EQ(file.substr(462 + 621, 1287 - 462 - 621), std::string(1287 - 462 - 621, '\0'));
  std::remove(out.c_str());
}

TEST(WqtoolRecorder, AFailedReadWritesNoFileAndSaysWhy) {
  // Each fault makes the simulator fail at a different point. The expected message tells "Не
  // подключено" apart from "Потеряна связь с устройством", and unplug:14 and unplug:16 fall on
  // different sides.
  const std::pair<const char*, const char*> cases[] = {
      {"absent", "Не подключено"},
      {"short:100", "Потеряна связь с устройством"},
      {"stall:20", "Потеряна связь с устройством"},
      {"unplug:14", "Потеряна связь с устройством"},
      {"unplug:16", "Не подключено"},
      {"cut:a4:64", "Потеряна связь с устройством"},  // the text lines stop half way
      {"cut:bb:3", "Потеряна связь с устройством"},   // the model text stops before the text
  };
  for (const auto& [fault, message] : cases) {
    SCOPED_TRACE(fault);
    const std::string out = TempFile("failed.wqs");
    const auto r = RunWqtool("recorder read -o " + out + " --simulated --sim-fault " + fault);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("wqtool recorder: ") + message + "\n");
    EXPECT_EQ(r.out, "");
    // After any failed read, no output file may exist.
    std::ifstream exists(out);
    EXPECT_FALSE(exists.good());
  }
}

TEST(WqtoolRecorder, SimulatorSettingsComeBackThroughARead) {
  // Factory file, then hand-set bytes in it: base, alarm-output block, phone 1.
  const std::string factory = TempFile("sim.wqs"), back = TempFile("back.wqs");
  ASSERT_EQ(RunWqtool("recorder factory -o " + factory).status, 0);
  std::string bytes = ReadWhole(factory);
  // These edit block byte 0, the alarm-output byte, and phone 1 at block 76 (file 462).
  bytes[2 + 0] = 7;
  bytes[1271] = 0x15;
  bytes.replace(462, 12, "+79991112233");
  WriteFile(factory, bytes);
  const auto r = RunWqtool("recorder read -o " + back + " --simulated --sim-settings " + factory);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string read_back = ReadWhole(back);
  EXPECT_EQ(read_back[2], 7);
  EXPECT_EQ(read_back[1271], 0x15);
  EXPECT_EQ(read_back.substr(462, 12), "+79991112233");
  // The 64 bytes from 1129 cover block 743..806, the access-point line up to the DNS line at 807.
  // They must come back unchanged too.
  EXPECT_EQ(read_back.substr(1129, 64), bytes.substr(1129, 64));  // access point line
  std::remove(factory.c_str());
  std::remove(back.c_str());
}

TEST(WqtoolRecorder, FactoryFilesCarryTheTableZonesAndPresetLines) {
  // flags_at is a block offset, so the byte checked is file byte 2 + flags_at.
  struct Case {
    const char* options;
    int product, layout, flags_at;
    unsigned char flags;
    bool preset;
  };
  // Cases: the default 2-channel GSM; --channels 4, where layout 14 moves the flags from 48 to 62;
  // and WQ-Auto, product 1, which has no preset lines.
  const Case cases[] = {
      {"", 0, 0, 48, 102, true},
      {"--channels 4", 0, 14, 62, 30, true},
      {"--product auto", 1, 0, 48, 127, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = TempFile("factory.wqs");
    const auto r = RunWqtool(std::string("recorder factory ") + c.options + " -o " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = ReadWhole(out);
    ASSERT_EQ(file.size(), 1287u);
    EXPECT_EQ(file[0], c.product);
    EXPECT_EQ(file[1], c.layout);
    EXPECT_EQ(static_cast<unsigned char>(file[2 + c.flags_at]), c.flags);
    // In a factory file both channels' zone stores are filled with 1, unlike a read, which leaves
    // them 0.
    EXPECT_EQ(file.substr(78, 384), std::string(384, '\1'));
    // The preset APN is a 17-character quoted string at file 1129 (block 743).
    const bool has_apn = file.substr(1129, 17) == "\"internet.mts.ru\"";
    EXPECT_EQ(has_apn, c.preset);
    std::remove(out.c_str());
  }
}

TEST(WqtoolRecorder, WriteSendsTheLoadedFileWithEveryWait) {
  const std::string file = TempFile("w4.wqs"), trace = TempFile("w4.trace");
  ASSERT_EQ(RunWqtool("recorder factory --channels 4 -o " + file).status, 0);
  const auto r =
      RunWqtool("recorder write " + file + " --simulated --sim-model A2 --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Настройка GSM завершена.\nУстановки WQ записаны.\n");
  const auto lines = Lines(ReadWhole(trace));
  ASSERT_GE(lines.size(), 4u);
  // The trace must end with a 1000 wait, then a write whose first byte is aa, then close.
  EXPECT_EQ(lines[lines.size() - 3], "wait 1000");
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 8), "write aa");
  EXPECT_EQ(lines.back(), "close");
  std::remove(file.c_str());
  std::remove(trace.c_str());
}

TEST(WqtoolRecorder, AWriteThatEndsEarlyReportsNoSuccess) {
  const std::string file = TempFile("wf.wqs");
  ASSERT_EQ(RunWqtool("recorder factory -o " + file).status, 0);
  // Whatever message each fault gives, the final success line must never be printed.
  const std::pair<const char*, const char*> cases[] = {
      {"absent", "Не подключено"},
      {"no-mail-ack:5", "Не подключено"},
      {"unplug:5", "Потеряна связь с устройством"},
      {"unplug:40", "Потеряна связь с устройством"},
  };
  for (const auto& [fault, message] : cases) {
    SCOPED_TRACE(fault);
    const auto r = RunWqtool("recorder write " + file + " --simulated --sim-fault " + fault);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("wqtool recorder: ") + message + "\n");
    EXPECT_EQ(r.out.find("Установки WQ записаны."), std::string::npos);
  }
  std::remove(file.c_str());
}

TEST(WqtoolRecorder, AShortSettingsFileIsRefusedBeforeAnythingIsSent) {
  const std::string file = TempFile("short.wqs"), trace = TempFile("short.trace");
  // A 300-byte file is below the 1287 bytes a settings file needs.
  WriteFile(file, std::string(300, '\0'));
  const auto r = RunWqtool("recorder write " + file + " --simulated --trace " + trace);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("shorter than 1287"), std::string::npos) << r.err;
  // The trace is empty, not even "open OK", so the length check runs before the link is opened.
  EXPECT_EQ(ReadWhole(trace), "");
  std::remove(file.c_str());
  std::remove(trace.c_str());
}

TEST(WqtoolRecorder, ClockSendsTheGivenTimeAndRefusesABadOne) {
  const std::string trace = TempFile("clock.trace");
  // Trace entry 5 is the clock write, compared as exact bytes for this given time.
  const auto r =
      RunWqtool("recorder clock --time '2031-12-31 23:59:58' --simulated --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(ReadWhole(trace))[5], "write 881f0c1f173b3a");
  // The bad values are month 13, year 1999, a date without a time, and hour 24. Values with a
  // space are quoted for the shell.
  for (const char* bad :
       {"'2031-13-01 00:00:00'", "'1999-01-01 00:00:00'", "2031-12-31", "'2031-12-31 24:00:00'"}) {
    const auto b = RunWqtool(std::string("recorder clock --simulated --time ") + bad);
    EXPECT_EQ(b.status, 1) << bad;
    EXPECT_NE(b.err.find("--time"), std::string::npos) << b.err;
  }
  // Without --time the current time is sent, so only the fixed leading "88" is checked.
  const auto now = RunWqtool("recorder clock --simulated --trace " + trace);
  ASSERT_EQ(now.status, 0) << now.err;
  EXPECT_EQ(Lines(ReadWhole(trace))[5].substr(0, 8), "write 88");
  std::remove(trace.c_str());
}

TEST(WqtoolRecorder, ZonesSelectTheChannelThenReadOrSend) {
  const std::string cells = TempFile("zones.bin"), trace = TempFile("zones.trace"),
                    out = TempFile("zones_out.bin");
  // One channel's map is 192 cells; only the first and the last are set to 1.
  std::string map(192, '\0');
  map[0] = map[191] = 1;
  WriteFile(cells, map);
  const auto w =
      RunWqtool("recorder zones --channel 3 --write " + cells + " --simulated --trace " + trace);
  ASSERT_EQ(w.status, 0) << w.err;
  const auto lines = Lines(ReadWhole(trace));
  // Writing zones takes exactly six trace entries. Entry 1 selects the channel, and entry 4 is
  // checked byte for byte with 44 zero digits in the middle.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "write 8002");
  EXPECT_EQ(lines[4], "write a680" + std::string(44, '0') + "01");

  const auto r = RunWqtool("recorder zones --channel 1 --read -o " + out + " --simulated");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(out), std::string(192, '\1'));  // the factory zones of the simulated recorder

  // The output path gets a "2" suffix so it differs from the file just written. The short:100
  // fault is meant to cut the read.
  const auto lost = RunWqtool("recorder zones --channel 1 --read -o " + out +
                              "2 --simulated --sim-fault short:100");
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "wqtool recorder: Потеряна связь с устройством\n");

  // A cell value of 2 is refused, and the error names its index, 5. Values 0 and 1 pass, as the
  // write above shows.
  map[5] = 2;
  WriteFile(cells, map);
  const auto bad = RunWqtool("recorder zones --channel 1 --write " + cells + " --simulated");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("cell 5"), std::string::npos) << bad.err;
  for (const auto& f : {cells, trace, out}) std::remove(f.c_str());
}

TEST(WqtoolRecorder, LockAndUnlockSendTheirByte) {
  const std::string trace = TempFile("lock.trace");
  ASSERT_EQ(RunWqtool("recorder lock --simulated --trace " + trace).status, 0);
  // The whole lock exchange is open, one single-byte write, close.
  EXPECT_EQ(Lines(ReadWhole(trace)), (std::vector<std::string>{"open OK", "write d0", "close"}));
  ASSERT_EQ(RunWqtool("recorder unlock --simulated --trace " + trace).status, 0);
  EXPECT_EQ(Lines(ReadWhole(trace))[1], "write d1");
  const auto absent = RunWqtool("recorder unlock --simulated --sim-fault absent");
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.err, "wqtool recorder: Не подключено\n");
  std::remove(trace.c_str());
}

TEST(WqtoolRecorder, BadOptionsAreRefusedWithTheReason) {
  // Each case must exit 1, and stderr must contain the given substring.
  const std::pair<const char*, const char*> cases[] = {
      {"recorder info --sim-model 12", "--sim-model needs --simulated"},
      {"recorder info --simulated --sim-fault short", "--sim-fault"},
      {"recorder info --simulated --sim-fault no-mail-ack:9", "no-mail-ack"},
      {"recorder info --simulated --sim-model 1FF", "--sim-model"},
      {"recorder info --simulated --sim-text 123456789012345", "14 characters"},
      {"recorder factory --channels 3 -o x.wqs", "--channels"},
      {"recorder zones --channel 5 --read -o x --simulated", "--channel"},
      {"recorder read --simulated", "-o FILE"},
      {"recorder frobnicate", "frobnicate"},
  };
  for (const auto& [args, reason] : cases) {
    const auto r = RunWqtool(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find(reason), std::string::npos) << args << ": " << r.err;
  }
}

TEST(WqtoolRecorder, WithoutABridgeTheRealLinkIsNotConnected) {
  const auto r = RunWqtool("recorder info");
  // This is the real link, not the simulator. The test is skipped when a recorder bridge answers.
  if (r.status == 0) GTEST_SKIP() << "a recorder bridge is attached";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "wqtool recorder: Не подключено\n");
}

}  // namespace
}  // namespace wq::test
