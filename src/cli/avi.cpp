// wqtool avi: the block AVI export of the program ("Сохранить в формате
// *.avi"), run without its dialog as the batch mode runs it: every frame
// record of the block that the main window shows, presented as it presents
// it, becomes a frame of the AVI file.
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/video_export.h"
#include "core/export/avi_codec.h"

namespace wqtool {
namespace {

std::string Help() {
  std::string codecs = "none";
  for (const wq::AviCodecInfo& c : wq::AviCodecs()) codecs += std::string("|") + c.name;
  return "Usage: wqtool avi REC -o OUT.avi [options]\n"
         "Writes the frame records of the block as the main window presents them\n"
         "(camera view, adjustments, titles) as the frames of an AVI file, as the\n"
         "program's AVI export does in batch mode. Only the frames of the cameras\n"
         "the view shows are written. OUT.avi is used as given; the recording\n"
         "itself is refused. Options:\n" +
         std::string(kVideoExportOptionsHelp) +
         "  --bits B           16, 24 or 32 bits per pixel when not compressed (default 24)\n"
         "  --codec C          " +
         codecs + " (default none)\n" + kPresentOptionsHelp;
}

int RunAvi(int argc, char** argv) {
  std::set<std::string> valued = VideoExportValued();
  valued.insert({"--bits", "--codec"});
  const Args args(argc, argv, VideoExportFlags(), valued);
  if (PrintHelpIfAsked(args, Help().c_str())) return 0;
  const VideoExportRequest request = ParseVideoExportRequest(args, "-o OUT.avi is required");
  const auto bits = args.Int("--bits", 16, 32).value_or(24);
  if (bits != 16 && bits != 24 && bits != 32) throw UsageError("--bits must be 16, 24 or 32");
  const std::string codec_name = args.ValueOr("--codec", "none");
  const wq::AviCodecInfo* codec = codec_name == "none" ? nullptr : wq::FindAviCodec(codec_name);
  if (codec_name != "none" && codec == nullptr)
    throw UsageError("unknown --codec '" + codec_name + "'");

  wq::AviDialogValues values;
  values.pixel_format_index = bits == 16 ? 0 : bits == 32 ? 2 : 1;
  values.compression = codec != nullptr;
  wq::AviExportSettings settings;
  settings.handler = codec != nullptr ? codec->handler : 0;
  return RunVideoExport("avi", request, values, settings);
}

}  // namespace

WQTOOL_COMMAND("avi", "the block AVI export: frames as the main window shows them", RunAvi);

}  // namespace wqtool
