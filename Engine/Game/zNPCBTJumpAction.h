#pragma once
// Makes the NPC jump along an arc, with take-off and landing animations where it has them, towards a
// destination when the record asks for one.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTJumpAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Jump");
    /// "NPC Jump": its parameters begin with the uid of the move point to jump to.
    static constexpr uint32_t kEventJump = 0x49DA9FC3;

    zNPCBTJumpAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    void Initialize() override;

    zNPCSteeringJumpControl jumpControl;
    zNPCBTActionAnim actionAnim;
    uint32_t jumpState = 0; ///< 0 take-off, 1 in the air, 2 landed
    bool useJumpStartAnim = false;
    bool useJumpEndAnim = false;
    /// The jump event named no move point: the jump has nowhere to go.
    bool destinationMissing = false;
    const char* jumpAnimName = nullptr;
    const char* jumpStartAnimName = nullptr;
    const char* jumpEndAnimName = nullptr;

private:
    void PlayAnim(const char* name);
};

/// The jump control's values of an NPC's leap: acceleration 16 within a sphere of 16, an apex 2
/// high, 5 across and at most 10 up.
void zNPCBTJumpControlDefaults(zNPCSteeringJumpControl& control);
