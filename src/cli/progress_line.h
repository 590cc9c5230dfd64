#pragma once
// The progress line of the long-running subcommands: "search:  42%" on
// stderr, rewritten in place. It is shown only when stderr is a terminal, so
// that output redirected to a file or a pipe holds nothing of it.

#include <cstdint>
#include <string>

namespace wqtool {

class ProgressLine {
 public:
  /// `label` names the subcommand at the start of the line.
  explicit ProgressLine(std::string label);
  /// Clears the line if it is still shown (an error leaving early).
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  /// Shows `position` of `maximum` as a whole percentage, brought into
  /// 0..100; the line is rewritten only when the percentage changes. Nothing
  /// when `maximum` is not positive.
  void Show(std::int64_t position, std::int64_t maximum);

  /// Clears the line, leaving the cursor at the start of an empty line for
  /// whatever the subcommand prints next.
  void End();

 private:
  std::string m_label;
  bool m_terminal;
  int m_shown = -1;  ///< the percentage on the line; -1 when none is shown
};

}  // namespace wqtool
