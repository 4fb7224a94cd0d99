#pragma once
// Light effects: placed objects that animate the colour of the dynamic lights naming them. One
// effect can drive many lights; all per-light state lives in the light's record. A flicker jumps or
// blends to a random dimming of the light's colour at random intervals; a strobe fades between a
// high and a low colour with hold times. Both change colours only through the light's node colour,
// kept colour and colour transition, under the lights' one intensity rule (xLight.h).

#include "Engine/Core/x/xOGEntity.h"

struct xLightData;

namespace Zozu {
struct Light_Effect_Flicker;
struct Light_Effect_Strobe;
} // namespace Zozu

class xLightEffectBase : public World::xOGEntity {
public:
    /// Starts or resumes the effect on a light; a restart begins again from the light's colour.
    virtual void StartEffect(xLightData& light, bool restart) = 0;
    /// Stops updating; with restore the light takes back the colour the effect started from.
    virtual void StopEffect(xLightData& light, bool restore) = 0;
    /// Advances the effect on a light by `dt` seconds of effect time.
    virtual void UpdateEffect(xLightData& light, float dt) = 0;
};

class xLightEffectFlicker : public xLightEffectBase {
public:
    static constexpr uint32_t kTypeIndex = 209;

    void Init(const Zozu::Light_Effect_Flicker* record);
    void StartEffect(xLightData& light, bool restart) override;
    void StopEffect(xLightData& light, bool restore) override;
    void UpdateEffect(xLightData& light, float dt) override;

    const Zozu::Light_Effect_Flicker* asset = nullptr;
};

class xLightEffectStrobe : public xLightEffectBase {
public:
    static constexpr uint32_t kTypeIndex = 210;

    void Init(const Zozu::Light_Effect_Strobe* record);
    void StartEffect(xLightData& light, bool restart) override;
    void StopEffect(xLightData& light, bool restore) override;
    void UpdateEffect(xLightData& light, float dt) override;

    const Zozu::Light_Effect_Strobe* asset = nullptr;
};
