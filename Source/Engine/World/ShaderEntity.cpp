/*
 * Checks the parameters of shaders and materials, holds the textures their samplers name, and
 * writes their values into parameter blocks. The checks come first, because the later steps read
 * the values through SamplerOf without testing them. Activate then fills textureEnts in parameter
 * order, and LoadParams walks the same list with a running index to pair each sampler with its
 * texture. Release gives the textures back.
 */
#include "Source/Engine/World/ShaderEntity.h"

#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/MaterialParam.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>

namespace World {

namespace {


enum ParamType : uint8_t { kFloats = 0, kInts = 1, kBools = 2, kSampler = 3 };

/// A sampler's value as it lies in a record.
struct SamplerValue {
    uid texture;
    BE<uint32_t> context;
    BE<float> mipBias;
};
static_assert(sizeof(SamplerValue) == 16);

// Bytes of a parameter's value in its record.
uint64_t RecordBytes(const MaterialParam& p) {
    // Three floats take 12 bytes in the record, three booleans 3, and a sampler 16 whatever its
    // element count.
    switch (p.type) {
    case kFloats:
    case kInts: return uint64_t{p.elementCount} * 4;
    case kBools: return p.elementCount;
    case kSampler: return sizeof(SamplerValue);
    default: return 0;
    }
}

// Valid only for a parameter of type kSampler whose value has passed ValuesFit; neither is tested
// here.
const SamplerValue& SamplerOf(const MaterialParam& p) { return *reinterpret_cast<const SamplerValue*>(p.p.Get()); }

} // namespace

uint32_t ShaderEntity::ParamCargo::BlockBytes(const MaterialParam& param) {
    // A sampler is sized by its runtime form, which holds a texture pointer instead of the
    // record's id; the other types keep their record size.
    return param.type == kSampler ? sizeof(Graphics::Sampler) : static_cast<uint32_t>(RecordBytes(param));
}

bool ShaderEntity::ParamCargo::ValuesFit(const EntityHandleBase* owner, const BlobSpan& blob, const MaterialParam* params, int count) {
    for (int i = 0; i < count; ++i) {
        const MaterialParam& p = params[i];
        // The type is tested first because RecordBytes gives 0 for an unknown one, which would
        // leave the span check nothing to measure.
        if (p.type > kSampler) return RefuseCreate(owner, "its parameter %d has the unknown type %u", i, p.type), false;
        if (!blob.Holds(p.p.Get(), RecordBytes(p))) return RefuseCreate(owner, "the value of its parameter %d runs past the blob's end", i), false;
    }
    return true;
}

bool ShaderEntity::ParamCargo::ListFits(const EntityHandleBase* owner, const BlobSpan& blob, const MaterialParam* params, int count, const char* what) {
    // The list must be known to lie in the blob before ValuesFit reads its entries. An empty list
    // passes whatever its address.
    if (count > 0 && !blob.Holds(params, sizeof(MaterialParam) * uint64_t(count))) {
        return RefuseCreate(owner, "its %d %s run past the blob's end", count, what), false;
    }
    return ValuesFit(owner, blob, params, count);
}

int ShaderEntity::ParamCargo::CountTextures(const MaterialParam* params, int count) {
    int textures = 0;
    for (int i = 0; i < count; ++i) {
        // Activate takes a texture under this same condition; the two must stay alike, or
        // textureEnts gets too little room.
        if (params[i].type == kSampler && SamplerOf(params[i]).texture != 0) ++textures;
    }
    return textures;
}

bool ShaderEntity::ParamCargo::Activate(EntityHandleBase* owner, const MaterialParam* params, int count) {
    // The count grows with each texture taken, so if the third activation fails it stands at 2 and
    // Release gives back just those two.
    textureCount = 0;
    for (int i = 0; i < count; ++i) {
        if (params[i].type != kSampler || SamplerOf(params[i]).texture == 0) continue;
        EntityHandleBase* texture = ActivateDependency(owner, SamplerOf(params[i]).texture, kTextureTid, "texture");
        if (!texture) {
            Release();
            return false;
        }
        textureEnts[textureCount++] = static_cast<TextureResourceEntity*>(texture->entity);
    }
    return true;
}

void ShaderEntity::ParamCargo::LoadParam(void* data, int* textureIndex, const MaterialParam& param, int offset, int) const {
    unsigned char* at = static_cast<unsigned char*>(data) + offset;
    const unsigned char* value = param.p.Get();
    switch (param.type) {
    case kFloats:
    case kInts:
        for (uint32_t e = 0; e < param.elementCount; ++e) {
            // Floats are moved as 32-bit patterns too: the big-endian word becomes a host word,
            // and memcpy puts no alignment demand on the target.
            const uint32_t word = Shared::LoadBE<uint32_t>(value + 4 * e);
            std::memcpy(at + 4 * e, &word, 4);
        }
        break;
    case kBools: std::memcpy(at, value, param.elementCount); break;
    case kSampler: {
        const SamplerValue& s = SamplerOf(param);
        Graphics::Sampler sampler{nullptr, {s.context, s.mipBias}};
        if (s.texture != 0) sampler.SetTexture(textureEnts[(*textureIndex)++]->GetTexture());
        std::memcpy(at, &sampler, sizeof sampler);
        break;
    }
    default: break;
    }
}

void ShaderEntity::ParamCargo::LoadParams(void* data, const MaterialParam* params, int count, const Graphics::Effect::ParamTable& table) const {
    // Counts the samplers that have a texture, not the parameters. For a float, a textured
    // sampler, an untextured one and another textured one, the last uses entry 1.
    int textureIndex = 0;
    for (int i = 0; i < count && i < table.count; ++i) {
        const Graphics::Effect::ParamFormat& f = table.formats[i];
        // A format of 16 bytes at offset 16 just fits a 32-byte block; at offset 20 it would end
        // at 36 and be left out.
        if (BlockBytes(params[i]) <= f.size && uint32_t{f.offset} + f.size <= table.dataSize) {
            LoadParam(data, &textureIndex, params[i], f.offset, f.size);
        } else if (params[i].type == kSampler && SamplerOf(params[i]).texture != 0) {
            ++textureIndex;
        }
    }
}

void ShaderEntity::ParamCargo::Release() {
    for (int i = 0; i < textureCount; ++i) ReleaseDependency(textureEnts[i]->handle);
    // With the count at zero, a second Release does nothing.
    textureCount = 0;
}

} // namespace World
