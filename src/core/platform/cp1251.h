#pragma once
// The recorder's 8-bit texts (the WQ-GSM text rows, the raw GPS characters
// of a title) are in the Cyrillic Windows code page, Windows-1251; the rest of
// the system speaks UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace wq {

/// Windows-1251 bytes as UTF-8; the one byte the page leaves unassigned
/// (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

/// One Windows-1251 byte appended to `out` as UTF-8 (0x98 as U+FFFD).
void AppendCp1251AsUtf8(std::string& out, std::uint8_t byte);

/// UTF-8 as Windows-1251 bytes; a character the page lacks, or a byte that is
/// no valid UTF-8, becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace wq
