#pragma once
// Switches whether the NPC flies, which decides how later movement actions arrive.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTSetFlyingAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SetFlying");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
