// The bird's physics: a phantom of three capsules (body, neck, head) that the proxy walks and that
// turns with the bird, swapped for a flat box while it bends over; the dangle lets the proxy rest.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// The body capsule, and the radii of body, neck and head.
constexpr PhysicsKit::Vec3 kQuibBodyBottom{0.0f, 0.64f, -0.5f};
constexpr PhysicsKit::Vec3 kQuibBodyTop{0.0f, 2.44f, -0.5f};
constexpr float kQuibBodyRadius = 0.6f, kQuibNeckRadius = 0.3f, kQuibHeadRadius = 0.25f;
// The proxy's build: the steepest ground it stands on is 45 degrees.
constexpr float kQuibMaxSlope = 0.7853982f;
// A dangle state with this flag moves the bird by its proxy.
constexpr uint32_t kQuibDangleProxyMoves = 0x10000;
// A turn that penetrates steps the bird back from the contact at this speed, horizontally.
constexpr float kQuibUnstickSpeed = 2.0f;
constexpr float kQuibUnstickTiny = 1e-24f;

PhysicsKit::Vec3 QuibVec(const xVec3& v) { return {v.x, v.y, v.z}; }

PhysicsKit::PhysicsShape* QuibUprightShape() {
    using namespace QuibPlayer;
    PhysicsKit::PhysicsShape* parts[3] = {
        PhysicsKit::PhysicsShape::createCapsule(kQuibBodyBottom, kQuibBodyTop, kQuibBodyRadius),
        PhysicsKit::PhysicsShape::createCapsule(QuibVec(NeckCapsuleBottom), QuibVec(NeckCapsuleTop), kQuibNeckRadius),
        PhysicsKit::PhysicsShape::createCapsule(QuibVec(HeadCapsuleBottom), QuibVec(HeadCapsuleTop), kQuibHeadRadius),
    };
    PhysicsKit::PhysicsShape* list = parts[0] && parts[1] && parts[2] ? PhysicsKit::PhysicsShape::createList(parts, 3) : nullptr;
    for (PhysicsKit::PhysicsShape* part : parts)
        if (part) part->removeReference();
    return list;
}

PhysicsKit::PhysicsShape* QuibBentOverShape() {
    using namespace QuibPlayer;
    PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(QuibVec(xVec3Scaled(SpringboardBody, 0.5f)));
    if (!box) return nullptr;
    PhysicsKit::Transform placement;
    placement.translation = QuibVec(SpringboardBodyOffset);
    PhysicsKit::PhysicsShape* placed = PhysicsKit::PhysicsShape::createConvexTransform(box, placement);
    box->removeReference();
    return placed;
}

} // namespace

PhysicsKit::PhysicsShape* zQuibPlayer::MakeShape(bool bentOver) { return bentOver ? QuibBentOverShape() : QuibUprightShape(); }

void zQuibPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    capRadius = kQuibBodyRadius;
    PhysicsKit::PhysicsShape* shape = MakeShape(false);
    if (shape && MakeCharacterProxy(*world, shape, kQuibMaxSlope)) ListenForRipples();
}

void zQuibPlayer::GiveShape(bool bentOver) {
    PhysicsKit::PhysicsShape* shape = MakeShape(bentOver);
    if (!shape) return;
    pPhantomObject->setShape(shape);
    shape->removeReference();
}

void zQuibPlayer::SwapCapsule(bool bentOver) {
    if (bentOver == isBentOver || !pPhantomObject || !pPhantomObject->world()) return;
    isBentOver = bentOver;
    if (bentOver) GiveShape(true);
    else ChangeCapsule();
}

void zQuibPlayer::ChangeCapsule() {
    if (pPhantomObject) GiveShape(isBentOver);
}

void zQuibPlayer::UpdateCharacterProxy(float dt) {
    zVYRNAnimalPlayer::UpdateCharacterProxy(dt);
    RotateCharacterProxy(dt);
}

void zQuibPlayer::RotateCharacterProxy(float dt) {
    if (cheatMode || !(zPlayerFlags & kPlayerFlagFloorReady) || !frame || !pPhantomObject) return;
    if (actionManager.GetCurrentActionID() == zVYRNActionID::Fainted) return;
    xMat3x3 rot{};
    rot.up = frame->mat.up;
    rot.at.cross(frame->mat.right, rot.up);
    rot.at = xVec3UnitOrSelf(rot.at);
    rot.right.cross(rot.up, rot.at);
    ClosestNonTriggerCheckNoShrapnel collector;
    const PhysicsKit::CdPoint* hit = xHavok_ReorientPhantomWithHitList(rot, pPhantomObject, collector);
    if (!hit) return;
    const xVec3 contact{hit->position.x, hit->position.y, hit->position.z};
    frame->mat = frame->oldmat;
    frame->rot = frame->oldrot;
    frame->vel = frame->oldvel;
    xVec3 away = xVec3Difference(frame->mat.pos, contact);
    away.y = kQuibUnstickTiny;
    const float lengthSq = std::fmax(xVec3Dot(away, away), kQuibUnstickTiny);
    away = xVec3Scaled(away, dt * kQuibUnstickSpeed / std::sqrt(lengthSq));
    frame->mat.pos = xVec3Sum(frame->mat.pos, away);
    if (ogModel) ogModel->Mat[3] = Math::Vector4(frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z, 1.0f);
    zVYRNAnimalPlayer::UpdateCharacterProxy(dt);
}

bool zQuibPlayer::SkipCharacterProxyHavokUpdate() {
    if (actionManager.GetCurrentActionID() == zQuibActionID::Dangle) {
        const xAnimState* state = CurrentAnimState();
        if (!state || !(state->UserFlags & kQuibDangleProxyMoves)) return true;
    }
    return zVYRNAnimalPlayer::SkipCharacterProxyHavokUpdate();
}
