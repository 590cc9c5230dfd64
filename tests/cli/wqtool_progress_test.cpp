// The progress line of the long subcommands: on a terminal it runs on one
// line named after the subcommand and is cleared before the result is
// printed; with stderr redirected nothing of it is written.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/sample/sample_generator.h"
#include "generated_sample.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

struct TerminalRun {
  int status = -1;
  std::string transcript;  ///< stdout and stderr as the terminal received them
};

// Runs wqtool with stdout and stderr on a pseudo-terminal of its own.
TerminalRun RunOnTerminal(std::vector<std::string> args) {
  std::string tool = WQTOOL_PATH;
  std::vector<char*> argv{tool.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  char buffer[4096];
  // The read fails (EIO) once the program has ended and closed its side.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
    run.transcript.append(buffer, n);
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Sample() {
  static const std::string path = wqtest::WriteGeneratedSample("progress.wq", 4);
  static const wqtest::RemoveAtExit remove{path};
  return path;
}

struct Case {
  const char* label;
  std::vector<std::string> args;  // after the subcommand
  const char* result;             // the start of what it prints at the end
};

const std::string kOut = wqtest::TempFile("progress_out");
const wqtest::RemoveAtExit kRemoveOut[] = {{kOut + ".wq"}, {kOut + ".gpx"}, {kOut + ".avi"}};

std::vector<Case> Cases() {
  const std::string& out = kOut;
  return {
      {"generate", {"-o", out + ".wq", "--seconds", "2"}, "/"},
      {"search", {Sample(), "--step", "1", "--cameras", "1"}, "07.03.12"},
      {"cut", {Sample(), "-o", out + ".wq"}, "wrote "},
      {"gpx", {Sample(), "-o", out + ".gpx"}, "wrote "},
      {"avi", {Sample(), "-o", out + ".avi", "--view", "1"}, "/"},
  };
}

TEST(WqtoolProgress, OnATerminalOneLineClearedBeforeTheResult) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args{c.label};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TerminalRun run = RunOnTerminal(args);
    ASSERT_EQ(run.status, 0) << run.transcript;
    const std::string line = "\r" + std::string(c.label) + ": ";
    const std::string cleared = "\r" + std::string(std::string(c.label).size() + 6, ' ') + "\r";
    const std::size_t first = run.transcript.find(line);
    const std::size_t last = run.transcript.rfind(line);
    const std::size_t clear = run.transcript.find(cleared);
    ASSERT_NE(first, std::string::npos) << run.transcript;
    ASSERT_NE(clear, std::string::npos) << run.transcript;
    EXPECT_GT(clear, last) << "the line is cleared once, after its last update";
    EXPECT_EQ(run.transcript.find('\n', first), run.transcript.find('\n', clear))
        << "no line break inside the line";
    EXPECT_EQ(run.transcript.find(c.result, clear), clear + cleared.size()) << run.transcript;
  }
}

TEST(WqtoolProgress, NothingWhenStderrIsNotATerminal) {
  for (const Case& c : Cases()) {
    std::string command = c.label;
    for (const std::string& a : c.args) command += " '" + a + "'";
    const wqtest::ToolResult r = wqtest::RunWqtool(command);
    EXPECT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.label;
  }
}

}  // namespace
}  // namespace wq
