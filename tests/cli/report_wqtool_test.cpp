// wqtool report: the PDF's SHA-256 digests equal those sha256sum gives over
// the same bytes (the whole file, and a block that wraps round the card as
// the bytes from the start mark to the end of the file followed by those
// from 0 to the end mark), the facts read back with pdftotext, a picture of
// every camera found by pdfimages, and the errors a user meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generated_sample.h"
#include "wqtool_runner.h"

namespace wqtest {
namespace {

constexpr long long kUnit = 16384;  // packed

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string Sha256Sum(const std::string& path) { return Shell("sha256sum '" + path + "'").substr(0, 64); }

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 10 s of four colour cameras at 5 fps: 200 records of 3 Units.
const std::string& Sample() {
  static const std::string path = WriteGeneratedSample("report_sample.wq", 10);
  static RemoveAtExit remove{path};
  return path;
}

TEST(WqtoolReport, WholeRecordingFactsHashAndPictures) {
  const std::string pdf = TempFile("report_whole.pdf");
  RemoveAtExit remove{pdf};
  const ToolResult r = RunWqtool("report '" + Sample() + "' -o '" + pdf + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected = Sha256Sum(Sample());
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;

  const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("Отчёт о записи"), std::string::npos) << text;
  EXPECT_NE(text.find("report_sample.wq"), std::string::npos);
  EXPECT_NE(text.find(expected), std::string::npos);
  const long long size = static_cast<long long>(ReadAll(Sample()).size());
  EXPECT_NE(text.find("байты 0–" + std::to_string(size - 1) + " (" + std::to_string(size) + " байт)"),
            std::string::npos);
  EXPECT_NE(text.find("07.03.2012 14:05:00"), std::string::npos);  // first frame
  EXPECT_NE(text.find("07.03.2012 14:05:09"), std::string::npos);  // last frame
  EXPECT_NE(text.find("1, 2, 3, 4"), std::string::npos);           // cameras
  EXPECT_NE(text.find("200"), std::string::npos);                  // frames
  for (const char* heading : {"График скорости", "Маршрут", "Камера 1", "Камера 4", "Клипы поиска"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;

  // Four pictures of each of the four cameras.
  const std::string images = Shell("pdfimages -list '" + pdf + "'");
  int pictures = 0;
  for (std::size_t at = images.find("image"); at != std::string::npos;
       at = images.find("image", at + 1))
    ++pictures;
  EXPECT_GE(pictures, 16) << images;
}

TEST(WqtoolReport, WrappingBlockHashCoversTheStartToTheEndThenZeroToTheEndMark) {
  const std::string pdf = TempFile("report_block.pdf");
  RemoveAtExit remove{pdf};
  const ToolResult r =
      RunWqtool("report '" + Sample() + "' --start 300 --end 60 --pictures 1 -o '" + pdf + "'");
  ASSERT_EQ(r.status, 0) << r.err;

  const std::vector<char> bytes = ReadAll(Sample());
  const long long size = static_cast<long long>(bytes.size());
  std::vector<char> block(bytes.begin() + 300 * kUnit, bytes.end());
  block.insert(block.end(), bytes.begin(), bytes.begin() + 60 * kUnit);
  const std::string block_path = TempFile("report_block.bin");
  RemoveAtExit remove_block{block_path};
  std::ofstream(block_path, std::ios::binary).write(block.data(), static_cast<std::streamsize>(block.size()));
  const std::string expected = Sha256Sum(block_path);
  EXPECT_NE(r.out.find("SHA-256 " + expected + "  block"), std::string::npos) << r.out;

  const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("байты " + std::to_string(300 * kUnit) + "–" + std::to_string(size - 1)),
            std::string::npos);
  EXPECT_NE(text.find("байты 0–" + std::to_string(60 * kUnit - 1)), std::string::npos);
  // The file's own digest is told as well.
  EXPECT_NE(text.find(Sha256Sum(Sample())), std::string::npos);
}

TEST(WqtoolReport, ErrorsSayTheReason) {
  struct Case {
    std::string args;
    std::string reason;
  };
  const std::string pdf = TempFile("report_error.pdf");
  const std::string before = Sha256Sum(Sample());
  for (const Case& c : std::vector<Case>{
           {"report '" + Sample() + "'", "-o REPORT.pdf is required"},
           {"report '" + Sample() + "' --start 99999 -o '" + pdf + "'", "--start and --end"},
           {"report '" + Sample() + "' -o '" + Sample() + "'", "refusing to write over"},
           {"report /nonexistent/rec.wq -o '" + pdf + "'", "rec.wq"},
       }) {
    const ToolResult r = RunWqtool(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << "\n" << r.err;
  }
  // The recording itself is never written.
  EXPECT_EQ(Sha256Sum(Sample()), before);
}

}  // namespace
}  // namespace wqtest
