#include "core/platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace wq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A byte order mark at the start of a line (files joined together carry one
// inside) is dropped as the one at the start of the file is: what follows is
// the line, whatever it is. Kept, a mark could come first in the written
// file, where the next reading drops it and reads the line differently.
std::string WithoutLeadingMarks(std::string_view raw) {
  std::string line;
  std::size_t i = 0;
  for (; i < raw.size(); ++i) {
    if (raw.substr(i).starts_with(kByteOrderMark)) {
      i += kByteOrderMark.size() - 1;
    } else if (IsBlank(raw[i])) {
      line += raw[i];
    } else {
      break;
    }
  }
  line += raw.substr(i);
  return line;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// A value is one line of the file; a line break inside it would split it.
// A value as one line, without the blanks around it that reading the file
// trims, so that the store holds what the saved file will read back.
std::string OneLine(std::string_view value) {
  std::string line(value);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return std::string(Trim(line));
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
  // Plain descriptors, not streams: a stream's read error may surface as an
  // exception, and a settings file must never keep the program from starting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No file yet is the first start, not a fault worth a word.
    if (errno != ENOENT) {
      std::fprintf(stderr, "Cannot read the settings file %s: %s; the defaults are used\n",
                   path.c_str(), std::strerror(errno));
    }
    return IniFile{};
  }
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    const int error = errno;
    // Keep the whole lines read so far; a line broken off could hold a cut value.
    const std::size_t last_line_end = text.rfind('\n');
    text.resize(last_line_end == std::string::npos ? 0 : last_line_end + 1);
    std::fprintf(stderr, "Cannot read the settings file %s: %s; %s\n", path.c_str(),
                 std::strerror(error),
                 text.empty() ? "the defaults are used" : "only the lines read before are used");
    break;
  }
  ::close(fd);
  return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // Every byte order mark at the start is skipped: one left behind would be
  // kept as a line of its own, which the next reading takes for the mark.
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Section* current = &ini.m_sections.front();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string cleaned = WithoutLeadingMarks(raw);

    const std::string_view line = Trim(cleaned);
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) {
        const std::string_view name = Trim(line.substr(1, close - 1));
        // A repeated section header continues the section met first, so that
        // every key of it stays reachable.
        Section* existing = ini.Find(name);
        if (existing == nullptr) {
          ini.m_sections.push_back(Section{std::string(name), {}});
          existing = &ini.m_sections.back();
        }
        current = existing;
        continue;
      }
    }
    const bool comment = !line.empty() && (line.front() == ';' || line.front() == '#');
    const std::size_t eq = comment ? std::string_view::npos : line.find('=');
    const std::string_view key =
        eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq));
    if (key.empty()) {
      current->lines.push_back(Line{{}, cleaned});
    } else if (FindKey(*current, key) == nullptr) {
      current->lines.push_back(Line{std::string(key), std::string(Trim(line.substr(eq + 1)))});
    }
    // A repeated key is dropped: the first one is the one read.
  }
  return ini;
}

std::string IniFile::Text() const {
  std::string text;
  for (const Section& section : m_sections) {
    const bool head = &section == &m_sections.front();
    if (!head) text += "[" + section.name + "]\r\n";
    for (const Line& line : section.lines) {
      text += line.key.empty() ? line.value : line.key + "=" + line.value;
      text += "\r\n";
    }
  }
  return text;
}

bool IniFile::Save(const std::string& path) const {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path temp = target;
  temp += ".tmp" + std::to_string(::getpid());
  const std::string text = Text();
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  // The head is not a section: a name is never looked up there.
  for (auto it = m_sections.begin() + 1; it != m_sections.end(); ++it) {
    if (SameName(it->name, section)) return &*it;
  }
  return nullptr;
}

IniFile::Section* IniFile::Find(std::string_view section) {
  return const_cast<Section*>(std::as_const(*this).Find(section));
}

const IniFile::Line* IniFile::FindKey(const Section& section, std::string_view key) {
  for (const Line& line : section.lines) {
    if (!line.key.empty() && SameName(line.key, key)) return &line;
  }
  return nullptr;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Section* found = Find(section);
  if (found == nullptr) return std::nullopt;
  const Line* line = FindKey(*found, key);
  if (line == nullptr) return std::nullopt;
  return line->value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto value = Value(section, key);
  return value ? *value : std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const auto value = Value(section, key);
  if (!value) return fallback;
  const std::string_view text = Trim(*value);
  int number = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc{} || end != last) return fallback;
  return number;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // Any sentinel pair works: a number is either 0 or not.
  const int number = ReadInteger(section, key, fallback ? 1 : 0);
  return number != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view name = Trim(key);
  if (name.empty()) return;
  Section* found = Find(section);
  if (found == nullptr) {
    m_sections.push_back(Section{std::string(Trim(section)), {}});
    found = &m_sections.back();
  }
  for (Line& line : found->lines) {
    if (!line.key.empty() && SameName(line.key, name)) {
      line.value = OneLine(value);
      return;
    }
  }
  found->lines.push_back(Line{std::string(name), OneLine(value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseKey(std::string_view section, std::string_view key) {
  Section* found = Find(section);
  if (found == nullptr) return;
  std::erase_if(found->lines,
                [&](const Line& line) { return !line.key.empty() && SameName(line.key, key); });
}

void IniFile::EraseSection(std::string_view section) {
  // The head (index 0) is not a section and stays.
  m_sections.erase(std::remove_if(m_sections.begin() + 1, m_sections.end(),
                                  [&](const Section& s) { return SameName(s.name, section); }),
                   m_sections.end());
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (auto it = m_sections.begin() + 1; it != m_sections.end(); ++it) names.push_back(it->name);
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* found = Find(section)) {
    for (const Line& line : found->lines) {
      if (!line.key.empty()) keys.push_back(line.key);
    }
  }
  return keys;
}

}  // namespace wq
