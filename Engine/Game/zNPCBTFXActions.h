#pragma once
// The effect actions: a scene effect on a borrowed pool spawn point, following the NPC; the NPC's
// own effect nodes by name; and an electric arc strung along the NPC's bones.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

namespace FX {
struct zFXSpawn;
}
namespace Zozu {
struct Action_NPC_PlayEELFX;
}

class zNPCBTPlayFXAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayFX");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    void Deinitialize() override { End(); }

    FX::zFXSpawn* fxSpawn = nullptr;
    xVec3 pos{0.0f, 0.0f, 0.0f};

private:
    /// The NPC's position plus the record's offset turned into the NPC's frame.
    void UpdateDriverPosition();
};

class zNPCBTPlayNPCFXAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayNPCFX");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    uint32_t FXNameHash = 0;
    bool FXFound = false;
};

// Waits for Effects: the electric arc itself; the action switches and maps a record of it that
// draws nothing.
class zNPCBTPlayEELFXAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayEELFX");
    /// The events the arc receives: "On" and "Off".
    static constexpr uint32_t kEventOn = 0x000028BB;
    static constexpr uint32_t kEventOff = 0x0014D3DF;
    /// Bone/row pairs an arc maps at most.
    static constexpr uint32_t kMaxMappedRows = 16;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override { lastEvent = kEventOn; }
    eTaskState Update(float dt) override;
    void End() override { lastEvent = kEventOff; }

    const Zozu::Action_NPC_PlayEELFX* asset = nullptr;
    uint32_t lastEvent = 0;            ///< the last event sent to the arc
    uint32_t mappedRows = 0;           ///< rows given an offset by the last update
    xVec3 rowOffsets[kMaxMappedRows]{}; ///< by row index
};
