#pragma once
// A main window without a window: the recording source, the playback engine
// and the main window's presentation, wired as the program wires them, so
// that what wqtool writes is what the program shows and exports.

#include <memory>
#include <string>

#include "cli/present_options.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"

namespace wqtool {

class CliPlayer : public wq::PlaybackHost {
 public:
  /// Opens `path` as the program's "Открыть Файл" does and shows its first
  /// frame as a freshly opened main window would. `text` draws the titles
  /// (may be null: no text); it must outlive the player.
  CliPlayer(const std::string& path, const PresentOptions& options, wq::TextRenderer* text);

  /// Moves to the frame record whose first Unit is `unit` and shows it.
  /// std::runtime_error when there is no valid frame header there, or when
  /// the camera view does not show the frame's camera.
  void ShowFrameAt(std::int32_t unit);

  /// Draws the held frame again, as the snapshot and every repaint do.
  void Redraw();

  /// What the picture area shows after the last presentation.
  wq::ConstPictureView Picture() const { return m_presentation.Picture(); }

  /// The picture area takes this size from the next presentation on (the
  /// AVI export sizes it to its frames).
  void SetPictureArea(int width, int height);

  /// Creates the picture-in-picture window with its camera choice and
  /// picture area: from now on the engine presents every frame of a camera
  /// it accepts there too, pictures only (no titles), with the main window's
  /// levels, gamma and sharpness and no mirror or upside-down of its own.
  void EnablePip(wq::CameraLayout layout, int width, int height);
  void SetPipPictureArea(int width, int height);
  /// What the picture-in-picture window shows after its last presentation.
  wq::ConstPictureView PipPicture() const { return m_pip_presentation.Picture(); }

  wq::RecordingSource& Source() { return *m_source; }
  wq::PlaybackEngine& Engine() { return *m_engine; }
  const wq::Presentation& Presentation() const { return m_presentation; }
  const PresentOptions& Options() const { return m_options; }

  // wq::PlaybackHost
  void ProcessPendingMessages() override {}
  void PresentMain() override;
  void PresentPip() override;

 private:
  PresentOptions m_options;
  wq::TextRenderer* m_text;
  std::unique_ptr<wq::RecordingSource> m_source;
  std::unique_ptr<wq::PlaybackEngine> m_engine;
  wq::Presentation m_presentation;
  wq::Presentation m_pip_presentation;
  wq::PresentationSettings m_pip_settings;
  int m_pip_width = 0;
  int m_pip_height = 0;
};

}  // namespace wqtool
