/*
 * Animates light colours as a flicker or a strobe. StartEffect stores the light's colour and a
 * timer in the light's record; the frame pass then calls UpdateEffect, which counts the timer down
 * and, when it runs out, hands the next colour to xLightMoveColor. The light's own transition does
 * the blending from there. A light needs a start with restart before its first update, because
 * both kinds keep their state in the same storage.
 */
#include "Engine/Core/x/xLightEffect.h"

#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Light.h"

namespace {

/// A uniform draw in [0, 1) from the game's generator.
float LightEffectRandom() { return static_cast<float>(static_cast<double>(xrand_GenRandInt32()) * (1.0 / 4294967296.0)); }

/// Puts the colour on the light at once, ending any transition.
void LightEffectRestore(xLightData& light, const Graphics::ColorF& color) {
    // Otherwise a running transition would overwrite the restored colour on a later pass.
    light.transTimeLeft = 0.0f;
    xLightSetColor(light, color);
}

} // namespace

xLightEffectBase* xLightEffectOf(uint64_t id) {
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    // The exact type is tested because the cast below checks nothing.
    if (!object || (object->typeID != xLightEffectFlicker::kTypeIndex && object->typeID != xLightEffectStrobe::kTypeIndex)) return nullptr;
    return static_cast<xLightEffectBase*>(object);
}

World::Entity* Zozu::Light_Effect_Flicker::Create(World::EntityHandleBase* handle, Light_Effect_Flicker* asset) {
    return World::xOGEntityCreate<xLightEffectFlicker>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the flicker record is short");
}

World::Entity* Zozu::Light_Effect_Strobe::Create(World::EntityHandleBase* handle, Light_Effect_Strobe* asset) {
    return World::xOGEntityCreate<xLightEffectStrobe>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the strobe record is short");
}

void xLightEffectFlicker::Init(const Zozu::Light_Effect_Flicker* record) {
    xBaseInit(this, &record->base);
    // The record is kept by pointer and read during updates, so it must outlive this object.
    asset = record;
}

void xLightEffectFlicker::StartEffect(xLightData& light, bool restart) {
    if (restart) {
        light.flickerData.initialColor = light.lightColor;
        // A timer of 0 makes the next update change the colour at once.
        light.flickerData.time = 0.0f;
    }
    light.lightEffectRunning = true;
}

void xLightEffectFlicker::StopEffect(xLightData& light, bool restore) {
    light.lightEffectRunning = false;
    if (restore) LightEffectRestore(light, light.flickerData.initialColor);
}

void xLightEffectFlicker::UpdateEffect(xLightData& light, float dt) {
    xLightEffectFlickerData& data = light.flickerData;
    data.time -= dt;
    if (data.time > 0.0f) return;
    // The new interval replaces the timer, so overshoot is dropped. A fixed 0.1, a random 0.2 and
    // a draw of 0.5 give 0.2 seconds.
    data.time = asset->flickerTime.Get() + asset->randomFlickerTime.Get() * LightEffectRandom();
    float f[3];
    if (asset->flags.Get() & 0x1) {
        // One shared draw dims the three channels together; separate draws can shift the hue. A
        // range of 0.5 and a draw of 0.4 give a factor of 0.8.
        const float r = LightEffectRandom();
        for (int c = 0; c < 3; ++c) f[c] = 1.0f - asset->flickerRange[c].Get() * r;
    } else {
        for (int c = 0; c < 3; ++c) f[c] = 1.0f - asset->flickerRange[c].Get() * LightEffectRandom();
    }
    // The kept colour came from the light, so it already carries the intensity.
    const Graphics::ColorF& from = data.initialColor;
    const float blend = asset->blendTime.Get();
    xLightMoveColor(light, {from.r * f[0], from.g * f[1], from.b * f[2], 1.0f}, blend < data.time ? blend : data.time);
}

void xLightEffectStrobe::Init(const Zozu::Light_Effect_Strobe* record) {
    xBaseInit(this, &record->base);
    asset = record;
}

void xLightEffectStrobe::StartEffect(xLightData& light, bool restart) {
    if (restart) {
        light.strobeData.maxColor = light.lightColor;
        light.strobeData.time = 0.0f;
        // Stage 1 with an empty timer makes the first update start the fade down, as the light
        // already shows its high colour.
        light.strobeData.stage = 1;
    }
    light.lightEffectRunning = true;
}

void xLightEffectStrobe::StopEffect(xLightData& light, bool restore) {
    light.lightEffectRunning = false;
    if (restore) LightEffectRestore(light, light.strobeData.maxColor);
}

void xLightEffectStrobe::UpdateEffect(xLightData& light, float dt) {
    xLightEffectStrobeData& data = light.strobeData;
    data.time -= dt;
    if (data.time > 0.0f) return;
    // The time left is now the overshoot, which shortens the fade that starts.
    if (data.stage == 0) {
        data.stage = 1;
        // With a fade of 0.5 and a timer of -0.1 the fade takes 0.4 seconds. It must be started
        // before the timer grows, which with a hold of 1 then becomes 1.4.
        xLightMoveColor(light, data.maxColor, asset->fadeUpTime.Get() + data.time);
        data.time += asset->fadeUpTime.Get() + asset->timeAtMax.Get() + asset->randomTimeAtMax.Get() * LightEffectRandom();
    } else if (data.stage == 1) {
        data.stage = 0;
        // The low colour is a record colour: it takes the intensity once; its alpha is always 1, so
        // the strobe never switches its light off (and its record is never written).
        const float k = xLightIntensity(light);
        xLightMoveColor(light, {asset->minColor[0].Get() * k, asset->minColor[1].Get() * k, asset->minColor[2].Get() * k, 1.0f},
                        asset->fadeDownTime.Get() + data.time);
        data.time += asset->fadeDownTime.Get() + asset->timeAtMin.Get() + asset->randomTimeAtMin.Get() * LightEffectRandom();
    }
}
