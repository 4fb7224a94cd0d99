#pragma once
// The dog carried off under a balloon: the balloon made above it, a constant lift, the floating
// animations, no collision after three seconds; it completes 15 units above where it started.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

namespace World {
class xOGModel;
}

class zNPCDogBTFloatOffScreenAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_FloatOffScreen");
    static constexpr float kRiseHeight = 15.0f;
    static constexpr float kLift = 20.0f;
    static constexpr float kCollisionOffDelay = 3.0f;

    zNPCDogBTFloatOffScreenAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    /// The lift off; the dog back on the NPC layer.
    void End() override;
    /// The balloon destroyed.
    void Cleanup() override;

    zNPCSteeringFloatControl floatControl;
    zNPCBTActionAnim actionAnim;
    float targetY = 0.0f;
    World::xOGModel* balloonModel = nullptr; ///< null when it could not be made: the dog floats without one
    uint32_t state = 0;                      ///< 0 while "FLOAT_START" plays, 1 afterwards
    float collisionOffDelay = 0.0f;
    uint32_t animCycleNum = 0;
    uint32_t fidgetWeight = 0; ///< every fidgetWeight-th floating animation is the fidget

private:
    void UpdateBalloon(float dt);
    void ChooseAndPlayAnim();
    /// The balloon's matrix: unrotated, at the dog plus the record's offset.
    void PlaceBalloon();
};
