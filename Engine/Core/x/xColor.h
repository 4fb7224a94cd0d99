#pragma once
// A colour of four 8-bit channels, red first.

#include <cstdint>

struct xColor {
    uint8_t r, g, b, a;
};

/// Fully transparent black.
constexpr xColor g_CLEAR{0, 0, 0, 0};
