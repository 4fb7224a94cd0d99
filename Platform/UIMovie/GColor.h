#pragma once
// The movie kit's 32-bit colour: bytes alpha, red, green, blue from the most significant.

#include <cstdint>

struct GColor {
    uint32_t Raw = 0;

    constexpr GColor() = default;
    constexpr explicit GColor(uint32_t argb) : Raw(argb) {}
    constexpr GColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : Raw(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b) {}

    constexpr uint8_t GetAlpha() const { return uint8_t(Raw >> 24); }
    constexpr uint8_t GetRed() const { return uint8_t(Raw >> 16); }
    constexpr uint8_t GetGreen() const { return uint8_t(Raw >> 8); }
    constexpr uint8_t GetBlue() const { return uint8_t(Raw); }
    constexpr bool operator==(const GColor&) const = default;
};
