#pragma once
// The companion runs from nearby NPCs in a panic, bending round toward the other player when it has
// left him far behind.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayerAIActionFleeFromNPCs final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_FleeFromNPCs");
    /// NPCs within this horizontal distance push the companion away.
    static constexpr float kRepelRange = 8.0f;
    /// Beyond this horizontal distance behind, the other player draws the companion round.
    static constexpr float kDetourRange = 7.0f;
    static constexpr float kDetourAngle = 1.047198f;
    static constexpr float kDetourWeight = 3.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    xVec3 heading{0.0f, 0.0f, 1.0f};
};
