#pragma once
// The texels of the loaded texture maps, decoded to (r, g, b, a) bytes when a draw first samples them
// and kept until the map is loaded with another texture or GXInvalidateTexAll. Texels handed to draws
// recorded for the workers stay where they are until those draws are finished: a map decoded anew
// meanwhile takes other memory. Internal to GX.

#include <cstdint>

namespace GXInternal {

struct DecodedTexture {
    const uint8_t* texels; ///< width * height * 4 bytes
    uint32_t width, height;
    /// The texels with the first column repeated after the last and the first row after the last,
    /// (width + 1) * (height + 1) * 4 bytes: a bilinear sample under the repeat wrap then reads two
    /// pairs of neighbouring texels.
    const uint8_t* repeated;
};

/// The decoded texels of texture map `map`; null when the map has no texture loaded.
const DecodedTexture* DecodedMap(uint32_t map);
/// Forgets the decoded texels of one map (loaded anew) or of all.
void InvalidateDecodedMap(uint32_t map);
void InvalidateDecodedTextures();
/// The recorded draws are finished: the texels they held may be decoded over.
void ReleaseDecodedTextures();

} // namespace GXInternal
