#pragma once
// The laser turret: a placed gun that thinks with a behaviour tree of its own family. The tree locks
// on to the nearest player in sight and within the turret's rotation limits, turns the gun toward
// him on a spring, fires darts and damages him by chance. The turret counts hits against its health,
// is shown and hidden by events, comes back with the level's reset and may ride a driver while
// keeping its aim. Only its gun body's model is ever drawn.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zLaserTurretAI.h"

#include <cstdint>

namespace Zozu {
struct zLaserTurretAsset;
}

class zLaserTurret : public zEnt {
public:
    static constexpr uint32_t kTypeIndex = 171;
    /// Owner kind of the gun body.
    static constexpr int kOwnerTurret = static_cast<int>(0x80000010u);
    /// Events the turret sends itself, unforced, for its links.
    static constexpr uint32_t kEventTurningStarted = 0x45B0B091;
    static constexpr uint32_t kEventTurningStopped = 0xC0D1A42B;
    static constexpr uint32_t kEventKill = 0x0934B2CB;
    /// The damage event; a biplane player hit by the turret receives it too.
    static constexpr uint32_t kEventDamage = 0xB1BA1C35;

    /// The client's tasks end and the gun body goes before the entity.
    ~zLaserTurret() override;

    /// Entity model, entity init, record, event callback, links and starting visibility.
    void Init(Zozu::zLaserTurretAsset* record);
    /// Darts, health, placement, the gun body, the aim limits and the behaviour client.
    void Setup();
    /// Moves the gun body to the frame and runs the tree; only while visible and alive.
    void Update(float dt);
    /// Back to the record's placement, full darts and health, a restarted tree; the gun is drawn as
    /// the record's visibility says (unless its room is off).
    void Reset();
    void SetBSPVisible(bool on);
    void SetBSPCollision(bool on);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    bool DrivePrep(World::xOGEntity*) override { return true; }
    /// The turret carries `passenger` by its frame matrix.
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// The aim (frame rotation) moves with the driver; the turret stays at its rest place on it.
    void DriveCauseMove(xMat4x3* driverMat, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* originalMat, bool, bool, float, float) override;

    /// The current matrix (the frame's); the rest matrix without a frame.
    const xMat4x3& CurrentMatrix() const { return frame ? frame->mat : MatAfterDriven; }
    const xVec3& CurrentPosition() const { return CurrentMatrix().pos; }
    /// The player index + 1 the turret belongs to (1 to 4), or 0 for no owner.
    int Owner() const;

    Zozu::zLaserTurretAsset* turretAsset = nullptr;
    xMat4x3 MatAfterDriven{}; ///< the rest matrix, moved with the driver; aim limits are measured in it
    int32_t dartRemain = 0;
    int32_t lifeRemain = 0;
    zLaserTurretAI LaserTurretAI;
    RenderedPhysicsModel turretModel;
    bool visible = false;
    /// The record's elevation limits in degrees, the upper never below the lower.
    float vUpperAngle = 0.0f, vLowerAngle = 0.0f;

private:
    void SetupGunBody();
    void SetupClient();
    void Damage();
    void DrivenBy(xBase* from, const Zozu::EventAny* params);
    void DebugReset();

    bool reportedDriver_ = false;
};

/// The turret's event callback: the receiver's HandleEvent.
void zLaserTurretEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
