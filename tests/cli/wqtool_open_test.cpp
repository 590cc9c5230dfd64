// What wqtool says when the recording cannot be opened for what it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "wqtool_runner.h"

namespace {

TEST(WqtoolOpen, FifoIsRefusedWithItsReason) {
  const std::string fifo = wqtest::TempFile("tool_fifo.wq");
  std::filesystem::remove_all(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const wqtest::ToolResult r = wqtest::RunWqtool("info '" + fifo + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a regular file or block device"), std::string::npos) << r.err;
  std::filesystem::remove(fifo);
}

}  // namespace
