#pragma once
// Rain controls: placed objects whose "On" applies their rain settings to the scene's one rain and
// switches it on, "Off" lets it fade out and "Kill" stops it at once.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/SceneEffects.h"

namespace Rain {

class zRainControl : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 245;
    static constexpr unsigned int kEventOn = 0x000028BB;
    static constexpr unsigned int kEventOff = 0x0014D3DF;
    static constexpr unsigned int kEventKill = 0x0A20012A;

    /// The base object from the record (no links) and the event callback.
    void Init(const Zozu::RainControl* record);
    void HandleEvent(unsigned int event, Zozu::EventAny* param);
    /// Applies the record to the scene's rain: look, rates, intensity, splash and streak texture.
    void Setup();

    const Zozu::RainControl* mAsset = nullptr;
};

} // namespace Rain
