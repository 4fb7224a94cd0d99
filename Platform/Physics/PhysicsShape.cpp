/*
 * Builds each shape as a reference-counted wrapper around a Bullet shape, keeping the sizes,
 * vertices and children it was made from for read-back, resizing and rebuilding. The creation
 * functions check their input before they pass anything to Bullet, then fill a fresh object that
 * holds one reference for the caller. Composite shapes point straight at their children's Bullet
 * shapes, so they hold a reference on each child for as long as they live. Capsules and cylinders
 * are y-axis Bullet shapes moved onto their segment by placeAxisShape. Mesh queries go back to the
 * copied vertex and index arrays.
 */
#include "Platform/Physics/PhysicsShape.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsMeshEdges.h"
#include "Platform/Physics/PhysicsTransformedConvex.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btGeometryUtil.h>

#include <cmath>

namespace PhysicsKit {
namespace {

// The isfinite test is what stops infinity, which would pass the comparison; zero is refused as
// well.
bool IsPositiveSize(float value) { return std::isfinite(value) && value > 0.0f; }

bool ArePositiveSizes(const Vec3& v) { return IsPositiveSize(v.x) && IsPositiveSize(v.y) && IsPositiveSize(v.z); }

// The rounding of a box's or cylinder's edges, kept inside half of its smallest extent.
float EdgeRounding(float convexRadius, float smallestExtent) {
    // With a convex radius of 0.05, a smallest half extent of 0.5 keeps 0.05, while one of 0.04
    // limits the rounding to 0.02, so the core inside the margin keeps a positive size.
    const float limit = 0.5f * smallestExtent;
    return convexRadius < limit ? convexRadius : limit;
}

// Unlike a size, the radius may be zero, which leaves the shape without rounding or padding.
bool GoodConvexRadius(float convexRadius) { return std::isfinite(convexRadius) && convexRadius >= 0.0f; }

} // namespace

PhysicsShape::PhysicsShape(ShapeType type) : type_(type) {}

PhysicsShape::~PhysicsShape() {
    // Users go before what they use: a wrapper before the inner shape it places, a mesh shape
    // before its index array, and that array before the vertices and indices it reads in place.
    // Children are released last because a list, transform or scaled mesh points at their Bullet
    // shapes.
    delete shape_;
    delete inner_;
    delete meshData_;
    PhysicsRelease(vertices_);
    PhysicsRelease(indices_);
    PhysicsRelease(neighbors_);
    for (PhysicsShape* c : children_) {
        c->removeReference();
    }
}

bool PhysicsShape::isConvex() const {
    return type_ != ShapeType::List && type_ != ShapeType::TriangleMesh && type_ != ShapeType::ScaledTriangleMesh;
}

bool PhysicsShape::isSweepable() const {
    if (type_ != ShapeType::List) {
        return isConvex();
    }
    // A list nested in a list fails here, since isConvex is false for every list, even one that
    // holds a single convex child.
    for (int i = 0; i < children_.size(); ++i) {
        if (!children_[i]->isConvex()) {
            return false;
        }
    }
    return true;
}

PhysicsShape* PhysicsShape::createSphere(float radius) {
    if (!IsPositiveSize(radius)) {
        OSReport("physics: sphere radius %g refused\n", static_cast<double>(radius));
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::Sphere);
    s->radius_ = radius;
    s->convexRadius_ = radius;
    s->shape_ = new btSphereShape(radius);
    return s;
}

PhysicsShape* PhysicsShape::createBox(const Vec3& halfExtents, float convexRadius) {
    if (!ArePositiveSizes(halfExtents) || !GoodConvexRadius(convexRadius)) {
        OSReport("physics: box half extents (%g, %g, %g) radius %g refused\n", static_cast<double>(halfExtents.x),
                 static_cast<double>(halfExtents.y), static_cast<double>(halfExtents.z), static_cast<double>(convexRadius));
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::Box);
    // Must be set before setBoxHalfExtents, which derives the margin from it.
    s->convexRadius_ = convexRadius;
    s->shape_ = new btBoxShape(ToBullet(halfExtents));
    s->setBoxHalfExtents(halfExtents);
    return s;
}

// Serves creation and resizing alike. The checks come before any write, so a refused resize leaves
// the box as it was.
bool PhysicsShape::setBoxHalfExtents(const Vec3& halfExtents) {
    if (type_ != ShapeType::Box || !ArePositiveSizes(halfExtents)) {
        OSReport("physics: box resize refused\n");
        return false;
    }
    extents_ = halfExtents;
    auto* box = static_cast<btBoxShape*>(shape_);
    const float margin = EdgeRounding(convexRadius_, std::fmin(halfExtents.x, std::fmin(halfExtents.y, halfExtents.z)));
    // Bullet keeps a box as a core plus a margin around it, so the margin is taken off to leave
    // the surface at the given extents. Half extents (0.5, 0.5, 0.02) with radius 0.05 give a
    // margin of 0.01 and a core of (0.49, 0.49, 0.01).
    box->setImplicitShapeDimensions(ToBullet(halfExtents) - btVector3(margin, margin, margin));
    // The base version is called on purpose: btBoxShape's own setMargin would adjust the core for
    // the change of margin, and the core has just been set.
    box->btConvexInternalShape::setMargin(margin);
    return true;
}

bool PhysicsShape::setSphereRadius(float radius) {
    if (type_ != ShapeType::Sphere || !IsPositiveSize(radius)) {
        OSReport("physics: sphere resize to %g refused\n", static_cast<double>(radius));
        return false;
    }
    // A sphere's convex radius is its whole radius, so both fields change together.
    radius_ = radius;
    convexRadius_ = radius;
    static_cast<btSphereShape*>(shape_)->setUnscaledRadius(radius);
    return true;
}

// Places the y-axis shape in inner_ on the segment a-b: directly when it already lies there, else
// through a transformed wrapper in shape_.
bool PhysicsShape::placeAxisShape(const Vec3& a, const Vec3& b) {
    const btVector3 axis = ToBullet(b) - ToBullet(a);
    const btVector3 centre = (ToBullet(a) + ToBullet(b)) * 0.5f;
    const btScalar length = axis.length();
    // The segment must be centred on the origin with no x or z part. From (0,-1,0) to (0,1,0)
    // qualifies; from (0,0,0) to (0,2,0) does not, its centre being (0,1,0). Which end is a does
    // not matter, because the shapes are the same at both ends.
    const bool onYAxis = centre.isZero() && (length == 0.0f || (axis.x() == 0.0f && axis.z() == 0.0f));
    btQuaternion turn = btQuaternion::getIdentity();
    // A segment of zero length has no direction and would divide by zero; it keeps the identity
    // rotation.
    if (length > 0.0f) {
        turn = shortestArcQuat(btVector3(0, 1, 0), axis / length);
    }
    // Only a new capsule gets here with shape_ null. Ownership moves to shape_, and inner_ is
    // cleared so that the destructor deletes the shape once. A cylinder already has its wrapper
    // and takes the path below.
    if (onYAxis && shape_ == nullptr) {
        shape_ = inner_;
        inner_ = nullptr;
        return true;
    }
    const btTransform placement(turn, centre);
    auto* convex = static_cast<btConvexShape*>(inner_);
    if (shape_ == nullptr) {
        shape_ = new TransformedConvexShape(convex, placement);
    } else {
        static_cast<TransformedConvexShape*>(shape_)->setChild(convex, placement);
    }
    return true;
}

PhysicsShape* PhysicsShape::createCapsule(const Vec3& a, const Vec3& b, float radius) {
    if (!IsPositiveSize(radius) || !IsFinite(a) || !IsFinite(b)) {
        OSReport("physics: capsule radius %g refused\n", static_cast<double>(radius));
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::Capsule);
    s->radius_ = radius;
    s->convexRadius_ = radius;
    s->vertexA_ = a;
    s->vertexB_ = b;
    // Bullet's capsule height runs between the centres of the two caps: a segment of length 2 with
    // radius 0.5 is 3 long overall. Equal end points are accepted and give a ball.
    s->inner_ = new btCapsuleShape(radius, (ToBullet(b) - ToBullet(a)).length());
    s->placeAxisShape(a, b);
    return s;
}

PhysicsShape* PhysicsShape::createCylinder(const Vec3& a, const Vec3& b, float radius, float convexRadius) {
    if (!GoodConvexRadius(convexRadius)) {
        OSReport("physics: cylinder convex radius %g refused\n", static_cast<double>(convexRadius));
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::Cylinder);
    // Set first because setCylinder reads it for the margin. That call also checks the axis and
    // the radius, which are not tested here.
    s->convexRadius_ = convexRadius;
    // Always through the wrapper, so that a later resize can move the axis anywhere.
    s->shape_ = new TransformedConvexShape(nullptr, btTransform::getIdentity());
    if (!s->setCylinder(a, b, radius)) {
        // Drops the only reference, which destroys the half-built shape and its wrapper.
        s->removeReference();
        return nullptr;
    }
    return s;
}

bool PhysicsShape::setCylinder(const Vec3& a, const Vec3& b, float radius) {
    const float length = (ToBullet(b) - ToBullet(a)).length();
    // A zero-length axis is refused here, unlike a capsule's. Nothing has been changed yet, so a
    // refusal keeps the old cylinder.
    if (type_ != ShapeType::Cylinder || !IsPositiveSize(radius) || !IsFinite(a) || !IsFinite(b) || !IsPositiveSize(length)) {
        OSReport("physics: cylinder of radius %g and length %g refused\n", static_cast<double>(radius), static_cast<double>(length));
        return false;
    }
    radius_ = radius;
    vertexA_ = a;
    vertexB_ = b;
    delete inner_;
    auto* cylinder = new btCylinderShape(btVector3(radius, 0.5f * length, radius));
    // btCylinderShape shrinks its core to suit the new margin, so the outer size holds. Radius
    // 0.06 and length 1 limit the margin to 0.03, half of the smaller extent, even when the convex
    // radius is 0.05.
    cylinder->setMargin(EdgeRounding(convexRadius_, std::fmin(radius, 0.5f * length)));
    inner_ = cylinder;
    // Hands the wrapper the new cylinder in place of the one just deleted; no query may run on the
    // shape before this.
    return placeAxisShape(a, b);
}

PhysicsShape* PhysicsShape::createConvexVertices(const Vec3* vertices, int count, float convexRadius) {
    if (vertices == nullptr || count < 1 || !GoodConvexRadius(convexRadius)) {
        OSReport("physics: convex shape of %d vertices refused\n", count);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(vertices[i])) {
            OSReport("physics: convex shape vertex %d is not a number\n", i);
            return nullptr;
        }
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::ConvexVertices);
    s->convexRadius_ = convexRadius;
    s->vertexCount_ = count;
    s->vertices_ = static_cast<float*>(PhysicsAllocate(sizeof(float) * 3 * static_cast<size_t>(count)));
    auto* hull = new btConvexHullShape();
    for (int i = 0; i < count; ++i) {
        s->vertices_[3 * i] = vertices[i].x;
        s->vertices_[3 * i + 1] = vertices[i].y;
        s->vertices_[3 * i + 2] = vertices[i].z;
        // Passing false puts off the bounds update, which is done once after the loop instead of
        // once per point.
        hull->addPoint(ToBullet(vertices[i]), false);
    }
    // The margin has to be set before the bounds are computed, because the cached box includes it.
    hull->setMargin(convexRadius);
    hull->recalcLocalAabb();
    s->shape_ = hull;
    return s;
}

PhysicsShape* PhysicsShape::createConvexTransform(PhysicsShape* child, const Transform& placement) {
    if (child == nullptr || !child->isConvex() || !IsFinite(placement.translation) || !IsFinite(placement.rotation)) {
        OSReport("physics: convex transform shape refused\n");
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::ConvexTransform);
    // The wrapper below uses the child's Bullet shape without owning it; this reference keeps it
    // alive. A transform counts as convex itself, so transforms can be nested.
    child->addReference();
    s->children_.push(child);
    s->placement_ = placement;
    s->convexRadius_ = child->convexRadius_;
    s->shape_ = new TransformedConvexShape(static_cast<btConvexShape*>(child->shape_), ToBullet(placement));
    return s;
}

PhysicsShape* PhysicsShape::createList(PhysicsShape* const* children, int count) {
    if (children == nullptr || count < 1) {
        OSReport("physics: list shape of %d children refused\n", count);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (children[i] == nullptr) {
            OSReport("physics: list shape child %d missing\n", i);
            return nullptr;
        }
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::List);
    // Bullet gets a bounding tree for nine children or more; up to eight are kept without one.
    auto* compound = new btCompoundShape(count > 8, count);
    for (int i = 0; i < count; ++i) {
        children[i]->addReference();
        s->children_.push(children[i]);
        // Both arrays are filled in the same order, so a child's index in the compound is also its
        // index in children_, which leafShape relies on.
        compound->addChildShape(btTransform::getIdentity(), children[i]->shape_);
    }
    s->shape_ = compound;
    return s;
}

PhysicsShape* PhysicsShape::createTriangleMesh(const Vec3* vertices, int vertexCount, const uint32_t* indices, int triangleCount) {
    if (vertices == nullptr || indices == nullptr || vertexCount < 3 || triangleCount < 1) {
        OSReport("physics: mesh of %d vertices and %d triangles refused\n", vertexCount, triangleCount);
        return nullptr;
    }
    for (int i = 0; i < vertexCount; ++i) {
        if (!IsFinite(vertices[i])) {
            OSReport("physics: mesh vertex %d is not a number\n", i);
            return nullptr;
        }
    }
    // Every index is checked before anything is allocated, since the neighbour search, the tree
    // build and getTriangle all use the indices to address vertices.
    for (int i = 0; i < 3 * triangleCount; ++i) {
        if (indices[i] >= static_cast<uint32_t>(vertexCount)) {
            OSReport("physics: mesh index %d (%u) past the %d vertices\n", i, indices[i], vertexCount);
            return nullptr;
        }
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::TriangleMesh);
    s->vertexCount_ = vertexCount;
    s->triangleCount_ = triangleCount;
    s->vertices_ = static_cast<float*>(PhysicsAllocate(sizeof(float) * 3 * static_cast<size_t>(vertexCount)));
    s->indices_ = static_cast<uint32_t*>(PhysicsAllocate(sizeof(uint32_t) * 3 * static_cast<size_t>(triangleCount)));
    for (int i = 0; i < vertexCount; ++i) {
        s->vertices_[3 * i] = vertices[i].x;
        s->vertices_[3 * i + 1] = vertices[i].y;
        s->vertices_[3 * i + 2] = vertices[i].z;
    }
    for (int i = 0; i < 3 * triangleCount; ++i) {
        s->indices_[i] = indices[i];
    }
    s->neighbors_ = static_cast<int32_t*>(PhysicsAllocate(sizeof(int32_t) * 3 * static_cast<size_t>(triangleCount)));
    FindMeshNeighbors(s->vertices_, vertexCount, s->indices_, triangleCount, s->neighbors_);
    // Bullet reads these arrays in place through the strides given, so they must stay allocated
    // and unmoved for as long as the mesh shape exists.
    s->meshData_ = new btTriangleIndexVertexArray(triangleCount, reinterpret_cast<int*>(s->indices_), 3 * sizeof(uint32_t),
                                                  vertexCount, s->vertices_, 3 * sizeof(float));
    // The flags ask for quantized bounds and for the tree to be built now, so the vertices and
    // indices must already be filled in.
    s->shape_ = new btBvhTriangleMeshShape(s->meshData_, true, true);
    return s;
}

PhysicsShape* PhysicsShape::createScaledMesh(PhysicsShape* mesh, const Vec3& scale) {
    // Only a plain mesh is accepted, so the child of a scaled mesh is never itself scaled.
    // Positive factors also keep the triangles' winding, which a mirrored axis would reverse.
    if (mesh == nullptr || mesh->type_ != ShapeType::TriangleMesh || !ArePositiveSizes(scale)) {
        OSReport("physics: scaled mesh refused\n");
        return nullptr;
    }
    PhysicsShape* s = new PhysicsShape(ShapeType::ScaledTriangleMesh);
    mesh->addReference();
    s->children_.push(mesh);
    s->extents_ = scale;
    s->triangleCount_ = mesh->triangleCount_;
    s->shape_ = new btScaledBvhTriangleMeshShape(static_cast<btBvhTriangleMeshShape*>(mesh->shape_), ToBullet(scale));
    return s;
}

void PhysicsShape::getAabb(const Transform& t, float tolerance, Vec3& aabbMin, Vec3& aabbMax) const {
    btVector3 lo, hi;
    shape_->getAabb(ToBullet(t), lo, hi);
    const btVector3 grow(tolerance, tolerance, tolerance);
    aabbMin = FromBullet(lo - grow);
    aabbMax = FromBullet(hi + grow);
}

Vec3 PhysicsShape::vertex(int i) const {
    VYRN_ASSERT(i >= 0 && i < vertexCount_);
    return Vec3{vertices_[3 * i], vertices_[3 * i + 1], vertices_[3 * i + 2]};
}

bool PhysicsShape::getTriangle(uint32_t shapeKey, Vec3 corners[3]) const {
    // The child supplies the unscaled corners, which are then scaled in place; on failure they are
    // left untouched.
    if (type_ == ShapeType::ScaledTriangleMesh) {
        if (!children_[0]->getTriangle(shapeKey, corners)) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            corners[i] = Vec3{corners[i].x * extents_.x, corners[i].y * extents_.y, corners[i].z * extents_.z};
        }
        return true;
    }
    // kInvalidShapeKey is the largest 32-bit value, so the range test turns it away too.
    if (type_ != ShapeType::TriangleMesh || shapeKey >= static_cast<uint32_t>(triangleCount_)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        corners[i] = vertex(static_cast<int>(indices_[3 * shapeKey + static_cast<uint32_t>(i)]));
    }
    return true;
}

Vec3 PhysicsShape::weldContactNormal(uint32_t shapeKey, const Vec3& point, const Vec3& normal) const {
    // A scaled mesh has no neighbour table of its own and borrows its child's, since scaling does
    // not change which triangles meet. Corners still come from this shape's getTriangle, so the
    // welding works on scaled triangles.
    const PhysicsShape* mesh = type_ == ShapeType::ScaledTriangleMesh ? children_[0] : this;
    Vec3 corners[3];
    if (mesh->neighbors_ == nullptr || !getTriangle(shapeKey, corners)) {
        return normal;
    }
    const int edges = MeshContactEdges(corners, point, normal);
    if (edges == 0) {
        return normal;
    }
    Vec3 across[3];
    const Vec3* acrossOrNone[3] = {};
    for (uint32_t k = 0; k < 3; ++k) {
        // Bit k of the mask selects edge k. For triangle 4 and a mask of 5, slots 12 and 14 of the
        // table are read and edge 1 is skipped. An edge without a usable neighbour normal keeps
        // its null pointer.
        const int32_t neighbor = (edges & (1 << k)) != 0 ? mesh->neighbors_[3 * shapeKey + k] : kNoMeshNeighbor;
        Vec3 neighborCorners[3];
        if (neighbor != kNoMeshNeighbor && getTriangle(static_cast<uint32_t>(neighbor), neighborCorners) &&
            MeshTriangleNormal(neighborCorners, across[k])) {
            acrossOrNone[k] = &across[k];
        }
    }
    return WeldMeshContactNormal(corners, acrossOrNone, point, normal);
}

const PhysicsShape* PhysicsShape::leafShape(uint32_t shapeKey) const {
    // Goes down one level only: a list inside a list is returned as it is. A mesh's key names a
    // triangle, so the mesh itself comes back.
    if (type_ == ShapeType::List && shapeKey < static_cast<uint32_t>(children_.size())) {
        return children_[static_cast<int>(shapeKey)];
    }
    return this;
}

PhysicsShape* PhysicsShape::shrinkByConvexRadius() {
    if (type_ == ShapeType::ConvexVertices && convexRadius_ > 0.0f) {
        btAlignedObjectArray<btVector3> points, planes, shrunk;
        for (int i = 0; i < vertexCount_; ++i) {
            points.push_back(ToBullet(vertex(i)));
        }
        btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
        for (int i = 0; i < planes.size(); ++i) {
            // Plane normals point outwards and inside points give a negative distance, so adding
            // to the offset moves the plane inwards. A face at x = 1 has offset -1; a radius of
            // 0.05 makes it -0.95, a face at x = 0.95, and the rebuilt shape's margin brings the
            // surface back to 1.
            planes[i][3] += convexRadius_;
        }
        btGeometryUtil::getVerticesFromPlaneEquations(planes, shrunk);
        // When no corner is left between the moved planes, control falls to the end and the caller
        // gets this shape unshrunk.
        if (shrunk.size() > 0) {
            PhysicsArray<Vec3> corners;
            for (int i = 0; i < shrunk.size(); ++i) {
                corners.push(FromBullet(shrunk[i]));
            }
            return createConvexVertices(corners.begin(), corners.size(), convexRadius_);
        }
    } else if (type_ == ShapeType::ConvexTransform) {
        PhysicsShape* child = children_[0]->shrinkByConvexRadius();
        if (child != children_[0]) {
            PhysicsShape* placed = createConvexTransform(child, placement_);
            // The recursive call returned a reference of its own and the new transform has taken
            // another, so this one is given back.
            child->removeReference();
            return placed;
        }
        child->removeReference();
    } else if (type_ == ShapeType::List) {
        PhysicsArray<PhysicsShape*> shrunk;
        bool changed = false;
        for (PhysicsShape* c : children_) {
            PhysicsShape* s = c->shrinkByConvexRadius();
            changed = changed || s != c;
            // Unchanged children are collected too, so a rebuilt list keeps its order and its
            // shape keys.
            shrunk.push(s);
        }
        PhysicsShape* list = changed ? createList(shrunk.begin(), shrunk.size()) : nullptr;
        // Runs whether or not a list was built: each entry carries one reference from the
        // recursive call, and a new list holds its own.
        for (PhysicsShape* s : shrunk) {
            s->removeReference();
        }
        if (list != nullptr) {
            return list;
        }
    }
    // The extra reference makes both outcomes alike for the caller, who must release the result
    // whether it is new or this same shape.
    addReference();
    return this;
}

} // namespace PhysicsKit
