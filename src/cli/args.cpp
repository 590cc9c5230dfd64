/*
 * Parses the argument vector once, in the constructor, into three parts: a set of the options
 * present, an ordered list of name/value pairs, and a list of positional arguments. The accessors
 * only query these afterwards. The loop starts at index 0, so argv[0] is handled like any other
 * argument.
 */
#include "cli/args.h"

#include <charconv>

namespace wqtool {

Args::Args(int argc, char** argv, const std::set<std::string>& flags,
           const std::set<std::string>& valued) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" and one-character arguments are positional; anything else starting with '-' is an
    // option.
    if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::string name = arg, value;
      bool inline_value = false;
      // Only "--" options are split at '=', so "-x=1" stays one whole name and is unknown unless
      // listed that way.
      if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        inline_value = true;
      }
      // --help and -h are accepted even when the caller's flag set omits them.
      if (name == "--help" || name == "-h" || flags.count(name)) {
        if (inline_value) throw UsageError("option " + name + " takes no value");
        m_present.insert(name);
      } else if (valued.count(name)) {
        if (!inline_value) {
          if (i + 1 >= argc) throw UsageError("option " + name + " needs a value");
          // The next argument is taken as the value even if it starts with '-'. For example,
          // "--codec --bits" gives --codec the value "--bits".
          value = argv[++i];
        }
        m_present.insert(name);
        // Repeated options are all kept; Value returns the last one.
        m_values.emplace_back(name, value);
      } else {
        throw UsageError("unknown option " + name);
      }
    } else {
      m_positional.push_back(arg);
    }
  }
}

bool Args::Has(const std::string& name) const { return m_present.count(name) != 0; }

std::optional<std::string> Args::Value(const std::string& name) const {
  std::optional<std::string> last;
  for (const auto& [n, v] : m_values)
    if (n == name) last = v;
  return last;
}

std::string Args::ValueOr(const std::string& name, const std::string& fallback) const {
  return Value(name).value_or(fallback);
}

std::optional<std::int64_t> Args::Int(const std::string& name, std::int64_t lo,
                                      std::int64_t hi) const {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // from_chars accepts a leading '-' but not '+' or spaces. A value such as "12x" fails because
  // ptr stops before end.
  if (ec != std::errc() || ptr != end || text->empty())
    throw UsageError("option " + name + " needs a whole number, not '" + *text + "'");
  if (value < lo || value > hi)
    throw UsageError("option " + name + " must be between " + std::to_string(lo) + " and " +
                     std::to_string(hi));
  return value;
}

}  // namespace wqtool
