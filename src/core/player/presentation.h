#pragma once
// Frame presentation: turns a decoded channel picture into the finished
// picture a window shows (scaling, the four-camera mosaic, the picture
// adjustments, titles and the compass needle) and builds the status lines.
// One Presentation per window: the main window and the picture-in-picture
// window each own one, so that each keeps its own mosaic and age counters.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/player/adjustments.h"
#include "core/player/camera_layout.h"
#include "core/player/compass.h"
#include "core/player/scale_bilinear.h"
#include "core/player/surface.h"
#include "core/player/text_renderer.h"
#include "core/player/titles.h"
#include "core/recording/frame_header.h"

namespace wq {

/// The picture settings a presentation reads (controls of the main window,
/// or the picture-in-picture window's own choices).
struct PresentationSettings {
  CameraLayout layout = CameraLayout::All;  ///< `cboxCANEL`
  bool flip = false;                        ///< "Flip": mirror left-right
  bool flop = false;                        ///< "Flop": upside down
  bool levels = false;                      ///< "АРУ": automatic levels
  bool gamma_on = false;                    ///< `cbGamma`: enables gamma and sharpness
  int gamma = 20;                           ///< `slideGamma` 1..40; gamma = value / 20
  int sharpen = 0;                          ///< `slideSharpen` 0..10, distance in pixels
  bool titles = true;                       ///< "Титры"
  bool counter_view = false;                ///< `NCount` ("Счетчик")
  bool ll_view = true;                      ///< ini key `LLView`: GPS position and compass
};

/// The status box lines of one frame (`Memo1` and its twin on the floating
/// control panel), first line first.
struct FrameInfo {
  std::array<std::string, 4> lines;
  int count = 0;
};

/// The status-line word of a cause code ("Operator", "Motion  ", ...);
/// empty for a code above 6. (`CauseLetter` is declared beside the header.)
inline std::string_view CauseName(int cause) { return CauseWord(cause); }

class Presentation {
 public:
  /// Surfaces start empty (the scaled picture 340 x 255, black); the compass
  /// needle is drawn once here.
  Presentation();

  /// Presents `source_picture` (a decoded channel picture: 340 x 256 pixels of
  /// 4 bytes, rows top first; only its top 255 rows are used) with the frame
  /// header `header` for a picture area of `area_width` x `area_height`
  /// pixels. Afterwards Picture() holds what the window paints at (0, 0).
  /// `text` draws the titles; null draws no text (the needle is still drawn).
  /// The caller decides whether the frame's camera is shown (LayoutAccepts).
  /// Once the surfaces have their size no memory is allocated.
  /// std::invalid_argument when `source_picture` is null; areas of 0 (or
  /// negative) width or height give an empty picture.
  void DrawFrame(const std::uint8_t* source_picture, const FrameHeader& header,
                 const PresentationSettings& settings, int area_width, int area_height,
                 TextRenderer* text);

  /// The finished picture of the last DrawFrame, titles included: the quad
  /// mosaic with titles in the Quad layout, else the scaled picture.
  ConstPictureView Picture() const;
  const std::uint8_t* pixels() const { return Picture().pixels; }
  int width() const { return Picture().width; }
  int height() const { return Picture().height; }
  int stride() const { return Picture().stride; }

  /// The scaled picture surface (in the Quad layout one quadrant, left black
  /// after the presentation).
  const Surface& ScaledPicture() const { return m_scaled; }
  /// The quad mosaic: the camera pictures only, without titles.
  const Surface& QuadMosaic() const { return m_mosaic; }
  /// Presentations since each channel's quadrant was last drawn (0..49).
  const std::array<std::uint8_t, 4>& QuadrantAges() const { return m_ages; }

  /// Builds the status box lines of `header`: the frame time and cause, the
  /// channel, rate and azimuth, the position text, the counter line. Reads
  /// the position and azimuth texts last built by the titles (and empties
  /// them in the counter view or when `ll_view` is off). The returned lines
  /// stay valid until the next call.
  const FrameInfo& ShowFrameInfo(const FrameHeader& header, const PresentationSettings& settings);

  /// Forgets the remembered `TitleKey` and the camera text (a recording was
  /// opened).
  void ResetTitleKey();

  const std::string& CameraText() const { return m_titles.camera_text; }
  std::uint16_t RememberedTitleKey() const { return m_titles.title_key; }
  const std::string& TitleLine() const { return m_titles.title_line; }
  const std::string& DistanceLine() const { return m_titles.distance_line; }
  const std::string& PositionText() const { return m_titles.position_text; }
  const std::string& AzimuthText() const { return m_titles.azimuth_text; }
  const std::string& CounterLine() const { return m_titles.counter_line; }
  /// The compass needle turned to the course of the last frame drawn with
  /// the GPS position.
  const Surface& RotatedNeedle() const { return m_needle.Rotated(); }

 private:
  // Flip, Flop, АРУ, then gamma and sharpness, in place.
  void Adjust(PictureView picture, const PresentationSettings& settings);
  void DrawQuad(const std::uint8_t* source_picture, const FrameHeader& header,
                const PresentationSettings& settings, int area_width, int area_height);
  void DrawSingle(const std::uint8_t* source_picture, const PresentationSettings& settings,
                  int area_width, int area_height);
  void DrawTitles(PictureView target, const FrameHeader& header,
                  const PresentationSettings& settings, TextRenderer* text);

  Surface m_work;                // working copy of the source picture (Quad layout)
  Surface m_scaled;              // scaled picture
  Surface m_mosaic;              // quad mosaic, camera pictures only
  Surface m_finished;            // quad mosaic with titles (Quad layout)
  bool m_quad = false;           // the last DrawFrame was in the Quad layout
  bool m_titled_mosaic = false;  // m_finished holds the mosaic with titles
  int m_gamma_slide = 20;        // slider value m_gamma_pairs was built for
  GammaPairs m_gamma_pairs;
  std::array<std::uint8_t, 4> m_ages{};
  BilinearScaler m_scaler;
  CompassNeedle m_needle;
  TitleTexts m_titles;
  FrameInfo m_info;
};

}  // namespace wq
