// wqtool recorder live through the binary, against the simulated recorder:
// one BMP per picture request that passes its header check, equal to what
// "wqtool decode" writes for the same frame record, the stream ended as the
// program ends it, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "wqtool_runner.h"

namespace wq::test {
namespace {

using wqtest::ReadWhole;
using wqtest::RunWqtool;
using wqtest::TempFile;

const std::string kData = WQ_TEST_DATA_DIR;

/// A fresh, empty folder for the pictures of one run.
std::string FreshFolder(const std::string& name) {
  const std::string folder = TempFile(name);
  std::filesystem::remove_all(folder);
  return folder;
}

std::string Last(const std::string& text, int lines) {
  std::size_t at = text.size();
  for (int i = 0; i <= lines && at != std::string::npos && at > 0; ++i)
    at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

TEST(WqtoolRecorderLive, WritesEachPictureAsDecodeWritesItsFrameAndEndsTheStream) {
  const std::string recording = kData + "/unpacked-colour.wq";
  const std::string folder = FreshFolder("live_pictures");
  const std::string trace = TempFile("live.trace");
  const auto r = RunWqtool("recorder live --frames 3 -o " + folder +
                           " --simulated --sim-recording " + recording + " --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, folder + ": 3 of 3 pictures written\n");
  EXPECT_EQ(r.err, "");
  // The simulated recorder serves the records at Units 0, 3 and 6 in turn.
  const int units[] = {0, 3, 6};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string decoded = TempFile("live_decoded.bmp");
    const auto d = RunWqtool("decode " + recording + " --unit " +
                             std::to_string(units[k - 1]) + " -o " + decoded);
    ASSERT_EQ(d.status, 0) << d.err;
    const std::string live = ReadWhole(folder + "/live-000" + std::to_string(k) + ".bmp");
    EXPECT_EQ(live.size(), 54u + 340u * 256u * 4u);
    EXPECT_TRUE(live == ReadWhole(decoded));
    std::remove(decoded.c_str());
  }
  const std::string lines = ReadWhole(trace);
  EXPECT_EQ(Last(lines, 2), "write 20\nclose\n");
  EXPECT_NE(lines.find("write 10\nclose\nopen OK\n"), std::string::npos);
  std::filesystem::remove_all(folder);
  std::remove(trace.c_str());
}

TEST(WqtoolRecorderLive, PicturesThatFailTheHeaderCheckWriteNoFileAndAreCounted) {
  const std::string folder = FreshFolder("live_short");
  // Every picture comes short: 60000 bytes hold a good header, but the rest
  // would be stale, so none is written.
  const auto r = RunWqtool("recorder live --frames 3 -o " + folder +
                           " --simulated --sim-recording " + kData +
                           "/unpacked-colour.wq --sim-fault short:60000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, folder + ": 0 of 3 pictures written\n");
  EXPECT_EQ(r.err,
            "wqtool recorder live: 3 of 3 pictures failed the header check and were not "
            "written: 1, 2, 3\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

TEST(WqtoolRecorderLive, RefusesWithTheReason) {
  const std::string folder = FreshFolder("live_refused");
  const std::string file = TempFile("live_not_a_folder");
  { std::ofstream(file) << "x"; }
  struct Case {
    std::string args;
    std::string error;
  } cases[] = {
      {"--simulated --sim-fault absent --frames 2 -o " + folder,
       "wqtool recorder: Не подключено\n"},
      {"--simulated -o " + folder, "--frames N (1..9999) is missing"},
      {"--simulated --frames 0 -o " + folder, "--frames"},
      {"--simulated --frames 10000 -o " + folder, "--frames"},
      {"--simulated --frames 2", "-o DIR is missing"},
      {"--simulated --frames 2 -o " + file, "cannot create the folder " + file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunWqtool("recorder live " + c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/live-0001.bmp"));
  }
  std::filesystem::remove_all(folder);
  std::remove(file.c_str());
}

}  // namespace
}  // namespace wq::test
