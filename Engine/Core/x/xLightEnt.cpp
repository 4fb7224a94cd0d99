/*
 * Makes placed lights from their records and drives them by events. Init stores the record; Setup
 * takes a slot in the scene's light tables, prepares the node and applies colour, switch state and
 * effect; Reset goes back to the record's values. HandleEvent turns events into calls on the same
 * light data that the frame pass advances. Init has to run before Setup, and the tables must exist
 * by then, or Setup ends without a node.
 */
#include "Engine/Core/x/xLightEnt.h"

#include "Engine/Core/x/xLightEffect.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Light.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Shared/ByteOrder.h"

namespace {

constexpr uint16_t kLightEntDeferredBaseFlag = 0x200;
constexpr uint16_t kLightEntAllViewports = 0xFFFF;

/// A parameter record read as big-endian floats from its start; 0 without one.
float LightEntParamFloat(const Zozu::EventAny* params, int index) {
    // Parameter i sits at byte 4 * i, so index 3 is read from byte 12.
    return params ? Shared::LoadBE<float>(reinterpret_cast<const uint8_t*>(params) + 4 * index) : 0.0f;
}

Graphics::ColorF LightEntAssetColor(const Zozu::LightAsset& asset) {
    const Zozu::LightPointSpotAsset& p = asset.PointSpotAsset;
    const float k = p.intensity.Get();
    // A channel of 0.5 with intensity 2 gives 1. Alpha is 1 because a transition ending at alpha 0
    // counts as a fade-out.
    return {p.color[0].Get() * k, p.color[1].Get() * k, p.color[2].Get() * k, 1.0f};
}

xVec3 LightEntAssetPos(const Zozu::LightAsset& asset) {
    const Zozu::LightPointSpotAsset& p = asset.PointSpotAsset;
    return {p.pos[0].Get(), p.pos[1].Get(), p.pos[2].Get()};
}

// The frame pass divides by the speed, so 0, negative values and NaN become 1.
float LightEntSpeed(float speed) { return speed > 0.0f ? speed : 1.0f; }

} // namespace

World::Entity* Zozu::LightAsset::Create(World::EntityHandleBase* handle, LightAsset* asset) {
    return World::xOGEntityCreate<xLightEnt>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the light record is short");
}

// The scene's table points into this object, so the entry has to go before the memory does.
xLightEnt::~xLightEnt() { xLightForgetPlaced(&data); }

void xLightEnt::Init(const Zozu::LightAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = &xLightEventCB;
    linkArray = &record->EventLinksNew;
    data.tasset = record;
}

void xLightEnt::Setup() {
    const int index = xLightEnterPlaced(&data);
    if (index < 0) return;
    const Zozu::LightAsset& asset = *data.tasset;
    const xVec3 direction = xLightPrepareNode(data, index);
    const uint64_t attach = asset.attachTo.Get();
    data.attachedTo = attach ? zSceneFindObject(attach) : nullptr;
    // An attached light's record position is its place in the followed object's frame, as a reset
    // takes it.
    data.attachedOffset = data.attachedTo ? LightEntAssetPos(asset) : xVec3{};
    // For an attached light this is still the offset, not a world position, until a frame pass
    // places it.
    data.lightPos = LightEntAssetPos(asset);
    data.lightDir = direction;
    data.lightRadius = asset.PointSpotAsset.radius.Get();
    data.transTimeLeft = 0.0f;
    // Set before the effect starts below, since StartEffect keeps lightColor as its base.
    xLightSetColor(data, LightEntAssetColor(asset));
    if (!data.ngLight->scene) {
        if (Graphics::Scene* scene = World::WorldPrivate::primaryScene) scene->AddLightPointSpot(data.ngLight);
    }
    data.flags = kLightInScene;
    data.ngLight->SetViewportVisibleMask(kLightEntAllViewports);
    xLightOn(&data, asset.InitiallyOn != 0, 0.0f);
    if (xLightEffectBase* effect = xLightEffectOf(asset.lightEffect.Get())) {
        data.lightEffect = effect;
        data.lightEffectSpeed = LightEntSpeed(asset.lightEffectSpeed.Get());
        effect->StartEffect(data, true);
    }
    // Set after xLightOn, which only marks a deferred light as on. A light that starts on is
    // therefore really lit here, and later switching is deferred.
    if (baseFlags & kLightEntDeferredBaseFlag) data.flags |= kLightDeferred;
}

void xLightEnt::Reset() {
    const Zozu::LightAsset& asset = *data.tasset;
    xBaseReset(this, &asset.base);
    if (!data.ngLight) return;
    if (data.ngLight->scene) {
        xLightSetPos(&data, LightEntAssetPos(asset));
        data.transTimeLeft = 0.0f;
        xLightSetColor(data, LightEntAssetColor(asset));
        data.lightRadius = asset.PointSpotAsset.radius.Get();
        data.ngLight->SetRadius(data.lightRadius);
    }
    // For a node in the scene lightPos is the record position again by now; taken earlier, the
    // offset would be the light's last world position.
    if (asset.attachTo.Get()) data.attachedOffset = data.lightPos;
    if (!data.ngLight->scene) {
        if (Graphics::Scene* scene = World::WorldPrivate::primaryScene) scene->AddLightPointSpot(data.ngLight);
        data.flags = kLightInScene;
    }
    xLightOn(&data, asset.InitiallyOn != 0, 0.0f);
    if (asset.base.baseFlags.Get() & kLightEntDeferredBaseFlag) data.flags |= kLightDeferred;
    else data.flags &= ~kLightDeferred;
}

void xLightEnt::HandleEvent(unsigned int event, const Zozu::EventAny* params) {
    switch (event) {
    // The first float is the fade time; without parameters it is 0 and the light switches at once.
    case kEventOn: xLightOn(&data, true, LightEntParamFloat(params, 0)); return;
    case kEventOff: xLightOn(&data, false, LightEntParamFloat(params, 0)); return;
    case kEventToggle: xLightOn(&data, !(data.flags & kLightOnFlag), LightEntParamFloat(params, 0)); return;
    case kEventReset: Reset(); return;
    case kEventColorChange: {
        // A colour from the event is a record colour: it takes the light's intensity.
        const float k = xLightIntensity(data);
        // Floats 0 to 2 are the colour and float 3 is the time in seconds.
        const Graphics::ColorF color{LightEntParamFloat(params, 0) * k, LightEntParamFloat(params, 1) * k, LightEntParamFloat(params, 2) * k, 1.0f};
        const float time = LightEntParamFloat(params, 3);
        if (time > 0.0f) {
            xLightMoveColor(data, color, time);
        } else {
            data.transTimeLeft = 0.0f;
            xLightSetColor(data, color);
        }
        return;
    }
    case kEventStartLightEffect: {
        // Byte 0 is the restart flag and bytes 8 to 15 hold a big-endian id. An id of 0 keeps the
        // present effect, which then resumes or restarts.
        const auto* bytes = reinterpret_cast<const uint8_t*>(params);
        bool restart = bytes && bytes[0] != 0;
        const uint64_t id = bytes ? Shared::LoadBE<uint64_t>(bytes + 8) : 0;
        if (id) {
            // An id naming no light effect (nothing, or an object of another kind) is ignored.
            xLightEffectBase* effect = xLightEffectOf(id);
            if (!effect) return;
            // Flicker and strobe state share a union, so a different effect must restart or it
            // could read the old one's state as its own.
            if (effect != data.lightEffect) restart = true;
            data.lightEffect = effect;
        }
        if (data.lightEffect) data.lightEffect->StartEffect(data, restart);
        return;
    }
    case kEventStopLightEffect:
        if (data.lightEffect) data.lightEffect->StopEffect(data, params && reinterpret_cast<const uint8_t*>(params)[0] != 0);
        return;
    case kEventSetLightEffectSpeed: data.lightEffectSpeed = LightEntSpeed(LightEntParamFloat(params, 0)); return;
    default: return;
    }
}

void xLightEventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) { static_cast<xLightEnt*>(to)->HandleEvent(event, params); }
