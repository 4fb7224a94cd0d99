#pragma once
// The movie kit's small value types: colours, 2-D matrices, rectangles and viewports.

#include <cstdint>

/// A 32-bit colour: bytes alpha, red, green, blue from the most significant.
struct GColor {
    uint32_t Raw = 0;

    GColor() = default;
    constexpr explicit GColor(uint32_t argb) : Raw(argb) {}
    constexpr GColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : Raw((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b) {}
    constexpr uint8_t GetAlpha() const { return uint8_t(Raw >> 24); }
    constexpr uint8_t GetRed() const { return uint8_t(Raw >> 16); }
    constexpr uint8_t GetGreen() const { return uint8_t(Raw >> 8); }
    constexpr uint8_t GetBlue() const { return uint8_t(Raw); }
};

/// A 2-D affine transform: x' = M[0][0]·x + M[0][1]·y + M[0][2], y' = M[1][0]·x + M[1][1]·y + M[1][2].
struct GMatrix2D {
    float M_[2][3] = {{1, 0, 0}, {0, 1, 0}};

    void SetIdentity() { *this = GMatrix2D(); }
    static GMatrix2D Scaling(float sx, float sy) {
        GMatrix2D m;
        m.M_[0][0] = sx;
        m.M_[1][1] = sy;
        return m;
    }
    static GMatrix2D Translation(float tx, float ty) {
        GMatrix2D m;
        m.M_[0][2] = tx;
        m.M_[1][2] = ty;
        return m;
    }
    /// This = this × m: m applies first, then this.
    GMatrix2D& Prepend(const GMatrix2D& m) {
        GMatrix2D r;
        for (int i = 0; i < 2; ++i) {
            r.M_[i][0] = M_[i][0] * m.M_[0][0] + M_[i][1] * m.M_[1][0];
            r.M_[i][1] = M_[i][0] * m.M_[0][1] + M_[i][1] * m.M_[1][1];
            r.M_[i][2] = M_[i][0] * m.M_[0][2] + M_[i][1] * m.M_[1][2] + M_[i][2];
        }
        *this = r;
        return *this;
    }
};

struct GPoint {
    int x = 0, y = 0;
};

/// Right and bottom exclusive.
template <typename T>
struct GRect {
    T Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// Where a movie is drawn in the frame buffer.
struct GViewport {
    enum : int {
        View_IsRenderTexture = 0x1, ///< drawn into a texture, never field-jittered
        View_AlphaComposite = 0x2,  ///< the frame buffer's alpha is composited later
    };
    int BufferWidth = 0, BufferHeight = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Flags = 0;
};
