// wqtool generate: writes a synthetic sample recording.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/interrupt_guard.h"
#include "cli/progress_line.h"
#include "core/sample/sample_generator.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool generate -o FILE [options]\n"
    "Writes a synthetic recording made with WQplay's own encoder: a moving test\n"
    "scene per camera (camera number, running clock, a bouncing ball, a kerb that\n"
    "scrolls with the distance driven), cameras interleaved 1, 2, 3, 4, 1, ...,\n"
    "headers with clock, frame counter, causes (mostly timer, some motion, alarm\n"
    "and duplet), speed, course, odometer and a GPS route near 55 45' N 37 36' E\n"
    "with stretches without a fix.\n"
    "\n"
    "  -o FILE               the file to write (replaced if it exists)\n"
    "  --layout L            packed (default) or unpacked\n"
    "  --cameras N           1 to 4 (default 4)\n"
    "  --colour | --mono     colour records (default) or monochrome ones\n"
    "  --seconds N           length in seconds (default 10)\n"
    "  --fps N               frames per second of each camera, 1 to 99 (default 5)\n"
    "  --start \"YYYY-MM-DD HH:MM:SS\"\n"
    "                        time of the first frame (default 2012-03-07 14:05:00)\n"
    "  --counter-view        five counters in header bytes 20-29 instead of GPS\n"
    "  --gaps                invalid Units between some records: erased (0xFF),\n"
    "                        zeroed, and headers with the Invalid flag set\n"
    "  --card-size BYTES     write a card image of this size, rounded down to whole\n"
    "                        Units (a K, M or G suffix counts 1024s); without\n"
    "                        --wrap the recording must fit and the rest is erased\n"
    "  --wrap                with --card-size: the recording goes round the card\n"
    "                        and on to about its middle, overwriting its oldest\n"
    "                        frames, so the newest frame lies mid-card; the length\n"
    "                        follows from the card and --seconds is not used\n"
    "  --seed N              variations of route, causes and gaps (default 1); the\n"
    "                        same options and seed give the same bytes\n"
    "\n"
    "Prints one line saying what was written. Ctrl+C stops the writing; like\n"
    "any failure it removes the partial file (not a device or pipe given as FILE).\n";

// The generator reports the part done as a fraction.
constexpr std::int64_t kPerMille = 1000;

// Reads decimal digits with an optional single K, M or G suffix in either case, which multiplies
// by 1024, 1024×1024 or 1024×1024×1024. For example, "8M" gives 8 × 1048576 = 8388608. The upper
// bound (1<<50)/scale keeps value × scale at or below 2^50, so the product can never overflow
// int64.
std::int64_t ParseCardSize(const std::string& text) {
  std::int64_t scale = 1;
  std::string digits = text;
  if (!digits.empty()) {
    const char last = digits.back();
    if (last == 'K' || last == 'k') scale = 1024;
    if (last == 'M' || last == 'm') scale = 1024 * 1024;
    if (last == 'G' || last == 'g') scale = 1024LL * 1024 * 1024;
    // Only a recognised suffix is stripped. "8X" keeps its X and then fails the whole-string check
    // below.
    if (scale != 1) digits.pop_back();
  }
  std::size_t used = 0;
  long long value = -1;
  // stoll throws when there are no digits or the number is out of range. Both cases leave used at
  // 0, which the check below turns into the usage error.
  try {
    value = std::stoll(digits, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Every character must be consumed. "1.5M" parses only the 1 of "1.5" and is refused. An empty
  // text, or a bare "K" whose digits are empty once the suffix is stripped, fails here too.
  if (digits.empty() || used != digits.size() || value <= 0 || value > (1LL << 50) / scale)
    throw UsageError("--card-size needs a positive number of bytes, not '" + text + "'");
  return value * scale;
}

// %n stores how many characters were consumed and does not count toward the 7 conversions.
// Comparing it with the text's length rejects trailing text. The separator may be a space or 'T',
// as in "2012-03-07T14:05:00". No range check on the fields is made here.
wq::DateTime ParseStart(const std::string& text) {
  wq::DateTime t;
  char sep = 0;
  int used = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day,
                            &sep, &t.hour, &t.minute, &t.second, &used);
  if (n != 7 || (sep != ' ' && sep != 'T') || used != static_cast<int>(text.size()))
    throw UsageError("--start needs \"YYYY-MM-DD HH:MM:SS\", not '" + text + "'");
  return t;
}

// Writes at offsets into a file; errors carry the path and the system's reason.
class FileSink : public wq::SampleSink {
 public:
  // Mode "wb" creates or truncates the file. A failed open throws from the constructor, so a
  // constructed sink starts with an open file.
  explicit FileSink(const std::string& path) : m_path(path) {
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) Fail();
  }
  // Reached with an open file only when Close was not called, as when an exception unwinds; the
  // result of fclose is not looked at then.
  ~FileSink() override {
    if (m_file) std::fclose(m_file);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // m_position mirrors the stream's offset after the last write, so consecutive writes skip the
  // seek. A failed seek or a short fwrite throws with errno's text.
  void WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size) override {
    if (offset != m_position && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) Fail();
    if (std::fwrite(data, 1, size, m_file) != size) Fail();
    m_position = offset + static_cast<std::int64_t>(size);
  }

  // m_file is cleared before fclose, so a failing close that throws leaves nothing for the
  // destructor to close again. fclose flushes buffered data, so a full disk can first show up
  // here. This is why RunGenerate calls Close inside its try.
  void Close() {
    std::FILE* file = m_file;
    m_file = nullptr;
    if (file && std::fclose(file) != 0) Fail();
  }

 private:
  // Must run straight after the failing call, while errno still holds its reason.
  [[noreturn]] void Fail() {
    throw std::runtime_error("cannot write \"" + m_path + "\": " + std::strerror(errno));
  }

  std::string m_path;
  std::FILE* m_file = nullptr;
  // Starts at 0, which matches a freshly opened or truncated file.
  std::int64_t m_position = 0;
};

// Parses and checks the options, refuses directories and block devices, then streams the sample
// into a FileSink. A progress callback shows progress and polls for Ctrl+C. On any exception the
// progress line is ended, a new or regular file is deleted, and the exception goes on to main,
// which prints it and returns 1.
int RunGenerate(int argc, char** argv) {
  // The first list names the options without a value; the second names those that take one.
  const Args args(
      argc, argv, {"--colour", "--mono", "--counter-view", "--gaps", "--wrap"},
      {"-o", "--layout", "--cameras", "--seconds", "--fps", "--start", "--card-size", "--seed"});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  if (!args.Positional().empty())
    throw UsageError("unexpected argument '" + args.Positional()[0] + "'");
  const auto path = args.Value("-o");
  // An empty path counts as missing, just like an absent -o.
  if (!path || path->empty()) throw UsageError("the file to write is missing: give -o FILE");
  if (args.Has("--colour") && args.Has("--mono"))
    throw UsageError("--colour and --mono exclude each other");

  wq::SampleOptions options;
  // With no layout option the sample is packed.
  options.unpacked = LayoutOption(args).value_or(false);
  options.cameras = static_cast<int>(args.Int("--cameras", 1, 4).value_or(4));
  options.colour = !args.Has("--mono");
  options.seconds = static_cast<int>(args.Int("--seconds", 1, 1000000).value_or(10));
  options.fps = static_cast<int>(args.Int("--fps", 1, 99).value_or(5));
  if (const auto start = args.Value("--start")) options.start = ParseStart(*start);
  options.counter_view = args.Has("--counter-view");
  options.gaps = args.Has("--gaps");
  if (const auto size = args.Value("--card-size")) options.card_size = ParseCardSize(*size);
  options.wrap = args.Has("--wrap");
  // Checked here so the message names the option; --card-size itself is only checked for its form.
  if (options.wrap && !options.card_size) throw UsageError("--wrap needs --card-size");
  // The range 0..INT64_MAX keeps the value non-negative before the cast to uint64.
  options.seed = static_cast<std::uint64_t>(args.Int("--seed", 0, INT64_MAX).value_or(1));
  // Problems the sample generator finds in the combination are rethrown as a UsageError with the
  // same message.
  try {
    wq::ValidateSampleOptions(options);
  } catch (const wq::SampleOptionsError& e) {
    throw UsageError(e.what());
  }

  // stat follows symlinks, so a link to a directory or device is judged by its target. A path that
  // does not exist yet passes all of these checks.
  struct stat st {};
  const bool exists = ::stat(path->c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode))
    throw std::runtime_error("\"" + *path + "\" is a directory; give a file name");
  // Raw cards are written by the card tools, which check what they overwrite.
  if (exists && S_ISBLK(st.st_mode))
    throw std::runtime_error("\"" + *path +
                             "\" is a block device; write a file and copy it with the card tools");
  // Only a file of our own making is removed again after a failure (never
  // /dev/null or a pipe given as FILE).
  const bool removable = !exists || S_ISREG(st.st_mode);

  // Ctrl+C ends the writing like a failure: the partial file is removed.
  const InterruptGuard interrupt;
  ProgressLine progress("generate");
  wq::SampleSummary summary;
  // The sink opens outside the try. If the file cannot be opened, nothing is removed, so an
  // existing file that could not be opened for writing stays as it was.
  FileSink sink(*path);
  try {
    // done is a fraction that is scaled to per mille; 0.4567 shows as 456 of 1000. Throwing from
    // the callback unwinds GenerateSample into the catch below.
    summary = wq::GenerateSample(options, sink, [&](double done) {
      if (interrupt.Interrupted())
        throw std::runtime_error(removable ? "interrupted; the partial file is removed"
                                           : "interrupted");
      progress.Show(static_cast<std::int64_t>(done * kPerMille), kPerMille);
    });
    sink.Close();
  } catch (...) {
    progress.End();
    // Deletes only what the removable test allowed: a new file or a regular one.
    if (removable) std::remove(path->c_str());  // a partial sample is no sample
    // Rethrows so that main prints the reason and exits with 1.
    throw;
  }
  progress.End();
  // One summary line on stdout, from the counts GenerateSample returned.
  std::printf(
      "%s: %lld bytes, %s layout, %lld frame records, %lld invalid Units, frame counters %u..%u, "
      "newest at Unit %d\n",
      path->c_str(), static_cast<long long>(summary.bytes),
      options.unpacked ? "unpacked" : "packed", static_cast<long long>(summary.records),
      static_cast<long long>(summary.gap_units), summary.first_counter, summary.last_counter,
      summary.newest_unit);
  return 0;
}

}  // namespace

WQTOOL_COMMAND("generate", "write a synthetic sample recording", RunGenerate);

}  // namespace wqtool
