#pragma once
// The NPC actions that choose a position (somewhere to wander, by a player, a trap, the NPC's own
// spot) and write it as the current destination.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

/// A random point on the wall net near the NPC's point, or in front of the NPC without one.
class zNPCBTWriteWanderPositionAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_WanderPosition");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// A player's position with an offset in the world, the NPC's or the player's frame.
class zNPCBTWritePlayerPositionAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_PlayerPosition");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The position of the trap the NPC was told of.
class zNPCBTWriteTrapPositionAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_TrapPosition");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The NPC's own position with an offset in its frame, optionally laid onto its wall net.
class zNPCBTWriteCurrentPosition : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_CurrentPosition");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
