/*
 * Keeps one percentage line on stderr that rewrites itself in place. Show redraws it only on a
 * terminal and only when the whole percentage changes. End, which the destructor also runs, blanks
 * the line once by writing spaces over it.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace wqtool {

ProgressLine::ProgressLine(std::string label)
    : m_label(std::move(label)), m_terminal(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { End(); }

void ProgressLine::Show(std::int64_t position, std::int64_t maximum) {
  if (!m_terminal || maximum <= 0) return;
  const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, maximum);
  // For example, 421 of 1000 gives 42.1, which is cut to 42.
  const int percent =
      static_cast<int>(100.0 * static_cast<double>(clamped) / static_cast<double>(maximum));
  if (percent == m_shown) return;
  m_shown = percent;
  std::fprintf(stderr, "\r%s: %3d%%", m_label.c_str(), percent);
  std::fflush(stderr);
}

void ProgressLine::End() {
  if (m_shown < 0) return;
  m_shown = -1;
  // "label: 100%" is the widest the line gets.
  const std::string blank(m_label.size() + 6, ' ');
  std::fprintf(stderr, "\r%s\r", blank.c_str());
  std::fflush(stderr);
}

}  // namespace wqtool
