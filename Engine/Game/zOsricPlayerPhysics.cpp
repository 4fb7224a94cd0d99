// The old man's physics: the humans' capsule proxy, made once and let go at exit; and, when his model
// carries a collision mesh, the bodies of his ragdoll, frozen out of the way until he falls into it.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zOsricPlayer.h"

#include <cmath>

namespace {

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

void zOsricPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    MakeProxy(*world, GetCapsuleRadius());
    MakeRagdollBodies();
}

void zOsricPlayer::Exit() {
    HavokRelease();
    zVYRNHumanPlayer::Exit();
}
