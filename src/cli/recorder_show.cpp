// wqtool recorder show: loads a *.wqs file as the editor's "Диск" does and
// prints every row the editor would show, group by group.
#include "cli/recorder_show.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "core/recorder/editor/editor_exchanges.h"
#include "core/recorder/editor/settings_menu.h"
#include "core/recorder/gsm_fields.h"
#include "core/recorder/wqs_file.h"

namespace wqtool {
namespace {

// One group's caption and the text of its rows, as they are printed.
struct ShownGroup {
  std::string caption;
  std::vector<std::string> rows;
};

std::vector<ShownGroup> ShownGroups(const wq::SettingsMenu& menu) {
  // The main menu always comes first, followed by the groups in the order ReachableGroups gives.
  std::vector<wq::MenuGroup> groups{wq::MenuGroup::MainMenu};
  for (const wq::MenuGroup group : menu.ReachableGroups()) groups.push_back(group);
  std::vector<ShownGroup> shown;
  for (const wq::MenuGroup group : groups) {
    ShownGroup g{wq::GroupCaption(group), {}};
    for (const wq::EditorRow& row : menu.RowsOf(group)) g.rows.push_back(row.text);
    shown.push_back(std::move(g));
  }
  return shown;
}

/// A 1-based option within 1..`count`, 0-based; 0 when absent.
int OneBased(const Args& args, const std::string& name, int count, const char* what) {
  const auto text = args.Value(name);
  if (!text) return 0;
  // The value is parsed within 1..255 first, then checked against the file's count. For example,
  // --channel 2 on a two-channel file gives 1, while --channel 3 there is an error.
  const auto value = args.Int(name, 1, 255);
  if (*value > count)
    throw UsageError(name + " " + *text + ": the file's recorder has " + std::to_string(count) +
                     " " + what);
  return static_cast<int>(*value) - 1;
}

}  // namespace

int RunRecorderShow(const Args& args) {
  if (args.Positional().size() < 2) throw UsageError("the *.wqs file to show is missing");
  if (args.Positional().size() > 2)
    throw UsageError("unexpected argument '" + args.Positional()[2] + "'");
  // These options need a link or an output file, which show never uses, so they are refused
  // instead of ignored.
  for (const char* option : {"--simulated", "--trace", "-o"})
    if (args.Has(option)) throw UsageError(std::string(option) + " has no use with show");

  wq::RecorderDescription description;
  description.gps = args.Has("--gps");
  description.four_state_duplet = args.Has("--four-state");
  wq::SettingsBlock block;
  wq::GsmTextRows rows;
  wq::EditorState editor;
  wq::NoExchanges exchanges;
  // The file gives the product and layout; GPS and the four-state ДУПЛЕТ are
  // the recorder's, given here by the options.
  wq::LoadWqsFile(args.Positional()[1], description, block);
  // Fills the GSM text rows from the loaded block before the menu is built over them.
  wq::SpreadGsmFields(block, rows);

  wq::SettingsMenu menu(description, block, rows, editor, exchanges);
  // The channel and input default to the first when their options are absent. The input count
  // comes from the menu's variant.
  menu.SetChannel(OneBased(args, "--channel", description.Channels(), "channels"));
  menu.SetInput(OneBased(args, "--input", wq::InputCount(menu.Variant()), "alarm inputs"));
  // Render runs last, once the channel, input and timer period are all in place.
  menu.TakeTimerPeriodFromBlock();
  menu.Render();

  const auto shown = ShownGroups(menu);
  // The JSON form is an array of objects, each with a group and its rows, in the same order as the
  // text form.
  if (args.Has("--json")) {
    JsonWriter json(stdout);
    json.BeginArray();
    for (const auto& group : shown) {
      json.BeginObject();
      json.Field("group", group.caption);
      json.Key("rows");
      json.BeginArray();
      for (const auto& row : group.rows) json.String(row);
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    json.Finish();
    return 0;
  }
  // In the text form, each caption is on its own line, followed by its rows.
  for (const auto& group : shown) {
    std::printf("%s\n", group.caption.c_str());
    for (const auto& row : group.rows) std::printf("%s\n", row.c_str());
  }
  return 0;
}

}  // namespace wqtool
