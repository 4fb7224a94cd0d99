#pragma once
// Moves the NPC to a destination in one step, out of sight until the action ends.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTTeleportAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Teleport");
    /// "NPC Teleport": its parameters begin with the uid of the move point to go to.
    static constexpr uint32_t kEventTeleport = 0x6A29EB24;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    xMat4x3 destMat{};
    uint32_t destVar = 0;
};
