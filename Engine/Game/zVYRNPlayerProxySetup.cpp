// A character's phantom on the players' layer and the character proxy that walks it through the
// world, as every character of the game makes them.
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"

#include <cmath>

namespace {

constexpr float kCharacterProxyStrength = 40000.0f;
// Seconds between a character's footstep ripples on water, and before the first.
constexpr float kCharacterRippleDelay = 0.25f;

} // namespace

// Builds the phantom first because the proxy is created around it. The call uses up the caller's
// reference to the shape, even when it returns false. If only the proxy fails, the phantom stays
// in the world until HavokRelease takes it out.
bool zVYRNPlayer::MakeCharacterProxy(PhysicsKit::PhysicsWorld& world, PhysicsKit::PhysicsShape* shape, float maxSlope) {
    pPhantomObject = PhysicsKit::PhysicsPhantom::createShape(shape, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    shape->removeReference();
    if (!pPhantomObject) return false;
    pPhantomObject->addProperty(kBodyPropertyActivePart, 1);
    // The cast to xBase comes before the conversion to a number, so that reading the number back
    // as an xBase gives the right address.
    pPhantomObject->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    PhysicsKit::CharacterProxyInfo info;
    info.shapePhantom = pPhantomObject;
    if (frame) info.position = PhysicsKit::Vec3{frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z};
    info.velocity = PhysicsKit::Vec3{0.0f, 0.0f, 0.0f};
    info.keepDistance = 0.05f;
    info.contactTolerance = 0.1f;
    // maxSlope is in radians, and steeper means a smaller cosine: a limit of 60 degrees is stored
    // as 0.5.
    info.maxSlopeCosine = std::cos(maxSlope);
    info.mass = pWeight;
    info.strength = kCharacterProxyStrength;
    info.maxCastIterations = 10;
    info.penetrationRecoverySpeed = 1.0f;
    world.addPhantom(pPhantomObject);
    pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(info);
    return pCharacterProxy != nullptr;
}

// Needs the proxy from a successful MakeCharacterProxy. The first ripple is due one delay from
// now: at a base time of 12 seconds, that is 12.25. HavokRelease detaches the listener again.
void zVYRNPlayer::ListenForRipples() {
    pCharacterProxyListener =
        zVYRNPlayerCharacterProxyCollisionListener::Create(this, kCharacterRippleDelay, System::GetBaseTime().GetSeconds() + kCharacterRippleDelay);
    if (pCharacterProxyListener) pCharacterProxy->addListener(pCharacterProxyListener);
}
