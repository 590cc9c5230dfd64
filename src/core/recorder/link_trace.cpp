/*
 * Writes trace lines to a stdio stream, flushing after each.
 */
#include "core/recorder/link_trace.h"

namespace wq {

void FileLinkTrace::Line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), m_out);
  std::fputc('\n', m_out);
  std::fflush(m_out);
}

}  // namespace wq
