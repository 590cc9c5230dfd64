/*
 * CliPlayer stands in for the program's main window so that the command-line tools drive the same
 * engine. The constructor opens the recording, builds the engine with the player itself as host,
 * and applies the view and black/white. It then tells the engine that the source is open. From
 * then on the engine calls PresentMain and PresentPip back, and those draw its current picture and
 * header into the two presentations at the stored sizes.
 */
#include "cli/cli_player.h"

#include <stdexcept>

#include "cli/common.h"

namespace wqtool {

CliPlayer::CliPlayer(const std::string& path, const PresentOptions& options, wq::TextRenderer* text)
    : m_options(options), m_text(text), m_source(OpenRecording(path)) {
  // m_source is declared before m_engine, so it is already set when the engine takes a reference
  // to it.
  m_engine = std::make_unique<wq::PlaybackEngine>(*m_source, *this);
  m_engine->SetMainLayout(options.settings.layout);
  m_engine->SetBlackWhite(options.black_white);
  // The view and black/white are set first, so anything this call presents already uses them.
  m_engine->OnSourceOpened();
}

void CliPlayer::ShowFrameAt(std::int32_t unit) {
  // Example: in a recording of 1000 Units, Unit 1000 is refused and Unit 999 is accepted.
  if (unit < 0 || unit >= m_source->SizeInUnits())
    throw std::runtime_error("Unit " + std::to_string(unit) +
                             " lies beyond the end of the recording (" +
                             std::to_string(m_source->SizeInUnits()) + " Units)");
  m_source->ReadUnitAt(unit);
  if (!m_source->CheckHeader())
    throw std::runtime_error("no valid frame header at Unit " + std::to_string(unit));
  const int channel = m_source->Header().ChannelIndex();
  if (!wq::LayoutAccepts(m_options.settings.layout, channel))
    throw std::runtime_error("the frame at Unit " + std::to_string(unit) + " is of camera " +
                             std::to_string(channel + 1) + ", which this view does not show");
  m_engine->ShowFrame();
}

void CliPlayer::Redraw() {
  m_presentation.DrawFrame(m_engine->Picture(), m_engine->PictureHeader(), m_options.settings,
                           m_options.width, m_options.height, m_text);
}

void CliPlayer::PresentMain() { Redraw(); }

void CliPlayer::SetPictureArea(int width, int height) {
  // The new size is only stored; the picture keeps its old size until the next Redraw or
  // PresentMain.
  m_options.width = width;
  m_options.height = height;
}

void CliPlayer::EnablePip(wq::CameraLayout layout, int width, int height) {
  m_pip_settings.layout = layout;
  SetPipPictureArea(width, height);
  m_engine->SetPipLayout(layout);
  m_engine->SetPipExists(true);
}

void CliPlayer::SetPipPictureArea(int width, int height) {
  m_pip_width = width;
  m_pip_height = height;
}

void CliPlayer::PresentPip() {
  // The picture-in-picture window shares the main window's levels, gamma
  // and sharpness and draws no titles, position, needle or counters.
  wq::PresentationSettings settings = m_pip_settings;
  settings.levels = m_options.settings.levels;
  settings.gamma_on = m_options.settings.gamma_on;
  settings.gamma = m_options.settings.gamma;
  settings.sharpen = m_options.settings.sharpen;
  settings.titles = false;
  settings.counter_view = false;
  settings.ll_view = false;
  // A null text renderer is passed so the picture-in-picture window never draws text, whatever its
  // settings hold.
  m_pip_presentation.DrawFrame(m_engine->Picture(), m_engine->PictureHeader(), settings,
                               m_pip_width, m_pip_height, nullptr);
}

}  // namespace wqtool
