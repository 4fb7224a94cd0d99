#pragma once
// The 32-bit id of a schema type, event or parameter record: the name hash of its name with the
// blanks taken out. Usable in constant expressions, so that id tables are built by the compiler.

#include <cstdint>
#include <string_view>

namespace Util {

/// The name hash (h = h * 131 + b, bytes 0x60..0x7F lowered by 0x20, added as signed) of the name
/// without its blanks.
constexpr uint32_t WmlTypeID(std::string_view name) {
    uint32_t h = 0;
    for (char c : name) {
        if (c == ' ') continue;
        auto b = static_cast<unsigned char>(c);
        if ((b & 0x60) == 0x60) b = static_cast<unsigned char>(b - 0x20);
        h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b)));
    }
    return h;
}

} // namespace Util
