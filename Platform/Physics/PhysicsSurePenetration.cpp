#include "Platform/Physics/PhysicsSurePenetration.h"

#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace PhysicsKit {
namespace {

// Smaller balls are left to the exact test: its rounding grows with the distance from the origin.
constexpr btScalar kSureDepth = 0.01f;

btVector3 SegmentMiddle(const PhysicsShape& shape) { return (ToBullet(shape.vertexA()) + ToBullet(shape.vertexB())) * btScalar(0.5); }

// A point of the shape, in its own frame, and the radius of a ball around it inside the shape; false
// for kinds without a plain one.
bool InnerBall(const PhysicsShape& shape, btVector3& centre, btScalar& radius) {
    switch (shape.type()) {
    case ShapeType::Sphere:
        centre.setZero();
        radius = static_cast<const btSphereShape*>(shape.bulletShape())->getRadius();
        return true;
    case ShapeType::Box: {
        // The edges are rounded inside the box: the ball that touches its nearest faces still fits.
        const btVector3 half = static_cast<const btBoxShape*>(shape.bulletShape())->getHalfExtentsWithMargin();
        centre.setZero();
        radius = half[half.minAxis()];
        return true;
    }
    case ShapeType::Capsule:
        centre = SegmentMiddle(shape);
        radius = shape.radius();
        return true;
    default:
        return false;
    }
}

btScalar SegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar length2 = ab.length2();
    btScalar t = length2 > btScalar(0) ? (p - a).dot(ab) / length2 : btScalar(0);
    t = t < btScalar(0) ? btScalar(0) : (t > btScalar(1) ? btScalar(1) : t);
    return (p - (a + ab * t)).length2();
}

// Whether the point, in the shape's own frame, lies in the shape; false for kinds not handled here.
bool HoldsPoint(const PhysicsShape& shape, const btVector3& p) {
    switch (shape.type()) {
    case ShapeType::Sphere: {
        const btScalar r = static_cast<const btSphereShape*>(shape.bulletShape())->getRadius();
        return p.length2() <= r * r;
    }
    case ShapeType::Box: {
        // An inner box grown by the rounding radius.
        const auto* box = static_cast<const btBoxShape*>(shape.bulletShape());
        const btVector3 core = box->getHalfExtentsWithoutMargin();
        btVector3 nearest = p;
        nearest.setMax(-core);
        nearest.setMin(core);
        const btScalar rounding = box->getMargin();
        return (p - nearest).length2() <= rounding * rounding;
    }
    case ShapeType::Capsule:
        return SegmentDistance2(p, ToBullet(shape.vertexA()), ToBullet(shape.vertexB())) <= shape.radius() * shape.radius();
    default:
        return false;
    }
}

bool HoldsInnerBallOf(const PhysicsCollidable& holder, const PhysicsCollidable& other) {
    btVector3 centre;
    btScalar radius;
    if (!InnerBall(*other.shape(), centre, radius) || radius < kSureDepth) {
        return false;
    }
    const btVector3 world = other.bulletObject()->getWorldTransform() * centre;
    return HoldsPoint(*holder.shape(), holder.bulletObject()->getWorldTransform().invXform(world));
}

} // namespace

bool SurelyPenetrate(const PhysicsCollidable& a, const PhysicsCollidable& b) { return HoldsInnerBallOf(a, b) || HoldsInnerBallOf(b, a); }

} // namespace PhysicsKit
