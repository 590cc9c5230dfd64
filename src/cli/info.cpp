// wqtool info: what opening a recording finds.
#include <cstdio>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/json_writer.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool info REC [--json]\n"
    "Opens REC as the player opens a file and tells what it found: size, layout\n"
    "(detected from the first valid frame header), Unit size and count, the first\n"
    "frame record, the frame rate of the last header examined, the caption's size.\n";

// Opens the recording once and reports from the same source, either as one JSON object or as
// aligned text. Only the JSON form includes valid_header, and it writes null where the text form
// says that no header was found.
int RunInfo(int argc, char** argv) {
  const Args args(argc, argv, {"--json"}, {});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  const auto source = OpenRecording(path);
  // Empty when no valid frame header was found in the scanned range.
  const auto first = source->FirstFrameOffset();
  if (args.Has("--json")) {
    JsonWriter json(stdout);
    json.BeginObject();
    json.Field("path", path);
    json.Field("size", static_cast<long long>(source->Size()));
    json.Field("layout", source->Unpacked() ? "unpacked" : "packed");
    json.Field("unit_size", source->UnitSize());
    json.Field("units", static_cast<long long>(source->SizeInUnits()));
    json.Field("valid_header", source->ValidHeaderMet());
    if (first)
      json.Field("first_frame_offset", static_cast<long long>(*first));
    else
      json.FieldNull("first_frame_offset");
    json.Field("fps", static_cast<int>(source->Header().Fps()));
    json.Field("size_text", source->SizeText());
    json.EndObject();
    // Adds the closing newline after the object.
    json.Finish();
    return 0;
  }
  std::printf("Recording:    %s\n", path.c_str());
  std::printf("Size:         %lld bytes (%s)\n", static_cast<long long>(source->Size()),
              source->SizeText().c_str());
  std::printf("Layout:       %s, Unit %d bytes, %lld Units\n",
              source->Unpacked() ? "unpacked" : "packed", source->UnitSize(),
              static_cast<long long>(source->SizeInUnits()));
  // The Unit index is the byte offset divided by the Unit size, rounded down; byte 131072 with
  // 65536-byte Units is Unit 2.
  if (first)
    std::printf("First frame:  byte %lld (Unit %lld)\n", static_cast<long long>(*first),
                static_cast<long long>(*first / source->UnitSize()));
  else
    std::printf("First frame:  no valid frame header in the scanned range\n");
  std::printf("Frame rate:   %d fps\n", source->Header().Fps());
  return 0;
}

}  // namespace

WQTOOL_COMMAND("info", "what opening a recording finds (size, layout, first frame)", RunInfo);

}  // namespace wqtool
