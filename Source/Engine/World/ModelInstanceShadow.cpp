// A model instance's shadow settings made at its creation: its blob-shadow cache and the
// visibility and flags that make its renderables cast.
#include "Source/Engine/World/ModelInstanceArticle.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/ShadowSimpleCache.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeAsset.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"

namespace World {

namespace {

// Bits added to a renderable's project shadow flags: the first for eCastSimpleShadow, the second
// for eCastSimpleShadowIfNeeded.
constexpr uint32_t kBlobInstead = 0x800, kBlobIfNeeded = 0x1000;

// Shared by ShadowCacheBytes and ShadowCacheFill, so that the room reserved and the room taken
// follow the same kinds.
bool HasBlob(ModelInstanceArticle::eShadow kind) {
    return kind == ModelInstanceArticle::eCastSimpleShadow || kind == ModelInstanceArticle::eCastSimpleShadowIfNeeded;
}

// Red, green and blue moved toward white by the alpha, the alpha kept (RGBA, red in the top byte).
uint32_t BlobColour(uint32_t rgba) {
    const uint32_t a = rgba & 0xFF;
    uint32_t out = a;
    for (int shift = 8; shift <= 24; shift += 8) {
        const uint32_t c = (rgba >> shift) & 0xFF;
        // Alpha 255 keeps a channel and alpha 0 makes it white. In between, 0x00000080 gives 255 -
        // 255 * 128 / 255 = 127 for each channel, hence 0x7F7F7F80.
        out |= (255 - (255 - c) * a / 255) << shift;
    }
    return out;
}

} // namespace

ModelInstanceArticle::eShadow ModelInstanceArticle::ShadowKindOf(const ModelInstanceAsset& asset) {
    const uint16_t kind = asset.shadowType;
    // The stored value is unsigned, so this one comparison admits exactly 0 to 3.
    if (kind <= eCastSimpleShadowIfNeeded) return static_cast<eShadow>(kind);
    OSReport("model instance of 0x%016llX: shadow kind %u is unknown; it casts no shadow\n",
             static_cast<unsigned long long>(asset.modelPrototypeID.Get()), kind);
    return eDontCastShadow;
}

int ModelInstanceArticle::ShadowCacheBytes(eShadow kind) {
    // The extra alignof - 1 bytes are the most padding an allocation can need: 7 for an alignment
    // of 8.
    return HasBlob(kind) ? static_cast<int>(sizeof(Graphics::ShadowSimpleCache) + alignof(Graphics::ShadowSimpleCache) - 1) : 0;
}

// Needs an article that Create has finished, and does nothing for one without a model. The cache
// is made first, then the visibility and flags for each kind that casts.
void ModelInstanceArticle::ShadowCacheFill(uint64_t protoID, ModelInstanceArticle* article, eShadow castShadow, uint64_t shadowID,
                                           Memory::StackAllocator& allocator) {
    if (!article->HasModel()) return;
    Graphics::Model& model = article->model;
    if (HasBlob(castShadow)) {
        const size_t mark = allocator.Mark();
        auto* cache = static_cast<Graphics::ShadowSimpleCache*>(allocator.Alloc(sizeof(Graphics::ShadowSimpleCache), alignof(Graphics::ShadowSimpleCache)));
        EntityManager* manager = GetEntityManager();
        // The prototype's own record, behind any prefix of its blob.
        const EntityHandleBase* proto = manager ? manager->FindHandle(protoID) : nullptr;
        // The type is compared before the cast, so a handle holding another kind of entity counts
        // as having no record.
        const auto* record = proto && proto->entity && proto->typeID == kModelTid ? static_cast<const ModelPrototypeEntity*>(proto->entity)->asset
                                                                                  : nullptr;
        // The prototype's own texture takes precedence; `shadowID` serves only when that one is 0.
        const uint64_t texture = record && record->shadowTextureID.Get() != 0 ? record->shadowTextureID.Get() : shadowID;
        if (!cache || !record || texture == 0) {
            // Returns the cache's bytes to the allocator. Leaving here also skips the flags below,
            // so an instance without its blob is not marked to cast one.
            allocator.Release(mark);
            if (!cache) OSReport("model instance of 0x%016llX: no room for its blob shadow\n", static_cast<unsigned long long>(protoID));
            return;
        }
        Graphics::ShadowSimpleParams params{record->shadowTextureLength, record->shadowTextureWidth, record->shadowTextureOffsetX,
                                            record->shadowTextureOffsetZ, BlobColour(record->shadowColor)};
        // Only when both sizes are 0 are the calculated ones used, doubled: a calculated length of
        // 1.5 gives 3.0. A single 0 is kept.
        if (params.textureLength == 0.0f && params.textureWidth == 0.0f) {
            params.textureLength = 2.0f * record->shadowCalculatedLength;
            params.textureWidth = 2.0f * record->shadowCalculatedWidth;
        }
        Graphics::SimpleShadow_CacheInit(cache, article, texture, &params);
        article->simpleShadowCachePtr = cache;
        // The renderables share one cache; the article's own pointer is the one Deactivate uses to
        // release the texture.
        for (int r = 0; r < model.GetRenderableCount(); ++r) model.GetRenderable(r).simpleShadowCachePtr = cache;
    }
    if (castShadow == eDontCastShadow) return;
    // A plain eCastShadow adds no flag bit and gets only the shadow visibility.
    const uint32_t flag = castShadow == eCastSimpleShadow ? kBlobInstead : castShadow == eCastSimpleShadowIfNeeded ? kBlobIfNeeded : 0;
    for (int r = 0; r < model.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        rend.SetViewportVisibleMask(Graphics::VISIBILITY_MASK_DEFAULT | Graphics::VISIBILITY_MASK_SHADOW);
        rend.SetProjectShadowFlag(rend.GetProjectShadowFlag() | flag);
    }
}

} // namespace World
