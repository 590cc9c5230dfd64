// wqtool search --xml: the clip list's spreadsheet export of every row.
#include <gtest/gtest.h>

#include <sstream>

#include "wqtool_runner.h"

namespace {

using wqtest::RunWqtool;

// Counts occurrences, restarting one character past each match, so overlapping matches count. For
// example, "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(WqtoolSearchXml, WritesEveryRowOfTheList) {
  const std::string rec = wqtest::TempFile("xml.wq"), xml = wqtest::TempFile("clips.xml");
  ASSERT_EQ(RunWqtool("generate -o '" + rec + "' --cameras 2 --seconds 6").status, 0);
  const auto lines = RunWqtool("search '" + rec + "' --step 7");
  ASSERT_EQ(lines.status, 0) << lines.err;
  // With --xml the rows go only to the file, so stdout stays empty.
  const auto written = RunWqtool("search '" + rec + "' --step 7 --xml '" + xml + "'");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(written.out.empty());
  const std::string workbook = wqtest::ReadWhole(xml);
  // Each line of the plain listing is one row of the list, so its newline count is the row count.
  const std::size_t rows = Count(lines.out, "\n");
  ASSERT_GT(rows, 3u);
  EXPECT_EQ(Count(workbook, "<Row>"), rows);
  // Every row carries 12 cells.
  EXPECT_EQ(Count(workbook, "<Cell>"), rows * 12);
  EXPECT_NE(workbook.find("ss:ExpandedRowCount=\"" + std::to_string(rows) + "\""),
            std::string::npos);
  // The first cell of the first row is the list's "Дата Время" text; "д" is
  // written as "d" in the channel cell.
  const std::string first = lines.out.substr(0, lines.out.find('\t'));
  EXPECT_NE(workbook.find("<Data ss:Type=\"String\">" + first + "</Data>"), std::string::npos);
  EXPECT_NE(workbook.find("1(d)"), std::string::npos);
  EXPECT_EQ(workbook.find("(д)"), std::string::npos);
  EXPECT_NE(workbook.find("</Workbook>\r\n"), std::string::npos);
  std::remove(rec.c_str());
  std::remove(xml.c_str());
}

TEST(WqtoolSearchXml, RefusesTheRecordingAndJson) {
  const std::string rec = std::string(WQ_TEST_DATA_DIR) + "/packed-mono.wq";
  const std::string before = wqtest::ReadWhole(rec);
  auto r = RunWqtool("search '" + rec + "' --xml '" + rec + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("refusing to write over the recording"), std::string::npos) << r.err;
  // --json together with --xml must also be refused. The comparison below shows that neither
  // refused run changed the recording.
  r = RunWqtool("search '" + rec + "' --json --xml /tmp/x.xml");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(wqtest::ReadWhole(rec), before);
}

}  // namespace
