#pragma once
#include <cstddef>
#include <cstdint>

namespace wq {

/// CRC-16 with polynomial 0x1021, initial value 0xFFFF, no reflection and no
/// final XOR, computed bit by bit, most significant bit first. The CRC of
/// "123456789" is 0x29B1.
std::uint16_t Crc16CcittFalse(const std::uint8_t* data, std::size_t length);

}  // namespace wq
