#pragma once
// The textures a list of parameters samples, activated for as long as the parameters are used, and
// the writing of parameter values into a parameter block at the places the effect's formats give.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/World/MaterialParam.h"

#include <cstdint>

namespace World {

class BlobSpan;
class Entity;

struct ParamCargo {
    /// Parameter type of a sampler, whose value is a texture id, a state word and a bias.
    static constexpr uint8_t kSampler = 3;

    /// Checks that the `count` parameters and every value lie in the blob; false with a report.
    static bool CheckParams(const MaterialParam* params, int count, const BlobSpan& blob, const char* table);
    /// The samplers of the list that name a texture.
    static int CountTextures(const MaterialParam* params, int count);
    /// Activates the texture of every sampler that names one into `textureEnts` (room for
    /// CountTextures). False, with a report and every texture taken so far given back, when a texture
    /// id has no handle or makes no entity.
    bool Activate(const MaterialParam* params, int count, uint64_t owner);
    /// Gives every texture back.
    void Release();
    /// Writes the `count` parameters into `data` at the offsets of `table`'s formats (parameter i by
    /// format i; parameters beyond the table are skipped). The sampler textures are taken in order.
    void LoadParams(unsigned char* data, const MaterialParam* params, int count, const Graphics::Effect::ParamTable& table) const;

    int textureCount = 0;
    Entity** textureEnts = nullptr;
};

} // namespace World
