#include "Engine/Game/zRainControl.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/TextureResourceEntity.h"

namespace Rain {

namespace {

constexpr float kFallbackRate = 1.0f;
// A fall direction too short to normalise: down and away, as it stands.
constexpr xVec3 kFallbackDirection{0.0f, -0.5f, -0.5f};

constexpr const char* kRainKind = "rain control";

// Record values that are no number (or infinite) would carry into the streaks' positions and counts:
// such a value is reported as damaged and the fallback taken instead.
float Finite(uint64_t record, const char* field, float value, float fallback) {
    const Util::RecordFault fault = Util::NotFinite(field, {value});
    if (!fault) return value;
    Util::ReportRecordFault(kRainKind, record, fault, "it keeps its default");
    return fallback;
}

// 0 to 1 as a byte, × 255 truncated; a channel outside that range (or no number) is held to it.
uint8_t ChannelByte(float c) {
    if (!(c > 0.0f)) return 0;
    return c >= 1.0f ? uint8_t{255} : static_cast<uint8_t>(c * 255.0f);
}

// Amount per second for a fade of `seconds` per whole amount; none or less is 1 a second.
float RateOf(uint64_t record, const char* field, float seconds) {
    const float finite = Finite(record, field, seconds, 0.0f);
    return finite > 0.0f ? 1.0f / finite : kFallbackRate;
}

Graphics::Texture* TextureOf(uint64_t id) {
    const World::EntityManager* manager = id ? World::GetEntityManager() : nullptr;
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    if (!handle || !handle->entity || handle->typeID != World::kTextureTid) return nullptr;
    return static_cast<World::TextureResourceEntity*>(handle->entity)->GetTexture();
}

Info TargetInfoOf(const Zozu::RainControl& r) {
    const Zozu::RainScreenEffect& look = r.ScreenEffect;
    const uint64_t id = r.base.id.Get();
    xVec3 dir{Finite(id, "direction", r.direction[0].Get(), 0.0f), Finite(id, "direction", r.direction[1].Get(), 0.0f),
              Finite(id, "direction", r.direction[2].Get(), 0.0f)};
    if (dir.NormalizeSafe() == 0.0f) dir = kFallbackDirection;
    return {dir,
            Finite(id, "ScreenEffect.speed", look.speed.Get(), 0.0f),
            Finite(id, "ScreenEffect.life", look.life.Get(), 0.0f),
            Finite(id, "ScreenEffect.length", look.length.Get(), 0.0f),
            Finite(id, "ScreenEffect.width", look.width.Get(), 0.0f),
            {ChannelByte(look.color.r.Get()), ChannelByte(look.color.g.Get()), ChannelByte(look.color.b.Get()), ChannelByte(look.color.a.Get())}};
}

} // namespace

void zRainControl::Init(const Zozu::RainControl* record) {
    xBaseInit(this, &record->base);
    mAsset = record;
    eventFunc = Local::EventWrapper;
}

void zRainControl::HandleEvent(unsigned int event, Zozu::EventAny*) {
    switch (event) {
    case kEventOn:
        Setup();
        Local::sEnabled = true;
        return;
    case kEventOff: Local::sEnabled = false; return;
    case kEventKill: Local::Kill(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
        if (own && own->typeID == kTypeIndex && own->Record().bytes >= sizeof(Zozu::RainControl))
            mAsset = static_cast<const Zozu::RainControl*>(manager->FindAsset(id));
        if (Local::sEnabled) Setup();
        return;
    }
    default: return;
    }
}

void zRainControl::Setup() {
    using namespace Local;
    ReturnSplashes();
    sSpawnResource = nullptr;
    const bool hadTexture = sRainTexture != nullptr;
    sRainTexture = nullptr;
    const Zozu::RainControl& r = *mAsset;
    sTargetInfo = TargetInfoOf(r);
    const uint64_t record = r.base.id.Get();
    sFadeInRate = RateOf(record, "fadeIn", r.fadeIn.Get());
    sFadeOutRate = RateOf(record, "fadeOut", r.fadeOut.Get());
    sIntensity = Finite(record, "intensity", r.intensity.Get(), 0.0f);
    // Only a spawn point can play the splash; any other object of that id plays nothing.
    if (const uint64_t splash = r.SplashFX.Get()) sSpawnResource = FX::zFXSpawn::Of(zSceneFindObject(splash));
    sRainTexture = TextureOf(r.ScreenEffect.texture.Get());
    sTargetInfo.mWidth *= 0.5f;
    if (sCurrentAmount <= 0.0f || sFadeInRate == 1.0f) {
        sInfo = sTargetInfo;
        sTransitionAmount = 1.0f;
        return;
    }
    sTransitionAmount = 0.0f;
    if (hadTexture != (sRainTexture != nullptr)) {
        sInfo.mWidth = sTargetInfo.mWidth;
        sInfo.mColor = sTargetInfo.mColor;
    }
}

} // namespace Rain

World::Entity* Zozu::RainControl::Create(World::EntityHandleBase* handle, RainControl* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    Rain::zRainControl* control = World::xOGEntityNew<Rain::zRainControl>(handle);
    if (control) control->Init(record);
    return control;
}
