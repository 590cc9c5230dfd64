#pragma once
// Checks of what the passes over a damaged recording write, shared by the
// damaged-card test and the walk fuzz target (so no test framework here):
// each returns an empty text when all is well, else the first problem.
//  - a cut-down recording holds only whole frame records that exist byte for
//    byte, on a Unit boundary, in the recording it was cut from;
//  - an XML text is well formed (one root element, balanced tags, quoted
//    attributes, known entities);
//  - a GPX track is well-formed XML whose points lie on the globe;
//  - a text shown to the user is well-formed UTF-8.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/recording/frame_header.h"
#include "core/recording/layout.h"

namespace wq::test {

/// Every frame record of `exported` (read from its start, each one behind the
/// other) has a valid header, is whole, and equals the bytes of some record
/// of `input` that starts on a Unit boundary.
inline std::string ExportedRecordsProblem(const std::uint8_t* exported, std::size_t exported_size,
                                          const std::uint8_t* input, std::size_t input_size,
                                          bool unpacked) {
  const std::size_t unit = static_cast<std::size_t>(UnitSize(unpacked));
  for (std::size_t at = 0; at < exported_size;) {
    if (exported_size - at < unit) return "a piece of a Unit at byte " + std::to_string(at);
    FrameHeader header;
    if (!CheckFrameHeader(exported + at, header))
      return "no valid frame header at byte " + std::to_string(at);
    const std::size_t length = header.RecordUnits() * unit;
    if (exported_size - at < length) return "the record at byte " + std::to_string(at) + " is cut";
    bool found = false;
    for (std::size_t from = 0; !found && from + length <= input_size; from += unit)
      found = std::memcmp(input + from, exported + at, length) == 0;
    if (!found) return "the record at byte " + std::to_string(at) + " is not in the recording";
    at += length;
  }
  return {};
}

/// Well-formed UTF-8: each lead byte followed by as many continuation bytes
/// as it announces.
inline bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t more = 0;
    if (lead >= 0xF0 && lead < 0xF8)
      more = 3;
    else if (lead >= 0xE0 && lead < 0xF0)
      more = 2;
    else if (lead >= 0xC2 && lead < 0xE0)
      more = 1;
    else if (lead >= 0x80)
      return false;
    if (i + more >= s.size()) return false;
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

namespace xml_detail {

inline bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' ||
         c == '.' || (static_cast<unsigned char>(c) & 0x80);
}

// Text between tags or inside an attribute value: no '<', and every '&'
// starts a known or numeric entity.
inline std::string TextProblem(std::string_view text, std::size_t at) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') return "a '<' in text at " + std::to_string(at + i);
    if (text[i] != '&') continue;
    const std::size_t end = text.find(';', i);
    if (end == std::string_view::npos) return "an '&' without ';' at " + std::to_string(at + i);
    const std::string_view entity = text.substr(i + 1, end - i - 1);
    if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" &&
        entity != "apos" && !(entity.size() > 1 && entity[0] == '#'))
      return "an unknown entity at " + std::to_string(at + i);
    i = end;
  }
  return {};
}

}  // namespace xml_detail

/// Well-formed XML: an optional declaration, comments and processing
/// instructions, then exactly one root
/// element with tags that nest and close, attributes name="value" each.
inline std::string XmlProblem(std::string_view xml) {
  using xml_detail::NameChar;
  std::vector<std::string_view> open;
  int roots = 0;
  std::size_t i = 0;
  if (xml.starts_with("<?xml")) {
    i = xml.find("?>");
    if (i == std::string_view::npos) return "the declaration does not end";
    i += 2;
  }
  while (i < xml.size()) {
    const std::size_t lt = xml.find('<', i);
    const std::string_view text = xml.substr(i, lt == std::string_view::npos ? xml.npos : lt - i);
    if (open.empty()) {
      if (text.find_first_not_of(" \t\r\n") != std::string_view::npos)
        return "text outside the root element at " + std::to_string(i);
    } else if (std::string p = xml_detail::TextProblem(text, i); !p.empty()) {
      return p;
    }
    if (lt == std::string_view::npos) break;
    i = lt + 1;
    if (xml.substr(i).starts_with("?")) {  // a processing instruction
      const std::size_t end = xml.find("?>", i);
      if (end == std::string_view::npos) return "a processing instruction does not end";
      i = end + 2;
      continue;
    }
    if (xml.substr(i).starts_with("!--")) {
      const std::size_t end = xml.find("-->", i);
      if (end == std::string_view::npos) return "a comment does not end";
      i = end + 3;
      continue;
    }
    const bool closing = i < xml.size() && xml[i] == '/';
    if (closing) ++i;
    const std::size_t name_start = i;
    while (i < xml.size() && NameChar(xml[i])) ++i;
    const std::string_view name = xml.substr(name_start, i - name_start);
    if (name.empty()) return "a tag without a name at " + std::to_string(lt);
    if (closing) {
      while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
      if (i >= xml.size() || xml[i] != '>') return "a closing tag does not end at " +
                                                   std::to_string(lt);
      if (open.empty() || open.back() != name)
        return "</" + std::string(name) + "> closes nothing open at " + std::to_string(lt);
      open.pop_back();
      ++i;
      continue;
    }
    bool self_closing = false;
    for (;;) {
      while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
      if (i >= xml.size()) return "a tag does not end at " + std::to_string(lt);
      if (xml[i] == '>') break;
      if (xml.substr(i).starts_with("/>")) {
        self_closing = true;
        ++i;
        break;
      }
      const std::size_t attribute = i;
      while (i < xml.size() && NameChar(xml[i])) ++i;
      if (i == attribute || i + 1 >= xml.size() || xml[i] != '=' || xml[i + 1] != '"')
        return "an attribute is not name=\"value\" at " + std::to_string(attribute);
      const std::size_t end = xml.find('"', i + 2);
      if (end == std::string_view::npos) return "an attribute value does not end";
      if (std::string p = xml_detail::TextProblem(xml.substr(i + 2, end - i - 2), i + 2);
          !p.empty())
        return p;
      i = end + 1;
    }
    ++i;
    if (open.empty() && ++roots > 1) return "a second root element at " + std::to_string(lt);
    if (!self_closing) open.push_back(name);
  }
  if (!open.empty()) return "<" + std::string(open.back()) + "> is never closed";
  if (roots != 1) return "no root element";
  return {};
}

/// Well-formed XML whose every <trkpt> has a latitude in -90..90 and a
/// longitude in -180..180.
inline std::string GpxProblem(std::string_view gpx) {
  if (std::string p = XmlProblem(gpx); !p.empty()) return p;
  const auto number = [&](std::size_t from, std::string_view key, double& value) {
    const std::size_t at = gpx.find(key, from);
    const std::size_t tag_end = gpx.find('>', from);
    if (at == std::string_view::npos || at > tag_end) return false;
    const std::string text(gpx.substr(at + key.size(), gpx.find('"', at + key.size()) -
                                                           (at + key.size())));
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
  };
  for (std::size_t at = gpx.find("<trkpt"); at != std::string_view::npos;
       at = gpx.find("<trkpt", at + 1)) {
    double lat = 0, lon = 0;
    if (!number(at, " lat=\"", lat) || !number(at, " lon=\"", lon))
      return "a track point without a numeric position at " + std::to_string(at);
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
      return "a track point off the globe at " + std::to_string(at);
  }
  return {};
}

}  // namespace wq::test
