/*
 * Decides whether a particle touches a sphere, box, plane or the level's rooms, and supplies the
 * normal to bounce off. The placed shapes compare the particle with mLocation, which
 * UpdateLocation moves with the instance. The level shapes set one kept probe at the particle and
 * ask the rooms' static bodies for touched triangles. They store the normal in DoesCollide and
 * GetNormal merely hands it back, so it must be asked for straight after a hit, before another
 * particle is tested.
 */
#include "Engine/Game/zFXParticleCollisionShape.h"

#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Platform/Physics/PhysicsBody.h"

#include <cmath>

namespace FX::Particles::MotionSystems {

namespace {

constexpr float kCollisionShapeEpsilon = 0.00001f;
constexpr float kCollisionProbeRadius = 0.01f;
constexpr float kCollisionRainPathLength = 3.0f;

xVec3 CollisionShapeVec3(const xVec4& v) { return {v.x, v.y, v.z}; }
xVec4 CollisionShapeVec4(const xVec3& v) { return {v.x, v.y, v.z, 0.0f}; }

// The normal of a touched triangle: (v1 - v0) x (v2 - v0), made unit when it has a length.
xVec3 CollisionTriangleNormal(const CollectedTriangle& t) {
    xVec3 n;
    n.cross(xVec3Difference(CollisionShapeVec3(t.verts[1]), CollisionShapeVec3(t.verts[0])),
            xVec3Difference(CollisionShapeVec3(t.verts[2]), CollisionShapeVec3(t.verts[0])));
    n.NormalizeSafe();
    return n;
}

// Calls `visit(body, triangles)` for the static body of each room the probe touches, in list
// order, until it returns true; true when one did.
template <typename Visit>
bool CollisionForEachTouchedRoom(const HavokPrimObj& probe, Visit visit) {
    if (!probe.pRigidBody || !globals.sceneCur) return false;
    PhysicsKit::PhysicsArray<CollectedTriangle> triangles;
    bool done = false;
    zSceneForEachOfType(globals.sceneCur, kBSPTypeIndex, [&](xBase* object) {
        // The visitor has no way to end the scene walk, so after a hit the remaining rooms are
        // passed over here.
        if (done) return;
        const PhysicsKit::PhysicsBody* body = static_cast<xBSP*>(object)->physicsObject.GetRigidBody(0);
        if (!body || !xHavok_TestStaticCollision(&probe.pRigidBody->collidable(), body, triangles)) return;
        done = visit(triangles);
    });
    return done;
}

} // namespace

void Collision::Shape::UpdateLocation(const xVec3&) {}

void PlacedShape::UpdateLocation(const xVec3& instancePos) { mLocation = xVec3Sum(mOffset, instancePos); }

// Squared lengths save a root; a particle exactly on the surface is not yet in contact.
bool Collision::Sphere::DoesCollide(xVec3& loc, const xVec3&, float&, float) { return xVec3Difference(loc, mLocation).length2() < mRadiusSq; }

bool Collision::Sphere::GetNormal(xVec3& normal, const xVec3& pos, const xVec3&, float) const {
    normal = xVec3Difference(pos, mLocation);
    const float lengthSq = normal.length2();
    // Near the centre there is no usable direction and dividing by the length would blow up, so a
    // fixed normal is used.
    if (lengthSq <= kCollisionShapeEpsilon) {
        normal = g_Y3;
    } else if (std::fabs(lengthSq - 1.0f) > kCollisionShapeEpsilon) {
        normal *= 1.0f / std::sqrt(lengthSq);
    }
    return true;
}

bool Collision::Box::DoesCollide(xVec3& loc, const xVec3&, float&, float) {
    const xVec3 d = xVec3Difference(loc, mLocation);
    // The comparisons are strict, so a half size of 0 on one axis makes a box that nothing
    // touches.
    return std::fabs(d.x) < mHalfSize.x && std::fabs(d.y) < mHalfSize.y && std::fabs(d.z) < mHalfSize.z;
}

bool Collision::Box::GetNormal(xVec3&, const xVec3&, const xVec3&, float) const { return false; }

Collision::Plane::Plane(const xVec3& normal, const xVec3& offset) : PlacedShape(offset), mNormal(normal) {
    if (mNormal.NormalizeSafe() == 0.0f) mNormal = g_O3;
}

bool Collision::Plane::DoesCollide(xVec3& loc, const xVec3&, float&, float) {
    // Everything behind the plane counts, however deep, so a fast particle cannot skip past it.
    // With normal (0, 1, 0) and the plane at y = 2, a particle at y = 1.5 gives -0.5 and collides.
    return xVec3Dot(xVec3Difference(loc, mLocation), mNormal) < 0.0f;
}

bool Collision::Plane::GetNormal(xVec3& normal, const xVec3&, const xVec3&, float) const {
    normal = mNormal;
    return true;
}

LevelGeometryShape::~LevelGeometryShape() { mProbe.Delete(); }

bool LevelGeometryShape::GetNormal(xVec3& normal, const xVec3&, const xVec3&, float) const {
    normal = mLastCollideNormal;
    return true;
}

Collision::World::World() { mProbe.Create(PhysicsKit::ShapeType::Sphere); }

bool Collision::World::DoesCollide(xVec3& loc, const xVec3& dir, float&, float) {
    mProbe.SetSphere(CollisionShapeVec4(loc), kCollisionProbeRadius);
    xVec3 normal = g_O3;
    const bool contact = CollisionForEachTouchedRoom(mProbe, [&](const PhysicsKit::PhysicsArray<CollectedTriangle>& triangles) {
        // The first triangle stands for the whole contact, which relies on a successful test
        // having collected at least one.
        normal = CollisionTriangleNormal(triangles[0]);
        return true;
    });
    // A particle leaving or sliding along the surface is no contact and keeps its one collision
    // for later. A triangle without area has a zero normal and fails here too.
    if (!contact || xVec3Dot(normal, dir) >= 0.0f) return false;
    mLastCollideNormal = normal;
    return true;
}

Collision::Rain::Rain() { mProbe.Create(PhysicsKit::ShapeType::Cylinder); }

bool Collision::Rain::DoesCollide(xVec3& loc, const xVec3& dir, float& age, float) {
    // Set before any return, so a drop that misses is spent as well.
    age = 1.0f;
    xVec3 unit = dir;
    if (unit.NormalizeSafe() == 0.0f) return false; // a drop at rest has no path
    // The cylinder's axis is given relative to the drop: from its position to 3 units ahead along
    // its motion.
    mProbe.SetCylinder(CollisionShapeVec4(loc), xVec4{0.0f, 0.0f, 0.0f, 0.0f}, CollisionShapeVec4(xVec3Scaled(unit, kCollisionRainPathLength)),
                       kCollisionProbeRadius);
    xVec3 nearest = loc, normal = g_O3;
    const bool hit = CollisionForEachTouchedRoom(mProbe, [&](const PhysicsKit::PhysicsArray<CollectedTriangle>& triangles) {
        float nearestSq = 0.0f;
        for (int i = 0; i < triangles.size(); ++i) {
            const CollectedTriangle& t = triangles[i];
            const xVec3 x = RainCrossing(loc, unit, CollisionShapeVec3(t.verts[0]), CollisionShapeVec3(t.verts[1]), CollisionShapeVec3(t.verts[2]));
            const float distSq = xVec3Difference(x, loc).length2();
            // The first triangle seeds the search, so nearestSq needs no large starting value.
            if (i == 0 || distSq < nearestSq) {
                nearestSq = distSq;
                nearest = x;
                normal = CollisionTriangleNormal(t);
            }
        }
        return true;
    });
    if (!hit || xVec3Dot(normal, dir) >= 0.0f) return false;
    // The drop moves only once the surface is known to face it; a rejected hit leaves loc as it
    // was.
    loc = nearest;
    mLastCollideNormal = normal;
    return true;
}

xVec3 RainCrossing(const xVec3& from, const xVec3& dir, const xVec3& v0, const xVec3& v1, const xVec3& v2) {
    const xVec3 e1 = xVec3Difference(v1, v0), e2 = xVec3Difference(v2, v0);
    xVec3 p;
    p.cross(dir, e2);
    const float det = xVec3Dot(e1, p);
    // det shrinks to 0 as the line turns parallel to the triangle, and dividing by it would throw
    // the point far away; the triangle's middle is used instead.
    if (std::fabs(det) <= kCollisionShapeEpsilon) return xVec3Scaled(xVec3Sum(xVec3Sum(v0, v1), v2), 0.3333f);
    const xVec3 s = xVec3Difference(from, v0);
    xVec3 q;
    q.cross(s, e1);
    const float u = xVec3Dot(s, p) / det;
    const float w = xVec3Dot(dir, q) / det;
    // From (0.25, 2, 0.25) along (0, -1, 0) onto the triangle (0, 0, 0), (1, 0, 0), (0, 0, 1), det
    // is -1 and u and w are both 0.25, giving (0.25, 0, 0.25).
    return xVec3Sum(v0, xVec3Sum(xVec3Scaled(e1, u), xVec3Scaled(e2, w)));
}

} // namespace FX::Particles::MotionSystems
