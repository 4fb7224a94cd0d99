/*
 * Builds a playable character on top of zVYRNPlayer: its speed tables, its set of actions and the
 * capsule that moves it through the physics world. The constructor copies the speeds, InitActions
 * fills the action manager, and Init lets the base class set up the player before it makes the
 * character proxy and sets up the actions. Reset brings the proxy back to the player's frame, and
 * both Exit and Deactivate release the physics objects before the base class does its part.
 * Without a frame or a physics world the player simply goes without a proxy.
 */
#include "Engine/Game/zStandInPlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"
#include "Engine/Game/zVYRNPlayerActionStepUp.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/System/Time.h"

#include <algorithm>
#include <iterator>

namespace {

// The ground and air actions that exist, each at its own id: the game-level ones where the game
// has its own, the engine-level ones where it keeps them; and the step-up every character shares.
zPlayerAction* StandInAction(uint32_t id) {
    // Ids without an action class of their own get a zPendingPlayerAction that carries the id, so
    // a lookup by such an id still has an action to find.
    switch (id) {
    case zCommonActionID::Idle: return zPlayerActionNew<zPlayerIdleVYRN>();
    case zCommonActionID::SkidStop: return zPlayerActionNew<zPlayerSkidStop>();
    case zCommonActionID::Walk: return zPlayerActionNew<zPlayerWalkVYRN>();
    case zCommonActionID::Run: return zPlayerActionNew<zPlayerRunVYRN>();
    case zCommonActionID::Slip: return zPlayerActionNew<zPlayerSlip>();
    case zCommonActionID::Jump: return zPlayerActionNew<zPlayerJumpVYRN>();
    case zVYRNActionID::AIJump: return zPlayerActionNew<zPlayerAIJump>();
    case zCommonActionID::Fall: return zPlayerActionNew<zPlayerFallVYRN>();
    case zCommonActionID::Land: return zPlayerActionNew<zPlayerLandVYRN>();
    case zCommonActionID::Ledge: return zPlayerActionNew<zPlayerLedgeVYRN>();
    case zCommonActionID::WalkStart: return zPlayerActionNew<zPlayerWalkStartVYRN>();
    case zVYRNActionID::Slide: return zPlayerActionNew<zPlayerSlide>();
    case zVYRNActionID::Swim: return zPlayerActionNew<zPlayerSwim>();
    case zVYRNActionID::StepUp: return zPlayerActionNew<zPlayerStepUp>();
    default: return zPlayerActionNew<zPendingPlayerAction>(id);
    }
}

// The characters' default speed tables: {_, walk top, run top, walk threshold, run threshold, full run}.
constexpr float kStandInMoveSpeedNormal[6] = {0.3f, 2.0f, 6.0f, 0.2f, 0.8f, 1.0f};
constexpr float kStandInMoveSpeedJump[6] = {0.6f, 3.0f, 6.0f, 0.1f, 0.9f, 1.0f};

// The proxy's build: a grown-up's weight and strength, ground up to 45 degrees.
constexpr float kStandInWeight = 60.0f;
// The strength limits how hard the proxy can push, and the slope limit is given as a cosine:
// 0.7071 is that of 45 degrees.
constexpr float kStandInStrength = 40000.0f;
constexpr float kStandInMaxSlopeCosine = 0.70710678f;
constexpr float kStandInCapsuleLift = 0.05f;
// Seconds between the footstep ripples of the proxy's listener.
constexpr float kStandInRippleInterval = 0.25f;

} // namespace

zStandInPlayer::zStandInPlayer() {
    std::copy(std::begin(kStandInMoveSpeedNormal), std::end(kStandInMoveSpeedNormal), moveSpeedNormal);
    std::copy(std::begin(kStandInMoveSpeedJump), std::end(kStandInMoveSpeedJump), moveSpeedJump);
}

void zStandInPlayer::InitActions() {
    actionManager.Init(kStandInActionCount);
    // The manager is given its size first and then one action per id, in rising order; an action
    // that could not be made is passed over.
    for (uint32_t id = 0; id < kStandInActionCount; ++id)
        if (zPlayerAction* action = StandInAction(id)) actionManager.Add(this, action);
}

// The order matters: HavokSetup needs the frame and does nothing without one, and the actions are
// set up last, when the proxy is in place if it could be made.
void zStandInPlayer::Init(Zozu::xEntPlayerAsset* record) {
    zVYRNPlayer::Init(record);
    HavokSetup();
    actionManager.Setup();
}

void zStandInPlayer::HavokSetup() {
    // An existing proxy is kept, so calling this twice does not put a second capsule into the
    // world.
    if (pCharacterProxy || !frame || !xHavok_GetWorld()) return;
    const float r = kCapsuleRadius;
    // The points are the centres of the end spheres. The lower one at r + 0.05 puts the capsule's
    // bottom 0.05 above the frame's position, and its top ends up at kCapsuleHeight + 0.05.
    PhysicsKit::PhysicsShape* capsule = PhysicsKit::PhysicsShape::createCapsule(
        {0.0f, r + kStandInCapsuleLift, 0.0f}, {0.0f, kCapsuleHeight - r + kStandInCapsuleLift, 0.0f}, r);
    if (!capsule) return;
    PhysicsKit::PhysicsPhantom* phantom =
        PhysicsKit::PhysicsPhantom::createShape(capsule, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    // The creator's reference is dropped whether or not the phantom was made; from here on the
    // phantom alone keeps the shape alive.
    capsule->removeReference();
    if (!phantom) return;
    // The address stored is that of the xBase part, so whoever reads it has to cast back to xBase
    // and not straight to a player class.
    phantom->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    PhysicsKit::CharacterProxyInfo info;
    info.shapePhantom = phantom;
    info.position = {frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z};
    info.maxSlopeCosine = kStandInMaxSlopeCosine;
    info.mass = pWeight = kStandInWeight;
    info.strength = kStandInStrength;
    pCharacterProxy = PhysicsKit::PhysicsCharacterProxy::create(info);
    if (!pCharacterProxy) {
        // The phantom is not in the world yet, so giving up this reference is all the cleaning up
        // needed, and pPhantomObject stays unset.
        phantom->removeReference();
        return;
    }
    capRadius = r;
    // The player keeps its own reference beside the world's, as the game-level release expects.
    pPhantomObject = phantom;
    xHavok_GetWorld()->addPhantom(phantom);
    // The first ripple is due one interval from now: at a base time of 10 seconds, at 10.25.
    pCharacterProxyListener = zVYRNPlayerCharacterProxyCollisionListener::Create(this, kStandInRippleInterval,
                                                                        System::GetBaseTime().GetSeconds() + kStandInRippleInterval);
    if (pCharacterProxyListener) pCharacterProxy->addListener(pCharacterProxyListener);
}

void zStandInPlayer::Reset() {
    zVYRNPlayer::Reset();
    // The base class resets the player first, and the proxy is then set to the frame's position;
    // left out, the proxy would stay where the player was before.
    if (pCharacterProxy && frame) xHavok_UpdateCharacterProxyMotionCheat(pCharacterProxy, {frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z, 0.0f});
}

void zStandInPlayer::Exit() {
    // The physics objects go first, while the base class still has the player's state intact.
    HavokRelease();
    zVYRNPlayer::Exit();
}

void zStandInPlayer::Deactivate() {
    HavokRelease();
    zVYRNPlayer::Deactivate();
}
