#pragma once
// The 32 bytes at the start of every texture file; the file's texture palette follows them.

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace World {

struct WiiTextureFileHeader {
    /// Compared between draws by the state operations; 4 marks a dual-paraboloid environment pair.
    BE<int32_t> textureType;
    BE<float> alphaScale;
    /// The maximum anisotropy of image 0 and image 1.
    int8_t max_aniso[2];
    uint8_t pad[22];
};
static_assert(sizeof(WiiTextureFileHeader) == 32);

} // namespace World
