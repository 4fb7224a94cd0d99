/*
 * Sweeps a thin upright box ahead of a character and turns the nearest useful contact into a
 * sideways direction for passing the obstacle. The collector filters contacts while the cast runs
 * and keeps a small set, from which the nearest is taken afterwards. The owner of that contact
 * then decides whether it counts as an obstacle at all.
 */
#include "Engine/Game/DetectAvoidance.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

namespace {

constexpr uint32_t kBSPType = 58;
constexpr uint32_t kPlayerType = 72;
constexpr float kProbeHalfDepth = 0.05f;
constexpr float kFloorNormalY = 0.6f;

const xBase* OwnerOf(const PhysicsKit::PhysicsWorldObject* object) { return object ? reinterpret_cast<const xBase*>(object->userData()) : nullptr; }

// Only rigid bodies are matched here; a player reached through another kind of world object is
// turned away by the owner test at the end of DetectAvoidance.
bool IsPlayerBody(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* object = xHavok_OwnerOf(collidable);
    if (!object || object->kind() != PhysicsKit::ObjectKind::RigidBody) return false;
    const xBase* owner = OwnerOf(object);
    return xBaseIsA(owner, kPlayerType);
}

/// Keeps, in place, the nearest contacts that are not the caster's own, a player's or floor-like.
class MyCollisionCollector : public PhysicsKit::CdPointCollector {
public:
    static constexpr int kRoom = 8;

    // The early-out distance starts near the largest float and addCdPoint never lowers it, so a
    // close contact does not narrow the search for later ones.
    explicit MyCollisionCollector(const PhysicsKit::PhysicsCollidable* skip) : skipThis(skip) { earlyOutDistance = 3.40282e38f; }

    void addCdPoint(const PhysicsKit::CdPoint& point) override {
        if (point.collidableA == skipThis || point.collidableB == skipThis) return;
        if (IsPlayerBody(point.collidableA) || IsPlayerBody(point.collidableB)) return;
        // For a unit normal this drops surfaces tilted less than about 53 degrees from level,
        // since cos 53 is about 0.6.
        if (point.normal.y > kFloorNormalY) return;
        if (count < kRoom) {
            points[count++] = point;
            return;
        }
        // Full: a nearer contact replaces the farthest kept; only the nearest is ever read.
        int farthest = 0;
        for (int i = 1; i < kRoom; ++i)
            if (points[i].distance > points[farthest].distance) farthest = i;
        if (point.distance < points[farthest].distance) points[farthest] = point;
    }
    /// The nearest kept contact (the first of equal distances), or null.
    const PhysicsKit::CdPoint* Nearest() const {
        const PhysicsKit::CdPoint* best = nullptr;
        for (int i = 0; i < count; ++i)
            if (!best || points[i].distance < best->distance) best = &points[i];
        return best;
    }

    const PhysicsKit::PhysicsCollidable* skipThis;
    PhysicsKit::CdPoint points[kRoom]{};
    int count = 0;
};

} // namespace

bool DetectAvoidance(const PhysicsKit::PhysicsCharacterProxy* proxy, const xVec3& position, const xVec3& direction, float width, float height,
                     float length, xVec3& hitPoint, xVec3& avoidDirection, xBase*& hitObject) {
    // Cleared before the first early return, so a caller can test the object on every path.
    hitObject = nullptr;
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!world || !proxy) return false;
    const PhysicsKit::PhysicsPhantom* phantom = proxy->shapePhantom();
    const PhysicsKit::PhysicsCollidable* own = phantom ? &phantom->collidable() : nullptr;

    // The box looks along the heading: a turn about +Y that takes +Z onto it.
    const float yaw = std::atan2(direction.x, direction.z);
    // A heading of +X gives a yaw of 90 degrees and the quaternion (0, 0.707, 0, 0.707).
    PhysicsKit::Transform at;
    at.rotation = PhysicsKit::Quat{0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
    at.translation = PhysicsKit::Vec3{position.x, position.y, position.z};
    PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{width * 0.5f, height * 0.5f, kProbeHalfDepth}, 0.0f);
    if (!box) return false;
    const PhysicsKit::PhysicsCollidable probe(box, at, phantom ? phantom->filterInfo() : 0);
    // The reference from createBox is given up here, ahead of the validity test, so no later
    // return has to release it.
    box->removeReference();
    if (!probe.valid()) return false;
    // The box's front face is half a depth ahead of its centre: for a length of 2 the centre
    // travels 1.95 and the face ends at 2.
    const float reach = length - kProbeHalfDepth;
    const PhysicsKit::Vec3 to{position.x + direction.x * reach, position.y + direction.y * reach, position.z + direction.z * reach};
    MyCollisionCollector collector(own);
    world->linearCast(probe, PhysicsKit::LinearCastInput{to}, collector);

    const PhysicsKit::CdPoint* nearest = collector.Nearest();
    if (!nearest) return false;
    hitPoint = {nearest->position.x, nearest->position.y, nearest->position.z};
    xBase* owner = const_cast<xBase*>(OwnerOf(xHavok_OwnerOf(nearest->collidableB)));
    // A wall or other level geometry as the nearest contact ends the search, even if an object
    // stands behind it. hitPoint has been written by then, though the result is false.
    if (!owner || xBaseIsA(owner, kBSPType) || xBaseIsA(owner, kPlayerType)) return false;

    const PhysicsKit::Vec3 q = nearest->collidableB->transform().translation;
    // Projects the obstacle's centre onto the travel line in the horizontal plane. From the origin
    // along +Z with an obstacle at x 1, z 5, t is 5, the nearest point on the line is x 0, z 5,
    // and the direction comes out as -X.
    const float t = (q.x - position.x) * direction.x + (q.z - position.z) * direction.z;
    const float px = position.x + direction.x * t;
    const float pz = position.z + direction.z * t;
    xVec3 away{px - q.x, 0.0f, pz - q.z};
    const float len = std::sqrt(away.x * away.x + away.z * away.z);
    if (len > 0.0f) away = {away.x / len, 0.0f, away.z / len};
    avoidDirection = away;
    hitObject = owner;
    return true;
}
