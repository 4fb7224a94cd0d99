#pragma once
// The NPC's reactions that stand it still while an animation plays out: defeated, stunned, hit and
// striking.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

/// What the four reactions share: a stop control and one named animation that ends them.
class zNPCBTReactionAction : public zNPCBTAction {
public:
    zNPCBTReactionAction();
    void End() override;

    zNPCSteeringStopControl stopControl;
    zNPCBTActionAnim actionAnim;

protected:
    ~zNPCBTReactionAction() = default;
    /// Starts the state `name` and makes the NPC stand still.
    void StartReaction(const char* name);
    /// Stands the NPC still without an animation.
    void HoldStill();
    /// Steers for dt; true once the reaction's animation has played out.
    bool StepReaction(float dt);
};

class zNPCBTDefeatedAction : public zNPCBTReactionAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Defeated");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }
    void Begin() override;
    /// Completes once the defeat has played (at once without an animation): the NPC is killed and
    /// leaves the level.
    eTaskState Update(float dt) override;

private:
    bool NoAnimation() const;
};

class zNPCBTStunAction : public zNPCBTReactionAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Stun");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }
    /// Tells the NPC it is stunned and stops its body dead before the animation.
    void Begin() override;
    eTaskState Update(float dt) override;
};

class zNPCBTHitAction : public zNPCBTReactionAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Hit");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    /// Also counts the hit on the blackboard.
    void End() override;
};

class zNPCBTStrikeAction : public zNPCBTReactionAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Strike");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }
    void Begin() override;
    eTaskState Update(float dt) override;
};

/// Clears the NPC's `alive` and, unless it is mid-update or killed quietly, sends its entity "Killed";
/// nothing for an NPC that is not alive.
void zNPCBTKillNPC(zNPCBase& npc);
