// wqtool generate: the file the options ask for, the same bytes as the
// library makes, what it says about bad use and write errors, and Ctrl+C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <string>
#include <vector>

#include "core/recording/frame_header.h"
#include "core/recording/frame_walk.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "recording_builder.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

// A frame met while walking: the Unit where its header was found, and a copy of that header.
struct Walked {
  std::int32_t unit;
  FrameHeader header;
};

wqtest::ToolResult Tool(const std::string& args) { return wqtest::RunWqtool("generate " + args); }

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  const std::string s = wqtest::ReadWhole(path);
  return {s.begin(), s.end()};
}

// Runs the library generator into memory so its bytes can be compared with the command's file.
std::vector<std::uint8_t> Generate(const SampleOptions& options) {
  MemorySampleSink sink;
  GenerateSample(options, sink);
  return std::move(sink.Bytes());
}

// Every valid frame record met walking from Unit 0, as forward stepping does.
std::vector<Walked> Walk(const std::vector<std::uint8_t>& bytes, bool unpacked) {
  // Checks that the bytes open with a valid header and that the layout matches what was asked for.
  auto source = test::MemorySource(bytes);
  source->Open("sample", false);
  EXPECT_TRUE(source->ValidHeaderMet());
  EXPECT_EQ(source->Unpacked(), unpacked);
  std::vector<Walked> out;
  // The callback returns true so the walk goes on to the end, copying the header at each Unit.
  WalkFrames(*source, [&](std::int32_t unit, RecordingSource& s) {
    out.push_back({unit, s.Header()});
    return true;
  });
  return out;
}

TEST(WqtoolGenerate, WritesWhatTheOptionsAsk) {
  const std::string file = wqtest::TempFile("sample.wq");
  wqtest::ToolResult run = Tool("-o " + file);
  ASSERT_EQ(run.status, 0) << run.err;
  auto bytes = ReadFile(file);
  // 4 cameras × 10 s × 5 fps gives 200 records, each 49152 bytes, which is 3 × 16384.
  EXPECT_EQ(bytes.size(), 200u * 49152);  // 4 cameras, 10 s, 5 fps, colour
  auto walked = Walk(bytes, false);
  ASSERT_EQ(walked.size(), 200u);
  EXPECT_EQ(walked[0].header.ExtractDateTime(), (DateTime{2012, 3, 7, 14, 5, 0}));
  EXPECT_NE(run.out.find("200 frame records"), std::string::npos) << run.out;

  run = Tool(
      "-o " + file +
      " --layout unpacked --cameras 2 --mono --seconds 3 --fps 4 --start \"2013-05-06 07:08:09\" "
      "--counter-view --seed 9");
  ASSERT_EQ(run.status, 0) << run.err;
  bytes = ReadFile(file);
  // 2 cameras × 3 s × 4 fps gives 24 records, each 87040 bytes in the unpacked mono layout.
  EXPECT_EQ(bytes.size(), 24u * 87040);
  walked = Walk(bytes, true);
  ASSERT_EQ(walked.size(), 24u);
  EXPECT_EQ(walked[0].header.ExtractDateTime(), (DateTime{2013, 5, 6, 7, 8, 9}));
  // The last record is 2 s after the start: 07:08:09 plus seconds 0..2 of a 3-second run.
  EXPECT_EQ(walked[23].header.ExtractDateTime(), (DateTime{2013, 5, 6, 7, 8, 11}));
  EXPECT_EQ(walked[1].header.ChannelIndex(), 1);
  EXPECT_FALSE(walked[0].header.Colour());
  EXPECT_FALSE(walked[0].header.ParseGps().valid);  // counters stand where GPS would

  // The library and the command make the same bytes.
  SampleOptions o;
  o.unpacked = true;
  o.cameras = 2;
  o.colour = false;
  o.seconds = 3;
  o.fps = 4;
  o.start = {2013, 5, 6, 7, 8, 9};
  o.counter_view = true;
  o.seed = 9;
  // These fields mirror the command-line options above one for one, so the byte vectors must be
  // identical.
  EXPECT_EQ(bytes, Generate(o));

  // With --card-size the file is exactly the card, 3 × 1024 × 1024 = 3145728 bytes.
  run = Tool("-o " + file + " --card-size 3M --wrap --gaps --cameras 3");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(file).size(), 3u * 1024 * 1024);
  std::remove(file.c_str());
}

TEST(WqtoolGenerate, ReportsBadUseAndWriteErrors) {
  // A directory at the -o path makes the write fail. It also serves as a parent for the
  // missing-folder case.
  const std::string dir = wqtest::TempFile("dir");
  ::mkdir(dir.c_str(), 0755);
  const std::string file = wqtest::TempFile("bad.wq");
  struct Case {
    const char* name;
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"no output", "--seconds 2", "-o"},
      {"a directory", "-o " + dir, "directory"},
      {"missing folder", "-o " + dir + "/missing/x.wq", "cannot write"},
      {"bad layout", "-o " + file + " --layout tiled", "--layout"},
      {"five cameras", "-o " + file + " --cameras 5", "--cameras"},
      {"both colour and mono", "-o " + file + " --colour --mono", "--mono"},
      {"bad start", "-o " + file + " --start 2012-03-07", "--start"},
      {"impossible start", "-o " + file + " --start \"2012-02-30 10:00:00\"", "start"},
      {"wrap without card", "-o " + file + " --wrap", "--card-size"},
      {"bad card size", "-o " + file + " --card-size 12X", "--card-size"},
      {"card too small", "-o " + file + " --card-size 100000 --wrap", "at least"},
      {"recording too long for the card", "-o " + file + " --card-size 1M --seconds 30",
       "does not fit"},
      {"unknown option", "-o " + file + " --colours", "--colours"},
  };
  // Each case must exit 1 and name the problem. The stat check proves a failed run leaves no file
  // at `file`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wqtest::ToolResult run = Tool(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    struct stat st {};
    EXPECT_NE(::stat(file.c_str(), &st), 0) << "no file is left behind";
  }
  // --help succeeds with exit 0 and lists --card-size.
  const wqtest::ToolResult help = Tool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--card-size"), std::string::npos);
  ::rmdir(dir.c_str());
}

// Ctrl+C while a card image is written: the partial file goes, as after any
// failure, and the reason is said.
TEST(WqtoolGenerate, InterruptRemovesThePartialFile) {
  const std::string file = wqtest::TempFile("interrupted.wq"),
                    err = wqtest::TempFile("interrupted.err");
  // Clears any leftover from an earlier run so the size poll sees only this run's file.
  std::remove(file.c_str());
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // stdout is discarded, and stderr goes to a file read after the child exits.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const std::string tool = WQTOOL_PATH;
  // A 1G wrapped card takes long enough to write that the signal arrives mid-write.
  std::vector<std::string> args = {tool, "generate", "-o", file, "--card-size", "1G", "--wrap"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  // Sent once writing has begun.
  struct stat st {};
  // Polls up to 2000 × 5 ms = 10 s for a non-empty file, so SIGINT is sent only after writing has
  // begun.
  for (int i = 0; i < 2000 && (::stat(file.c_str(), &st) != 0 || st.st_size == 0); ++i)
    ::usleep(5000);
  EXPECT_GT(st.st_size, 0);
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The child must catch the signal and exit on its own with status 1, not be killed by it.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(wqtest::ReadWhole(err).find("wqtool generate: interrupted"), std::string::npos)
      << wqtest::ReadWhole(err);
  // The partial card image must be gone after the interrupted run.
  EXPECT_NE(::stat(file.c_str(), &st), 0) << "the partial file is left behind";
  std::remove(file.c_str());
  std::remove(err.c_str());
}

}  // namespace
}  // namespace wq
