#pragma once
// A sampler parameter as it lies in a parameter block: the texture (null for none) and how it is
// addressed. A block's texture handles point at the texture word.

#include "Platform/Console/GX/GXTypes.h"

#include <cstdint>

namespace Graphics {

class Texture;

struct SamplerContext {
    uint32_t wad; ///< bits 0-2, 3-5 and 6-8: the tiling of s, t and r
    float mipmaplodbias;
};

struct Sampler {
    /// The three tiling fields of the context word.
    static constexpr uint32_t kTileMask = 0x1FF;

    /// Takes the texture; a texture (not null) also sets the tiling fields to its own, keeping the
    /// other bits of the context word.
    void SetTexture(Texture* t);
    /// Takes the context, then the texture as SetTexture does.
    void Assign(Texture* t, const SamplerContext& c);

    Texture* texture;
    SamplerContext context;
};

/// Texture-map bindings the state operations made last, so that a binding repeated is not sent again.
constexpr int kTextureMapCount = 16;
extern const GXTexObj* currentTextures[kTextureMapCount];

namespace SamplerState {
/// Forgets every binding: the pipe's texture state was changed behind the table.
void InvalidateCache();
} // namespace SamplerState

} // namespace Graphics
