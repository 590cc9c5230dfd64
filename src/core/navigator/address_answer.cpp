/*
 * Builds the two reverse geocoding request URLs from a host and a position text, and pulls the
 * address out of each service's XML answer by finding fixed tags in the bytes, without an XML
 * parser. Both answer readers pass the extracted text through DecodeXmlEntities first and
 * ValidUtf8 last, so references become characters before the bytes are checked. CharacterLength
 * and AppendUtf8 are the byte-level halves of that checking and writing.
 */
#include "core/navigator/address_answer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace wq {

namespace {

// The Google answer is read only in a window of 255 bytes from byte 80. A body of at least 256
// bytes always reaches past byte 80, and substr shortens the window when the body ends before byte
// 335.
constexpr std::size_t kGeocodeSkip = 80;
constexpr std::size_t kGeocodeTaken = 255;
constexpr std::size_t kGeocodeMinimumBody = 256;
constexpr std::string_view kGeocodeTag = "<formatted_address>";
constexpr std::string_view kGeocodeEndTag = "</formatted_address>";
constexpr std::string_view kUnnamedRoad = "Unnamed Road";
constexpr std::string_view kUnknownAddress = "Адрес не определён. ";

std::string Base(std::string_view host) {
  std::string base(host);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.find("://") == std::string::npos) base.insert(0, "http://");
  return base;
}

// Keeps letters, digits and - _ . ~ and writes every other byte as '%' and two upper-case hex
// digits, so a space becomes %20 and a UTF-8 byte 0xD0 becomes %D0.
std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// Writes one code point as one to four bytes by its range. The callers pass either
// CharacterReference results, which are limited to U+10FFFF and free of surrogates, or U+FFFD,
// which becomes EF BF BD.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// The length of the well-formed character at `at`, 0 when there is none;
// `cut` tells that the bytes end inside a character that had begun well.
std::size_t CharacterLength(std::string_view s, std::size_t at, bool& cut) {
  cut = false;
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t low = 0x80, high = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Bytes are checked in order, so a bad continuation byte gives 0 before the end of the input is
  // reached. Cut is set only when every byte present so far was valid, as with E2 82 at the very
  // end.
  for (std::size_t i = 1; i < n; ++i) {
    if (at + i >= s.size()) {
      cut = true;
      return 0;
    }
    const auto b = static_cast<unsigned char>(s[at + i]);
    const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return 0;
  }
  return n;
}

// Takes the text between '&' and ';'. "#65" and "#x41" both give 65, while "#65a" fails the end
// check and a number too large for 32 bits fails in from_chars.
std::optional<std::uint32_t> CharacterReference(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t code = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  // Only characters XML allows: no NUL, no surrogates, nothing beyond U+10FFFF.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
  return code;
}

}  // namespace

std::string GeocodeRequestUrl(std::string_view host, std::string_view position_text,
                              std::string_view key) {
  std::string url = Base(host);
  url += "/maps/api/geocode/xml?latlng=";
  // The position text is the program's own: digits, '.', '-' and the comma
  // the service expects between the two numbers.
  url += position_text;
  url += "&sensor=true_or_false&language=ru";
  if (!key.empty()) {
    url += "&key=";
    url += PercentEncoded(key);
  }
  return url;
}

std::string NominatimRequestUrl(std::string_view host, std::string_view position_text) {
  const std::size_t comma = position_text.find(',');
  // A missing comma, or an empty latitude or longitude, gives the empty URL; "55.75,37.61" gives
  // lat=55.75 and lon=37.61, each part percent-encoded on its own.
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == position_text.size()) return {};
  std::string url = Base(host);
  url += "/reverse?format=xml&lat=";
  url += PercentEncoded(position_text.substr(0, comma));
  url += "&lon=";
  url += PercentEncoded(position_text.substr(comma + 1));
  url += "&accept-language=ru";
  return url;
}

std::optional<std::string> GeocodeAddress(std::string_view body, std::string_view position_text) {
  if (body.size() < kGeocodeMinimumBody) return std::nullopt;
  const std::string_view taken = body.substr(kGeocodeSkip, kGeocodeTaken);
  const std::size_t tag = taken.find(kGeocodeTag);
  if (tag == std::string_view::npos) return std::nullopt;
  std::string_view text = taken.substr(tag + kGeocodeTag.size());
  // Without the end tag, find gives npos and the address runs to the end of the window.
  text = text.substr(0, text.find(kGeocodeEndTag));
  std::string address = ValidUtf8(DecodeXmlEntities(text));
  if (address.find(kUnnamedRoad) != std::string::npos) {
    const std::size_t comma = position_text.find(',');
    const std::string_view latitude = position_text.substr(0, comma);
    const std::string_view longitude =
        comma == std::string_view::npos ? std::string_view() : position_text.substr(comma + 1);
    address =
        std::string(kUnknownAddress) + '\t' + std::string(longitude) + '\t' + std::string(latitude);
  }
  return address;
}

std::optional<std::string> NominatimAddress(std::string_view body) {
  // "<result" opens the element only when a blank or '>' follows it.
  std::size_t open = 0;
  // A match such as "<results" is skipped by moving past it and searching again; when "<result"
  // ends the body, the next find fails and open becomes npos.
  while ((open = body.find("<result", open)) != std::string_view::npos) {
    const std::size_t after = open + 7;
    if (after < body.size() && (body[after] == '>' || body[after] == ' ' || body[after] == '\t' ||
                                body[after] == '\r' || body[after] == '\n'))
      break;
    open = after;
  }
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t start = body.find('>', open);
  if (start == std::string_view::npos) return std::nullopt;
  // An empty element (<result .../>) holds no address.
  if (body[start - 1] == '/') return std::nullopt;
  const std::size_t end = body.find("</result>", start);
  if (end == std::string_view::npos) return std::nullopt;
  return ValidUtf8(DecodeXmlEntities(body.substr(start + 1, end - start - 1)));
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    bool cut = false;
    const std::size_t n = CharacterLength(bytes, at, cut);
    // A cut character can only be the last one, so breaking here discards just its bytes from the
    // lead byte to the end.
    if (cut) break;  // the bytes end inside a character: it is dropped
    // A byte that starts no well-formed character becomes U+FFFD, and only that one byte is
    // skipped, so the next byte is tried as a new start.
    if (n == 0) {
      AppendUtf8(out, kReplacement);
      ++at;
      continue;
    }
    out.append(bytes.substr(at, n));
    at += n;
  }
  return out;
}

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(at, amp - at));
    const std::size_t semi = text.find(';', amp);
    // References are short; a lone '&' far from any ';' stays as it is.
    std::optional<std::uint32_t> code;
    // A limit of 10 allows a name of up to nine characters, enough for "#x10FFFF". An unknown
    // name, or a '&' with no ';' close by, keeps the '&' and resumes just after it.
    if (semi != std::string_view::npos && semi - amp <= 10)
      code = CharacterReference(text.substr(amp + 1, semi - amp - 1));
    if (code) {
      AppendUtf8(out, *code);
      at = semi + 1;
    } else {
      out += '&';
      at = amp + 1;
    }
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

}  // namespace wq
