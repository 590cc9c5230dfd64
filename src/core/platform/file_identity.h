#pragma once
#include <string>

namespace wq {

/// True when both paths name the same existing file (same device and inode),
/// whatever their spelling: links, "./", case or relative paths. A path that
/// does not exist is never the same as another.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace wq
