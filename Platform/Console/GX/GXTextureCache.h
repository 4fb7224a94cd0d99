#pragma once
// The texels of the loaded texture maps, decoded to (r, g, b, a) bytes when a draw first samples them
// and kept until the map is loaded with another texture or GXInvalidateTexAll. The texels of recent
// textures outlive that: a map that samples a texture again whose bytes are still those decoded takes
// them without a decode. Texels handed to draws recorded for the workers stay where they are until
// those draws are finished: a texture decoded anew meanwhile takes other memory. Internal to GX.

#include <cstdint>

namespace GXInternal {

/// The levels a texture can have: 1024 x 1024 down to 1 x 1.
constexpr int kMaxTexLevels = 11;

/// One level of a decoded texture: width * height texels of (r, g, b, a).
struct DecodedLevel {
    const uint8_t* texels;
    uint32_t width, height;
};

struct DecodedTexture {
    const uint8_t* texels; ///< the base level: width * height * 4 bytes
    uint32_t width, height;
    /// The texels with the first column repeated after the last and the first row after the last,
    /// (width + 1) * (height + 1) * 4 bytes: a bilinear sample under the repeat wrap then reads two
    /// pairs of neighbouring texels.
    const uint8_t* repeated;
    /// The base level and, for a mipmapped texture, each half-size level after it in its image,
    /// down to 1 x 1 or to the texture's maximum LOD, whichever comes first.
    int levels;
    DecodedLevel level[kMaxTexLevels];
};

/// The decoded texels of texture map `map`; null when the map has no texture loaded.
const DecodedTexture* DecodedMap(uint32_t map);
/// Forgets the decoded texels of one map (loaded anew) or of all.
void InvalidateDecodedMap(uint32_t map);
void InvalidateDecodedTextures();
/// The recorded draws are finished: the texels they held may be decoded over.
void ReleaseDecodedTextures();

} // namespace GXInternal
