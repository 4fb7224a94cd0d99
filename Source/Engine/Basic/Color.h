#pragma once
// Packed colours: one 32-bit word 0xRRGGBBAA.

#include <cstdint>

namespace Basic {

inline uint32_t GetR(uint32_t color) { return color >> 24; }
inline uint32_t GetG(uint32_t color) { return (color >> 16) & 0xFF; }
inline uint32_t GetB(uint32_t color) { return (color >> 8) & 0xFF; }
inline uint32_t GetA(uint32_t color) { return color & 0xFF; }

} // namespace Basic

namespace Basic {

/// A colour of four floats, each expected from 0 to 1.
struct ColorF {
    float r, g, b, a;
};

} // namespace Basic

/// Packs a float colour as 0xRRGGBBAA, each channel's product with 255 truncated.
inline uint32_t ColorFto32BitColor(const Basic::ColorF& c) {
    return static_cast<uint32_t>(c.r * 255.0f) << 24 | static_cast<uint32_t>(c.g * 255.0f) << 16 | static_cast<uint32_t>(c.b * 255.0f) << 8 |
           static_cast<uint32_t>(c.a * 255.0f);
}
