#pragma once
// Scratch files of a test run: a name in the test temporary folder that is
// this process's own, and a file's bytes read back whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace wqtest {

inline std::string TempFile(const std::string& name) {
  return std::string(::testing::TempDir()) + "/wqtool_" + std::to_string(::getpid()) + "_" + name;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace wqtest
