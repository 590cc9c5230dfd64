/*
 * Turns a decoded 340 x 256 channel picture into what one window paints, and builds that frame's
 * status lines. DrawFrame picks a path: a single camera is scaled to the area and then adjusted,
 * while the Quad layout adjusts a working copy at source size, scales it into one quadrant and
 * pastes it into the mosaic at the frame's channel. Titles and the needle are then drawn onto the
 * scaled picture, or onto a copy of the mosaic. ShowFrameInfo reads the position and azimuth texts
 * that DrawTitles last built, so it belongs after DrawFrame.
 */
#include "core/player/presentation.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/player/adjustments.h"
#include "core/recording/decoder.h"

namespace wq {
namespace {

// Only the top 255 rows of a decoded picture are presented.
constexpr int kSourceRows = kPictureHeight - 1;

ConstPictureView SourceView(const std::uint8_t* source_picture) {
  return {source_picture, kPictureWidth, kSourceRows, kPictureStride};
}

}  // namespace

// The gamma pairs start built for slide 20, the value m_gamma_slide holds, so Adjust rebuilds them
// only when the slider moves.
Presentation::Presentation() : m_scaled(kPictureWidth, kSourceRows) {
  m_gamma_pairs.Build(GammaTable(m_gamma_slide));
  for (std::string& line : m_info.lines) line.reserve(160);
}

void Presentation::Adjust(PictureView picture, const PresentationSettings& settings) {
  FlipFlop(picture, settings.flip, settings.flop);
  LevelsTables levels;
  // Levels are measured over the whole flipped picture before any row is changed.
  if (settings.levels) levels = MeasureLevels(picture);
  const bool use_levels = settings.levels && levels.active;
  if (settings.gamma_on) {
    // Example: a slider moving from 20 to 25 rebuilds the pairs once; later frames at 25 reuse
    // them.
    const int slide = std::clamp(settings.gamma, 1, 40);
    if (slide != m_gamma_slide) {
      m_gamma_slide = slide;
      m_gamma_pairs.Build(GammaTable(slide));
    }
  }
  // Gamma 20 / 20 is the identity.
  const bool use_gamma = settings.gamma_on && m_gamma_slide != 20;
  const int sharpen = settings.gamma_on ? std::clamp(settings.sharpen, 0, 10) : 0;
  // Levels, gamma and sharpness row by row while the rows are in cache:
  // sharpening row y needs rows down to y + d levelled and gamma-corrected.
  const auto row = [&](int y) {
    return PictureView{picture.Row(y), picture.width, 1, picture.stride};
  };
  // The loop runs `sharpen` extra passes so sharpening trails correction. With sharpen 2 and 255
  // rows, i runs 0..256: at i = 2 rows 0..2 are corrected and row 0 is sharpened, and i = 256
  // sharpens row 254.
  for (int i = 0; i < picture.height + sharpen; ++i) {
    if (i < picture.height) {
      if (use_levels) ApplyLevels(row(i), levels);
      if (use_gamma) m_gamma_pairs.Apply(row(i));
    }
    if (sharpen > 0 && i >= sharpen) SharpenRow(picture, i - sharpen, sharpen);
  }
}

void Presentation::DrawFrame(const std::uint8_t* source_picture, const FrameHeader& header,
                             const PresentationSettings& settings, int area_width, int area_height,
                             TextRenderer* text) {
  if (source_picture == nullptr) throw std::invalid_argument("DrawFrame: no source picture");
  area_width = std::max(area_width, 0);
  area_height = std::max(area_height, 0);
  m_quad = settings.layout == CameraLayout::Quad;
  if (m_quad) {
    DrawQuad(source_picture, header, settings, area_width, area_height);
  } else {
    DrawSingle(source_picture, settings, area_width, area_height);
  }

  // Titles go onto the finished picture. The mosaic itself keeps only camera
  // pictures, so that titles and needles of earlier frames do not pile up in
  // quadrants that are not redrawn.
  m_titled_mosaic = false;
  const bool any_titles = settings.titles || settings.counter_view;
  PictureView target = m_scaled.View();
  if (m_quad) {
    // Without titles Picture() returns the mosaic itself, so no copy is made.
    if (!any_titles) return;
    m_finished.Resize(m_mosaic.width(), m_mosaic.height());
    if (m_mosaic.size_bytes() > 0)
      std::memcpy(m_finished.pixels(), m_mosaic.pixels(), m_mosaic.size_bytes());
    m_titled_mosaic = true;
    target = m_finished.View();
  }
  DrawTitles(target, header, settings, text);
}

void Presentation::DrawQuad(const std::uint8_t* source_picture, const FrameHeader& header,
                            const PresentationSettings& settings, int area_width, int area_height) {
  // Each quadrant is half the area, rounded down.
  const int w = area_width / 2, h = area_height / 2;
  m_mosaic.Resize(area_width, area_height);
  m_scaled.Resize(w, h);
  // A working copy: the held source picture stays as decoded, so presenting
  // the same frame again (a repaint) gives the same picture.
  m_work.Resize(kPictureWidth, kSourceRows);
  std::memcpy(m_work.pixels(), source_picture, m_work.size_bytes());
  // Here the adjustments run at source size before scaling, whereas DrawSingle adjusts after
  // scaling.
  Adjust(m_work.View(), settings);
  if (w > 0 && h > 0) m_scaler.Scale(m_work.View(), m_scaled.View());

  // The channel index picks the age slot and the quadrant origin, so it must be 0..3.
  const int channel = header.ChannelIndex();
  const int left[4] = {0, w, 0, w};
  const int top[4] = {0, 0, h, h};
  // Every quadrant ages by one and the presented one restarts at 0.
  for (std::uint8_t& age : m_ages) ++age;
  m_ages[channel] = 0;
  CopyPicture(m_scaled.View(), m_mosaic.View(), left[channel], top[channel]);

  // A camera not presented for 50 presentations (repaints count) goes black.
  FillBlack(m_scaled.View());
  for (int i = 0; i < 4; ++i) {
    if (m_ages[i] >= 50) {
      m_ages[i] = 0;
      CopyPicture(m_scaled.View(), m_mosaic.View(), left[i], top[i]);
    }
  }
}

void Presentation::DrawSingle(const std::uint8_t* source_picture,
                              const PresentationSettings& settings, int area_width,
                              int area_height) {
  m_scaled.Resize(area_width, area_height);
  // A zero area leaves an empty scaled surface and skips scaling and adjusting.
  if (area_width == 0 || area_height == 0) return;
  m_scaler.Scale(SourceView(source_picture), m_scaled.View());
  Adjust(m_scaled.View(), settings);
}

void Presentation::DrawTitles(PictureView target, const FrameHeader& header,
                              const PresentationSettings& settings, TextRenderer* text) {
  const auto draw = [&](int x, int y, const std::string& line) {
    // A null renderer, an empty line or an empty target draws nothing.
    if (text != nullptr && !line.empty() && target.width > 0 && target.height > 0) {
      text->DrawText(target.pixels, target.width, target.height, target.stride, x, y, line);
    }
  };
  const int tw = target.width, th = target.height;
  if (settings.titles) {
    UpdateCameraText(m_titles, header);
    BuildTitleLine(m_titles.title_line, header, m_quad, m_titles.camera_text);
    BuildDistanceLine(m_titles.distance_line, header, settings.counter_view);
    m_titles.scratch.assign(m_titles.title_line);
    m_titles.scratch += ' ';
    // The title line, padded by one space, and the distance line share the row 15 pixels above the
    // bottom.
    draw(TitleLineX(tw, m_titles.title_line, m_quad), th - 15, m_titles.scratch);
    draw(0, th - 15, m_titles.distance_line);

    // The position text and needle appear only with titles on, the counter view off and LLView on.
    if (!settings.counter_view && settings.ll_view) {
      BuildPositionText(m_titles.position_text, header);
      draw(2, 0, m_titles.position_text);
      BuildAzimuthText(m_titles.azimuth_text, header);
      m_needle.Rotate(header.AzimuthDegrees());
      m_needle.DrawRotated(target, 10, 25);
    }
  }
  if (settings.counter_view) {
    BuildCounterLine(m_titles.counter_line, header);
    draw(2, 0, m_titles.counter_line);
  }
}

ConstPictureView Presentation::Picture() const {
  if (!m_quad) return m_scaled.View();
  return m_titled_mosaic ? m_finished.View() : m_mosaic.View();
}

const FrameInfo& Presentation::ShowFrameInfo(const FrameHeader& header,
                                             const PresentationSettings& settings) {
  // Clearing these texts keeps stale azimuth and position text out of the lines below.
  if (settings.counter_view) m_titles.azimuth_text.clear();
  if (!settings.ll_view) {
    m_titles.position_text.clear();
    m_titles.azimuth_text.clear();
  }
  for (std::string& line : m_info.lines) line.clear();
  m_info.count = 0;

  // The position line needs the counter view off and the counter line needs it on, so count
  // reaches at most 3.
  std::string& first = m_info.lines[m_info.count++];
  AppendFrameTime(first, header.RawDateTime(), "  ");
  first += "  ";
  first += CauseName(header.Cause());

  std::string& second = m_info.lines[m_info.count++];
  second += "Ch ";
  AppendDecimal(second, static_cast<std::uint64_t>(header.ChannelIndex() + 1));
  second += "  ";
  AppendDecimal(second, header.Fps());
  second += " FPS  ";
  second += m_titles.azimuth_text;

  // The position line is added only when its text is longer than 8 characters.
  if (!settings.counter_view && CharacterCount(m_titles.position_text) > 8) {
    m_info.lines[m_info.count++] = m_titles.position_text;
  }
  if (settings.counter_view) {
    BuildCounterLine(m_titles.counter_line, header);
    m_info.lines[m_info.count++] = m_titles.counter_line;
  }
  return m_info;
}

void Presentation::ResetTitleKey() {
  m_titles.title_key = 0;
  m_titles.camera_text.clear();
}

}  // namespace wq
