#pragma once
// The NPC actions on the floating object held in `NPC_VAR_CURRENT_FLOATING_OBJECT`: chasing it and
// popping it.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zVyrnFloatingObject;

/// A move-to whose destination is the floating object's body; fails once the object is gone.
class zNPCBTFollowFloatingObjectAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FollowFloatingObject");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Takes the object from the variable, then starts as a move-to.
    void Begin() override;
    /// Fails without an active object; otherwise the move-to's update.
    eTaskState Update(float dt) override;
    /// Steers at (or plans a path to) the object's body; nothing without an object.
    void UpdateDestination() override;

    zVyrnFloatingObject* floatingObj = nullptr;
};

/// Pops the active floating object of the variable at once.
class zNPCBTKillFloatingObjectAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_KillFloatingObject");

    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
