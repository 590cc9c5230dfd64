/*
 * Runs the block video export shared by the avi and mp4 subcommands. ParseVideoExportRequest
 * gathers the output name, picture options, block marks, rate, compose mode and picture-in-picture
 * view. RunVideoExport opens the recording in an offscreen CliPlayer, checks the marks against its
 * size, and fills the caller's dialog values and settings. It then hands them to ExportBlockAvi
 * with a CliVideoHost, which acts both as the playback host (forwarding presentation and picture
 * areas to the player, and letting Ctrl+C stop the engine) and as the export host (printing
 * warnings and progress). Failures come back as a cause that FailureReason puts into words.
 */
#include "cli/video_export.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cli/cli_player.h"
#include "cli/common.h"
#include "cli/interrupt_guard.h"
#include "cli/progress_line.h"
#include "cli/qt_offscreen.h"
#include "text/qt_text_renderer.h"

namespace wqtool {

const char* const kVideoExportOptionsHelp =
    "  --start U          block start mark, a Unit index (0 or absent: not set)\n"
    "  --end U            block end mark, a Unit index (0 or absent: not set);\n"
    "                     an end before the start wraps round the end of the source\n"
    "  --fps N            frames per second of the video, 1..100 (default 5)\n"
    "  --compose          \"Компоновать камеры в один кадр\": the main view on the\n"
    "                     left, the picture-in-picture view on the right; one\n"
    "                     frame for every two pictures, at half the rate (5 fps\n"
    "                     gives 2.5). Refused with --view quad, which already\n"
    "                     shows every camera in one frame\n"
    "  --pip-view V       picture-in-picture view for --compose: all, 1, 2, 3, 4\n"
    "                     or quad (default all)\n";

namespace {

// The main window and the picture-in-picture window of a headless player,
// the message pump (Ctrl+C is the Stop command) and the progress line.
class CliVideoHost final : public wq::PlaybackHost, public wq::AviExportHost {
 public:
  CliVideoHost(CliPlayer& player, const std::string& command)
      : m_player(player), m_command(command), m_progress(command) {}

  // The pump only checks for Ctrl+C; progress here arrives through Progress from the export, not
  // from the read position.
  void ProcessPendingMessages() override { m_interrupt.StopOnInterrupt(m_player.Engine()); }
  void PresentMain() override { m_player.PresentMain(); }
  void PresentPip() override { m_player.PresentPip(); }

  void SetPictureArea(int width, int height) override { m_player.SetPictureArea(width, height); }
  void SetPipPictureArea(int width, int height) override {
    m_player.SetPipPictureArea(width, height);
  }
  // Views into the player's own picture buffers, read by the export when it takes a frame.
  wq::ConstPictureView MainPicture() const override { return m_player.Picture(); }
  wq::ConstPictureView PipPicture() const override { return m_player.PipPicture(); }

  // Prefixed with the subcommand, with the message box's line breaks flattened to blanks.
  void Warn(std::string_view text) override {
    std::fprintf(stderr, "wqtool %s: %s\n", m_command.c_str(), OneLine(text).c_str());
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
      // compare takes the two characters from i, and fewer at the end of the text, so a lone '\n'
      // or a final '\n' is kept; "a\n\rb" becomes "a b".
      if (text.compare(i, 2, "\n\r") == 0) {
        s += ' ';
        // Skips the '\r' of the pair already replaced by the blank.
        ++i;
      } else {
        s += text[i];
      }
    }
    return s;
  }

  CliPlayer& m_player;
  std::string m_command;
  InterruptGuard m_interrupt;
  ProgressLine m_progress;
};

// Why the export failed, in words that tell the causes apart, with the
// system's reason when the system refused something.
std::string FailureReason(const wq::AviError& error, const std::string& out) {
  using wq::AviCause;
  const std::string name = "'" + out + "'";
  std::string why;
  switch (error.cause) {
    case AviCause::None:
      // No cause means no text; callers only ask when a failure was reported.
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
    // These three causes are reported alike, as a frame not fitting the stream.
    case AviCause::FrameOutOfTurn:
    case AviCause::FrameSize:
    case AviCause::NotReady:
      why = "a frame did not fit the stream";
      break;
    case AviCause::IndexFull:
      why = "the file's index is full";
      break;
  }
  // The system's reason is appended when one was recorded, e.g. "cannot create 'x.avi': " followed
  // by strerror's text.
  if (error.system_error != 0) why += std::string(": ") + std::strerror(error.system_error);
  return why;
}

// Frames per second as a number: "5", "2.5".
std::string FpsText(int rate, int scale) {
  // A whole quotient prints as an integer: rate 5 over scale 1 gives "5", while rate 5 over scale
  // 2 falls through to %g and gives "2.5".
  if (rate % scale == 0) return std::to_string(rate / scale);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(rate) / scale);
  return text;
}

}  // namespace

// The shared picture-option flags plus --compose, so each subcommand's parser accepts the same
// set.
std::set<std::string> VideoExportFlags() {
  std::set<std::string> flags = PresentFlags();
  flags.insert("--compose");
  return flags;
}

std::set<std::string> VideoExportValued() {
  std::set<std::string> valued = PresentValued();
  valued.insert({"-o", "--start", "--end", "--fps", "--pip-view"});
  return valued;
}

VideoExportRequest ParseVideoExportRequest(const Args& args, const std::string& out_usage) {
  VideoExportRequest r;
  r.recording = RecordingArgument(args);
  const auto out = args.Value("-o");
  // An empty -o value is refused like a missing one, with the caller's hint.
  if (!out || out->empty()) throw UsageError(out_usage);
  r.out = *out;
  r.present = ParsePresentOptions(args);
  // Only bounded at INT32_MAX here; the recording's size is known only once it is opened, where
  // the marks are checked again.
  r.start = args.Int("--start", 0, INT32_MAX).value_or(0);
  r.end = args.Int("--end", 0, INT32_MAX).value_or(0);
  r.fps =
      static_cast<int>(args.Int("--fps", wq::kAviDialogMinRate, wq::kAviDialogMaxRate).value_or(5));
  r.compose = args.Has("--compose");
  r.pip_view = ParseCameraView("--pip-view", args.ValueOr("--pip-view", "all"));
  // The program leaves compose mode out of force in the quad view; said
  // outright here, so that the option is not silently ignored.
  if (r.compose && r.present.settings.layout == wq::CameraLayout::Quad)
    throw UsageError(
        "--compose cannot be used with --view quad: the quad view already shows every camera in "
        "one frame");
  return r;
}

int RunVideoExport(const std::string& command, const VideoExportRequest& request,
                   wq::AviDialogValues values, wq::AviExportSettings settings) {
  const GuiApplication gui;
  wq::QtTextRenderer text;
  CliPlayer player(request.recording, request.present, &text);
  const std::int64_t units = player.Source().SizeInUnits();
  // Either mark beyond the size refuses the whole run; a mark equal to the size passes.
  if (request.start > units || request.end > units)
    throw std::runtime_error("the block marks must lie within the recording's " +
                             std::to_string(units) + " Units");

  // The parameters, as the batch mode builds them from its settings.
  values.file_name = request.out;
  values.rate = request.fps;
  values.width = request.present.width;
  values.height = request.present.height;
  values.multipl = request.compose;
  // From here on build.compose decides compose mode, together with the frame size and rate that
  // BuildAviProperty derived.
  const wq::AviBuild build = wq::BuildAviProperty(values, request.present.settings.layout);

  settings.property = build.property;
  settings.compose = build.compose;
  // The compressor dialog is never shown: there is no window to show it in.
  settings.show_compressor_dialog = false;
  settings.block_start = static_cast<std::int32_t>(request.start);
  settings.block_end = static_cast<std::int32_t>(request.end);
  settings.counter_view = request.present.settings.counter_view;
  settings.ll_view = request.present.settings.ll_view;
  // The picture-in-picture window exists for the whole run of the program.
  if (build.compose)
    player.EnablePip(request.pip_view, build.property.width / 2, build.property.height);

  CliVideoHost host(player, command);
  // The host is passed twice, as the playback host and as the export host.
  const wq::AviExportResult result = wq::ExportBlockAvi(player.Engine(), host, host, settings);
  host.EndProgress();

  // A failure throws before the summary line, so no frame count is printed for it.
  if (result.failure) throw std::runtime_error(FailureReason(result.failure, request.out));
  std::printf("%s: %d frames of %dx%d at %s fps\n", request.out.c_str(), result.frames,
              build.property.width, build.property.height,
              FpsText(build.property.rate, build.property.scale).c_str());
  // Only a stop caused by Ctrl+C gives status 1; a stop for any other reason returns 0.
  if (result.stopped && host.Interrupted()) {
    std::fprintf(stderr, "wqtool %s: stopped; the file holds the frames written so far\n",
                 command.c_str());
    return 1;
  }
  return 0;
}

}  // namespace wqtool
