/*
 * Builds the flying house on top of the common player. Init sets its weight, hit points and lean,
 * HavokSetup makes the capsule and the proxy, and the remaining methods place its camera and the
 * points other code asks for. A second HavokSetup ends early on the existing phantom. Reset tests
 * for the proxy because it can run without one.
 */
#include "Engine/Game/zHousePlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsShape.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

static_assert(Physics::CharacterProxySolver::kMaxExtraPlanes >= zHousePlayerNS::kProxyUserPlanes,
              "the solver takes fewer listener planes than the house adds");

constexpr float kHouseStartHitPoints = 4.0f;
// The house as a box, for what asks how tall its body is.
constexpr float kHouseHalfExtents[4] = {0.225f, 0.225f, 0.245f, 0.0f};

} // namespace

zHousePlayer::zHousePlayer() { eName = PLAYER_HOUSE; }

void zHousePlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_HOUSE;
    pWeight = zHousePlayerNS::kWeight;
    zCommonPlayer::Init(record);
    pad = playerInput;
    InitCombat();
    if (combat) {
        combatComponent.maximumHitPoints = std::trunc(kHouseStartHitPoints);
        // With the keep-health flag set the current hit points are left alone; otherwise they
        // start at the maximum of 4.
        if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) combatComponent.currentHitPoints = combatComponent.maximumHitPoints;
    }
    // In radians: about 5 degrees here and 40 on the next line.
    LEAN_MIN_ANGLE = 0.0872665f;
    LEAN_MAX_ANGLE = 0.6981317f;
    LEAN_SMOOTH_CONSTANT = 20.0f;
    LEAN_SMOOTH_MINRATE = 1.0f;
    LEAN_MOVE_MAXDEFLECT = 0.5f;
}

void zHousePlayer::Reset() {
    zCommonPlayer::Reset();
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
}

void zHousePlayer::Exit() {
    HavokRelease();
    zCommonPlayer::Exit();
}

void zHousePlayer::HavokSetup() {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    const float r = zHousePlayerNS::kCapsuleRadius;
    capRadius = r;
    std::copy(std::begin(kHouseHalfExtents), std::end(kHouseHalfExtents), halfExtents);
    // The segment joins the centres of the two end spheres, so its length is 1.9 - 2 * 0.8 = 0.3,
    // and the radius adds 0.8 at either end.
    PhysicsKit::PhysicsShape* capsule =
        PhysicsKit::PhysicsShape::createCapsule({0.0f, 0.0f, 0.0f}, {0.0f, zHousePlayerNS::kCapsuleHeight - 2.0f * r, 0.0f}, r);
    if (capsule) MakeCharacterProxy(*world, capsule, zHousePlayerNS::kMaxSlope);
}

void zHousePlayer::SetupFirstPersonCam() { AimFirstPersonCam(zHousePlayerNS::kEyeHeight, zHousePlayerNS::kEyeAhead, zHousePlayerNS::kEyeFov); }

xVec3 zHousePlayer::GetGoodPos(zPlayer*, int) { return frame ? frame->mat.pos : Position(); }

xVec3 zHousePlayer::GetInteractionTestPos(int type) {
    if (!frame) return Position();
    const xMat4x3& m = frame->mat;
    if (type != zHousePlayerNS::kLedgeGrabInteraction) return m.pos;
    // The offsets follow the house's own up and forward axes, so the point tilts and turns with
    // it.
    return xVec3Sum(m.pos, xVec3Sum(xVec3Scaled(m.up, zHousePlayerNS::kLedgeGrabUp), xVec3Scaled(m.at, zHousePlayerNS::kLedgeGrabAhead)));
}
