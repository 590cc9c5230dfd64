#pragma once
// The texts of a presented frame: the title line, the distance line with its
// direction marks, the GPS position and azimuth texts, the counter line and
// the status box lines. Builders write into strings the caller keeps, so
// that once the strings have grown nothing is allocated per frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/recording/date_time.h"
#include "core/recording/frame_header.h"

namespace wq {

/// The texts a presentation keeps from frame to frame.
struct TitleTexts {
  TitleTexts();

  std::string camera_text;      ///< " Ch" + channel + cause letter
  std::uint16_t title_key = 0;  ///< TitleKey camera_text was built from
  std::string title_line;
  std::string distance_line;
  std::string position_text;  ///< "Широта: ..." (kept when not rebuilt)
  std::string azimuth_text;   ///< "Азимут: ..." (kept when not rebuilt)
  std::string counter_line;
  std::string scratch;  ///< text handed to the renderer
};

/// Appends `value` in decimal.
void AppendDecimal(std::string& out, std::uint64_t value);

/// Rebuilds the camera text when `header`'s TitleKey differs from the one
/// remembered: " Ch" + (ChannelIndex + 1) + CauseLetter(Cause).
void UpdateCameraText(TitleTexts& texts, const FrameHeader& header);

/// Appends the frame time "DD.MM.YY" + `between` + "HH:NN:SS".
void AppendFrameTime(std::string& out, const DateTime& time, std::string_view between);

/// The title line: Quad layout "DD.MM.YY HH:NN:SS" + camera text; other
/// layouts "Ch N  " + time + camera text; then " <speed>Km/h" when
/// SpeedPresent.
void BuildTitleLine(std::string& out, const FrameHeader& header, bool quad,
                    std::string_view camera_text);

/// Appends the odometer text: n = distance / 10; nothing when n <= 10;
/// otherwise n reduced below 100000000, with "." before its last two digits
/// (before its only digit when it has one) and " Km".
void AppendDistance(std::string& out, std::uint32_t distance_metres);

/// The distance line: the odometer text, then in the GPS view, when
/// Indicators is not 0, " <<" or five spaces and " >>" or five spaces.
void BuildDistanceLine(std::string& out, const FrameHeader& header, bool counter_view);

/// Characters (UTF-8 code points) of `text`.
int CharacterCount(std::string_view text);

/// Width estimate of a title text: 7 pixels a character.
inline int TitleWidthEstimate(std::string_view text) { return 7 * CharacterCount(text); }

/// Left edge of the title line on a target `target_width` wide:
/// width - estimate - 8 in the Quad layout, width - estimate - 1 otherwise.
int TitleLineX(int target_width, std::string_view title_line, bool quad);

/// "Широта: " + latitude + "    Долгота: " + longitude, the latitude as
/// DD°MM,MMMM and the longitude as DDD°MM,MMMM, each cut at its first zero
/// byte.
void BuildPositionText(std::string& out, const FrameHeader& header);

/// "Азимут: " + (2 x AzimuthHalf) + "°".
void BuildAzimuthText(std::string& out, const FrameHeader& header);

/// Counter1..Counter4 and PowerOnCounter in decimal, joined by two spaces.
void BuildCounterLine(std::string& out, const FrameHeader& header);

}  // namespace wq
