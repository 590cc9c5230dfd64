#include "core/player/titles.h"

#include <charconv>

namespace wq {
namespace {

// Code points of bytes 0x80..0xFF in the Cyrillic Windows code page, in which
// the recorder's raw GPS characters were shown; 0 where the page has none.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я in order.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F};

void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A raw header byte as the character it showed as.
void AppendRawByte(std::string& out, std::uint8_t byte) {
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else if (const char16_t c = kCp1251High[byte - 0x80]; c != 0) {
    AppendCodePoint(out, c);
  } else {
    AppendCodePoint(out, 0xFFFD);
  }
}

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

constexpr std::string_view kDegree = "°";

// A GPS value: the raw characters with "°" inserted after `degree_digits`
// and the character that then stands at `comma_at` (0-based; the decimal
// point) replaced by ",", cut at the first zero byte.
void AppendCoordinate(std::string& out, std::string_view raw, std::size_t degree_digits) {
  const std::size_t comma_at = degree_digits + 3;  // counted with the "°"
  for (std::size_t i = 0, shown = 0; i < raw.size(); ++i, ++shown) {
    if (i == degree_digits) {
      out += kDegree;
      ++shown;
    }
    const auto byte = static_cast<std::uint8_t>(raw[i]);
    if (shown == comma_at) {
      out += ',';
    } else if (byte == 0) {
      return;
    } else {
      AppendRawByte(out, byte);
    }
  }
}

}  // namespace

void AppendDecimal(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

TitleTexts::TitleTexts() {
  for (std::string* s : {&camera_text, &title_line, &distance_line, &position_text, &azimuth_text,
                         &counter_line, &scratch}) {
    s->reserve(160);
  }
}

void UpdateCameraText(TitleTexts& texts, const FrameHeader& header) {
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
  std::uint32_t n = distance_metres / 10;
  if (n <= 10) return;
  while (n >= 100000000u) n -= 100000000u;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  const std::size_t split = length >= 2 ? length - 2 : 0;
  out.append(digits, split);
  out += '.';
  out.append(digits + split, length - split);
  out += " Km";
}

void BuildDistanceLine(std::string& out, const FrameHeader& header, bool counter_view) {
  out.clear();
  AppendDistance(out, header.Distance());
  if (!counter_view && header.Indicators() != 0) {
    out += header.LeftIndicator() ? " <<" : "     ";
    out += header.RightIndicator() ? " >>" : "     ";
  }
}

int CharacterCount(std::string_view text) {
  int count = 0;
  for (const char c : text) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

int TitleLineX(int target_width, std::string_view title_line, bool quad) {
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
    if (i > 0) out += "  ";
    AppendDecimal(out, counters[i]);
  }
}

}  // namespace wq
