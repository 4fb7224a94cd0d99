#pragma once
// A sampler parameter as it lies in a parameter block: the texture (null for none) and how it is
// sampled. A block's texture handles point at the texture word.

#include <cstdint>

namespace Graphics {

class Texture;

struct Sampler {
    /// Bits 0-2, 3-5 and 6-8 of the context word: the tiling of s, t and r.
    static constexpr uint32_t kTileMask = 0x1FF;

    Texture* texture;
    uint32_t context;
    float mipBias;
};

} // namespace Graphics
