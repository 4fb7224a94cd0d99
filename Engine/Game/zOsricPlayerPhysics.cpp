// The old man's physics: a capsule phantom on the players' layer with a character proxy that walks it
// through the world and the game-level contact listener on the proxy, made once and let go at exit;
// and, when his model carries a collision mesh, the bodies of his ragdoll, frozen out of the way until
// he falls into it.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// The capsule's ends stand this much above the feet plus its radius.
constexpr float kOsricCapsuleLift = 0.04f;
// The steepest ground he stands on: 45 degrees.
constexpr float kOsricMaxSlope = 0.7853982f;
constexpr float kOsricProxyStrength = 40000.0f;
// Seconds between his footstep ripples on water, and before the first.
constexpr float kOsricRippleDelay = 0.25f;
// The planes his listener may add to a solve.
constexpr int kOsricUserPlanes = 7;
static_assert(Physics::CharacterProxySolver::kMaxExtraPlanes >= kOsricUserPlanes, "the solver takes fewer listener planes than he adds");
// Where he reaches from, above and ahead of his feet: his hands for a ledge grab, lower for the boy's rope.
constexpr int kOsricLedgeGrabType = 1;
constexpr int kOsricRopeType = 30;
constexpr float kOsricLedgeReachUp = 2.775f;
constexpr float kOsricLedgeReachAhead = 0.6f;
constexpr float kOsricRopeReachUp = 1.7f;
constexpr float kOsricRopeReachAhead = 0.3f;

} // namespace

xVec3 zOsricPlayer::GetInteractionTestPos(int type) {
    const xVec3 at = zVYRNHumanPlayer::GetInteractionTestPos(type);
    if (!frame || (type != kOsricLedgeGrabType && type != kOsricRopeType)) return at;
    const bool ledge = type == kOsricLedgeGrabType;
    const float up = ledge ? kOsricLedgeReachUp : kOsricRopeReachUp;
    const float ahead = ledge ? kOsricLedgeReachAhead : kOsricRopeReachAhead;
    return xVec3Sum(at, xVec3Sum(xVec3Scaled(frame->mat.up, up), xVec3Scaled(frame->mat.at, ahead)));
}

PhysicsKit::CharacterProxyInfo zOsricPlayer::ProxyInfo(PhysicsKit::PhysicsPhantom* phantom) const {
    PhysicsKit::CharacterProxyInfo info;
    info.shapePhantom = phantom;
    if (frame) info.position = PhysicsKit::Vec3{frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z};
    info.velocity = PhysicsKit::Vec3{0.0f, 0.0f, 0.0f};
    info.keepDistance = 0.05f;
    info.contactTolerance = 0.1f;
    info.maxSlopeCosine = std::cos(kOsricMaxSlope);
    info.mass = pWeight;
    info.strength = kOsricProxyStrength;
    info.maxCastIterations = 10;
    info.penetrationRecoverySpeed = 1.0f;
    return info;
}

void zOsricPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    MakeProxy(*world);
    MakeRagdollBodies();
}

void zOsricPlayer::MakeProxy(PhysicsKit::PhysicsWorld& world) {
    capRadius = GetCapsuleRadius();
    const float r = capRadius, h = GetCapsuleHeight();
    PhysicsKit::PhysicsShape* capsule =
        PhysicsKit::PhysicsShape::createCapsule(PhysicsKit::Vec3{0.0f, r + kOsricCapsuleLift, 0.0f}, PhysicsKit::Vec3{0.0f, h - r + kOsricCapsuleLift, 0.0f}, r);
    if (!capsule) return;
    pPhantomObject = PhysicsKit::PhysicsPhantom::createShape(capsule, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    capsule->removeReference();
    if (!pPhantomObject) return;
    pPhantomObject->addProperty(kBodyPropertyActivePart, 1);
    pPhantomObject->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    world.addPhantom(pPhantomObject);
    pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(ProxyInfo(pPhantomObject));
    if (!pCharacterProxy) return;
    pCharacterProxyListener =
        zVYRNPlayerCharacterProxyCollisionListener::Create(this, kOsricRippleDelay, System::GetBaseTime().GetSeconds() + kOsricRippleDelay);
    pCharacterProxy->addListener(pCharacterProxyListener);
}

void zOsricPlayer::MakeRagdollBodies() {
    const World::ModelPrototypeEntity* proto = ogModel ? ogModel->mModelArt.protoEnt : nullptr;
    const World::CollisionMeshBlobEntity* mesh = proto ? World::CollisionMeshOf(proto) : nullptr;
    if (physicsObject.HasSystem() || !mesh) return;
    if (!physicsObject.CreateFromPackedData(&ogModel->mModelArt.model, mesh, PhysicsKit::Transform{}, pWeight, 1.0f, 1.0f, 1.0f, 1.0f,
                                            PhysicsKit::MotionQuality::Moving, PhysicsKit::MotionType::Dynamic, eNoCollisionLayer,
                                            PhysicsKit::Vec3{1.0f, 1.0f, 1.0f}, &id)) {
        physicsObject.Cleanup();
        return;
    }
    physicsObject.SetOwner(static_cast<xBase*>(this));
    xHavok_AddToSimWorld(physicsObject.physicsSystem);
    // They are made at the world's origin: until he falls into his ragdoll they neither move nor
    // collide there, as when a ragdoll has ended.
    physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed);
    physicsObject.SetCollisionFilter(eNoCollisionLayer);
}

void zOsricPlayer::Exit() {
    HavokRelease();
    zVYRNHumanPlayer::Exit();
}
