#pragma once
// The physics data of a collision mesh blob: our own documented format of shapes, rigid bodies,
// constraints and physics systems, and its checked reader.
//
// A collision mesh blob starts with the 16-byte physics header (PhysicsDataLoader.h): 'HAVK', the
// data size N, the collision layer of the blob's bodies, and a word written 0 and never trusted
// (the loaded data is never cached in the blob as a pointer). The N bytes after it are this format,
// all big-endian, offsets counted from the start of the data; vyrn-tool writes it from a readable
// physics description (tools/PhysicsDescription.h).
//
// Header (48 bytes):
//   0  u32 tag 'VPHY'      4  u32 version (1)       8  u32 byte size (N)
//   12 u32 single shape: the shape index a one-shape lookup gives, 0xFFFFFFFF for none
//   16 table of shapes     24 table of bodies      32 table of constraints    40 table of systems
//   (a table is u32 count, u32 offset; its records lie at and after byte 48, inside the byte size)
//
// Shape (68 bytes): 0 u32 kind, 4 f32 radius, 8 f32 a[3], 20 f32 b[3], 32 f32 rotation[4] (x, y, z,
// w), 48 u32 child, 52 u32 count, 56 u32 offset, 60 u32 triangle count, 64 u32 triangle offset.
//   1 sphere            radius > 0
//   2 box               a = half extents (each > 0), radius = convex radius
//   3 capsule           a, b = the segment's ends, radius > 0
//   4 cylinder          a, b = the axis's ends (distinct), radius > 0
//   5 convex vertices   count vertices (f32 x, y, z) at offset, radius = convex radius
//   6 convex transform  child = a convex shape, a = translation, rotation = unit quaternion
//   7 list              count child indices (u32), each a convex shape, at offset
//   8 triangle mesh     count vertices at offset, triangle count triangles (20 bytes: u32 vertex
//                       indices a, b, c, u32 shape key, u32 material index) at triangle offset,
//                       radius = convex radius
//   Convex shapes are kinds 1 to 6. A shape names only shapes before it, so building them in order
//   finds every child built. Radii are at least 0, counts at least 1; every float is finite.
//   A triangle's shape key is the index of its record in the blob's triangle infos: the surface
//   lookup of a touched triangle.
//
// Body (64 bytes): 0 u32 shape, 4 u32 motion type (1 dynamic, 6 keyframed, 7 fixed), 8 f32 mass
// (>= 0), 12 friction, 16 restitution, 20 linear damping, 24 angular damping, 28 f32 rotation[4]
// (unit quaternion x, y, z, w), 44 f32 position[3], 56 u32 association word (bits 24 to 31 the kind,
// 'J' a skeleton joint or 'R' a renderable; bits 0 to 15 its number; bit 16 the anchor flag),
// 60 u32 filter word (bits 16 to 31 the body's sub-system id, 0 to 15 the one it does not collide
// with).
//
// Constraint (120 bytes): 0 u32 kind (1 hinge, 7 ragdoll, 8 stiff spring), 4 u32 body A, 8 s32
// body B (-1 the world), both indices into the bodies of the constraint's system; 12 f32 pivot A[3],
// 24 pivot B[3] (each in its body's space), 36 axis A[3] (the hinge axis, a ragdoll's twist axis),
// 48 plane axis A[3], 60 axis B[3], 72 plane axis B[3], 84 f32 spring length, 88 cone maximum angle,
// 92 plane minimum, 96 plane maximum, 100 twist minimum, 104 twist maximum, 108 maximum friction
// torque, 112 tau factor, 116 u32 flags (bit 0: the cone limit is stabilised; no other bit is used).
//   A hinge needs both axes non-zero; a ragdoll all four axes non-zero and each minimum angle at most
//   its maximum; a stiff spring a length of at least 0. Body A differs from body B.
//
// System (16 bytes): u32 first body, u32 body count, u32 first constraint, u32 constraint count:
// ranges of the body and constraint tables, in order.
//
// Anything else (another tag or version, an unknown kind, a count or offset past the data, an index
// past its table) is no physics data.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Physics {

constexpr uint32_t kPhysicsDataTag = 0x56504859; ///< 'VPHY'
constexpr uint32_t kPhysicsDataVersion = 1;
constexpr uint32_t kNoPhysicsShape = 0xFFFFFFFF;
constexpr int32_t kPhysicsWorldBody = -1;

enum class PhysicsShapeKind : uint32_t {
    Sphere = 1,
    Box = 2,
    Capsule = 3,
    Cylinder = 4,
    ConvexVertices = 5,
    ConvexTransform = 6,
    List = 7,
    TriangleMesh = 8,
};

/// The motion types a body of the data may have, numbered as the game's motion types.
enum class PhysicsMotion : uint32_t { Dynamic = 1, Keyframed = 6, Fixed = 7 };

/// The constraint kinds, numbered as the game's constraint types.
enum class PhysicsConstraintKind : uint32_t { Hinge = 1, Ragdoll = 7, StiffSpring = 8 };

constexpr uint32_t kConeLimitStabilised = 1;

struct PhysicsDataTable {
    BE<uint32_t> count;
    BE<uint32_t> offset;
};

struct PhysicsDataHeaderRecord {
    BE<uint32_t> tag;
    BE<uint32_t> version;
    BE<uint32_t> bytes;
    BE<uint32_t> singleShape;
    PhysicsDataTable shapes, bodies, constraints, systems;
};
static_assert(sizeof(PhysicsDataHeaderRecord) == 48 && offsetof(PhysicsDataHeaderRecord, shapes) == 16 &&
              offsetof(PhysicsDataHeaderRecord, systems) == 40);

struct PhysicsShapeRecord {
    BE<uint32_t> kind;
    BE<float> radius;
    BE<float> a[3];
    BE<float> b[3];
    BE<float> rotation[4];
    BE<uint32_t> child;
    BE<uint32_t> count;
    BE<uint32_t> offset;
    BE<uint32_t> triangleCount;
    BE<uint32_t> triangleOffset;
};
static_assert(sizeof(PhysicsShapeRecord) == 68 && offsetof(PhysicsShapeRecord, a) == 8 && offsetof(PhysicsShapeRecord, b) == 20 &&
              offsetof(PhysicsShapeRecord, rotation) == 32 && offsetof(PhysicsShapeRecord, child) == 48 &&
              offsetof(PhysicsShapeRecord, triangleOffset) == 64);

struct PhysicsVertexRecord {
    BE<float> xyz[3];
};
static_assert(sizeof(PhysicsVertexRecord) == 12);

struct PhysicsTriangleRecord {
    BE<uint32_t> vertex[3];
    BE<uint32_t> shapeKey;
    BE<uint32_t> material;
};
static_assert(sizeof(PhysicsTriangleRecord) == 20 && offsetof(PhysicsTriangleRecord, shapeKey) == 12);

struct PhysicsBodyRecord {
    BE<uint32_t> shape;
    BE<uint32_t> motion;
    BE<float> mass;
    BE<float> friction;
    BE<float> restitution;
    BE<float> linearDamping;
    BE<float> angularDamping;
    BE<float> rotation[4];
    BE<float> position[3];
    BE<uint32_t> userData;
    BE<uint32_t> collisionFilterInfo;
};
static_assert(sizeof(PhysicsBodyRecord) == 64 && offsetof(PhysicsBodyRecord, rotation) == 28 && offsetof(PhysicsBodyRecord, position) == 44 &&
              offsetof(PhysicsBodyRecord, userData) == 56);

struct PhysicsConstraintRecord {
    BE<uint32_t> kind;
    BE<uint32_t> bodyA;
    BE<int32_t> bodyB;
    BE<float> pivotA[3];
    BE<float> pivotB[3];
    BE<float> axisA[3];
    BE<float> planeAxisA[3];
    BE<float> axisB[3];
    BE<float> planeAxisB[3];
    BE<float> springLength;
    BE<float> coneMaxAngle;
    BE<float> planeMinAngle;
    BE<float> planeMaxAngle;
    BE<float> twistMinAngle;
    BE<float> twistMaxAngle;
    BE<float> maxFrictionTorque;
    BE<float> tauFactor;
    BE<uint32_t> flags;
};
static_assert(sizeof(PhysicsConstraintRecord) == 120 && offsetof(PhysicsConstraintRecord, pivotA) == 12 &&
              offsetof(PhysicsConstraintRecord, planeAxisB) == 72 && offsetof(PhysicsConstraintRecord, springLength) == 84 &&
              offsetof(PhysicsConstraintRecord, flags) == 116);

struct PhysicsSystemRecord {
    BE<uint32_t> firstBody;
    BE<uint32_t> bodyCount;
    BE<uint32_t> firstConstraint;
    BE<uint32_t> constraintCount;
};
static_assert(sizeof(PhysicsSystemRecord) == 16);

/// Checked physics data, read in place: every record, count, offset and index in it has been checked,
/// so its tables and the arrays its shapes name can be walked without further checks.
struct PhysicsDataDesc {
    const unsigned char* base = nullptr; ///< the data's first byte; shapes' offsets count from it
    uint32_t singleShape = kNoPhysicsShape;
    const PhysicsShapeRecord* shapes = nullptr;
    uint32_t shapeCount = 0;
    const PhysicsBodyRecord* bodies = nullptr;
    uint32_t bodyCount = 0;
    const PhysicsConstraintRecord* constraints = nullptr;
    uint32_t constraintCount = 0;
    const PhysicsSystemRecord* systems = nullptr;
    uint32_t systemCount = 0;

    /// The vertices of a convex-vertices or triangle-mesh shape (`count` of them).
    const PhysicsVertexRecord* Vertices(const PhysicsShapeRecord& s) const { return reinterpret_cast<const PhysicsVertexRecord*>(base + s.offset.Get()); }
    /// The child shape indices of a list shape (`count` of them).
    const BE<uint32_t>* Children(const PhysicsShapeRecord& s) const { return reinterpret_cast<const BE<uint32_t>*>(base + s.offset.Get()); }
    /// The triangles of a triangle-mesh shape (`triangleCount` of them).
    const PhysicsTriangleRecord* Triangles(const PhysicsShapeRecord& s) const {
        return reinterpret_cast<const PhysicsTriangleRecord*>(base + s.triangleOffset.Get());
    }
};

/// Why data was refused, as one line of text.
struct PhysicsDataFault {
    char text[128] = "";
};

/// Reads the `bytes` bytes of physics data at `data` (its header's byte size must be the same). False, with `out` empty and the fault described,
/// for anything that is not whole, well-formed data of this format.
bool ReadPhysicsData(const void* data, uint64_t bytes, PhysicsDataDesc& out, PhysicsDataFault& fault);

} // namespace Physics
