#pragma once
// A small INI store: sections in brackets and key=value lines, as the
// program's settings file `wqplay.ini` keeps them. Sections and keys keep the
// order in which they were first met or written, and lookups ignore ASCII
// case as the settings files of the recorder's first platform did. Values are
// kept verbatim: commas, semicolons and equals signs inside a value are part
// of it (only a line that starts with ';' or '#' is a comment). Booleans are
// stored as 1 and 0. The text is UTF-8; lines are written with CR LF.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wq {

class IniFile {
 public:
  IniFile() = default;

  /// Reads the file at `path`; never throws. A missing file gives an empty
  /// store, so every read returns its default. A file that cannot be opened
  /// (a folder of that name, a path through a file) gives an empty store, and
  /// a read error midway keeps the whole lines read before it; both say so in
  /// one line on stderr, naming the path and the reason.
  static IniFile Load(const std::string& path);

  /// Parses INI text (LF or CR LF lines, an optional UTF-8 byte order mark).
  /// Lines before the first section header, lines without '=' and comment
  /// lines are kept and written back as they were.
  static IniFile Parse(std::string_view text);

  /// The INI text: every section with its lines in order, CR LF line ends.
  std::string Text() const;

  /// Writes Text() to `path`, through a temporary file beside it that then
  /// replaces the old file, so a failed write leaves the old file intact.
  /// False when the folder cannot be written.
  bool Save(const std::string& path) const;

  /// The value of `key` in `section`, or nothing when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  bool Has(std::string_view section, std::string_view key) const {
    return Value(section, key).has_value();
  }

  /// The stored text, or `fallback` when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  /// A decimal integer (leading '-' allowed, surrounding blanks ignored);
  /// `fallback` when the key is missing or its value is not a number in range.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  /// A boolean stored as an integer: 0 is false, any other number true;
  /// `fallback` when the key is missing or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  /// Sets `key` in `section`, adding the section (at the end) and the key (at
  /// the end of its section) when they are new. Line breaks in `value` are
  /// replaced by blanks, since a value is one line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  /// Writes 1 or 0.
  void WriteBool(std::string_view section, std::string_view key, bool value);

  /// Removes a key; nothing happens when it is missing.
  void EraseKey(std::string_view section, std::string_view key);
  /// Removes a section with all its lines.
  void EraseSection(std::string_view section);

  /// Section names in order (the unnamed head of the file is not listed).
  std::vector<std::string> Sections() const;
  /// Keys of a section in order; empty when the section is missing.
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  struct Line {
    std::string key;    // empty for a kept line that is not key=value
    std::string value;  // the value, or the whole kept line
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);
  static const Line* FindKey(const Section& section, std::string_view key);

  // The first entry is the unnamed head: lines before any section header.
  std::vector<Section> m_sections{Section{}};
};

}  // namespace wq
