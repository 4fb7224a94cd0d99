/*
 * Keeps at most one fog active and sets the scene fog from it. Activation stores the new fog's
 * settings as a blend's destination and the previous fog's authored settings as its source;
 * zFog_Update then moves from one to the other as time passes. This blend state is shared by every
 * fog object, so the scene hooks clear it and no pointer to a fog of the old scene stays behind.
 */
#include "Engine/Game/zFog.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstdint>

namespace {

struct FogSettings {
    int32_t r = 0, g = 0, b = 0;
    float start = 0.0f, end = 0.0f;
};

zFog* currFogWidget = nullptr;
float transitionTime = 0.0f;
float timePassed = 0.0f;
FogSettings gFogSrc;
FogSettings gFogDst;

FogSettings FogSettingsOf(const Zozu::zFogAsset& a) {
    // Red sits in the top byte and the lowest byte is ignored: 0x80FF4000 gives r 128, g 255, b
    // 64.
    const uint32_t c = a.color.Get();
    return {static_cast<int32_t>((c >> 24) & 0xFF), static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF), a.start.Get(), a.end.Get()};
}

void ApplyFog(const FogSettings& s, uint32_t mode) {
    zSceneSetFog(s.start, s.end, mode, static_cast<float>(s.r) / 255.0f, static_cast<float>(s.g) / 255.0f, static_cast<float>(s.b) / 255.0f);
}

// The difference is signed, so channels can fall as well as rise, and the cast drops the fraction:
// from 10 to 20 at t 0.25 is 12.5, stored as 12.
int32_t FogChannel(int32_t src, int32_t dst, float t) { return static_cast<int32_t>(static_cast<float>(src) + t * static_cast<float>(dst - src)); }

} // namespace

void zFog::Init(const Zozu::zFogAsset* inAsset) {
    xBaseInit(this, &inAsset->base);
    asset = inAsset;
    eventFunc = FogEventWrapper;
    linkArray = &inAsset->EventLinksNew;
}

void zFog::Reset() { xBaseReset(this, &asset->base); }

void zFog::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
    if (own && own->typeID == kTypeIndex) {
        asset = static_cast<const Zozu::zFogAsset*>(manager->FindAsset(id));
        // The links lie inside the record, so this pointer has to move together with asset.
        linkArray = &asset->EventLinksNew;
    }
    xBaseReset(this, &asset->base);
    if (currFogWidget == this) {
        // Activate reads its time as a big-endian float, hence the BE wrapper; zero selects the
        // immediate switch.
        BE<float> immediately;
        immediately = 0.0f;
        zEntEvent(this, 0, this, kEventActivateFog, reinterpret_cast<Zozu::EventAny*>(&immediately), FE_YES);
    }
}

void zFog::Activate(const Zozu::EventAny* params) {
    if (currFogWidget) {
        // Without its time the activation switches at once rather than reading past nothing.
        transitionTime = params ? Shared::LoadBE<float>(reinterpret_cast<const uint8_t*>(params)) : 0.0f;
        // The source is the authored record, not the blended values on screen, so activating
        // during a running blend starts from the previous fog's full settings.
        gFogSrc = FogSettingsOf(*currFogWidget->asset);
    }
    const FogSettings own = FogSettingsOf(*asset);
    // The first fog of a scene has nothing to blend from and is applied directly.
    if (!currFogWidget || transitionTime == 0.0f) ApplyFog(own, asset->mode.Get());
    timePassed = 0.0f;
    gFogDst = own;
    currFogWidget = this;
}

void zFog::HandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventActivateFog: Activate(params); return;
    case kEventReset: Reset(); return;
    case kEventDebugReset: DebugReset(); return;
    default: return;
    }
}

void zFog_SceneInit() {
    zSceneForgetFog();
    zFog_SceneExit();
}

void zFog_SceneExit() {
    currFogWidget = nullptr;
    transitionTime = 0.0f;
    timePassed = 0.0f;
}

void zFog_Update(float dt) {
    if (!(transitionTime > 0.0f) || !currFogWidget) return;
    timePassed += dt;
    // Past the end the destination is used exactly, without overshoot. The transition time stays
    // positive, so later updates go on setting these values.
    FogSettings now = gFogDst;
    if (timePassed < transitionTime) {
        const float t = timePassed / transitionTime;
        now = {FogChannel(gFogSrc.r, gFogDst.r, t), FogChannel(gFogSrc.g, gFogDst.g, t), FogChannel(gFogSrc.b, gFogDst.b, t),
               gFogSrc.start + t * (gFogDst.start - gFogSrc.start), gFogSrc.end + t * (gFogDst.end - gFogSrc.end)};
    }
    ApplyFog(now, currFogWidget->asset->mode.Get());
}

const zFog* zFog_Active() { return currFogWidget; }

void FogEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) { static_cast<zFog*>(to)->HandleEvent(from, event, params); }

World::Entity* Zozu::zFogAsset::Create(World::EntityHandleBase* handle, zFogAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zFog* fog = World::xOGEntityNew<zFog>(handle);
    if (fog) fog->Init(asset);
    return fog;
}
