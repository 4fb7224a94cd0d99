/*
 * Carries a driven entity by the distance its remembered point in the driver's axes has moved
 * since the last step. Mounting and dismounting set up that point, an influence and a timer; each
 * update ages the timers, adds the weighted motion of the old and the new driver to the frame, and
 * then remembers the point again. Because the point is taken anew at the end of each step, the
 * entity's own movement between steps is not mistaken for the driver's. Nothing moves until a
 * mount has set kDriveMounted.
 */
#include "Engine/Core/x/xEntDrive.h"

#include "Engine/Core/x/xModel.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 0.00001f;

const xMat4x3* ModelMat(const xEnt* ent) { return ent && ent->ogModel ? xModelMat(ent->ogModel) : nullptr; }

// The point in the matrix's axes: each component is the offset along a row over that row's squared
// length. A row of no length (a zero scale) gives 0 rather than a division by it.
xVec3 ToAxes(const xMat4x3& m, const xVec3& p) {
    // This undoes FromAxes as long as the rows are perpendicular. With a row of (2,0,0) and an
    // offset of 6 along x it gives 12 / 4 = 3, and 3 times the row is 6 again.
    xVec3 d{};
    d.Sub(p, m.pos);
    const xVec3* rows[] = {&m.right, &m.up, &m.at};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        const float len2 = rows[i]->length2();
        out[i] = len2 > 0.0f ? xVec3Dot(d, *rows[i]) / len2 : 0.0f;
    }
    return {out[0], out[1], out[2]};
}

xVec3 FromAxes(const xMat4x3& m, const xVec3& local) {
    xVec3 o{};
    xMat4x3ToWorld(&o, &m, &local);
    return o;
}

} // namespace

void xEntDriveInit(xEntDrive* drv, xEnt* driven) {
    *drv = xEntDrive{};
    drv->driven = driven;
}

void xEntDriveMount(xEntDrive* drv, xEnt* driver, float mountTime) {
    drv->dLoc = g_O3;
    drv->flags |= kDriveMounted;
    // Remounting the driver that is still blending out continues from its influence. At 0.25 with
    // a mountTime of 2 the timer becomes 1.5, and the update's 1 - 1.5 / 2 gives 0.25 again, so
    // there is no jump.
    if (driver == drv->oldDriver && drv->influenceOfOldDriver != 0.0f) {
        drv->driver = driver;
        if (mountTime < 0.0f) {
            drv->influenceOfDriver = 1.0f;
            drv->introTimer = 0.0f;
        } else {
            drv->influenceOfDriver = drv->influenceOfOldDriver;
            drv->introTimer = mountTime * (1.0f - drv->influenceOfOldDriver);
        }
        drv->introTime = mountTime;
        drv->oldDriver = nullptr;
        // The old slot is emptied so that the same entity is not applied both as old and as new
        // driver.
        drv->influenceOfOldDriver = drv->outroTime = drv->outroTimer = 0.0f;
    } else {
        drv->driver = driver;
        drv->influenceOfDriver = mountTime < 0.0f ? 1.0f : 0.0f;
        drv->introTimer = mountTime < 0.0f ? 0.0f : mountTime;
        drv->introTime = mountTime;
    }
    const xMat4x3* driverMat = ModelMat(driver);
    if ((drv->flags & kDriveFollowYaw) && driverMat) drv->yawInDriver = xMat3x3GetYaw(*driverMat);
    xEntFrame* frame = drv->driven->frame;
    if (!frame) return;
    drv->lastDrivenPos = frame->mat.pos;
    // A driver without a frame has no previous matrix: its model matrix stands in.
    const xMat4x3* before = driver && driver->frame ? &driver->frame->oldmat : driverMat;
    // Measured against the driver's previous matrix, so the first update also carries the motion
    // from that matrix to the current one.
    if (before) drv->drivenPosInDriver = ToAxes(*before, drv->lastDrivenPos);
}

void xEntDriveDismount(xEntDrive* drv, float outroTime) {
    // Without a current driver an outro already under way is left to run.
    if (!drv->driver) return;
    drv->oldDriver = drv->driver;
    drv->flags &= ~kDriveKeepOwnDelta;
    drv->influenceOfOldDriver = drv->influenceOfDriver;
    drv->outroTime = outroTime;
    // The timer is shortened to match a mount that had not finished. At influence 0.5 with an
    // outroTime of 2 it starts at 1, and 1 / 2 gives 0.5 on the next step.
    drv->outroTimer = outroTime * drv->influenceOfDriver;
    drv->driver = nullptr;
    drv->influenceOfDriver = drv->introTime = drv->introTimer = 0.0f;
    xEntFrame* frame = drv->driven->frame;
    if (!frame) return;
    drv->lastDrivenPos = frame->mat.pos;
    if (const xMat4x3* oldMat = ModelMat(drv->oldDriver)) drv->drivenPosInOldDriver = ToAxes(*oldMat, drv->lastDrivenPos);
}

void xEntDriveUpdate(xEntDrive* drv, xScene*, float dt) {
    if ((!drv->oldDriver && !drv->driver) || !(drv->flags & kDriveMounted)) return;
    if (drv->outroTimer > 0.0f) {
        drv->outroTimer -= dt;
        if (drv->outroTimer <= 0.0f) drv->outroTimer = drv->influenceOfOldDriver = 0.0f;
        else drv->influenceOfOldDriver = std::fabs(drv->outroTime) <= kEpsilon ? 0.0f : drv->outroTimer / drv->outroTime;
    } else {
        drv->influenceOfOldDriver = 0.0f;
    }
    if (drv->introTimer > 0.0f) {
        drv->introTimer -= dt;
        if (drv->introTimer <= 0.0f) {
            drv->influenceOfDriver = 1.0f;
            drv->introTimer = 0.0f;
        } else {
            drv->influenceOfDriver = 1.0f - drv->introTimer / drv->introTime;
        }
    }
    // With both influences spent the links are dropped, but kDriveMounted stays set; the null
    // drivers are what stop later updates.
    if (drv->influenceOfDriver == 0.0f && drv->influenceOfOldDriver == 0.0f) {
        drv->driver = drv->oldDriver = nullptr;
        return;
    }
    xEntFrame* frame = drv->driven->frame;
    const xMat4x3* driverMat = ModelMat(drv->driver);
    const xMat4x3* oldMat = ModelMat(drv->oldDriver);
    // A passenger without a frame has no position to carry, a driver without a model no matrix.
    if (!frame) return;
    if (drv->influenceOfDriver != 0.0f && (drv->flags & kDriveFollowYaw) && driverMat) {
        const float y = xMat3x3GetYaw(*driverMat);
        // Only the yaw gained since the last step is applied, which is why yawInDriver is renewed
        // right after.
        xMat3x3RMulRotY(&frame->mat, &frame->mat, drv->influenceOfDriver * (y - drv->yawInDriver));
        drv->yawInDriver = y;
    }
    drv->dLoc = g_O3;
    if (drv->influenceOfOldDriver != 0.0f && oldMat) {
        xVec3 d{};
        // Both drivers' displacements are measured from the same lastDrivenPos, so during a change
        // of driver they add up as two weighted parts.
        d.Sub(FromAxes(*oldMat, drv->drivenPosInOldDriver), drv->lastDrivenPos);
        d *= drv->influenceOfOldDriver;
        frame->dpos = d;
        frame->mat.pos = xVec3Sum(frame->mat.pos, d);
        drv->dLoc = xVec3Sum(drv->dLoc, d);
    }
    if (drv->influenceOfDriver != 0.0f && driverMat) {
        // With kDriveKeepOwnDelta the displacement already in the frame is used instead of the
        // driver's.
        if (!(drv->flags & kDriveKeepOwnDelta)) frame->dpos.Sub(FromAxes(*driverMat, drv->drivenPosInDriver), drv->lastDrivenPos);
        frame->dpos *= drv->influenceOfDriver;
        drv->dLoc = xVec3Sum(drv->dLoc, frame->dpos);
        frame->mat.pos = xVec3Sum(frame->mat.pos, frame->dpos);
        // The displacement is already in the position, so it is cleared to keep it from being
        // added a second time.
        frame->dpos = g_O3;
        if (drv->driven->ogModel) xModelMat(drv->driven->ogModel)->pos = frame->mat.pos;
    }
    drv->lastDrivenPos = frame->mat.pos;
    if (drv->influenceOfOldDriver != 0.0f && oldMat) drv->drivenPosInOldDriver = ToAxes(*oldMat, drv->lastDrivenPos);
    if (drv->influenceOfDriver != 0.0f && driverMat) {
        drv->drivenPosInDriver = ToAxes(*driverMat, drv->lastDrivenPos);
        drv->tri.trioldmat = *driverMat;
    }
}
