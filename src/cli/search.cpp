// wqtool search: the clip search as the filter dialog and the search pass of
// the program run it, printing the clip list's rows.
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/json_writer.h"
#include "cli/progress_line.h"
#include "core/clips/clip_rows.h"
#include "core/clips/search_pass.h"
#include "core/clips/search_settings.h"
#include "core/export/track_spacing.h"
#include "core/export/xml_clip_rows.h"
#include "core/platform/file_identity.h"
#include "core/player/playback_engine.h"

namespace wqtool {
namespace {

// Runs the program's clip search from the command line. The options become the filter dialog's
// state, set as a user's clicks would set it. The dialog then fills the search settings, and the
// search pass walks the recording through a playback engine driven by a windowless host, whose
// message pump only redraws a progress line from the engine's main bar. The resulting clip index
// is printed as tab-separated rows or a JSON array, or exported as an XML spreadsheet. Frames
// passed over for a date that does not exist are counted on stderr.
constexpr const char* kHelp =
    "Usage: wqtool search REC [--date-from YYYY-MM-DD] [--date-to YYYY-MM-DD]\n"
    "                         [--time-from HH:MM] [--time-to HH:MM]\n"
    "                         [--speed-from N] [--speed-to N] [--cameras LIST]\n"
    "                         [--step N] [--json | --xml OUT.xml]\n"
    "Runs the clip search of \"Поиск по условию...\" over REC with the settings\n"
    "the filter dialog builds from the same choices, and prints the clip list.\n"
    "The search looks at one frame record in every N (the step) from the start\n"
    "of REC and keeps those that pass the filter; each clip is N frames long.\n"
    "When --cameras leaves a camera out and the record looked at is of such a\n"
    "camera, up to three next records are looked at until one is of a chosen\n"
    "camera, and the next jump of N starts from the last one looked at.\n"
    "\n"
    "  --date-from D, --date-to D   inclusive bounds on the frame's date; a\n"
    "                               date or time bound searches by date and\n"
    "                               time, none by speed and camera alone\n"
    "  --time-from T, --time-to T   inclusive bounds on the time of day (HH:MM,\n"
    "                               seconds 0), applied to every day; the upper\n"
    "                               bound 23:59 leaves out 23:59:30\n"
    "  --speed-from N, --speed-to N inclusive speed range in km/h, 0 to 255\n"
    "  --cameras LIST               cameras to keep, e.g. 1,3 (default all)\n"
    "  --step N                     1 to 100000 frame records (default 100)\n"
    "  --json                       an array of objects with \"number\",\n"
    "                               \"position\" (byte offset) and the 14 texts\n"
    "                               keyed by their column captions\n"
    "  --xml OUT.xml                the clip list's \"Экспорт в *.xml\" of all rows\n"
    "                               (an XML Spreadsheet 2003 workbook), written\n"
    "                               under the name as given\n"
    "\n"
    "Without --json, one line per clip: the 14 column texts of the clip list\n"
    "(\"Дата Время\" to \"Длина\") separated by tabs, in UTF-8. Frames whose day\n"
    "does not exist in its month are passed over and counted on stderr.\n";

// The program's main window without a window: nothing to draw, no messages
// to pump; the progress line follows the main bar instead.
class SearchHost : public wq::PlaybackHost {
 public:
  // Set after the engine is built, because the engine takes this host in its constructor; until
  // then the pump has no engine to read and shows nothing.
  void Watch(const wq::PlaybackEngine* engine) { m_engine = engine; }
  // The engine's message-pump hook: the progress line shows the main bar's position against its
  // maximum, the scale the search moves along.
  void ProcessPendingMessages() override {
    if (m_engine) m_progress.Show(m_engine->Bar().position, m_engine->Bar().maximum);
  }
  void PresentMain() override {}
  void PresentPip() override {}
  void EndProgress() { m_progress.End(); }

 private:
  const wq::PlaybackEngine* m_engine = nullptr;
  ProgressLine m_progress{"search"};
};

// Today's local date at midnight, handed to the filter rules each time they run; localtime_r fills
// a local std::tm so no shared static buffer is involved.
wq::DateTime Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return wq::DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
}

// YYYY-MM-DD to the date field's DD.MM.YYYY; a day that does not exist is
// refused here rather than read as the empty date.
std::string DateText(const Args& args, const std::string& option) {
  // Dereferenced without a check: callers only reach here after Has(option) was true.
  const std::string text = *args.Value(option);
  int year = 0, month = 0, day = 0, used = 0;
  // %n counts the characters read, so trailing text is refused, and the length of 10 demands
  // zero-padded fields: "2024-3-05" scans as 2024, 3, 5 with 9 characters used and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 ||
      used != static_cast<int>(text.size()) || text.size() != 10 || year < 1 ||
      !wq::DateTime::IsValidDate(year, month, day))
    throw UsageError(option + " needs a date YYYY-MM-DD that exists, not '" + text + "'");
  return wq::DateFieldText(wq::DateTime{year, month, day, 0, 0, 0});
}

// ReadTimeField only validates here; its result is dropped and the text as typed goes into the
// dialog's field, which reads it again itself.
std::string TimeText(const Args& args, const std::string& option) {
  const std::string text = *args.Value(option);
  try {
    wq::ReadTimeField(text);
  } catch (const wq::InvalidTimeError&) {
    throw UsageError(option + " needs a time of day HH:MM, not '" + text + "'");
  }
  return text;
}

// The loop runs while `at` is at most the length, so an empty string or a trailing comma yields an
// empty item, which is refused. For "1,3" the items are "1" and "3", giving {true, false, true,
// false}. A repeated number just sets the same flag again.
std::array<bool, 4> CameraList(const std::string& text) {
  std::array<bool, 4> cameras{};
  bool any = false;
  std::size_t at = 0;
  while (at <= text.size()) {
    // std::min turns npos into the end of the text, so the last item runs to the end.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    if (item.size() != 1 || item[0] < '1' || item[0] > '4')
      throw UsageError("--cameras needs camera numbers 1 to 4 separated by commas, not '" + text +
                       "'");
    cameras[static_cast<std::size_t>(item[0] - '1')] = true;
    any = true;
    // After the last item this passes the end of the text, which ends the loop.
    at = comma + 1;
  }
  if (!any) throw UsageError("--cameras needs at least one camera");
  return cameras;
}

// The filter dialog as a user would set it for these options: each bound
// unticks its group's "any" box and ticks its own box, with the enabling
// rules run after every click as the dialog runs them.
wq::FilterDialogState DialogFor(const Args& args) {
  wq::FilterDialogState dialog;
  const wq::DateTime today = Today();
  // Unticking the group's "any" box runs the rules as a click on an "any" box, so its own bounds
  // become usable before they are ticked.
  auto click_any = [&](bool& any_box) {
    any_box = false;
    wq::ApplyFilterRules(dialog, wq::FilterBox::Any, today);
  };
  auto tick = [&](bool& box) {
    box = true;
    wq::ApplyFilterRules(dialog, wq::FilterBox::Other, today);
  };

  // The "any" box is cleared once per group, even when both bounds are given.
  const bool date_from = args.Has("--date-from"), date_to = args.Has("--date-to");
  if (date_from || date_to) click_any(dialog.cbDateAny);
  if (date_from) {
    tick(dialog.cbDateFrom);
    dialog.DateEditFrom = DateText(args, "--date-from");
  }
  if (date_to) {
    tick(dialog.cbDateTo);
    dialog.DateEditTo = DateText(args, "--date-to");
  }

  const bool time_from = args.Has("--time-from"), time_to = args.Has("--time-to");
  if (time_from || time_to) click_any(dialog.cbTimeAny);
  if (time_from) {
    tick(dialog.cbTimeFrom);
    dialog.mEditTimeFrom = TimeText(args, "--time-from");
  }
  if (time_to) {
    tick(dialog.cbTimeTo);
    dialog.mEditTimeTo = TimeText(args, "--time-to");
  }

  // Each optional holds a value only when its option was given, so --speed-from 0 still counts as
  // a bound and unticks "any".
  const auto speed_from = args.Int("--speed-from", 0, 255);
  const auto speed_to = args.Int("--speed-to", 0, 255);
  if (speed_from || speed_to) click_any(dialog.cbSpeedAny);
  if (speed_from) {
    tick(dialog.cbSpeedFrom);
    dialog.seSpeedFrom = static_cast<int>(*speed_from);
  }
  if (speed_to) {
    tick(dialog.cbSpeedTo);
    dialog.seSpeedTo = static_cast<int>(*speed_to);
  }

  // Each camera box is set in turn with the rules run after each, as four clicks would; cameras
  // left out of the list are set to false.
  if (const auto cameras = args.Value("--cameras")) {
    const auto chosen = CameraList(*cameras);
    click_any(dialog.cbKamAny);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      dialog.cbKam[i] = chosen[i];
      wq::ApplyFilterRules(dialog, wq::FilterBox::Other, today);
    }
  }

  // Absent --step gives the default step; a given one is range-checked from 1 up to the search's
  // maximum.
  dialog.seStepValue = static_cast<std::int32_t>(
      args.Int("--step", 1, wq::kMaxSearchStep).value_or(wq::kDefaultSearchStep));
  return dialog;
}

// One object per clip: the number, the byte offset, and then the column texts keyed by their
// captions in column order.
void WriteJson(const wq::ClipIndex& index) {
  JsonWriter json(stdout);
  json.BeginArray();
  for (const wq::TAItem& item : index) {
    json.BeginObject();
    json.Field("number", item.Number);
    json.Field("position", static_cast<long long>(item.Position));
    const auto texts = wq::ClipRowTexts(item);
    for (int c = 0; c < wq::kClipColumnCount; ++c)
      json.Field(wq::ClipColumns()[static_cast<std::size_t>(c)].caption,
                 texts[static_cast<std::size_t>(c)]);
    json.EndObject();
  }
  json.EndArray();
  json.Finish();
}

// Each row is built whole and written with one fputs; the texts are joined with tabs and have no
// quoting, so a tab inside a text would split the column.
void WriteLines(const wq::ClipIndex& index) {
  for (const wq::TAItem& item : index) {
    const auto texts = wq::ClipRowTexts(item);
    std::string line;
    for (int c = 0; c < wq::kClipColumnCount; ++c) {
      if (c > 0) line += '\t';
      line += texts[static_cast<std::size_t>(c)];
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
  }
}

int RunSearch(int argc, char** argv) {
  const Args args(argc, argv, {"--json"},
                  {"--date-from", "--date-to", "--time-from", "--time-to", "--speed-from",
                   "--speed-to", "--cameras", "--step", "--xml"});
  // Every option check, the output checks included, comes before the recording is opened, so a bad
  // option fails before anything is read.
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  const wq::FilterDialogState dialog = DialogFor(args);
  const auto xml = args.Value("--xml");
  // Checked after DialogFor, so a malformed date or time is reported before this conflict.
  if (xml && args.Has("--json")) throw UsageError("--json and --xml exclude each other");
  if (xml && wq::SameFile(*xml, path))
    throw std::runtime_error("refusing to write over the recording itself: " + *xml);

  const auto source = OpenRecording(path);
  SearchHost host;
  wq::PlaybackEngine engine(*source, host);
  host.Watch(&engine);
  // Called after Watch, so any progress shown while the source is being set up already has an
  // engine to read.
  engine.OnSourceOpened();

  wq::SearchSettings settings;
  wq::ClipIndex index;
  // Settings start at their defaults; the callback fills them from the dialog through FillList at
  // the point where StartSearch asks for them.
  const wq::SearchOutcome outcome = wq::StartSearch(
      engine, host, settings, index, [&](wq::SearchSettings& s) { wq::FillList(dialog, s); });
  // The progress line is cleared before any output, so it does not mix with the rows printed to
  // stdout.
  host.EndProgress();

  if (xml) {
    // As if every row of the list were selected.
    std::vector<std::int64_t> rows(index.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int64_t>(i);
    const std::vector<wq::XmlRow> cells = wq::ClipXmlRows(index, rows);
    wq::TrackSpacing spacing;
    wq::ExportXmlSpreadsheet(*xml, cells, spacing, source.get());
  } else if (args.Has("--json")) {
    WriteJson(index);
  } else {
    WriteLines(index);
  }
  // The count is reported whatever the output form, with "frame" or "frames" according to the
  // number.
  if (outcome.undated > 0)
    std::fprintf(
        stderr,
        "search: %lld frame%s passed over: the day of the date does not exist in its month\n",
        static_cast<long long>(outcome.undated), outcome.undated == 1 ? "" : "s");
  return 0;
}

}  // namespace

WQTOOL_COMMAND("search", "find clips by date, time, speed and camera, as the clip list shows them",
               RunSearch);

}  // namespace wqtool
