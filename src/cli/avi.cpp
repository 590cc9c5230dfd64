// wqtool avi: the block AVI export of the program ("Сохранить в формате
// *.avi"), run without its dialog as the batch mode runs it: every frame
// record of the block that the main window shows, presented as it presents
// it, becomes a frame of the AVI file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "cli/cli_player.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "cli/interrupt_guard.h"
#include "cli/progress_line.h"
#include "cli/qt_offscreen.h"
#include "core/export/avi_codec.h"
#include "core/export/avi_export.h"
#include "text/qt_text_renderer.h"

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
         "itself is refused. Options:\n"
         "  --start U          block start mark, a Unit index (0 or absent: not set)\n"
         "  --end U            block end mark, a Unit index (0 or absent: not set);\n"
         "                     an end before the start wraps round the end of the source\n"
         "  --fps N            frames per second of the AVI, 1..100 (default 5)\n"
         "  --bits B           16, 24 or 32 bits per pixel when not compressed (default 24)\n"
         "  --codec C          " +
         codecs +
         " (default none)\n"
         "  --compose          \"Компоновать камеры в один кадр\": the main view on the\n"
         "                     left, the picture-in-picture view on the right; one\n"
         "                     frame for every two pictures, at half the rate (5 fps\n"
         "                     gives 2.5). Refused with --view quad, which already\n"
         "                     shows every camera in one frame\n"
         "  --pip-view V       picture-in-picture view for --compose: all, 1, 2, 3, 4\n"
         "                     or quad (default all)\n" +
         kPresentOptionsHelp;
}

// The main window and the picture-in-picture window of a headless player,
// the message pump (Ctrl+C is the Stop command) and the progress line.
class CliAviHost final : public wq::PlaybackHost, public wq::AviExportHost {
 public:
  explicit CliAviHost(CliPlayer& player) : m_player(player) {}

  void ProcessPendingMessages() override { m_interrupt.StopOnInterrupt(m_player.Engine()); }
  void PresentMain() override { m_player.PresentMain(); }
  void PresentPip() override { m_player.PresentPip(); }

  void SetPictureArea(int width, int height) override { m_player.SetPictureArea(width, height); }
  void SetPipPictureArea(int width, int height) override {
    m_player.SetPipPictureArea(width, height);
  }
  wq::ConstPictureView MainPicture() const override { return m_player.Picture(); }
  wq::ConstPictureView PipPicture() const override { return m_player.PipPicture(); }

  void Warn(std::string_view text) override {
    std::fprintf(stderr, "wqtool avi: %s\n", OneLine(text).c_str());
  }

  void Progress(std::int64_t position, std::int64_t maximum) override {
    m_progress.Show(position, maximum);
  }
  void EndProgress() { m_progress.End(); }
  bool Interrupted() const { return m_interrupt.Interrupted(); }

 private:
  // The message boxes' "\n\r" line breaks become blanks on a terminal line.
  static std::string OneLine(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\n\r") == 0) {
        s += ' ';
        ++i;
      } else {
        s += text[i];
      }
    }
    return s;
  }

  CliPlayer& m_player;
  InterruptGuard m_interrupt;
  ProgressLine m_progress{"avi"};
};

// Why the export failed, in words that tell the causes apart, with the
// system's reason when the system refused something.
std::string FailureReason(const wq::AviError& error, const std::string& out) {
  using wq::AviCause;
  const std::string name = "'" + out + "'";
  std::string why;
  switch (error.cause) {
    case AviCause::None:
      return {};
    case AviCause::BadParameters:
      why = "the frame size, rate or pixel format is out of range";
      break;
    case AviCause::NoFileName:
      why = "no output file name";
      break;
    case AviCause::TargetRefused:
      why = name +
            " exists and may not be replaced (read-only, a block device, a pipe or a socket); it "
            "is left "
            "alone";
      break;
    case AviCause::TargetIsRecording:
      why = name + " is the recording itself; it is left alone";
      break;
    case AviCause::TargetIsFolder:
      why = name + " is a folder";
      break;
    case AviCause::CannotReplace:
      why = "cannot delete the existing " + name;
      break;
    case AviCause::CannotCreate:
      why = "cannot create " + name;
      break;
    case AviCause::CannotWrite:
      why = "cannot write " + name + " (it keeps the frames written before)";
      break;
    case AviCause::OutOfMemory:
      why = "out of memory";
      break;
    case AviCause::UnknownCodec:
      why = "no codec has that code";
      break;
    case AviCause::CodecRefused:
      why = "the codec cannot compress frames of this size";
      break;
    case AviCause::FrameOutOfTurn:
    case AviCause::FrameSize:
    case AviCause::NotReady:
      why = "a frame did not fit the stream";
      break;
    case AviCause::IndexFull:
      why = "the file's index is full";
      break;
  }
  if (error.system_error != 0) why += std::string(": ") + std::strerror(error.system_error);
  return why;
}

// Frames per second as a number: "5", "2.5".
std::string FpsText(int rate, int scale) {
  if (rate % scale == 0) return std::to_string(rate / scale);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(rate) / scale);
  return text;
}

int RunAvi(int argc, char** argv) {
  std::set<std::string> flags = PresentFlags();
  flags.insert("--compose");
  std::set<std::string> valued = PresentValued();
  valued.insert({"-o", "--start", "--end", "--fps", "--bits", "--codec", "--pip-view"});
  const Args args(argc, argv, flags, valued);
  if (PrintHelpIfAsked(args, Help().c_str())) return 0;
  const std::string path = RecordingArgument(args);
  const auto out = args.Value("-o");
  if (!out || out->empty()) throw UsageError("-o OUT.avi is required");
  const PresentOptions options = ParsePresentOptions(args);
  const auto start = args.Int("--start", 0, INT32_MAX).value_or(0);
  const auto end = args.Int("--end", 0, INT32_MAX).value_or(0);
  const auto fps = args.Int("--fps", wq::kAviDialogMinRate, wq::kAviDialogMaxRate).value_or(5);
  const auto bits = args.Int("--bits", 16, 32).value_or(24);
  if (bits != 16 && bits != 24 && bits != 32) throw UsageError("--bits must be 16, 24 or 32");
  const std::string codec_name = args.ValueOr("--codec", "none");
  const wq::AviCodecInfo* codec = codec_name == "none" ? nullptr : wq::FindAviCodec(codec_name);
  if (codec_name != "none" && codec == nullptr)
    throw UsageError("unknown --codec '" + codec_name + "'");
  const wq::CameraLayout pip_view =
      ParseCameraView("--pip-view", args.ValueOr("--pip-view", "all"));

  const GuiApplication gui;
  wq::QtTextRenderer text;
  CliPlayer player(path, options, &text);
  const std::int64_t units = player.Source().SizeInUnits();
  if (start > units || end > units)
    throw std::runtime_error("the block marks must lie within the recording's " +
                             std::to_string(units) + " Units");

  // The parameters, as the batch mode builds them from its settings.
  wq::AviDialogValues values;
  values.file_name = *out;
  values.pixel_format_index = bits == 16 ? 0 : bits == 32 ? 2 : 1;
  values.rate = static_cast<int>(fps);
  values.width = options.width;
  values.height = options.height;
  values.compression = codec != nullptr;
  values.multipl = args.Has("--compose");
  // The program leaves compose mode out of force in the quad view; said
  // outright here, so that the option is not silently ignored.
  if (values.multipl && options.settings.layout == wq::CameraLayout::Quad)
    throw UsageError(
        "--compose cannot be used with --view quad: the quad view already shows every camera in "
        "one frame");
  const wq::AviBuild build = wq::BuildAviProperty(values, options.settings.layout);

  wq::AviExportSettings settings;
  settings.property = build.property;
  settings.compose = build.compose;
  settings.handler = codec != nullptr ? codec->handler : 0;
  settings.show_compressor_dialog = false;
  settings.block_start = static_cast<std::int32_t>(start);
  settings.block_end = static_cast<std::int32_t>(end);
  // The picture-in-picture window exists for the whole run of the program.
  if (build.compose) player.EnablePip(pip_view, build.property.width / 2, build.property.height);

  CliAviHost host(player);
  const wq::AviExportResult result = wq::ExportBlockAvi(player.Engine(), host, host, settings);
  host.EndProgress();

  if (result.failure) throw std::runtime_error(FailureReason(result.failure, *out));
  std::printf("%s: %d frames of %dx%d at %s fps\n", out->c_str(), result.frames,
              build.property.width, build.property.height,
              FpsText(build.property.rate, build.property.scale).c_str());
  if (result.stopped && host.Interrupted()) {
    std::fprintf(stderr, "wqtool avi: stopped; the file holds the frames written so far\n");
    return 1;
  }
  return 0;
}

}  // namespace

WQTOOL_COMMAND("avi", "the block AVI export: frames as the main window shows them", RunAvi);

}  // namespace wqtool
