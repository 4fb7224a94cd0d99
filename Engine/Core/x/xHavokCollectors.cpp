/*
 * Turns the contact points that the physics layer reports one by one into records the game can
 * use. The triangle and trigger collectors extend the base collector's point list with lists of
 * their own, while the closest-point collector keeps a single record. Mesh triangles are moved
 * from shape space to world space, and contacts with primitives get a made-up triangle instead.
 * Whether a contact counts at all in the trigger collector depends on the properties of the body
 * that owns the touched collidable.
 */
#include "Engine/Core/x/xHavokCollectors.h"

#include "Engine/Core/x/xHavokVec.h"

#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

using PhysicsKit::CdPoint;
using PhysicsKit::ShapeType;
using PhysicsKit::Vec3;

namespace {

// Holds for unit quaternions only. For example, (0, 0, 0.7071, 0.7071) turns (1, 0, 0) into (0, 1,
// 0).
Vec3 RotateByQuat(const PhysicsKit::Quat& q, const Vec3& v) {
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vec3 uv{q.y * v.z - q.z * v.y, q.z * v.x - q.x * v.z, q.x * v.y - q.y * v.x};
    const Vec3 uuv{q.y * uv.z - q.z * uv.y, q.z * uv.x - q.x * uv.z, q.x * uv.y - q.y * uv.x};
    return Vec3{v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y), v.z + 2.0f * (q.w * uv.z + uuv.z)};
}

// The rotation comes first; the translation is in world axes and must not be turned.
Vec3 PlacePoint(const PhysicsKit::Transform& t, const Vec3& local) {
    const Vec3 r = RotateByQuat(t.rotation, local);
    return Vec3{r.x + t.translation.x, r.y + t.translation.y, r.z + t.translation.z};
}

bool IsPrimitive(ShapeType type) {
    return type == ShapeType::Sphere || type == ShapeType::Cylinder || type == ShapeType::Box || type == ShapeType::Capsule ||
           type == ShapeType::ConvexVertices;
}

bool IsMesh(ShapeType type) { return type == ShapeType::TriangleMesh || type == ShapeType::ScaledTriangleMesh; }

// The axis whose corner coordinate is solved from the plane: the one where the normal is strictly
// largest, with z taking ties; when z's component is smaller than a tied largest one (it may be 0)
// the first largest axis is used instead, so the plane can always be solved.
int SolvedAxis(const float n[3]) {
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    int k = 2;
    if (ax > ay && ax > az) {
        k = 0;
    } else if (ay > ax && ay > az) {
        k = 1;
    }
    const float largest = std::fmax(ax, std::fmax(ay, az));
    // A normal of (0.7071, 0.7071, 0) has no strict winner, so z was picked with component 0; this
    // moves the choice to x and avoids a division by zero.
    if (std::fabs(n[k]) < largest) {
        k = ax == largest ? 0 : 1;
    }
    return k;
}

} // namespace

PhysicsKit::PhysicsWorldObject* xHavok_OwnerOf(const PhysicsKit::PhysicsCollidable* collidable) {
    return collidable != nullptr ? collidable->owner() : nullptr;
}

// The normal may have any length except 0, since it is divided by its length; the caller in this
// file checks that first.
void xHavok_SynthesiseContactTriangle(const Vec3& position, const Vec3& normal, xVec4 verts[3]) {
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    const float n[3] = {normal.x / length, normal.y / length, normal.z / length};
    const float p[3] = {position.x, position.y, position.z};
    // The plane's constant: every point q of the contact plane satisfies n . q = e.
    const float e = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
    const int k = SolvedAxis(n);
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const float offsets[3][2] = {{0.0f, 2.0f}, {-1.732f, -1.0f}, {1.732f, -1.0f}};
    float corners[3][3];
    for (int c = 0; c < 3; ++c) {
        corners[c][i] = p[i] + offsets[c][0];
        corners[c][j] = p[j] + offsets[c][1];
        // Two coordinates come from the offsets and the third from the plane equation. With normal
        // (0, 0, 1) and position (5, 5, 3), e is 3 and the corners are (5, 7, 3), (3.268, 4, 3)
        // and (6.732, 4, 3).
        corners[c][k] = (e - n[i] * corners[c][i] - n[j] * corners[c][j]) / n[k];
    }
    float qp[3], rq[3];
    for (int a = 0; a < 3; ++a) {
        qp[a] = corners[1][a] - corners[0][a];
        rq[a] = corners[2][a] - corners[1][a];
    }
    const float cross[3] = {qp[1] * rq[2] - qp[2] * rq[1], qp[2] * rq[0] - qp[0] * rq[2], qp[0] * rq[1] - qp[1] * rq[0]};
    // A negative dot product means the corners run clockwise seen from the normal's side. In the
    // example above it is positive; with normal (0, 0, -1) it is negative, and corners 1 and 2
    // swap.
    const bool clockwise = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] < 0.0f;
    const int order[3] = {0, clockwise ? 2 : 1, clockwise ? 1 : 2};
    for (int c = 0; c < 3; ++c) {
        const float* corner = corners[order[c]];
        verts[c] = xVec4{corner[0], corner[1], corner[2], 0.0f};
    }
}

void TrianglePointCollector::addCdPoint(const CdPoint& point) {
    // The point is kept before any test, so the point list can be longer than m_triangles and the
    // two must not be matched by index.
    AllCdPointCollector::addCdPoint(point);
    if (m_triangles.size() >= kMaxTriangles || point.collidableB == nullptr) {
        return;
    }
    const PhysicsKit::PhysicsShape* shape = point.collidableB->shape();
    CollectedTriangle triangle{};
    triangle.dist = point.distance;
    Vec3 corners[3];
    if (IsMesh(shape->type()) && shape->getTriangle(point.shapeKeyB, corners)) {
        const PhysicsKit::Transform placement = point.collidableB->transform();
        triangle.index = static_cast<int32_t>(point.shapeKeyB);
        for (int c = 0; c < 3; ++c) {
            triangle.verts[c] = xHavok_FromKit(PlacePoint(placement, corners[c]));
        }
    } else if (IsPrimitive(shape->leafShape(point.shapeKeyB)->type())) {
        // A zero or NaN normal would spoil every corner through the division by its length, so
        // such a contact gets no triangle.
        const float normalLength = std::sqrt(point.normal.x * point.normal.x + point.normal.y * point.normal.y + point.normal.z * point.normal.z);
        if (!(normalLength > 0.0f) || !PhysicsKit::IsFinite(point.position)) {
            return;
        }
        triangle.index = 0;
        xHavok_SynthesiseContactTriangle(point.position, point.normal, triangle.verts);
    } else {
        return;
    }
    m_triangles.push(triangle);
}

bool xHavok_IsPassedThrough(const PhysicsKit::PhysicsWorldObject& object) {
    if (object.hasProperty(kBodyPropertyTrigger)) {
        return true;
    }
    if (!object.hasProperty(kBodyPropertyActivePart)) {
        return false;
    }
    // The override counts only on an object that also has the active-part property: with 6666 set
    // to 1 and 9999 set to 0 the object is passed through, but with 9999 alone it stays solid.
    const uint32_t key = object.hasProperty(kBodyPropertyActivePartOverride) ? kBodyPropertyActivePartOverride : kBodyPropertyActivePart;
    return object.getProperty(key) != 1;
}

void TriggerIdentifyingPointCollector::addCdPoint(const CdPoint& point) {
    const PhysicsKit::PhysicsWorldObject* owner = xHavok_OwnerOf(point.collidableB);
    // A collidable without an owner has no properties to read, so its contact is an ordinary one.
    if (owner == nullptr || !xHavok_IsPassedThrough(*owner)) {
        AllCdPointCollector::addCdPoint(point);
        return;
    }
    // Later contacts with a listed object are dropped altogether, even when they are closer than
    // the first.
    if (m_objectsWeHit.indexOf(owner) >= 0) {
        return;
    }
    m_objectsWeHit.push(owner);
    m_contacts.push(Contact{xHavok_FromKit(point.position), xHavok_FromKit(point.normal, point.distance)});
}

void ClosestPointCollector::addCdPoint(const CdPoint& point) {
    // The strict comparison keeps the first of several equally close points and never accepts a
    // NaN distance.
    if (point.distance < closest) {
        closest = point.distance;
        position = xHavok_FromKit(point.position);
        normal = xHavok_FromKit(point.normal, point.distance);
    }
}
