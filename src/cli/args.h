#pragma once
// A small argument reader shared by the subcommands: options may stand
// anywhere, "--name value" or "--name=value"; everything else is positional.

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace wqtool {

/// A usage error: printed with the subcommand's help hint, exit status 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Args {
 public:
  /// `flags` are options without a value, `valued` options that take one.
  Args(int argc, char** argv, const std::set<std::string>& flags,
       const std::set<std::string>& valued);

  bool Has(const std::string& name) const;
  std::optional<std::string> Value(const std::string& name) const;
  std::string ValueOr(const std::string& name, const std::string& fallback) const;
  /// An integer option within [lo, hi]; UsageError otherwise.
  std::optional<std::int64_t> Int(const std::string& name, std::int64_t lo, std::int64_t hi) const;
  const std::vector<std::string>& Positional() const { return m_positional; }
  bool Help() const { return Has("--help") || Has("-h"); }

 private:
  std::set<std::string> m_present;
  std::vector<std::pair<std::string, std::string>> m_values;
  std::vector<std::string> m_positional;
};

}  // namespace wqtool
