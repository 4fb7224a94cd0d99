/*
 * A shot as a timed task: Begin places the muzzle effect and spends a dart, then Update holds the
 * tree until the fire delay has passed.
 */
#include "Engine/Game/zLaserTurretAIActionFire.h"

#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLaserTurretTarget.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/HazardRecords.h"

void zLaserTurretAIActionFire::Begin() {
    timer = 0.0f;
    if (!turret) return;
    const Zozu::zLaserTurretAsset& record = *turret->turretAsset;
    fxAsset = zFXScriptSpawnPtMgr::FindTemplate(record.LaserFX.Get());
    FX::zFXSpawn* point = fxAsset ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_LaserTurret_Fire") : nullptr;
    if (point) {
        // Without a locked player the effect starts at the turret's own position; with one it
        // moves along the line to the target, then by the gun's up and right offsets.
        const xMat4x3& m = turret->CurrentMatrix();
        xVec3 muzzle = m.pos;
        if (const zPlayer* player = zLaserTurretLockedPlayer(*turret)) {
            const xVec3 u = xVec3UnitOrSelf(xVec3Difference(zLaserTurretTargetPosition(*player), muzzle));
            muzzle = xVec3Sum(muzzle, xVec3Scaled(u, record.LengthOfGun.Get()));
            muzzle = xVec3Sum(muzzle, xVec3Scaled(m.up, record.VoffsetOfGun.Get()));
            muzzle = xVec3Sum(muzzle, xVec3Scaled(m.right, record.HoffsetOfGun.Get()));
        }
        point->Init(fxAsset, nullptr, nullptr, -1, nullptr, nullptr, &muzzle, &m, true);
    }
    // The dart is spent even when no effect could be spawned.
    --turret->dartRemain;
}

eTaskState zLaserTurretAIActionFire::Update(float dt) {
    timer += dt;
    // The record's delay is in milliseconds: 250 keeps the task running for 0.25 seconds.
    const float delay = turret ? static_cast<float>(turret->turretAsset->FireDelay.Get()) / 1000.0f : 0.0f;
    return timer < delay ? eTaskState_Running : eTaskState_Complete;
}
