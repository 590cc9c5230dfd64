// wqtool cut: the block of the view copied from a hand-built recording byte
// for byte, a record cut short left out and said, and its errors.
#include <gtest/gtest.h>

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

TEST(WqtoolCut, CopiesTheBlockOfTheView) {
  const Mixed m = MakeMixed(20);
  const std::string in = TempFile("tool_in.wq");
  WriteFile(in, m.bytes);
  // Names are used as given: no ".wq" is appended to cut.WQ.
  const std::string out = TempFile("tool_cut.WQ");
  // --start lies after --end, so the block wraps: records 15..19, then 0..2. Seq is half-open, as
  // Seq(0, 20) covering all 20 records shows.
  const auto r =
      RunWqtool("cut '" + in + "' -o '" + out + "' --start " + std::to_string(m.UnitOf(15)) +
                " --end " + std::to_string(m.UnitOf(3)) + " --view 2");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<int> expected = Only(Join(Seq(15, 20), Seq(0, 3)), 1, m);
  EXPECT_TRUE(ReadFile(out) == m.Concat(expected));
  EXPECT_NE(r.out.find("wrote " + std::to_string(expected.size()) + " frame records"),
            std::string::npos)
      << r.out;
  // Cutting must leave the input recording byte-for-byte unchanged.
  EXPECT_TRUE(ReadFile(in) == m.bytes);

  // Without --start, --end or --view, the whole recording is copied: all 20 records.
  const auto whole = RunWqtool("cut '" + in + "' -o '" + out + "'");
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_TRUE(ReadFile(out) == m.Concat(Seq(0, 20)));
}

TEST(WqtoolCut, LeavesOutARecordCutShortAndSaysSo) {
  Mixed m = MakeMixed(7);
  // The file now ends right after record 6's first packed Unit. Record 6 is therefore cut short,
  // so only records 0..5 are written and one record is reported as left out.
  m.bytes.resize(static_cast<std::size_t>(m.records[6].offset + kPackedUnitSize));
  const std::string in = TempFile("tool_short.wq");
  WriteFile(in, m.bytes);
  const std::string out = TempFile("tool_short_out.wq");
  const auto r = RunWqtool("cut '" + in + "' -o '" + out + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(out) == m.Concat(Seq(0, 6)));
  EXPECT_NE(r.out.find("wrote 6 frame records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("left out 1 frame record(s) cut short by the end of"), std::string::npos)
      << r.out;
}

TEST(WqtoolCut, Errors) {
  const Mixed m = MakeMixed(4);
  const std::string in = TempFile("tool_err.wq");
  WriteFile(in, m.bytes);
  const std::string out = TempFile("tool_err_out.wq");
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"'" + in + "'", "-o OUT.wq is required"},
      {"'" + in + "' -o '" + out + "' --view 5", "--view must be"},
      {"'" + in + "' -o '" + out + "' --start -3", "--start must be between"},
      {"'" + in + "' -o '" + out + "' --end 1000", "beyond the end of the recording"},
      {"'" + in + "' -o '" + in + "'", "open recording itself"},
      {"'" + TempFile("missing.wq") + "' -o '" + out + "'", "Cannot open"},
  };
  // Each case must exit 1 with its message. After all cases, the input is checked to be untouched.
  for (const auto& c : cases) {
    const auto r = RunWqtool("cut " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_TRUE(ReadFile(in) == m.bytes);
}

}  // namespace
}  // namespace wq
