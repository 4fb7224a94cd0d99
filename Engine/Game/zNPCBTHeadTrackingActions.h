#pragma once
// Starting and stopping a generic or game generic NPC's head tracking: the head turns toward a player
// (by character or variable) or a floating object held in a variable. Other NPC kinds have no head
// to turn: the actions fail on them.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zNPCGeneric;

class zNPCBTStartHeadTrackingAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_StartHeadTracking");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zNPCBTStopHeadTrackingAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_StopHeadTracking");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The NPC as a generic NPC when it is one, else null.
zNPCGeneric* zNPCBTAsGeneric(zNPCBase* npc);
