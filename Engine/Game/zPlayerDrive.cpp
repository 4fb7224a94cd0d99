// Riding: the object under the player becomes the player's driver (platforms, breakaway pieces),
// or, for a device (cranks, floating objects, levers, push/pulls), takes the player attached; an
// object the player left lets it go, a device only after the player has been on it a moment.
#include "Engine/Game/zPlayerDrive.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPushPull.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <numbers>

zPlayerRideServices gPlayerRideServices{.platformDrives = zPlatform_RideDrives,
                                          .platformShakes = zPlatform_RideShakes,
                                          .platformShake = zPlatform_RideShake,
                                          .platformLastVelocity = zPlatform_RideVelocity,
                                          .partOfBreakaway = [](const xEnt* e) { return zBreakawayPlatform::OwnerOf(e) != nullptr; },
                                          .partOfPushPull = [](const xEnt* e) { return zPushPullOfObject(e) != nullptr; }};

namespace {

// A device holds a player that lost its footing for this long after taking it.
constexpr float kDeviceHoldSeconds = 0.4f;
// Blend times of leaving a driver: jumping off, stepping off a platform, anything else, and
// leaving one driver for the next.
constexpr float kDismountJumping = 0.3f;
constexpr float kDismountPlatform = 0.0f;
constexpr float kDismountOther = 1.0f;
constexpr float kDismountForNext = 0.3f;
// Mounted at once.
constexpr float kMountAtOnce = -0.01f;
// The shake of a platform a rider arrives on or leaves.
constexpr float kShakeMagnitude = 0.2f;
constexpr float kShakeFrequency = 12.0f * std::numbers::pi_v<float>;
// The driver's collision bit that keeps it carrying.
constexpr uint8_t kDriverStillCarries = 0x10;

const zPlayerRideServices& Ride() { return gPlayerRideServices; }

bool IsType(const xEnt* e, uint32_t type) { return xBaseIsA(e, type); }

bool PlatformShakes(const xEnt* e) {
    return IsType(e, kRidePlatformType) && Ride().platformShakes && Ride().platformShakes(e) && Ride().platformShake;
}

void Shake(xEnt* platform, float dt) {
    if (PlatformShakes(platform)) Ride().platformShake(platform, dt, kShakeMagnitude, kShakeFrequency);
}

bool PartOfBreakaway(const xEnt* e) { return IsType(e, kRideCollidableType) && Ride().partOfBreakaway && Ride().partOfBreakaway(e); }

// Drivers that are forgotten as soon as their influence has gone.
bool ForgottenWhenDone(const xEnt* e) {
    return IsType(e, kRideNPCType) || IsType(e, kRideLeverType) || IsType(e, kRideSpringboardType) || IsType(e, kRidePlatformType) ||
           PartOfBreakaway(e);
}

bool IsDevice(const xEnt* e) {
    return IsType(e, kRideCrankType) || IsType(e, kRideFloatingObjectType) || IsType(e, kRideLeverType) ||
           (IsType(e, kRideSimpleObjectType) && Ride().partOfPushPull && Ride().partOfPushPull(e));
}

// Levers and cranks are no entities: the player stands on a lever's bar or a crank's platform as on
// a base object, known by its made type.
World::xOGEntity* DeviceBaseUnder(const FloorObject& floor) {
    constexpr uint32_t kLeverTypeID = Util::RTTID_IndexOfName("Lever");
    constexpr uint32_t kCrankTypeID = Util::RTTID_IndexOfName("Crank");
    auto* base = floor.type == FLOOR_XBASE ? static_cast<xBase*>(floor.pointer) : nullptr;
    const bool device = base && (base->typeID == kLeverTypeID || base->typeID == kCrankTypeID);
    return device ? static_cast<World::xOGEntity*>(base) : nullptr;
}

} // namespace

void zPlayer::UpdatePlayerDrive(float dt) {
    if (xEnt* old = drv.oldDriver) {
        if (!(old->chkby & kDriverStillCarries)) drv.influenceOfOldDriver = 0.0f;
        if (ForgottenWhenDone(old) && drv.influenceOfOldDriver == 0.0f) {
            drv.oldDriver = nullptr;
            drv.outroTime = 0.0f;
            Shake(old, dt);
        }
    }
    if (mountDrive) mountTime += dt;
    // A device lets go of a player that left it only once it has held the player a moment.
    const auto releaseDevice = [&](const World::xOGEntity* unless) {
        if (!mountDrive || floorMount == unless || mountTime < kDeviceHoldSeconds) return;
        mountDrive = false;
        floorMount = nullptr;
        DriveDetach();
    };
    const auto leaveDriver = [&](float blend) {
        zEntEvent(this, 0, drv.driver, xStrHash("Dismount"), nullptr, FE_NO);
        xEntDriveDismount(&drv, blend);
    };

    if (World::xOGEntity* device = DeviceBaseUnder(floor_object)) {
        releaseDevice(device);
        if (mountDrive && floorMount == device) return;
        if (drv.driver) leaveDriver(kDismountForNext);
        impactOnMount = frame ? frame->vel.y : 0.0f;
        mountTime = 0.0f;
        device->DriveAttach(this, 0);
        mountDrive = true;
        floorMount = device;
        return;
    }
    xEnt* under = floor_object.type == FLOOR_XENT ? static_cast<xEnt*>(floor_object.pointer) : nullptr;
    if (!under) {
        releaseDevice(nullptr);
        if (xEnt* driver = drv.driver) {
            float blend = kDismountOther;
            if (IsJumping()) {
                blend = kDismountJumping;
            } else if (IsType(driver, kRidePlatformType)) {
                blend = kDismountPlatform;
                if (frame && Ride().platformLastVelocity) frame->vel = xVec3Sum(frame->vel, Ride().platformLastVelocity(driver));
            }
            leaveDriver(blend);
        }
        return;
    }

    releaseDevice(under);
    if (under == drv.driver || (mountDrive && under == floorMount)) return;
    if (drv.driver) leaveDriver(kDismountForNext);
    if (IsType(under, kRideSpringboardType)) return;
    if (PartOfBreakaway(under)) {
        zEntEvent(this, 0, under, xStrHash("Mount"), nullptr, FE_NO);
        xEntDriveMount(&drv, under, kMountAtOnce);
        return;
    }
    if (IsDevice(under)) {
        impactOnMount = frame ? frame->vel.y : 0.0f;
        mountTime = 0.0f;
        under->DriveAttach(this, 0);
        mountDrive = true;
        floorMount = under;
        return;
    }
    lastLandHeight = frame ? frame->mat.pos.y : position[1];
    if (IsType(under, kRidePlatformType) && Ride().platformDrives && Ride().platformDrives(under)) {
        if (!IsUsingPhysicsDrive(under)) xEntDriveMount(&drv, under, kMountAtOnce);
        zEntEvent(this, 0, under, xStrHash("Mount"), nullptr, FE_NO);
        Shake(under, dt);
    }
}
