/*
 * Checks material parameters lying in a blob, holds the textures their samplers name and writes
 * the values into an effect's parameter block. CheckParams must pass first, since the other
 * functions follow the value pointers without testing them. The caller sizes textureEnts with
 * CountTextures, then calls Activate, which fills it, and LoadParams, which reads the textures
 * from it. Release ends the use.
 */
#include "Source/Engine/World/ParamCargo.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <algorithm>
#include <cstring>

namespace World {

namespace {

constexpr Util::Referrer kCargo{};
constexpr uint32_t kTextureType = Util::RTTID_IndexOfName("Texture");

// Bytes of a parameter's value: 4 per element for floats and integers, 1 per boolean, one 16-byte
// record for a sampler.
uint32_t ValueBytes(const MaterialParam& p) {
    // Three floats take 12 bytes and three booleans take 3. A sampler takes 16 whatever its
    // element count: 8 for the texture id, 4 for the state word and 4 for the bias.
    switch (p.type) {
    case 2: return p.elementCount;
    case ParamCargo::kSampler: return 16;
    default: return 4u * p.elementCount;
    }
}

uint64_t SamplerTexture(const MaterialParam& p) { return Shared::LoadBE<uint64_t>(p.p.Get()); }

} // namespace

bool ParamCargo::CheckParams(const MaterialParam* params, int count, const BlobSpan& blob, const char* table) {
    // The array itself must be inside the blob before any entry's type, count or pointer is read.
    if (!blob.Check(params, static_cast<uint64_t>(count), sizeof(MaterialParam), table)) return false;
    for (int i = 0; i < count; ++i) {
        if (!blob.Check(params[i].p.Get(), 1, ValueBytes(params[i]), table)) return false;
    }
    return true;
}

int ParamCargo::CountTextures(const MaterialParam* params, int count) {
    int n = 0;
    // The type test comes first, so that other values are not read as ids. A texture named by two
    // samplers counts twice, just as Activate stores and holds it twice.
    for (int i = 0; i < count; ++i) n += params[i].type == kSampler && SamplerTexture(params[i]) != 0;
    return n;
}

// Starts by setting the count to zero without releasing anything, so textures from an earlier call
// have to be given back with Release first.
bool ParamCargo::Activate(const MaterialParam* params, int count, uint64_t owner) {
    textureCount = 0;
    for (int i = 0; i < count; ++i) {
        if (params[i].type != kSampler) continue;
        const uint64_t id = SamplerTexture(params[i]);
        if (id == 0) continue;
        EntityHandleBase* h = GetEntityManager()->FindHandle(id);
        if (h) h->Activate(kCargo);
        // The entity is looked at only after activation, as a handle may have none until then.
        if (!h || !h->entity || !Util::RTTID_DerivesFrom(h->typeID, kTextureType)) {
            OSReport("entity 0x%016llX: texture 0x%016llX is not loaded\n", static_cast<unsigned long long>(owner), static_cast<unsigned long long>(id));
            // This texture is not in the list yet, so its hold is dropped here; Release then
            // handles those stored before it.
            if (h) h->Release(kCargo);
            Release();
            return false;
        }
        textureEnts[textureCount++] = h->entity;
    }
    return true;
}

void ParamCargo::Release() {
    for (int i = 0; i < textureCount; ++i) textureEnts[i]->handle->Release(kCargo);
    // With the count at zero, a second call does nothing.
    textureCount = 0;
}

void ParamCargo::LoadParams(unsigned char* data, const MaterialParam* params, int count, const Graphics::Effect::ParamTable& table) const {
    int textureIndex = 0;
    for (int i = 0; i < std::min<int>(count, table.count); ++i) {
        const MaterialParam& p = params[i];
        const Graphics::Effect::ParamFormat& f = table.formats[i];
        // A format that does not fit the effect's own block is the effect's fault; the value is
        // not written rather than written past the block.
        if (uint32_t{f.offset} + f.size > table.dataSize) continue;
        unsigned char* at = data + f.offset;
        if (p.type == 2) {
            // The shorter of value and format sets the length, so neither the value nor the
            // format's room is overrun.
            std::memcpy(at, p.p.Get(), std::min<uint32_t>(ValueBytes(p), f.size));
            continue;
        }
        if (p.type != kSampler) {
            // Floats and integers become native words in the block.
            for (uint32_t w = 0; w < std::min<uint32_t>(ValueBytes(p), f.size) / 4; ++w) {
                const uint32_t v = Shared::LoadBE<uint32_t>(p.p.Get() + 4 * w);
                std::memcpy(at + 4 * w, &v, 4);
            }
            continue;
        }
        if (f.size < sizeof(Graphics::Sampler)) continue;
        const unsigned char* value = p.p.Get();
        // A sampler that names no texture is still written, with a null texture and its own state
        // and bias.
        const Graphics::Texture* texture = nullptr;
        if (SamplerTexture(p) != 0) texture = static_cast<TextureResourceEntity*>(textureEnts[textureIndex++])->GetTexture();
        Graphics::SamplerContext context{Shared::LoadBE<uint32_t>(value + 8), Shared::LoadBE<float>(value + 12)};
        Graphics::Sampler sampler;
        sampler.Assign(texture, context);
        std::memcpy(at, &sampler, sizeof sampler);
    }
}

} // namespace World
