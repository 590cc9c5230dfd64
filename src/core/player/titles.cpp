/*
 * Builds the title strings of a presented frame from a FrameHeader into strings that the caller
 * keeps. The builders clear their output, except the Append helpers, which only add to it. Camera
 * text is cached by TitleKey and spliced into the title line. Non-ASCII raw coordinate bytes go
 * through the Windows-1251 conversion, while the fixed Cyrillic labels and the degree sign are
 * appended as UTF-8 literals.
 */
#include "core/player/titles.h"

#include "core/platform/cp1251.h"

#include <charconv>

namespace wq {
namespace {

void AppendTwoDigits(std::string& out, int value) {
  // value / 10 % 10 keeps only the last two digits, so a year of 2024 prints "24".
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

constexpr std::string_view kDegree = "°";

// A GPS value: the raw characters with "°" inserted after `degree_digits`
// and the character that then stands at `comma_at` (0-based; the decimal
// point) replaced by ",", cut at the first zero byte.
void AppendCoordinate(std::string& out, std::string_view raw, std::size_t degree_digits) {
  const std::size_t comma_at = degree_digits + 3;  // counted with the "°"
  // Trace with degree_digits 2 and raw "5530.1234": "55" is copied, the degree sign makes shown
  // skip to 3, then "30" is copied, the '.' reaches shown 5 and becomes ',', and the output is
  // "55°30,1234".
  for (std::size_t i = 0, shown = 0; i < raw.size(); ++i, ++shown) {
    if (i == degree_digits) {
      out += kDegree;
      ++shown;
    }
    const auto byte = static_cast<std::uint8_t>(raw[i]);
    // The comma position is tested before the zero test, so the byte there is replaced even when
    // it is zero.
    if (shown == comma_at) {
      out += ',';
    } else if (byte == 0) {
      return;
    } else {
      AppendCp1251AsUtf8(out, byte);
    }
  }
}

}  // namespace

void AppendDecimal(std::string& out, std::uint64_t value) {
  // 24 chars hold the 20 digits of the largest uint64, so to_chars cannot fail here.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

TitleTexts::TitleTexts() {
  for (std::string* s : {&camera_text, &title_line, &distance_line, &position_text, &azimuth_text,
                         &counter_line, &scratch}) {
    // Reserving up front lets typical lines be rebuilt each frame without reallocating.
    s->reserve(160);
  }
}

void UpdateCameraText(TitleTexts& texts, const FrameHeader& header) {
  // Rebuilding happens only when the key changes; the channel is shown 1-based.
  if (header.TitleKey() == texts.title_key) return;
  texts.title_key = header.TitleKey();
  texts.camera_text.clear();
  texts.camera_text += " Ch";
  AppendDecimal(texts.camera_text, static_cast<std::uint64_t>(header.ChannelIndex() + 1));
  texts.camera_text += CauseLetter(header.Cause());
}

void AppendFrameTime(std::string& out, const DateTime& time, std::string_view between) {
  AppendTwoDigits(out, time.day);
  out += '.';
  AppendTwoDigits(out, time.month);
  out += '.';
  AppendTwoDigits(out, time.year % 100);
  out += between;
  AppendTwoDigits(out, time.hour);
  out += ':';
  AppendTwoDigits(out, time.minute);
  out += ':';
  AppendTwoDigits(out, time.second);
}

void BuildTitleLine(std::string& out, const FrameHeader& header, bool quad,
                    std::string_view camera_text) {
  out.clear();
  // In the Quad layout the channel prefix is left out; camera_text still carries the channel.
  if (!quad) {
    out += "Ch ";
    AppendDecimal(out, static_cast<std::uint64_t>(header.ChannelIndex() + 1));
    out += "  ";
  }
  // The fields as they stand: a day its month lacks is still shown rather
  // than stopping the presentation of the frame.
  AppendFrameTime(out, header.RawDateTime(), " ");
  out += camera_text;
  if (header.SpeedPresent()) {
    out += ' ';
    AppendDecimal(out, header.Speed());
    out += "Km/h";
  }
}

void AppendDistance(std::string& out, std::uint32_t distance_metres) {
  // Worked values: 123456 metres gives n=12345 and "123.45 Km"; 150 metres gives n=15 and ".15
  // Km"; 100 metres or less gives nothing.
  std::uint32_t n = distance_metres / 10;
  if (n <= 10) return;
  while (n >= 100000000u) n -= 100000000u;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  // A one-digit n has no digit before the point, so split is 0.
  const std::size_t split = length >= 2 ? length - 2 : 0;
  out.append(digits, split);
  out += '.';
  out.append(digits + split, length - split);
  out += " Km";
}

void BuildDistanceLine(std::string& out, const FrameHeader& header, bool counter_view) {
  out.clear();
  AppendDistance(out, header.Distance());
  // The counter view shows only the odometer; otherwise, each marker absent in Indicators is
  // replaced by five spaces.
  if (!counter_view && header.Indicators() != 0) {
    out += header.LeftIndicator() ? " <<" : "     ";
    out += header.RightIndicator() ? " >>" : "     ";
  }
}

int CharacterCount(std::string_view text) {
  int count = 0;
  // A byte counts unless it is a UTF-8 continuation byte (10xxxxxx), so "°" counts once.
  for (const char c : text) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

int TitleLineX(int target_width, std::string_view title_line, bool quad) {
  // The line is placed against the right edge, with a margin of 8 pixels in Quad and 1 otherwise.
  return target_width - TitleWidthEstimate(title_line) - (quad ? 8 : 1);
}

void BuildPositionText(std::string& out, const FrameHeader& header) {
  out.clear();
  out += "Широта: ";
  AppendCoordinate(out, header.LatitudeChars(), 2);
  out += "    Долгота: ";
  AppendCoordinate(out, header.LongitudeChars(), 3);
}

void BuildAzimuthText(std::string& out, const FrameHeader& header) {
  out.clear();
  out += "Азимут: ";
  AppendDecimal(out, static_cast<std::uint64_t>(header.AzimuthDegrees()));
  out += kDegree;
}

void BuildCounterLine(std::string& out, const FrameHeader& header) {
  out.clear();
  const auto counters = header.Counters();
  for (std::size_t i = 0; i < counters.size(); ++i) {
    // The separator goes only between values, so there is none at either end.
    if (i > 0) out += "  ";
    AppendDecimal(out, counters[i]);
  }
}

}  // namespace wq
