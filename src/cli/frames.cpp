// wqtool frames: every valid frame record of a recording with its header.
#include <cstdio>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/json_writer.h"
#include "core/recording/frame_walk.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool frames REC [--json] [--layout packed|unpacked]\n"
    "Walks REC from Unit 0 as forward stepping does (a valid header starts a\n"
    "record of 2 or 3 Units, an invalid Unit moves on by one) and lists every\n"
    "valid frame record with its header fields. The layout is the one detected\n"
    "at opening unless --layout names one.\n";

// Writes one JSON object per record, in a fixed field order. offset is the record's byte position
// under the source's current layout. channel counts from 1. A header whose date cannot be read
// gives "time": null, not an error.
void WriteJson(JsonWriter& json, std::int32_t unit, const wq::RecordingSource& source) {
  const wq::FrameHeader& h = source.Header();
  const wq::GpsPosition gps = h.ParseGps();
  json.BeginObject();
  json.Field("unit", unit);
  json.Field("offset", static_cast<long long>(wq::UnitOffset(unit, source.Unpacked())));
  json.Field("channel", h.ChannelIndex() + 1);
  json.Field("multichannel", h.MultiChannel());
  json.Field("colour", h.Colour());
  json.Field("unpacked", h.Unpacked());
  json.Field("frame_counter", static_cast<long long>(h.FrameCounter()));
  json.Field("title_key", static_cast<int>(h.TitleKey()));
  json.Field("speed_present", h.SpeedPresent());
  try {
    json.Field("time", h.ExtractDateTime().Iso());
  } catch (const wq::InvalidDateError&) {
    json.FieldNull("time");
  }
  json.Field("fps", static_cast<int>(h.Fps()));
  json.Field("cause", static_cast<int>(h.Cause()));
  json.Field("speed", static_cast<int>(h.Speed()));
  json.Field("indicators", static_cast<int>(h.Indicators()));
  json.Field("gps_valid", gps.valid);
  json.Field("lat", gps.latitude);
  json.Field("lon", gps.longitude);
  json.Field("azimuth", h.AzimuthDegrees());
  json.Field("distance", static_cast<long long>(h.Distance()));
  json.Key("counters");
  json.BeginArray();
  // Every counter of the header goes into one array, in the header's order.
  for (const auto c : h.Counters()) json.Int(c);
  json.EndArray();
  json.EndObject();
}

// Writes one fixed-width text line per record, so the columns line up down the list.
void WriteLine(std::int32_t unit, const wq::RecordingSource& source) {
  const wq::FrameHeader& h = source.Header();
  const wq::GpsPosition gps = h.ParseGps();
  std::string time;
  try {
    time = h.ExtractDateTime().Iso();
    // Index 10 is the separator between the ISO date and time, so "2020-01-02T03:04:05" becomes
    // "2020-01-02 03:04:05".
    time[10] = ' ';
  } catch (const wq::InvalidDateError&) {
    // The placeholder is 19 characters, as wide as a real time, so the later columns stay aligned.
    time = "(invalid date)     ";
  }
  // A cause with no word is shown as "?", so the column is never empty.
  const auto cause = wq::CauseWord(h.Cause());
  std::printf(
      "Unit %-8d Ch %d%s %-6s #%-10u %s  %2d fps  %-8s %3d km/h  %s %.6f %.6f  %3d deg  %u m\n",
      unit, h.ChannelIndex() + 1, h.MultiChannel() ? "(д)" : "   ", h.Colour() ? "RGB" : "B/W",
      h.FrameCounter(), time.c_str(), h.Fps(), cause.empty() ? "?" : std::string(cause).c_str(),
      h.Speed(), gps.valid ? "GPS" : "---", gps.latitude, gps.longitude, h.AzimuthDegrees(),
      h.Distance());
}

int RunFrames(int argc, char** argv) {
  const Args args(argc, argv, {"--json"}, {"--layout"});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  const auto layout = LayoutOption(args);
  const auto source = OpenRecording(path);
  // --layout overrides the layout found at opening before the walk, so Unit offsets and record
  // lengths follow the chosen layout.
  if (layout) source->SetUnpacked(*layout);
  const bool json_out = args.Has("--json");
  // The writer is created in text mode too, but nothing is written through it unless --json is
  // given.
  JsonWriter json(stdout);
  if (json_out) json.BeginArray();
  // The walk calls back only for valid frame records, with their first Unit. The callback always
  // returns true.
  wq::WalkFrames(*source, [&](std::int32_t unit, wq::RecordingSource& s) {
    if (json_out)
      WriteJson(json, unit, s);
    else
      WriteLine(unit, s);
    return true;
  });
  if (json_out) {
    json.EndArray();
    // The closing bracket of the array and Finish come only after the last record, so the output
    // is one JSON array.
    json.Finish();
  }
  return 0;
}

}  // namespace

WQTOOL_COMMAND("frames", "list every valid frame record and its header fields", RunFrames);

}  // namespace wqtool
