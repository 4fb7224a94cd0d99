#pragma once
// The companion turns to face a target chosen once when it is bound: the other active player, the
// nearest NPC, or what a blackboard variable names.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {
struct Action_PlayerAI_RotateToFace;
}

class zPlayerAIActionRotateToFace final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_RotateToFace");
    /// Turning speed in radians per second, and the facing dot product that counts as facing.
    static constexpr float kTurnSpeed = 20.0f;
    static constexpr float kFacingDot = 0.95f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    /// Works the direction out once.
    void SetPlayer(zCommonPlayer* player) override;
    /// Fails without a target; complete once facing when asked to stop there.
    eTaskState Update(float dt) override;

    const Zozu::Action_PlayerAI_RotateToFace* myAsset = nullptr;
    xVec3 desiredFacing{0.0f, 0.0f, 1.0f};
    bool stopWhenFacing = false;
    bool valid = false;

private:
    bool FindTargetDirection(xVec3& out) const;
};
