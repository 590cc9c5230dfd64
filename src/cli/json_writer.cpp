/*
 * Writes JSON straight to the FILE as calls arrive. Each value first passes BeforeValue, which
 * writes a comma when its container already has an element. Right after Key it writes nothing,
 * because the key took that turn. m_has_element holds one entry per open container: Open pushes it
 * and Close pops it.
 */
#include "cli/json_writer.h"

#include <cmath>

namespace wqtool {

void JsonWriter::BeforeValue() {
  if (m_after_key) {
    // The key already wrote the separator.
    m_after_key = false;
    return;
  }
  if (!m_has_element.empty()) {
    if (m_has_element.back()) std::fputc(',', m_out);
    m_has_element.back() = true;
  }
}

void JsonWriter::Open(char c) {
  BeforeValue();
  std::fputc(c, m_out);
  m_has_element.push_back(false);
}

void JsonWriter::Close(char c) {
  if (!m_has_element.empty()) m_has_element.pop_back();
  std::fputc(c, m_out);
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  RawString(key);
  std::fputc(':', m_out);
  m_after_key = true;
}

void JsonWriter::String(std::string_view value) {
  BeforeValue();
  RawString(value);
}

void JsonWriter::RawString(std::string_view value) {
  std::fputc('"', m_out);
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        std::fputs("\\\"", m_out);
        break;
      case '\\':
        std::fputs("\\\\", m_out);
        break;
      case '\n':
        std::fputs("\\n", m_out);
        break;
      case '\r':
        std::fputs("\\r", m_out);
        break;
      case '\t':
        std::fputs("\\t", m_out);
        break;
      default:
        if (c < 0x20) {
          std::fprintf(m_out, "\\u%04x", c);
        } else {
          // UTF-8 passes through; other high bytes are not ours to judge.
          std::fputc(c, m_out);
        }
    }
  }
  std::fputc('"', m_out);
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  std::fprintf(m_out, "%lld", static_cast<long long>(value));
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  std::fputs(value ? "true" : "false", m_out);
}

void JsonWriter::Null() {
  BeforeValue();
  std::fputs("null", m_out);
}

void JsonWriter::Double(double value) {
  // JSON has no NaN or infinity, so those values are written as null.
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  // %.10g keeps up to 10 significant digits and drops trailing zeros: 0.5 stays 0.5, and 1/3
  // becomes 0.3333333333.
  std::fprintf(m_out, "%.10g", value);
}

}  // namespace wqtool
