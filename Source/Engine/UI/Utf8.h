#pragma once
// The UTF-8 reading of the engine's text drawing: the lead byte alone says how long a sequence is,
// continuation bytes give their low six bits unchecked, and a sequence that would run past the end
// of the text ends it.

#include <cstdint>

namespace UI {

/// Reads the code point at `p` into `codePoint` and moves `p` past it; false, leaving `p`, at the end
/// of the text or at a sequence that runs past `end`.
inline bool DecodeUTF8(const char*& p, const char* end, uint32_t& codePoint) {
    if (p >= end) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned char lead = s[0];
    int length = 4;
    uint32_t value = lead & 0x07u;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    }
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) value = value << 6 | (s[i] & 0x3Fu);
    codePoint = value;
    p += length;
    return true;
}

} // namespace UI
