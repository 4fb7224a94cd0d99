#pragma once
// The NPC fires one projectile of its record's kind along the forward axis of a bone (or of its own
// frame), through the projectile manager, as the projectile's owner.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

struct xMat4x3;

class zNPCBTShootAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Shoot");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Fires once and completes; a projectile record that does not resolve fires nothing (message).
    eTaskState Update(float dt) override;

    /// The launch frame: the bone's world matrix without scale (the entity's frame for a negative
    /// bone), moved by the record's offset along its own axes.
    bool LaunchFrame(xMat4x3& out) const;
};
