/*
 * Converts between Windows-1251 bytes and UTF-8 by way of code points. Reading maps each byte
 * through CodePointOf and encodes it with AppendUtf8. Writing decodes the UTF-8 one code point at
 * a time with NextCodePoint and maps each back through ByteOf, which searches the same table in
 * reverse.
 */
#include "core/platform/cp1251.h"

#include <cstdint>

namespace wq {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are А..я in order (U+0410 on).
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

constexpr char32_t kReplacement = 0xFFFD;

char32_t CodePointOf(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  const char16_t c = kHigh[byte - 0x80];
  return c != 0 ? c : kReplacement;
}

// Three bytes at most suffice, since CodePointOf never yields above U+FFFF. Example: U+0415 gives
// 0xC0|0x10 = 0xD0, then 0x80|0x15 = 0x95.
void AppendUtf8(std::string& out, char32_t c) {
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

// -1 means the page has no byte for c. U+FFFD is in no table entry, so an undecodable sequence
// also ends as -1 and is written as '?'.
int ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + static_cast<int>(c - 0x0410);
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
  return -1;
}

// The next code point of `text` from `at`, moving `at` past it; U+FFFD and
// one byte for a sequence that is no valid UTF-8.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return kReplacement;
  }
  // A sequence cut off by the end of the text, like one with a wrong continuation byte below,
  // consumes only its lead byte, so the next call resumes right after it.
  if (at + extra > text.size()) return kReplacement;
  for (int i = 0; i < extra; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  at += extra;
  return c;
}

}  // namespace

void AppendCp1251AsUtf8(std::string& out, std::uint8_t byte) {
  AppendUtf8(out, CodePointOf(byte));
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) AppendUtf8(out, CodePointOf(static_cast<std::uint8_t>(b)));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const int byte = ByteOf(NextCodePoint(utf8, at));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace wq
