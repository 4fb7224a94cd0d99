/*
 * Shades a small lookup texture on the CPU, writes it straight into the hardware's tile order, and
 * then wraps the pixels in a texture object.
 */
#include "Source/Engine/Graphics/LightKitDefaultTexture.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>

namespace Graphics {

namespace {

/// Shading of texel k along an axis: the dot product (k - 8) / 7 clamped at 0, at half scale.
float LookupAxisLight(int k) { return 127.5f * std::max(0.0f, 2.0f * static_cast<float>(k - 1) / 14.0f - 1.0f); }

// The added 0.5 makes the cast round to nearest. With ambient and dir0 at 0.45 and dir1 at 0,
// column 15 gives 57.375 + 57.375 + 0.5 = 115.25, stored as 115.
uint8_t LookupShadeByte(float ambient, float dir0, float dir1, int x, int y) {
    const float v = std::min(127.5f * ambient + LookupAxisLight(x) * dir0 + LookupAxisLight(y) * dir1 + 0.5f, 255.0f);
    return static_cast<uint8_t>(std::max(v, 0.0f)); // negative colours would not fit a byte
}

} // namespace

void LightKitDefaultTextureData::Init(const float* ambient, const float* dir0, const float* dir1) {
    constexpr int kTile = 4;
    constexpr int kTileBytes = 64;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // A tile holds 32 bytes of alpha and red pairs, then 32 of green and blue. Texel (5,
            // 6) has its tile at 320 and `at` = 18, so green is byte 370.
            uint8_t* tile = pixels + ((y / kTile) * (kSide / kTile) + x / kTile) * kTileBytes;
            const int at = 2 * ((y % kTile) * kTile + x % kTile);
            tile[at] = 0; // alpha
            tile[at + 1] = LookupShadeByte(ambient[0], dir0[0], dir1[0], x, y);
            tile[32 + at] = LookupShadeByte(ambient[1], dir0[1], dir1[1], x, y);
            tile[32 + at + 1] = LookupShadeByte(ambient[2], dir0[2], dir1[2], x, y);
        }
    }
    // The graphics hardware reads main memory, not the CPU's data cache.
    DCFlushRange(pixels, kPixelBytes);
    InitClampedTexObj(&wiitex, pixels, kSide, kSide, GX_TF_RGBA8);
    tex.Create(&wiitex);
}

} // namespace Graphics
