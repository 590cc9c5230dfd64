// Ctrl+C during the AVI export, the longest of them: the export stops after
// its current frame, keeps what it wrote as a complete file, says so and ends
// with status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/sample/sample_generator.h"
#include "generated_sample.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

// A minute of four cameras: its AVI export is still running when the signal
// comes.
std::string LongSample() {
  static const std::string path = wqtest::WriteGeneratedSample("interrupt.wq", 60);
  static const wqtest::RemoveAtExit remove{path};
  return path;
}

struct Stopped {
  int status = -1;
  std::string out, err;
};

// Starts wqtool, sends SIGINT once `output` has bytes in it, and waits.
Stopped InterruptOnceWriting(std::vector<std::string> args, const std::string& output) {
  const std::string out = wqtest::TempFile("interrupt.out"),
                    err = wqtest::TempFile("interrupt.err");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::string tool = WQTOOL_PATH;
  std::vector<char*> argv{tool.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Stopped run;
  const int spawned = posix_spawn(&pid, tool.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;
  struct stat st {};
  for (int i = 0; i < 4000 && (::stat(output.c_str(), &st) != 0 || st.st_size == 0); ++i)
    ::usleep(2000);
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = wqtest::ReadWhole(out);
  run.err = wqtest::ReadWhole(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

TEST(WqtoolInterrupt, AviKeepsAPlayableFileOfTheFramesWritten) {
  const std::string avi = wqtest::TempFile("interrupted.avi");
  std::remove(avi.c_str());
  const Stopped run = InterruptOnceWriting({"avi", LongSample(), "-o", avi}, avi);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("wqtool avi: stopped; the file holds the frames written so far"),
            std::string::npos)
      << run.err;
  int frames = -1;
  ASSERT_EQ(std::sscanf(run.out.c_str() + run.out.find(": "), ": %d frames", &frames), 1)
      << run.out;
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 1200) << "every frame was written: the signal came too late";
  // The file is closed as a whole AVI: its RIFF size covers the file.
  const std::string bytes = wqtest::ReadWhole(avi);
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  const auto riff = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4])) |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[5])) << 8 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6])) << 16 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
  EXPECT_EQ(riff + 8, bytes.size());
  std::remove(avi.c_str());
}

}  // namespace
}  // namespace wq
