#pragma once
// The effect actions: a scene effect on a borrowed pool spawn point, following the NPC; the NPC's
// own effect nodes by name; and an electric arc strung along the NPC's bones.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class ElectricArc;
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

/// An electric arc of the NPC's own, made from a placed arc's record, whose mapped geometries follow
/// the NPC's bones.
class zNPCBTPlayEELFXAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayEELFX");
    /// The events the arc receives: "On" and "Off".
    static constexpr uint32_t kEventOn = 0x000028BB;
    static constexpr uint32_t kEventOff = 0x0014D3DF;

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Makes the private arc from the record of the placed arc the action names.
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    /// Steps the arc, then feeds the bones' positions into its mapped geometries.
    eTaskState Update(float dt) override;
    void End() override;
    /// Frees the private arc.
    void Deinitialize() override;

    const Zozu::Action_NPC_PlayEELFX* asset = nullptr;
    ElectricArc* arc = nullptr;
};
