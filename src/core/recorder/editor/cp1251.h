#pragma once
// The WQ-GSM text rows are 8-bit text in the Cyrillic Windows code page
// (Windows-1251), as the recorder stores them; callers of the editor get and
// give UTF-8.

#include <string>
#include <string_view>

namespace wq {

/// Windows-1251 bytes as UTF-8; the one byte the page leaves unassigned
/// (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

/// UTF-8 as Windows-1251 bytes; a character the page lacks, or a byte that is
/// no valid UTF-8, becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace wq
