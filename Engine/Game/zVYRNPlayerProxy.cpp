/*
 * Turns the displacement the frame made in this update into a velocity, lets the proxy travel it
 * and takes the frame from where the proxy ended. Touched debris is only gathered during the
 * travel and pushed after it, with the velocity the proxy ended with. The feedback reads that same
 * velocity, so it belongs after the update of the same step.
 */
#include "Engine/Game/zVYRNPlayerProxy.h"

#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <cmath>

namespace {

// Velocities within this of each other count as the same.
constexpr float kSameVelocity = 0.00001f;

// What the proxy did on one axis beyond the outside motion.
float OwnMotion(float external, float proxy) {
    if (std::fabs(external - proxy) <= kSameVelocity) return 0.0f;
    // Outrunning the outside motion leaves the surplus, falling short leaves the proxy's whole
    // speed: driven at 2, a proxy at 5 did 3 itself, and one stopped at 0 did 0, not -2.
    if (external > 0.0f) return proxy > external ? proxy - external : proxy;
    return proxy <= external ? proxy - external : proxy;
}

void FeedAxis(float& frameVelocity, float own) {
    // An own motion no faster than the frame's replaces it, sign included: 0 on a blocked axis
    // stops a frame speed of 4, while 5 leaves it at 4.
    if (!(std::fabs(own) > std::fabs(frameVelocity))) frameVelocity = own;
}

} // namespace

void zVYRNPlayerUpdateCharacterProxy(zPlayer* player, float dt) {
    PhysicsKit::PhysicsCharacterProxy* proxy = player->pCharacterProxy;
    xEntFrame* frame = player->frame;
    if (!proxy || !frame) return;
    const float yOffset = player->GetCharacterProxyYOffset();
    if (player->SkipCharacterProxyHavokUpdate()) {
        xHavok_UpdateCharacterProxyMotionCheat(proxy, {frame->mat.pos.x, frame->mat.pos.y + yOffset, frame->mat.pos.z, 0.0f});
        return;
    }
    if (dt < kPlayerMinDt) return;
    // The proxy's height offset is left out because it cancels in a difference of positions.
    const xVec4 velocity{(frame->mat.pos.x - frame->oldmat.pos.x) / dt, (frame->mat.pos.y - frame->oldmat.pos.y) / dt,
                         (frame->mat.pos.z - frame->oldmat.pos.z) / dt, 0.0f};
    TriggerIdentifyingPointCollectorNoShrapnel castCollector;
    TriggerIdentifyingPointCollectorNoShrapnel startPointCollector;
    xHavok_UpdateCharacterProxyMotion(proxy, velocity, dt, &castCollector, &startPointCollector);
    startPointCollector.applyForces(dt, proxy->getLinearVelocity());
    castCollector.applyForces(dt, proxy->getLinearVelocity());
    xHavok_SetFrameFromCharacterProxy(frame, proxy);
    // The proxy is kept yOffset above the frame, as the cheat branch places it, so the offset
    // comes off again.
    frame->mat.pos.y -= yOffset;
}

void zVYRNPlayerFeedbackMotion(zCommonPlayer* player, float dt) {
    if (!player->pCharacterProxy || !player->frame || dt < kPlayerMinDt) return;
    // The drive is a displacement and becomes a velocity before the pushes are added.
    const xVec3 external = xVec3Sum(xVec3Scaled(player->drivenBydpos, 1.0f / dt), player->accumulatedExternalMomentumlessVelocity);
    const PhysicsKit::Vec3 pv = player->pCharacterProxy->getLinearVelocity();
    xVec3& vel = player->frame->vel;
    FeedAxis(vel.x, OwnMotion(external.x, pv.x));
    FeedAxis(vel.y, OwnMotion(external.y, pv.y));
    FeedAxis(vel.z, OwnMotion(external.z, pv.z));
}

void zVYRNPlayer::HavokRelease() {
    if (pCharacterProxyListener) {
        // The listener leaves while the proxy still exists; the proxy then goes before the phantom
        // it was built on. Cleared pointers make a second call do nothing.
        if (pCharacterProxy) pCharacterProxy->removeListener(pCharacterProxyListener);
        pCharacterProxyListener->removeReference();
        pCharacterProxyListener = nullptr;
    }
    if (pCharacterProxy) pCharacterProxy->removeReference();
    pCharacterProxy = nullptr;
    if (pPhantomObject) {
        if (pPhantomObject->world()) pPhantomObject->world()->removePhantom(pPhantomObject);
        pPhantomObject->removeReference();
    }
    pPhantomObject = nullptr;
}
