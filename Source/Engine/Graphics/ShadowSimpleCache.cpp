// Setting up a model instance's blob-shadow cache.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

namespace Graphics {

World::EntityHandleBase* SimpleShadow::defaultShadowTexture = nullptr;

namespace {

// The blob texture of `textureId`, activated; null, with a report, when it cannot be had.
World::EntityHandleBase* ActivateBlobTexture(uint64_t textureId) {
    const auto id = static_cast<unsigned long long>(textureId);
    World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(textureId) : nullptr;
    // A missing manager also ends here, as it leaves the handle null; the type is read only from a
    // handle that exists.
    if (!h || !Util::RTTID_DerivesFrom(h->typeID, World::kTextureTid)) {
        OSReport("blob shadow: 0x%016llX is not a loaded texture; the blob is not drawn\n", id);
        return nullptr;
    }
    h->Activate(Util::Referrer{});
    // Activation can fail without a return value to show it, so the entity is checked afterwards.
    if (!h->entity) {
        OSReport("blob shadow: texture 0x%016llX could not be made; the blob is not drawn\n", id);
        return nullptr;
    }
    return h;
}

} // namespace

// The cache must not be on the frame list at this point, since clearing it would cut the chain
// behind it. It keeps a pointer into the instance, which therefore has to outlive it.
void SimpleShadow_CacheInit(ShadowSimpleCache* c, World::ModelInstanceArticle* instance, uint64_t textureId, ShadowSimpleParams* p) {
    *c = ShadowSimpleCache{};
    c->shadowHeight = ShadowSimpleCache::kNever;
    c->flags = ShadowSimpleCache::kFlagCastNext;
    c->length = p->textureLength;
    c->width = p->textureWidth;
    c->offsetX = p->textureOffsetX;
    c->offsetZ = p->textureOffsetZ;
    c->shadowColor = p->shadowColor;
    // Also replaces the shared default, with null when the texture could not be had.
    c->textureHandle = SimpleShadow::defaultShadowTexture = ActivateBlobTexture(textureId);
    c->castOnPtr = &instance->simpleShadowCastOn;
    // The cleared value, null, would mean the last cache on the frame list, so the off-list mark
    // has to be set explicitly.
    c->frameListNext = ShadowSimpleCache::OffFrameList();
    c->firstRenderable = nullptr;
}

} // namespace Graphics
