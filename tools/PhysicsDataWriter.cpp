/*
 * Lays a physics description out as one block: the header, the tables of shapes, bodies,
 * constraints and systems, then the vertices, children and triangles of each shape in turn. Room
 * for the tables is reserved first, so a record's place is fixed while the arrays grow behind it.
 * Growth can move the buffer, so the code passes offsets around and looks records up again after
 * it. The header is filled last, when the total size is known. A second entry point puts the
 * blob's physics header in front of the same data.
 */
#include "tools/PhysicsDataWriter.h"

#include "Source/Engine/Physics/PhysicsDataLoader.h"

namespace PhysicsTool {

namespace {

using namespace Physics;

// The reference points into the vector's storage and must not be used after a Reserve, which may
// move that storage.
template <typename Record>
Record& RecordAt(std::vector<unsigned char>& out, size_t at) {
    return *reinterpret_cast<Record*>(out.data() + at);
}

// N is deduced from both arguments, so a record field and a value of different lengths do not
// compile.
template <size_t N>
void Put(BE<float> (&to)[N], const std::array<float, N>& from) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

// Appends `count` zeroed records of `size` bytes and gives their offset.
uint32_t Reserve(std::vector<unsigned char>& out, size_t count, size_t size) {
    // With a count of 0 nothing is added and the offset is that of whatever comes next; PutTable
    // therefore stores 0 for an empty table.
    const size_t at = out.size();
    out.resize(at + count * size, 0);
    return static_cast<uint32_t>(at);
}

// Copies the plain fields whatever the kind. The counts and offsets of arrays keep the zeros from
// Reserve until PutShapeArrays sets them, so a shape without arrays has zeros there.
void PutShape(std::vector<unsigned char>& out, size_t at, const Shape& s) {
    auto& r = RecordAt<PhysicsShapeRecord>(out, at);
    r.kind = static_cast<uint32_t>(s.kind);
    r.radius = s.radius;
    Put(r.a, s.a);
    Put(r.b, s.b);
    Put(r.rotation, s.rotation);
    r.child = s.child;
}

// The vertex, child and triangle arrays of the shape whose record is at `at`, after everything
// written so far.
void PutShapeArrays(std::vector<unsigned char>& out, size_t at, const Shape& s) {
    if (!s.vertices.empty()) {
        const uint32_t offset = Reserve(out, s.vertices.size(), sizeof(PhysicsVertexRecord));
        for (size_t i = 0; i < s.vertices.size(); ++i) Put(RecordAt<PhysicsVertexRecord>(out, offset + i * sizeof(PhysicsVertexRecord)).xyz, s.vertices[i]);
        // The record is looked up anew because the Reserve above may have moved the buffer.
        RecordAt<PhysicsShapeRecord>(out, at).count = static_cast<uint32_t>(s.vertices.size());
        RecordAt<PhysicsShapeRecord>(out, at).offset = offset;
    }
    // Children use the same count and offset fields as vertices, so a shape should have one or the
    // other. The description reader keeps to this: vertices go to convex and mesh shapes, children
    // to lists.
    if (!s.children.empty()) {
        const uint32_t offset = Reserve(out, s.children.size(), 4);
        for (size_t i = 0; i < s.children.size(); ++i) Shared::StoreBE<uint32_t>(out.data() + offset + 4 * i, s.children[i]);
        RecordAt<PhysicsShapeRecord>(out, at).count = static_cast<uint32_t>(s.children.size());
        RecordAt<PhysicsShapeRecord>(out, at).offset = offset;
    }
    // Triangles have a count and offset of their own, which lets a mesh keep its vertices as well.
    if (!s.triangles.empty()) {
        const uint32_t offset = Reserve(out, s.triangles.size(), sizeof(PhysicsTriangleRecord));
        for (size_t i = 0; i < s.triangles.size(); ++i) {
            auto& t = RecordAt<PhysicsTriangleRecord>(out, offset + i * sizeof(PhysicsTriangleRecord));
            for (int k = 0; k < 3; ++k) t.vertex[k] = s.triangles[i].vertex[k];
            t.shapeKey = s.triangles[i].shapeKey;
            t.material = s.triangles[i].material;
        }
        RecordAt<PhysicsShapeRecord>(out, at).triangleCount = static_cast<uint32_t>(s.triangles.size());
        RecordAt<PhysicsShapeRecord>(out, at).triangleOffset = offset;
    }
}

void PutBody(std::vector<unsigned char>& out, size_t at, const Body& b) {
    auto& r = RecordAt<PhysicsBodyRecord>(out, at);
    r.shape = b.shape;
    r.motion = static_cast<uint32_t>(b.motion);
    r.mass = b.mass;
    r.friction = b.friction;
    r.restitution = b.restitution;
    r.linearDamping = b.linearDamping;
    r.angularDamping = b.angularDamping;
    Put(r.rotation, b.rotation);
    Put(r.position, b.position);
    r.userData = b.userData;
    r.collisionFilterInfo = b.collisionFilterInfo;
}

// Body numbers are written as they stand, counted within the system: body 0 of the second system
// stays 0 here, and the system record's firstBody tells where its bodies begin.
void PutConstraint(std::vector<unsigned char>& out, size_t at, const Constraint& c) {
    auto& r = RecordAt<PhysicsConstraintRecord>(out, at);
    r.kind = static_cast<uint32_t>(c.kind);
    r.bodyA = c.bodyA;
    r.bodyB = c.bodyB;
    Put(r.pivotA, c.pivotA);
    Put(r.pivotB, c.pivotB);
    Put(r.axisA, c.axisA);
    Put(r.planeAxisA, c.planeAxisA);
    Put(r.axisB, c.axisB);
    Put(r.planeAxisB, c.planeAxisB);
    r.springLength = c.springLength;
    r.coneMaxAngle = c.coneMaxAngle;
    r.planeMinAngle = c.planeMinAngle;
    r.planeMaxAngle = c.planeMaxAngle;
    r.twistMinAngle = c.twistMinAngle;
    r.twistMaxAngle = c.twistMaxAngle;
    r.maxFrictionTorque = c.maxFrictionTorque;
    r.tauFactor = c.tauFactor;
    r.flags = c.flags;
}

void PutTable(PhysicsDataTable& table, size_t count, uint32_t offset) {
    table.count = static_cast<uint32_t>(count);
    table.offset = count ? offset : 0;
}

} // namespace

std::vector<unsigned char> WritePhysicsData(const PhysicsDescription& d) {
    // All systems share one body table and one constraint table, so the totals are needed before
    // room is reserved.
    size_t bodies = 0, constraints = 0;
    for (const System& s : d.systems) {
        bodies += s.bodies.size();
        constraints += s.constraints.size();
    }
    std::vector<unsigned char> out(sizeof(PhysicsDataHeaderRecord), 0);
    // The order of these calls is the order of the tables in the data. All of them come before the
    // first shape array, which is appended behind.
    const uint32_t shapeAt = Reserve(out, d.shapes.size(), sizeof(PhysicsShapeRecord));
    const uint32_t bodyAt = Reserve(out, bodies, sizeof(PhysicsBodyRecord));
    const uint32_t constraintAt = Reserve(out, constraints, sizeof(PhysicsConstraintRecord));
    const uint32_t systemAt = Reserve(out, d.systems.size(), sizeof(PhysicsSystemRecord));

    for (size_t i = 0; i < d.shapes.size(); ++i) {
        PutShape(out, shapeAt + i * sizeof(PhysicsShapeRecord), d.shapes[i]);
        PutShapeArrays(out, shapeAt + i * sizeof(PhysicsShapeRecord), d.shapes[i]);
    }
    // Running positions in the shared tables. Systems of 2 and 3 bodies get firstBody 0 and 2, and
    // `body` ends at 5, the total counted above.
    uint32_t body = 0, constraint = 0;
    for (size_t i = 0; i < d.systems.size(); ++i) {
        const System& s = d.systems[i];
        // This reference may be held through the loops below because they write only into reserved
        // room and do not grow the buffer.
        auto& r = RecordAt<PhysicsSystemRecord>(out, systemAt + i * sizeof(PhysicsSystemRecord));
        r.firstBody = body;
        r.bodyCount = static_cast<uint32_t>(s.bodies.size());
        r.firstConstraint = constraint;
        r.constraintCount = static_cast<uint32_t>(s.constraints.size());
        for (const Body& b : s.bodies) PutBody(out, bodyAt + body++ * sizeof(PhysicsBodyRecord), b);
        for (const Constraint& c : s.constraints) PutConstraint(out, constraintAt + constraint++ * sizeof(PhysicsConstraintRecord), c);
    }

    // By now nothing more is appended, so the size is final and the reference stays good.
    auto& h = RecordAt<PhysicsDataHeaderRecord>(out, 0);
    h.tag = kPhysicsDataTag;
    h.version = kPhysicsDataVersion;
    h.bytes = static_cast<uint32_t>(out.size());
    h.singleShape = d.singleShape;
    PutTable(h.shapes, d.shapes.size(), shapeAt);
    PutTable(h.bodies, bodies, bodyAt);
    PutTable(h.constraints, constraints, constraintAt);
    PutTable(h.systems, d.systems.size(), systemAt);
    return out;
}

// The stored size counts the physics data without this header. The layer is written only here and
// is not part of what WritePhysicsData returns. Header bytes after the first 12 stay zero.
std::vector<unsigned char> WritePhysicsBlobHead(const PhysicsDescription& d) {
    const std::vector<unsigned char> data = WritePhysicsData(d);
    std::vector<unsigned char> out(PhysicsDataHeader::kBytes, 0);
    Shared::StoreBE<uint32_t>(out.data(), PhysicsDataHeader::kTag);
    Shared::StoreBE<uint32_t>(out.data() + 4, static_cast<uint32_t>(data.size()));
    Shared::StoreBE<uint32_t>(out.data() + 8, d.layer);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace PhysicsTool
