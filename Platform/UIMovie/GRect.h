#pragma once
// The movie kit's rectangle: left, top, right, bottom (right and bottom exclusive for texels).

template <typename T>
struct GRect {
    T Left{};
    T Top{};
    T Right{};
    T Bottom{};

    constexpr T Width() const { return Right - Left; }
    constexpr T Height() const { return Bottom - Top; }
};

using GRectF = GRect<float>;
using GRectI = GRect<int>;

/// A point in texels or shape units.
template <typename T>
struct GPoint {
    T x{};
    T y{};
};
