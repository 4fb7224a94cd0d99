/*
 * Gives a sampler its texture and mirrors the texture's tiling into the context word;
 * InvalidateCache empties the table of last bindings.
 */
#include "Source/Engine/Graphics/Sampler.h"

#include "Source/Engine/Graphics/Texture.h"

#include <algorithm>
#include <iterator>

namespace Graphics {

const GXTexObj* currentTextures[kTextureMapCount] = {};

void Sampler::SetTexture(Texture* t) {
    texture = t;
    if (!t) return;
    const uint32_t tiles = (static_cast<uint32_t>(t->tileX) & 7u) | (static_cast<uint32_t>(t->tileY) & 7u) << 3 | (static_cast<uint32_t>(t->tileZ) & 7u) << 6;
    context.wad = (context.wad & ~kTileMask) | tiles;
}

void Sampler::Assign(Texture* t, const SamplerContext& c) {
    // The context goes in first, because SetTexture then replaces its tiling bits.
    context = c;
    SetTexture(t);
}

void SamplerState::InvalidateCache() { std::fill(std::begin(currentTextures), std::end(currentTextures), nullptr); }

} // namespace Graphics
