#pragma once
// The companion's jumps: in place, or to the destination on its blackboard, through the AI jump.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayerAIActionJump : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_Jump");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// The AI jump lands where the companion stands.
    void Begin() override;
    /// Jump pressed on alternate frames until the AI jump runs; complete once it has ended.
    eTaskState Update(float dt) override;

    bool jumped = false;
    bool jumpPressed = false;

protected:
    void BeginToward(const xVec3& dest);
};

class zPlayerAIActionJumpTo final : public zPlayerAIActionJump {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_JumpTo");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// The AI jump lands at the blackboard's destination.
    void Begin() override;

    xVec3 goal{0.0f, 0.0f, 0.0f};
};
