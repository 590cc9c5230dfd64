#pragma once
// A small streaming JSON writer for wqtool's --json output: objects and
// arrays, strings escaped, numbers written so they read back exactly.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace wqtool {

class JsonWriter {
 public:
  explicit JsonWriter(std::FILE* out) : m_out(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  /// The key of the next value inside an object.
  void Key(std::string_view key);

  void String(std::string_view value);
  void Int(std::int64_t value);
  void Bool(bool value);
  void Null();
  /// Shortest form with up to 10 significant digits.
  void Double(double value);

  template <typename T>
  void Field(std::string_view key, const T& value) {
    Key(key);
    Value(value);
  }
  void FieldNull(std::string_view key) {
    Key(key);
    Null();
  }
  /// Ends the document with a newline.
  void Finish() { std::fputc('\n', m_out); }

 private:
  void Value(std::string_view v) { String(v); }
  void Value(const std::string& v) { String(v); }
  void Value(const char* v) { String(v); }
  void Value(bool v) { Bool(v); }
  void Value(double v) { Double(v); }
  void Value(int v) { Int(v); }
  void Value(unsigned v) { Int(v); }
  void Value(long v) { Int(v); }
  void Value(long long v) { Int(v); }
  void Value(unsigned long v) { Int(static_cast<std::int64_t>(v)); }

  void RawString(std::string_view value);
  void Open(char c);
  void Close(char c);
  void BeforeValue();

  std::FILE* m_out;
  // Per open container: whether an element was written already.
  std::vector<bool> m_has_element;
  bool m_after_key = false;
};

}  // namespace wqtool
