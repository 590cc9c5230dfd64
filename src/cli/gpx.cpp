// wqtool gpx: the GPS positions of a recording as a GPX track, as the
// player's "Сохранить GPX файл" writes it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/stoppable_player.h"
#include "core/export/gpx_export.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool gpx REC -o OUT.gpx [--start U] [--end U] [--interval I]\n"
    "                  [--correction N|off] [--utc-offset H]\n"
    "Writes the GPS positions of a block of REC as a GPX 1.0 track, exactly as\n"
    "the player's \"Сохранить GPX файл\" does: one frame record in 11 is\n"
    "examined; its position becomes a track point when the interval since the\n"
    "last point has passed and the jump filter lets it through; a frame without\n"
    "a fix ends the current track. Point times are the frames' clock less the\n"
    "hours it runs ahead of UTC (--utc-offset, 4 by default). A frame dated a\n"
    "day its month lacks is passed over; their count goes to stderr. OUT is\n"
    "written under the name given (no extension is added) and never over REC\n"
    "itself.\n"
    "\n"
    "  -o OUT              the file to write (replaced if it exists)\n"
    "  --start U           block start mark, a Unit index (0 or absent: not marked)\n"
    "  --end U             block end mark, a Unit index (0 or absent: not marked)\n"
    "  --interval I        spacing of the points (default time:1s), one of\n"
    "                        time:N[s|m|h]      more than N seconds, minutes or\n"
    "                                           hours apart (N 1..60)\n"
    "                        distance:N[m|km]   more than N metres or kilometres\n"
    "                                           of odometer apart (N 1..1000)\n"
    "                        frames:N           more than N examined frames with a\n"
    "                                           fix apart (N 1..10000)\n"
    "  --correction N|off  jump filter: a point is dropped when its latitude or\n"
    "                      longitude lies N/100 degree or more from the last\n"
    "                      position examined (N 1..100, default 100); off keeps\n"
    "                      every point\n"
    "  --utc-offset H      hours the recorder's clock is ahead of UTC, -12..14 in\n"
    "                      steps of 0.5 (default 4); 0 for a clock kept in UTC\n"
    "\n"
    "The marks work as in 'wqtool cut'. Ctrl+C ends the export early; OUT is\n"
    "still a complete GPX file. Prints one line saying what was written.\n";

// Reads "N" + one of `units` (the first is the default) into value and unit
// index; false when the text is not of that form or N is outside [lo, hi].
bool ReadAmount(std::string_view text, std::initializer_list<std::string_view> units, int lo,
                int hi, int& value, int& unit) {
  // from_chars reads a leading integer and accepts '-' but not '+' or spaces. The rest must equal
  // one listed unit exactly, or be empty to take the first. For example, "5m" with {"s","m","h"}
  // gives value 5, unit 1. "90" gets unit 0 but fails the 1..60 range.
  int n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr == text.data()) return false;
  const std::string_view suffix(ptr, static_cast<std::size_t>(text.data() + text.size() - ptr));
  int index = 0;
  unit = -1;
  for (const std::string_view u : units) {
    // An empty suffix picks index 0 before any comparison fails. That is how frames:N, whose only
    // unit is "", matches.
    if (suffix == u || (suffix.empty() && index == 0)) {
      unit = index;
      break;
    }
    ++index;
  }
  if (unit < 0 || n < lo || n > hi) return false;
  value = n;
  return true;
}

// Splits at the first colon; without a colon the amount is empty and fails ReadAmount. TrkMode
// becomes 0 for time, 1 for distance and 2 for frames. TrkInt gets the unit index and TrkValue the
// number, so "distance:2km" sets mode 1, unit 1, value 2.
void ReadInterval(const std::string& text, wq::TrackSettings& settings) {
  const std::string_view t = text;
  const std::size_t colon = t.find(':');
  const std::string_view kind = t.substr(0, colon);
  const std::string_view amount =
      colon == std::string_view::npos ? std::string_view{} : t.substr(colon + 1);
  int value = 0, unit = 0;
  if (kind == "time" && ReadAmount(amount, {"s", "m", "h"}, 1, 60, value, unit)) {
    settings.TrkMode = 0;
  } else if (kind == "distance" && ReadAmount(amount, {"m", "km"}, 1, 1000, value, unit)) {
    settings.TrkMode = 1;
  } else if (kind == "frames" && ReadAmount(amount, {""}, 1, 10000, value, unit)) {
    settings.TrkMode = 2;
    // Reusing the current TrkInt makes the store below leave the unit setting as it was.
    unit = settings.TrkInt;  // the frames kind has no unit
  } else {
    throw UsageError(
        "--interval must be time:N[s|m|h] (N 1..60), distance:N[m|km] (N 1..1000) or frames:N "
        "(N 1..10000), not '" +
        text + "'");
  }
  settings.TrkInt = unit;
  settings.TrkValue = value;
}

// Leaves the default in settings when the option is absent. from_chars for double does not take a
// leading '+', so it is skipped by hand, and "+5.5" reads as 5.5. "4.25" is refused because 8.5 is
// not a whole number. The negated comparisons also reject NaN, and a lone "+" fails the empty
// check.
void ReadUtcOffset(const Args& args, wq::TrackSettings& settings) {
  const auto text = args.Value("--utc-offset");
  if (!text) return;
  double hours = 0;
  const char* first = text->data();
  const char* last = text->data() + text->size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, hours);
  // Whole and half hours only: the steps of the setting.
  if (error != std::errc() || end != last || first == last || !(hours >= wq::kMinUtcOffset) ||
      !(hours <= wq::kMaxUtcOffset) || hours * 2 != std::floor(hours * 2))
    throw UsageError(
        "--utc-offset must be a number of hours from -12 to 14 in steps of 0.5, not '" + *text +
        "'");
  settings.UtcOffset = hours;
}

// "off" turns the filter off. Any other text turns it on and goes through Args::Int with the range
// 1..100.
void ReadCorrection(const Args& args, wq::TrackSettings& settings) {
  const auto text = args.Value("--correction");
  if (!text) return;
  if (*text == "off") {
    settings.Correction = false;
    return;
  }
  settings.Correction = true;
  settings.CorrectionValue = static_cast<int>(*args.Int("--correction", 1, 100));
}

// Reads the settings, opens the recording in a StoppablePlayer, turns --start and --end into Unit
// marks, and hands everything to ExportGpxBlock. Counts are then reported: points and breaks to
// stdout, passed-over frames and an interruption to stderr.
int RunGpx(int argc, char** argv) {
  const Args args(argc, argv, {},
                  {"-o", "--start", "--end", "--interval", "--correction", "--utc-offset"});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  const auto out = args.Value("-o");
  if (!out || out->empty()) throw UsageError("-o OUT.gpx is required");
  wq::TrackSettings settings;
  // With no --interval the spacing is time:1s.
  ReadInterval(args.ValueOr("--interval", "time:1s"), settings);
  ReadCorrection(args, settings);
  ReadUtcOffset(args, settings);
  // Runs after all three readers, so the derived intervals see the final mode, unit, value and
  // offset.
  settings.ComputeIntervals();

  // The examined frames are shown as with "Вывод изображения на экран" on;
  // no titles are needed for that.
  StoppablePlayer player("gpx", path, PresentOptions{}, nullptr);
  // The size in Units bounds the marks given by --start and --end.
  const std::int64_t units = player.Source().SizeInUnits();
  const std::int32_t start = BlockMarkOption(args, "--start", units);
  const std::int32_t end = BlockMarkOption(args, "--end", units);
  wq::TrackSpacing spacing;
  const wq::GpxExportResult result =
      wq::ExportGpxBlock(player.Engine(), player, settings, spacing, *out, start, end);
  // Ends the progress display before the summary line is printed.
  player.EndProgress();
  std::printf("wrote %lld track points and %lld segment breaks (%lld frames examined) to %s\n",
              static_cast<long long>(result.points), static_cast<long long>(result.breaks),
              static_cast<long long>(result.examined), result.path.c_str());
  if (result.undated > 0)
    std::fprintf(
        stderr,
        "wqtool gpx: %lld frame%s passed over: the day of the date does not exist in its month\n",
        static_cast<long long>(result.undated), result.undated == 1 ? "" : "s");
  // Even though the GPX file is complete up to the stop, an interrupted run exits with 1.
  if (player.Interrupted()) {
    std::fprintf(stderr, "wqtool gpx: interrupted; %s is complete up to there\n",
                 result.path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

WQTOOL_COMMAND("gpx", "the GPS positions of a block saved as a GPX track", RunGpx);

}  // namespace wqtool
