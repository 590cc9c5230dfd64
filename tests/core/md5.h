#pragma once
// MD5 (RFC 1321) for checking decoded pictures against recorded digests.

#include <cstddef>
#include <string>

namespace wqtest {

/// The MD5 digest of `size` bytes as 32 lowercase hexadecimal digits.
std::string Md5Hex(const void* data, std::size_t size);

}  // namespace wqtest
