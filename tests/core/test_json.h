/*
 * Parse runs a recursive-descent Parser over a string_view: each Value call reads one value at the
 * cursor `at`, recursing for array elements and object members. Strings are copied into the Json,
 * so the text only has to live through the Parse call. Every public accessor goes through the
 * private Expect(Type), which throws std::runtime_error when the value holds another kind, so a
 * fixture of the wrong shape fails the test loudly. A Json carries one field per kind, and only
 * the one matching m_type is filled. Objects keep their members as a vector in document order,
 * duplicates included, and lookups scan it linearly.
 */
#pragma once
// A small JSON reader for test fixtures (manifests): objects, arrays,
// strings with escapes, numbers, true, false and null. Malformed text raises
// std::runtime_error naming the offset.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wqtest {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  /// Parses a whole document; trailing non-blank text is an error.
  static Json Parse(std::string_view text) {
    Parser parser{text, 0};
    // Empty or all-blank text fails here, because Peek reports "unexpected end".
    Json value = parser.Value();
    parser.SkipBlanks();
    // For example, "1 2" parses the 1, stops at the 2 after the blanks, and fails.
    if (parser.at != text.size()) parser.Fail("trailing text");
    return value;
  }

  Type type() const { return m_type; }
  bool IsNull() const { return m_type == Type::Null; }
  bool AsBool() const { return Expect(Type::Bool).m_bool; }
  double AsNumber() const { return Expect(Type::Number).m_number; }
  /// The number as an integer; raises when it has a fraction.
  std::int64_t AsInt() const {
    const double n = AsNumber();
    const auto i = static_cast<std::int64_t>(n);
    // For example, 2.5 truncates to 2, and since 2.0 != 2.5 the call throws.
    if (static_cast<double>(i) != n) throw std::runtime_error("JSON number is not an integer");
    return i;
  }
  const std::string& AsString() const { return Expect(Type::String).m_string; }
  const std::vector<Json>& AsArray() const { return Expect(Type::Array).m_array; }
  /// Object members in document order.
  const std::vector<std::pair<std::string, Json>>& Members() const {
    return Expect(Type::Object).m_members;
  }
  bool Has(std::string_view key) const {
    // Members() throws when this is not an object, so Has never answers false for an array.
    for (const auto& [name, value] : Members())
      if (name == key) return true;
    return false;
  }
  /// The member `key` of an object; raises when it is missing.
  const Json& operator[](std::string_view key) const {
    // When a name occurs twice, the first member in document order wins.
    for (const auto& [name, value] : Members())
      if (name == key) return value;
    throw std::runtime_error("JSON object has no member \"" + std::string(key) + "\"");
  }

 private:
  struct Parser {
    std::string_view text;
    // The read offset into `text`, and the position that Fail reports.
    std::size_t at;

    [[noreturn]] void Fail(const std::string& what) const {
      throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at));
    }
    void SkipBlanks() {
      while (at < text.size() &&
             (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    }
    // Peek moves `at` past blanks first, so every structural check accepts whitespace around
    // tokens.
    char Peek() {
      SkipBlanks();
      if (at >= text.size()) Fail("unexpected end");
      return text[at];
    }
    void Expect(char c) {
      if (Peek() != c) Fail(std::string("expected '") + c + "'");
      ++at;
    }
    // Literal skips no blanks and checks no word boundary; it relies on a Peek just before it.
    // Text such as "truex" matches "true" and is then rejected by whatever reads next.
    bool Literal(std::string_view word) {
      if (text.substr(at, word.size()) != word) return false;
      at += word.size();
      return true;
    }
    Json Value() {
      Json v;
      const char c = Peek();
      if (c == '{') {
        v.m_type = Type::Object;
        ++at;
        if (Peek() == '}') {
          ++at;
          return v;
        }
        for (;;) {
          // A trailing comma, as in {"a":1,}, fails here because a '}' arrives where a name must.
          if (Peek() != '"') Fail("expected a member name");
          std::string name = String();
          Expect(':');
          v.m_members.emplace_back(std::move(name), Value());
          if (Peek() == ',') {
            ++at;
            continue;
          }
          Expect('}');
          return v;
        }
      }
      if (c == '[') {
        v.m_type = Type::Array;
        ++at;
        if (Peek() == ']') {
          ++at;
          return v;
        }
        for (;;) {
          // A trailing comma, as in [1,], makes Value meet ']' and fail with "unexpected
          // character".
          v.m_array.push_back(Value());
          if (Peek() == ',') {
            ++at;
            continue;
          }
          Expect(']');
          return v;
        }
      }
      if (c == '"') {
        v.m_type = Type::String;
        v.m_string = String();
        return v;
      }
      if (Literal("true") || Literal("false")) {
        v.m_type = Type::Bool;
        // For "true", text[at-1] is 'e' and text[at-4] is 't'. For "false", text[at-4] is 'a', so
        // the result is false.
        v.m_bool = text[at - 1] == 'e' && text[at - 4] == 't';  // "true" or "false"
        return v;
      }
      // The default type is already Null, so nothing needs setting.
      if (Literal("null")) return v;
      if (c == '-' || (c >= '0' && c <= '9')) {
        // The number runs to the next delimiter, or to the end of the text, because substr clamps
        // the npos-based length. For example, "-0.5]" yields "-0.5".
        const std::string number(text.substr(at, text.find_first_of(",]} \t\r\n", at) - at));
        char* end = nullptr;
        v.m_type = Type::Number;
        v.m_number = std::strtod(number.c_str(), &end);
        // strtod must consume the whole token, so "12abc" fails as a bad number.
        if (end != number.c_str() + number.size()) Fail("bad number");
        at += number.size();
        return v;
      }
      Fail("unexpected character");
    }
    std::string String() {
      Expect('"');
      std::string out;
      for (;;) {
        if (at >= text.size()) Fail("unterminated string");
        const char c = text[at++];
        if (c == '"') return out;
        // Unescaped bytes are copied as they stand, so UTF-8 in the source passes through.
        if (c != '\\') {
          out += c;
          continue;
        }
        if (at >= text.size()) Fail("unterminated escape");
        const char e = text[at++];
        switch (e) {
          case '"':
          case '\\':
          case '/':
            out += e;
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            if (at + 4 > text.size()) Fail("short \\u escape");
            const unsigned code =
                static_cast<unsigned>(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
            at += 4;
            // UTF-8 of a code point of the Basic Multilingual Plane.
            if (code < 0x80) {
              out += static_cast<char>(code);
            } else if (code < 0x800) {
              // For example, 0xE9 becomes 0xC3 (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
              out += static_cast<char>(0xC0 | (code >> 6));
              out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
              // For example, 0x20AC becomes 0xE2, 0x82 and 0xAC.
              out += static_cast<char>(0xE0 | (code >> 12));
              out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
              out += static_cast<char>(0x80 | (code & 0x3F));
            }
            break;
          }
          default:
            Fail("bad escape");
        }
      }
    }
  };

  // It returns *this so that each accessor can read its field straight off the checked value.
  const Json& Expect(Type type) const {
    if (m_type != type) throw std::runtime_error("JSON value has another type");
    return *this;
  }

  Type m_type = Type::Null;
  bool m_bool = false;
  double m_number = 0;
  std::string m_string;
  std::vector<Json> m_array;
  std::vector<std::pair<std::string, Json>> m_members;
};

}  // namespace wqtest
