// A proxy's contact points hold the proxy's phantom as side A and the touched object as side B; the
// normal points from B towards A. Game objects are the user data of the bodies and phantoms.
#include "Engine/Game/zBiplanePlayerCharacterProxyCollisionListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include <cmath>

namespace {

using PhysicsKit::CdPoint;

// Hit points this near 0 are none.
constexpr float kPlaneNoHitPoints = 0.00001f;
// Below this squared length the gathered normal has no direction.
constexpr float kPlaneTinyNormalSq = 1e-10f;
// The collision flags that make a story level's object deadly.
constexpr uint8_t kPlaneDeadlyCollisionFlags = 0xC0;

xBase* PlaneObjectOf(const PhysicsKit::PhysicsWorldObject* object) { return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr; }

bool PlaneStillFlies(zPlayer* p) { return std::fabs(p->GetCurrentHitPoints()) >= kPlaneNoHitPoints; }

bool PlaneInStoryScene() { return globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID); }

void PlaneKill(xBase* to) {
    static const uint32_t kEventKill = xWMLTypesEventID("Kill");
    zEntEvent(nullptr, 0, to, kEventKill, nullptr, FE_NO);
}

bool PlaneDeadly(const xBase* other) {
    if (xBaseIsA(other, kBiplaneDeadlyBaseType)) return true;
    if (!xBaseIsA(other, kBiplaneStoryDeadlyBaseType) || !PlaneInStoryScene() || !(other->baseFlags & kBaseIsEntity)) return false;
    return (static_cast<const xEnt*>(other)->collType & kPlaneDeadlyCollisionFlags) != 0;
}

} // namespace

zBiplanePlayerCharacterProxyCollisionListener* zBiplanePlayerCharacterProxyCollisionListener::Create(zBiplanePlayer* plane) {
    return new zBiplanePlayerCharacterProxyCollisionListener(plane);
}

void zBiplanePlayerCharacterProxyCollisionListener::processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy*, const CdPoint* points,
                                                                               int pointCount, Physics::CharacterProxySolver&) {
    // The step starts with no bounce: nothing of an earlier step carries over.
    zBiplanePlayer* bounced = nullptr;
    reflectVec = {0.0f, 0.0f, 0.0f};
    minXZDotProd = 1.0f;
    maxYDiff = 0.0f;
    noHBounce = noVBounce = false;
    for (int i = 0; i < pointCount; ++i) {
        const CdPoint& point = points[i];
        xBase* sideA = PlaneObjectOf(point.collidableA->owner());
        xBase* sideB = PlaneObjectOf(point.collidableB->owner());
        if (!sideA || !sideB) continue;
        const bool planeIsA = xBaseIsA(sideA, kPlayerTypeIndex);
        if (!planeIsA && !xBaseIsA(sideB, kPlayerTypeIndex)) continue;
        auto* p = static_cast<zPlayer*>(planeIsA ? sideA : sideB);
        xBase* other = planeIsA ? sideB : sideA;
        if (p->eName != PLAYER_BIPLANE) continue;
        auto* plane = static_cast<zBiplanePlayer*>(p);
        if (plane->resetFrame || (plane->playerIndex > 0 && PlaneInStoryScene())) continue;
        if (xBaseIsA(other, kPlayerTypeIndex)) {
            auto* otherPlayer = static_cast<zPlayer*>(other);
            if (PlaneStillFlies(plane) && PlaneStillFlies(otherPlayer)) {
                PlaneKill(plane);
                PlaneKill(otherPlayer);
            }
        } else if (PlaneDeadly(other)) {
            if (PlaneStillFlies(plane)) PlaneKill(plane);
        } else if (xBaseIsA(other, kBiplaneBounceBaseType) && plane->frame) {
            // The normal as seen from the plane: from the surface towards it.
            const xVec3 n = planeIsA ? xVec3{point.normal.x, point.normal.y, point.normal.z} : xVec3{-point.normal.x, -point.normal.y, -point.normal.z};
            if (!TakeBounce(plane, n, !bounced)) return;
            bounced = plane;
        }
    }
    if (!bounced) return;
    const float lengthSq = reflectVec.x * reflectVec.x + reflectVec.y * reflectVec.y + reflectVec.z * reflectVec.z;
    // A normal with no direction gives no way to turn: the plane flies on.
    if (lengthSq < kPlaneTinyNormalSq) return;
    const xVec3 n = xVec3Scaled(reflectVec, 1.0f / std::sqrt(lengthSq));
    Zozu::EventActionVec3 params{};
    params.x = n.x;
    params.y = n.y;
    params.z = n.z;
    zEntEvent(nullptr, 0, bounced, kEventBiplaneBounce, &params, FE_NO);
}

bool zBiplanePlayerCharacterProxyCollisionListener::TakeBounce(zBiplanePlayer* plane, const xVec3& n, bool first) {
    const xVec3& R = plane->frame->mat.right;
    const xVec3& F = plane->frame->mat.at;
    const float a = n.x * F.x + n.y * F.y + n.z * F.z;
    const float r = n.x * R.x + n.z * R.z;
    const float f = n.x * F.x + n.z * F.z;
    const float yDiff = std::fabs(n.y - F.y);
    if (first) {
        rightWall = r < 0.0f;
        upWall = n.y < -F.y;
    }
    if (!noHBounce && ((r < 0.0f) != rightWall || f < kHeadOn)) {
        noHBounce = true;
        reflectVec.x = reflectVec.z = 0.0f;
    }
    if (!noVBounce && ((n.y < -F.y) != upWall || yDiff < -kHeadOn)) {
        noVBounce = true;
        reflectVec.y = 0.0f;
    }
    if (a < kHeadOn || (noHBounce && noVBounce)) {
        PlaneKill(plane);
        return false;
    }
    if (!noHBounce && f < minXZDotProd) {
        reflectVec.x = n.x;
        reflectVec.z = n.z;
        minXZDotProd = f;
    }
    if (!noVBounce && yDiff > maxYDiff) {
        maxYDiff = yDiff;
        reflectVec.y = n.y;
    }
    return true;
}
