#pragma once
// A sampler parameter as it lies in a parameter block: the texture (first, where the alpha
// multiplier looks for it), the sampler state word and the mip-map bias.

#include <cstdint>

namespace Graphics {

class Texture;

/// The sampler state word (wrap modes, filters) and the mip-map bias.
struct SamplerContext {
    uint32_t wad = 0;
    float lodBias = 0.0f;
};

struct Sampler {
    void Assign(const Texture* t, const SamplerContext& c) {
        texture = t;
        context = c;
    }

    const Texture* texture = nullptr;
    SamplerContext context;
};

} // namespace Graphics
