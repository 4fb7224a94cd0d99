// The boy's physics: a capsule phantom on the players' layer with a character proxy that walks it
// through the world and the game-level contact listener on the proxy, made once and let go at exit.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"

#include <cmath>

namespace {

// The capsule's ends stand this much above the feet plus its radius.
constexpr float kJoryCapsuleLift = 0.04f;
// The steepest ground he stands on: 45 degrees.
constexpr float kJoryMaxSlope = 0.7853982f;
constexpr float kJoryProxyStrength = 40000.0f;
// Seconds between his footstep ripples on water, and before the first.
constexpr float kJoryRippleDelay = 0.25f;
// The planes his listener may add to a solve.
constexpr int kJoryUserPlanes = 7;
static_assert(Physics::CharacterProxySolver::kMaxExtraPlanes >= kJoryUserPlanes, "the solver takes fewer listener planes than he adds");

} // namespace

PhysicsKit::CharacterProxyInfo zJoryPlayer::ProxyInfo(PhysicsKit::PhysicsPhantom* phantom) const {
    PhysicsKit::CharacterProxyInfo info;
    info.shapePhantom = phantom;
    if (frame) info.position = PhysicsKit::Vec3{frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z};
    info.velocity = PhysicsKit::Vec3{0.0f, 0.0f, 0.0f};
    info.keepDistance = 0.05f;
    info.contactTolerance = 0.1f;
    info.maxSlopeCosine = std::cos(kJoryMaxSlope);
    info.mass = pWeight;
    info.strength = kJoryProxyStrength;
    info.maxCastIterations = 10;
    info.penetrationRecoverySpeed = 1.0f;
    return info;
}

void zJoryPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    capRadius = GetCapsuleRadius();
    const float r = capRadius, h = GetCapsuleHeight();
    PhysicsKit::PhysicsShape* capsule =
        PhysicsKit::PhysicsShape::createCapsule(PhysicsKit::Vec3{0.0f, r + kJoryCapsuleLift, 0.0f}, PhysicsKit::Vec3{0.0f, h - r + kJoryCapsuleLift, 0.0f}, r);
    if (!capsule) return;
    pPhantomObject = PhysicsKit::PhysicsPhantom::createShape(capsule, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    capsule->removeReference();
    if (!pPhantomObject) return;
    pPhantomObject->addProperty(kBodyPropertyActivePart, 1);
    pPhantomObject->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    world->addPhantom(pPhantomObject);
    pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(ProxyInfo(pPhantomObject));
    if (!pCharacterProxy) return;
    pCharacterProxyListener =
        zVYRNPlayerCharacterProxyCollisionListener::Create(this, kJoryRippleDelay, System::GetBaseTime().GetSeconds() + kJoryRippleDelay);
    pCharacterProxy->addListener(pCharacterProxyListener);
    // Waits for the boy's backpack (the next step of Playable characters): his ragdoll's bodies from
    // his model's collision mesh.
}

void zJoryPlayer::Exit() {
    HavokRelease();
    zVYRNHumanPlayer::Exit();
}
