#pragma once
// Playing one animation while the NPC stands: by raw animation asset, loaded into the generic
// slots of the NPC's instance table, or by a state of its anim table (an event may name the state).
// Both fail when they had nothing to play and complete once the animation has played out.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

/// The ids of the two instance-table slots raw animations take turns in.
extern const uint32_t kNPCGenericAnimSlotIDs[2];

class zNPCBTPlayAnimationAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayAnimation");
    zNPCBTPlayAnimationAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    uint64_t animID = 0;
    zNPCBTActionAnim actionAnim;
    bool valid = false;
    zNPCSteeringStopControl stopControl;
};

class zNPCBTPlayAnimationTypeAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_PlayAnimationType");
    /// The event whose parameter names the state to play instead.
    static constexpr uint32_t kEventPlayCustomAnimation = 0x7CF724FB;
    zNPCBTPlayAnimationTypeAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override;
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    uint32_t animID = 0;
    uint32_t eventVarID = 0;
    zNPCBTActionAnim actionAnim;
    bool valid = false;
    zNPCSteeringStopControl stopControl;
    eHeadingCalcType headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    float acceleration = 0.0f;
};
