#pragma once
// Collision shapes. A shape is reference counted and may be shared by many bodies, phantoms and
// other shapes (a list or a transform shape holds a reference on each child).
//
// Surfaces: a sphere's and a capsule's surface lie at their radius. A box's and a cylinder's surface
// lie at their given extents; the convex radius only rounds their edges inside them. A convex-vertices
// shape's surface lies the convex radius outside the hull of its vertices; shrinkByConvexRadius moves
// it back onto the hull.
//
// Shape keys: a hit on a triangle mesh carries the triangle's index; a hit on a list carries the
// child's index; every other hit carries kInvalidShapeKey.
//
// Creation refuses bad sizes (zero, negative or not finite), bad counts and out-of-range indices with
// a message and returns null.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsReferenced.h"

#include <cstdint>

class btCollisionShape;
class btConvexShape;
class btTriangleIndexVertexArray;

namespace PhysicsKit {

constexpr float kDefaultConvexRadius = 0.05f;
constexpr uint32_t kInvalidShapeKey = 0xFFFFFFFFu;

enum class ShapeType : uint8_t {
    Sphere,
    Box,
    Capsule,
    Cylinder,
    ConvexVertices,
    ConvexTransform,
    List,
    TriangleMesh,
    ScaledTriangleMesh,
};

class PhysicsShape : public PhysicsReferenced {
public:
    static PhysicsShape* createSphere(float radius);
    static PhysicsShape* createBox(const Vec3& halfExtents, float convexRadius = kDefaultConvexRadius);
    /// A capsule around the segment a-b.
    static PhysicsShape* createCapsule(const Vec3& a, const Vec3& b, float radius);
    /// A cylinder whose axis runs from a to b.
    static PhysicsShape* createCylinder(const Vec3& a, const Vec3& b, float radius, float convexRadius = kDefaultConvexRadius);
    static PhysicsShape* createConvexVertices(const Vec3* vertices, int count, float convexRadius = kDefaultConvexRadius);
    /// A convex child placed by `placement` in the new shape's frame.
    static PhysicsShape* createConvexTransform(PhysicsShape* child, const Transform& placement);
    /// The union of the children, each in the list's own frame.
    static PhysicsShape* createList(PhysicsShape* const* children, int count);
    /// A triangle mesh (three vertex indices per triangle, counter-clockwise seen from outside) with
    /// its bounding-volume tree. The vertices and indices are copied.
    static PhysicsShape* createTriangleMesh(const Vec3* vertices, int vertexCount, const uint32_t* indices, int triangleCount);
    /// A triangle mesh seen scaled per axis; it shares the mesh and its tree.
    static PhysicsShape* createScaledMesh(PhysicsShape* mesh, const Vec3& scale);

    ShapeType type() const { return type_; }
    bool isConvex() const;
    /// Convex, or a list of convex children: a shape a character proxy can sweep.
    bool isSweepable() const;

    /// A box around the shape placed by `t`, grown by `tolerance` on every side. For convex-vertices
    /// shapes the inner engine's box may reach up to one convex radius beyond the surface.
    void getAabb(const Transform& t, float tolerance, Vec3& aabbMin, Vec3& aabbMax) const;
    float convexRadius() const { return convexRadius_; }

    // Read-back (for code that builds scaled copies).
    float radius() const { return radius_; }
    const Vec3& halfExtents() const { return extents_; }
    const Vec3& vertexA() const { return vertexA_; }
    const Vec3& vertexB() const { return vertexB_; }
    int vertexCount() const { return vertexCount_; }
    /// Convex vertices or mesh vertices (unscaled).
    Vec3 vertex(int i) const;
    int triangleCount() const { return triangleCount_; }
    /// Children of a list; the one child of a convex transform or scaled mesh.
    int childCount() const { return children_.size(); }
    PhysicsShape* child(int i) const { return children_[i]; }
    const Transform& childPlacement() const { return placement_; }
    const Vec3& meshScale() const { return extents_; }

    /// The three corners of a mesh triangle in the shape's frame (scaled for a scaled mesh); false
    /// when the key names no triangle of this shape.
    bool getTriangle(uint32_t shapeKey, Vec3 corners[3]) const;
    /// A contact's normal (in the shape's frame, towards the other shape) at `point` on the mesh
    /// triangle the key names, welded over the edges that triangle shares with its neighbours
    /// (PhysicsMeshEdges.h); as given for any other shape or key.
    Vec3 weldContactNormal(uint32_t shapeKey, const Vec3& point, const Vec3& normal) const;
    /// The shape a shape key leads to: the list child it names, else the shape itself.
    const PhysicsShape* leafShape(uint32_t shapeKey) const;

    // Resizing a probe shape in place; refused (false, with a message) for bad sizes or other types.
    bool setSphereRadius(float radius);
    bool setBoxHalfExtents(const Vec3& halfExtents);
    bool setCylinder(const Vec3& a, const Vec3& b, float radius);

    /// A shape whose surface lies where the convex hull of the given data lies: convex-vertices shapes
    /// (also inside transforms and lists) are rebuilt with their planes moved in by the convex radius.
    /// Returns a new reference for the caller: this shape itself when nothing needed shrinking.
    PhysicsShape* shrinkByConvexRadius();

    btCollisionShape* bulletShape() const { return shape_; }

private:
    explicit PhysicsShape(ShapeType type);
    ~PhysicsShape() override;
    bool placeAxisShape(const Vec3& a, const Vec3& b);

    ShapeType type_;
    btCollisionShape* shape_ = nullptr;
    btCollisionShape* inner_ = nullptr; ///< an axis shape placed by the transformed wrapper
    btTriangleIndexVertexArray* meshData_ = nullptr;
    float* vertices_ = nullptr; ///< three floats per vertex
    uint32_t* indices_ = nullptr;
    int32_t* neighbors_ = nullptr; ///< a mesh's triangle across each edge (three per triangle)
    int vertexCount_ = 0;
    int triangleCount_ = 0;
    float radius_ = 0.0f;
    float convexRadius_ = 0.0f;
    Vec3 extents_;
    Vec3 vertexA_, vertexB_;
    Transform placement_;
    PhysicsArray<PhysicsShape*> children_;
};

} // namespace PhysicsKit
