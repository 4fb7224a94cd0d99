// The dog's physics: a long horizontal capsule phantom with a character proxy and the game-level
// contact listener; the tow's second capsule around the old man; and the phantom turned with him
// every frame, a turn into something undone.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// One capsule of his shape, in his own frame (x right, y up, z forward).
struct BoskCapsule {
    PhysicsKit::Vec3 a, b;
    float radius;
};
// His body: 2.4 long, 0.7 thick, centred 0.2 behind his origin.
constexpr BoskCapsule kBoskBody{{0.0f, 0.72f, 0.3f}, {0.0f, 0.72f, -0.7f}, zBoskPlayer::kCapsuleRadius};
// Towing: his body a little lower, and a ball around the old man 2 behind and 0.2 to his left.
constexpr BoskCapsule kBoskTowBody{{0.0f, 0.7f, 0.3f}, {0.0f, 0.7f, -0.7f}, 0.7f};
constexpr BoskCapsule kBoskTowed{{-0.2f, 1.195f, -2.0f}, {-0.2f, 1.205f, -2.0f}, 1.0f};

// The steepest ground he stands on: 45 degrees.
constexpr float kBoskMaxSlope = 0.7853982f;
// The push away from a wall keeps off the vertical; a direction shorter than this counts as this.
constexpr float kBoskTiny = 1e-24f;

PhysicsKit::PhysicsShape* BoskCapsuleShape(const BoskCapsule& c) { return PhysicsKit::PhysicsShape::createCapsule(c.a, c.b, c.radius); }

// The shape of the moment, with one reference for the caller; null when the kit refuses it.
PhysicsKit::PhysicsShape* BoskShape(bool towing) {
    if (!towing) return BoskCapsuleShape(kBoskBody);
    PhysicsKit::PhysicsShape* parts[2] = {BoskCapsuleShape(kBoskTowBody), BoskCapsuleShape(kBoskTowed)};
    PhysicsKit::PhysicsShape* list = parts[0] && parts[1] ? PhysicsKit::PhysicsShape::createList(parts, 2) : nullptr;
    for (PhysicsKit::PhysicsShape* part : parts)
        if (part) part->removeReference();
    return list;
}

xVec3 BoskCross(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// His frame's rotation with the up axis kept and the other two made square to it.
xMat3x3 BoskUprightRotation(const xMat3x3& m) {
    xMat3x3 r = m;
    r.at = xVec3UnitOrSelf(BoskCross(m.right, m.up));
    r.right = xVec3UnitOrSelf(BoskCross(m.up, r.at));
    return r;
}

} // namespace

void zBoskPlayer::HavokSetup() {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    capRadius = kCapsuleRadius;
    PhysicsKit::PhysicsShape* shape = BoskShape(false);
    if (shape && MakeCharacterProxy(*world, shape, kBoskMaxSlope)) ListenForRipples();
}

void zBoskPlayer::CollisionShapeUpdate() {
    if (!pPhantomObject || !xHavok_GetWorld()) return;
    PhysicsKit::PhysicsShape* shape = BoskShape(deadWeight != nullptr);
    if (!shape) return;
    pPhantomObject->setShape(shape);
    shape->removeReference();
}

void zBoskPlayer::UpdateCharacterProxy(float dt) {
    zVYRNAnimalPlayer::UpdateCharacterProxy(dt);
    RotateCharacterProxy(dt);
}

void zBoskPlayer::RotateCharacterProxy(float dt) {
    if (cheatMode || !(zPlayerFlags & kPlayerFlagFloorReady) || crankHold || !frame || !pPhantomObject) return;
    if (actionManager.GetCurrentActionID() == zVYRNActionID::Fainted) return;
    ClosestNonTriggerCheckNoShrapnel collector;
    const PhysicsKit::CdPoint* hit = xHavok_ReorientPhantomWithHitList(BoskUprightRotation(frame->mat), pPhantomObject, collector);
    if (!hit) return;
    // The turn would put him into something: he keeps last frame's facing and steps away from it.
    frame->mat = frame->oldmat;
    frame->rot = frame->oldrot;
    frame->vel = frame->oldvel;
    xVec3 away = xVec3Difference(frame->mat.pos, {hit->position.x, hit->position.y, hit->position.z});
    away.y = kBoskTiny;
    const float lengthSq = std::max(xVec3Dot(away, away), kBoskTiny);
    frame->mat.pos = xVec3Sum(frame->mat.pos, xVec3Scaled(away, kTurnPushSpeed * dt / std::sqrt(lengthSq)));
    if (ogModel) xModelMat(ogModel)->pos = frame->mat.pos;
    zVYRNAnimalPlayer::UpdateCharacterProxy(dt);
}
