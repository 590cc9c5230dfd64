// wqtool recorder live: the program's live view for a number of picture
// requests, each picture that passes its header check written as a BMP.
#include "cli/recorder_live.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/interrupt_guard.h"
#include "cli/recorder_session.h"
#include "core/export/bmp.h"
#include "core/recorder/live_view.h"
#include "core/recording/decoder.h"

namespace wqtool {
namespace {

/// The largest request number that the four digits of a file name hold.
constexpr int kMaxFrames = 9999;

/// Writes the decoded picture of request k as DIR/live-NNNN.bmp and stops the
/// view after the last request (or on Ctrl+C).
class BmpLiveHost : public wq::LiveViewHost {
 public:
  // The host holds the interrupt guard by reference, so the guard must outlive the host;
  // RunRecorderLive creates the guard first.
  BmpLiveHost(std::string folder, int frames, const InterruptGuard& interrupt)
      : m_folder(std::move(folder)), m_frames(frames), m_interrupt(interrupt) {}

  // Must be called before the view runs, because every callback below reads the request count
  // through m_view.
  void SetView(wq::LiveView& view) { m_view = &view; }

  void RunningChanged(bool) override {}
  void ShowMessage(wq::RecorderMessage) override {}
  void DrawPicture(const std::uint8_t* picture, const wq::FrameHeader&) override {
    char name[32];
    // The number is the view's request count at drawing time, so a dropped picture leaves a gap in
    // the numbering.
    std::snprintf(name, sizeof name, "live-%04d.bmp", m_view->Requests());
    wq::WriteBmp32((std::filesystem::path(m_folder) / name).string(), picture, wq::kPictureWidth,
                   wq::kPictureHeight);
    ++written;
  }
  void PictureReceived(const wq::FrameHeader&, bool drawn) override {
    // This runs for every picture, drawn or not, so the stop check here is what ends the view
    // after the last request.
    if (!drawn) dropped.push_back(m_view->Requests());
    if (m_view->Requests() >= m_frames || m_interrupt.Interrupted()) m_view->RequestStop();
  }

  int written = 0;
  std::vector<int> dropped;

 private:
  std::string m_folder;
  int m_frames;
  const InterruptGuard& m_interrupt;
  wq::LiveView* m_view = nullptr;
};

void MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create the folder " + folder + ": " + error.message());
  // Also catches a path that already exists as something other than a folder.
  if (!std::filesystem::is_directory(folder))
    throw std::runtime_error(folder + " is not a folder");
}

}  // namespace

int RunRecorderLive(const Args& args) {
  if (args.Positional().size() > 1)
    throw UsageError("unexpected argument '" + args.Positional()[1] + "'");
  // The upper bound keeps every request number within the four digits of the file name.
  const auto frames = args.Int("--frames", 1, kMaxFrames);
  if (!frames) throw UsageError("--frames N (1..9999) is missing");
  const auto folder = args.Value("-o");
  if (!folder || folder->empty()) throw UsageError("-o DIR is missing");
  MakeFolder(*folder);

  RecorderSession session(args);
  const InterruptGuard interrupt;
  BmpLiveHost host(*folder, static_cast<int>(*frames), interrupt);
  wq::LiveView view(session.Link(), host);
  // The host needs the view and the view needs the host, so the view is handed to the host once
  // both exist.
  host.SetView(view);
  // Any end other than a requested stop is reported as no recorder, unless the UI noted an error
  // first.
  if (view.Run() != wq::LiveViewEnd::Stopped)
    return session.Fail(wq::RecorderMessage::NotConnected);

  std::printf("%s: %d of %d pictures written\n", folder->c_str(), host.written,
              view.Requests());
  if (!host.dropped.empty()) {
    std::string numbers;
    for (const int k : host.dropped) numbers += (numbers.empty() ? "" : ", ") + std::to_string(k);
    std::fprintf(stderr,
                 "wqtool recorder live: %zu of %d pictures failed the header check and were "
                 "not written: %s\n",
                 host.dropped.size(), view.Requests(), numbers.c_str());
  }
  // The exit status is 1 after Ctrl+C, even though the pictures already written stay on disk.
  if (interrupt.Interrupted()) {
    std::fprintf(stderr, "wqtool recorder live: stopped after %d of %d picture requests\n",
                 view.Requests(), static_cast<int>(*frames));
    return 1;
  }
  return 0;
}

}  // namespace wqtool
