#pragma once
// The lookup texture of every kit without one of its own, built at start-up from fixed colours.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Texture.h"

#include <cstdint>

namespace Graphics {

struct LightKitDefaultTextureData {
    static constexpr int kSide = 16;
    static constexpr int kPixelBytes = kSide * kSide * 4;

    /// Fills the texels with half-scale shading: per channel, 127.5 * ambient plus each direction's
    /// colour times its clamped dot product along its axis (dir0 along columns, dir1 along rows),
    /// stored in the hardware's tiled RGBA8 layout with alpha 0; then sets up the texture over them.
    void Init(const float* ambient, const float* dir0, const float* dir1);

    GXTexObj wiitex{};
    alignas(32) uint8_t pixels[kPixelBytes] = {};
    Texture tex;
};

} // namespace Graphics
