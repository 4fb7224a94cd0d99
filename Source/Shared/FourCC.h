#pragma once
// Four characters as one word, the first in the top byte: how data names sections, scenes and
// save areas.

#include <cstdint>

namespace Shared {

/// Packs four characters big-endian ("PLYE" -> 0x504C5945).
constexpr uint32_t FourCC(const char (&chars)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(chars[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(chars[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(chars[2])) << 8 | static_cast<uint32_t>(static_cast<unsigned char>(chars[3]));
}

} // namespace Shared
