#pragma once
// The trace of the recorder link: one line per link operation, the same for
// the bridge and the simulated recorder:
//   open OK | open FAIL | close | write HEX | read N M HEX | purge rx |
//   purge tx | timeouts R W | wait MS
// HEX is lowercase, two digits a byte, no spaces; "read N 0" has nothing after
// it. ResyncLink shows as its four parts.

#include <cstdio>
#include <string_view>

namespace wq {

class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  /// One finished line, without its line end.
  virtual void Line(std::string_view line) = 0;
};

/// Writes each line with a line feed to a stdio stream and flushes it, so that
/// a trace stays whole when the process ends half way.
class FileLinkTrace : public LinkTrace {
 public:
  explicit FileLinkTrace(std::FILE* out) : m_out(out) {}
  void Line(std::string_view line) override;

 private:
  std::FILE* m_out;
};

}  // namespace wq
