#pragma once
// Packed colours: one 32-bit word 0xRRGGBBAA.

#include <cstdint>

namespace Basic {

inline uint32_t GetR(uint32_t color) { return color >> 24; }
inline uint32_t GetG(uint32_t color) { return (color >> 16) & 0xFF; }
inline uint32_t GetB(uint32_t color) { return (color >> 8) & 0xFF; }
inline uint32_t GetA(uint32_t color) { return color & 0xFF; }

} // namespace Basic
