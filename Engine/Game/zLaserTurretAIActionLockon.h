#pragma once
// The turret's lock-on: it chooses the nearest player in sight that the gun already points at or can
// turn to within its rotation limits, then turns the gun toward him on a spring until it points at
// him; it fails when he leaves sight or the limits.

#include "Engine/Core/x/xParabola.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zLaserTurretAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

struct xMat4x3;

class zLaserTurretAIActionLockon final : public zLaserTurretAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_LaserTurret_Lockon");
    /// The spring's response until Begin takes the turret's.
    static constexpr float kDefaultResponse = 10.0f;

    zLaserTurretAIActionLockon() { rotSpring.mResponse = kDefaultResponse; }
    uint32_t GetTypeID() const override { return kTypeID; }
    /// Chooses the target and writes it to `TURRET_LOCKON_PLAYER`.
    void Begin() override;
    /// Complete once aligned; fail without a target in sight and limits; otherwise one turning step.
    eTaskState Update(float dt) override;
    /// Tells the links the turning stopped, when it was told it started.
    void End() override;

    /// Whether the direction `dir` lies within the turret's horizontal arc and elevation limits,
    /// measured in its rest matrix.
    bool isInsideRotationBoundary(const xVec3& dir) const;

    bool hasSentStartTurningEvent = false;
    xSpringyVec3 rotSpring;
};

/// Whether a gun at `m` points inside the cone that a sphere of `targetRadius` around the end of `d`
/// (the vector from the gun to the target) subtends. A target almost at the gun counts as aligned.
bool zLaserTurretAligned(const xMat4x3& m, const xVec3& d, float targetRadius);
