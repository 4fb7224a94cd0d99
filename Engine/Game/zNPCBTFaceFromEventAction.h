#pragma once
// Brakes the NPC while it turns to the object the last face event named, playing an animation.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTFaceFromEventAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FaceFromEvent");
    static constexpr uint32_t kEventFaceNothing = 0x057AE2C7;
    /// "NPC Face Target": its parameters begin with the uid of the object to face.
    static constexpr uint32_t kEventFaceTarget = 0x7FBBF77F;

    zNPCBTFaceFromEventAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    uint32_t animID = 0;
    uint32_t eventVarID = 0;
    zNPCBTActionAnim actionAnim;
    bool valid = false;
    zNPCSteeringDest target;
    zNPCSteeringStopControl stopControl;
    float acceleration = 0.0f;
};
