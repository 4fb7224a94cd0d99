// A proxy's contact points hold the proxy's phantom as one side and the touched object as the other;
// game objects are the user data of the bodies and phantoms.
#include "Engine/Game/zNPCBiplaneProxyCollisionListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

namespace {

constexpr uint32_t kBiplaneContactNPCEntity = 48;
constexpr uint32_t kBiplaneContactLevel = 58;
constexpr uint32_t kBiplaneContactPlayer = 72;
constexpr uint32_t kBiplaneContactSimpleObject = 77;
// A forward dot below this is head-on.
constexpr float kBiplaneContactHeadOn = -0.95f;
// A vertical difference below this is a surface met along the nose.
constexpr float kBiplaneContactFlatY = 0.05f;
constexpr float kBiplaneContactTinySq = 1e-10f;

// The user data is taken to be an xBase without a check; a missing collidable or owner gives null,
// and the caller then skips the point.
xBase* BiplaneContactObject(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* owner = collidable ? collidable->owner() : nullptr;
    return owner ? reinterpret_cast<xBase*>(owner->userData()) : nullptr;
}

void BiplaneContactKill(xBase* to) {
    if (to) zEntEvent(nullptr, 0, to, kBiplaneEventKill, nullptr, FE_NO);
}

} // namespace

void zNPCBiplaneProxyCollisionListener::processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint* points,
                                                                   int pointCount, Physics::CharacterProxySolver&) {
    // Nothing of an earlier manifold carries over, even when this one's first point is skipped.
    reflectVec = {0.0f, 0.0f, 0.0f};
    // These start values let the first wall point in: a horizontal dot under 1 and a vertical
    // difference over 0 both replace them.
    minXZDotProd = 1.0f;
    maxYDiff = 0.0f;
    noHBounce = noVBounce = false;
    bool wall = false;
    bool sidesTaken = false;
    zNPCBase* bouncer = nullptr;
    for (int i = 0; i < pointCount; ++i) {
        const PhysicsKit::CdPoint& point = points[i];
        xBase* a = BiplaneContactObject(point.collidableA);
        xBase* b = BiplaneContactObject(point.collidableB);
        if (!a || !b) continue;
        // When both sides are NPC entities, A counts as the plane and B as the touched object,
        // which then matches neither player nor wall and is passed over.
        const bool npcIsA = xBaseIsA(a, kBiplaneContactNPCEntity);
        if (!npcIsA && !xBaseIsA(b, kBiplaneContactNPCEntity)) continue;
        auto* body = static_cast<zNPCEntity*>(npcIsA ? a : b);
        xBase* other = npcIsA ? b : a;
        if (!body->frame) continue;
        const xVec3& R = body->frame->mat.right;
        const xVec3& A = body->frame->mat.at;
        // The normal as seen from the plane: from the surface towards it.
        const xVec3 n = npcIsA ? xVec3{point.normal.x, point.normal.y, point.normal.z} : xVec3{-point.normal.x, -point.normal.y, -point.normal.z};
        if (xBaseIsA(other, kBiplaneContactPlayer)) {
            // A live plane ends the whole manifold here, so a bounce gathered from earlier points
            // is never sent. With a dead one only this point is skipped and later walls still
            // count.
            if (body->owner && body->owner->alive) {
                BiplaneContactKill(owner);
                BiplaneContactKill(other);
                return;
            }
            continue;
        }
        if (!xBaseIsA(other, kBiplaneContactLevel) && !xBaseIsA(other, kBiplaneContactSimpleObject)) continue;
        wall = true;
        bouncer = body->owner;
        // Horizontal parts of the normal along the plane's right and nose: s below 0 means the
        // wall is on the right, and f near -1 means it is straight ahead.
        const float s = n.x * R.x + n.z * R.z;
        const float f = n.x * A.x + n.z * A.z;
        const float yDiff = std::fabs(n.y - A.y);
        // The first wall point fixes which sides are blocked; later points are compared with it to
        // detect a plane caught between two surfaces.
        if (!sidesTaken) {
            rightWall = s < 0.0f;
            upWall = n.y < -A.y;
            sidesTaken = true;
        }
        // Once set, the flag holds for the rest of the manifold and keeps x and z at zero,
        // whatever later points say.
        if (!noHBounce && ((s < 0.0f) != rightWall || f < kBiplaneContactHeadOn)) {
            noHBounce = true;
            reflectVec.x = reflectVec.z = 0.0f;
        }
        if (!noVBounce && ((n.y < -A.y) != upWall || yDiff < kBiplaneContactFlatY)) {
            noVBounce = true;
            reflectVec.y = 0.0f;
        }
        // Level flight straight into an upright wall ends here: f is -1 and yDiff is 0, so both
        // flags are set by one point. At a glancing f of -0.5 only the vertical flag is set and
        // the plane bounces sideways.
        if (noHBounce && noVBounce) {
            BiplaneContactKill(body->owner);
            return;
        }
        // The most opposed horizontal normal wins, and below the largest vertical difference wins,
        // so x and z may come from one point and y from another.
        if (!noHBounce && f < minXZDotProd) {
            reflectVec.x = n.x;
            reflectVec.z = n.z;
            minXZDotProd = f;
        }
        if (!noVBounce && yDiff > maxYDiff) {
            maxYDiff = yDiff;
            reflectVec.y = n.y;
        }
    }
    if (!wall || !bouncer) return;
    const float lengthSq = reflectVec.x * reflectVec.x + reflectVec.y * reflectVec.y + reflectVec.z * reflectVec.z;
    // A near-zero sum is passed on unscaled, which avoids dividing by zero; the bounce event is
    // still sent.
    const xVec3 dir = lengthSq >= kBiplaneContactTinySq ? xVec3Scaled(reflectVec, 1.0f / std::sqrt(lengthSq)) : reflectVec;
    Zozu::EventActionVec3 params{};
    params.x = dir.x;
    params.y = dir.y;
    params.z = dir.z;
    zEntEvent(nullptr, 0, bouncer, kBiplaneEventBounce, &params, FE_NO);
}
