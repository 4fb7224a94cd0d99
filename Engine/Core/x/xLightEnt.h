#pragma once
// The placed dynamic light: a light record of the level, switched by its events ("On", "Off",
// "Toggle", "Reset", colour changes and its light effect's start, stop and speed).

#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xOGEntity.h"

namespace Zozu {
struct LightAsset;
}

class xLightEnt : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 208;
    static constexpr unsigned int kEventOn = 0x000028BB;
    static constexpr unsigned int kEventOff = 0x0014D3DF;
    static constexpr unsigned int kEventToggle = 0xFBBA4960;
    static constexpr unsigned int kEventReset = 0xA8B93047;
    static constexpr unsigned int kEventColorChange = 0x565D8AE2;
    static constexpr unsigned int kEventStartLightEffect = 0xD49AAB71;
    static constexpr unsigned int kEventStopLightEffect = 0x66FA4431;
    static constexpr unsigned int kEventSetLightEffectSpeed = 0x09926852;

    /// The light leaves the scene's tables and its node the scene.
    ~xLightEnt() override;
    void Init(const Zozu::LightAsset* record);
    /// Scene set-up: enters the light in the scene's tables, makes its node and switches it as its
    /// record says. A light set up again keeps its table entry.
    void Setup();
    /// Back to the record's state.
    void Reset();
    void HandleEvent(unsigned int event, const Zozu::EventAny* params);

    xLightData data{};
};

/// The placed light's event callback.
void xLightEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
