// Opening a file stream: what is refused before anything is read, with the
// facts the program words, and without waiting on a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/platform/byte_stream.h"
#include "temp_files.h"

namespace wq {
namespace {

std::string TempPath(const std::string& name) {
  const std::string path = wqtest::TempFile(name);
  std::filesystem::remove_all(path);
  return path;
}

// What a refused open reports; kind and errno as the program reads them.
OpenError OpenFails(const std::string& path) {
  try {
    FileStream stream(path);
  } catch (const OpenError& error) {
    return error;
  }
  ADD_FAILURE() << path << " opened";
  return OpenError(OpenErrorKind::System, path, 0);
}

TEST(FileStream, RefusesWhatIsNeitherAFileNorABlockDevice) {
  const std::string fifo = TempPath("fifo.wq");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = TempPath("folder.wq");
  std::filesystem::create_directory(folder);
  // Opening a FIFO for reading waits for a writer: before the type was
  // looked at, this test hung here.
  for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
    const OpenError error = OpenFails(path);
    EXPECT_EQ(error.kind, OpenErrorKind::NotReadable) << path;
    EXPECT_EQ(error.path, path);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
  }
  std::filesystem::remove(fifo);
  std::filesystem::remove(folder);
}

TEST(FileStream, SystemRefusalsCarryErrno) {
  const OpenError missing = OpenFails("/nonexistent/dir/x.wq");
  EXPECT_EQ(missing.kind, OpenErrorKind::System);
  EXPECT_EQ(missing.error_number, ENOENT);
  EXPECT_NE(std::string(missing.what()).find("No such file"), std::string::npos);
}

TEST(FileStream, ReadsARegularFile) {
  const std::string path = TempPath("plain.wq");
  std::ofstream(path, std::ios::binary) << "abcdef";
  FileStream stream(path);
  EXPECT_EQ(stream.Size(), 6);
  char bytes[8] = {};
  EXPECT_EQ(stream.Read(bytes, sizeof bytes), 6u);
  EXPECT_STREQ(bytes, "abcdef");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace wq
