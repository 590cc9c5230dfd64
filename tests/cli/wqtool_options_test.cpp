// wqtool's own options: --version and --help print and succeed.
#include <gtest/gtest.h>

#include "wqtool_runner.h"

namespace {

TEST(WqtoolOptions, VersionAndHelpPrintAndSucceed) {
  const wqtest::ToolResult version = wqtest::RunWqtool("--version");
  EXPECT_EQ(version.status, 0);
  // rfind at position 0 checks that the output starts with "wqtool ". The next line requires more
  // text than just that prefix and a newline.
  EXPECT_EQ(version.out.rfind("wqtool ", 0), 0u) << version.out;
  EXPECT_GT(version.out.size(), std::string("wqtool \n").size());
  const wqtest::ToolResult help = wqtest::RunWqtool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--version"), std::string::npos);
}

}  // namespace
