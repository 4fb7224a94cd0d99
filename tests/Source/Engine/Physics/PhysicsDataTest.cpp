/*
 * Tests the reader of the big-endian physics data format against the tool that writes it. One
 * sample description with every shape kind, two systems and three constraints is written to bytes
 * and read back field by field. The refusal tests start from the same bytes, change one word or
 * cut the end off, and expect the reader to fail with a message that names the cause and to leave
 * the result empty. The offset helpers follow the table offsets in the header, so the changes land
 * on the right record wherever the writer puts its tables.
 */
#include "Source/Engine/Physics/PhysicsData.h"
#include "tools/PhysicsDataWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Physics;
using PhysicsTool::Body;
using PhysicsTool::Constraint;
using PhysicsTool::PhysicsDescription;
using PhysicsTool::Shape;

// The documented record sizes and header words.
constexpr uint32_t kShapeBytes = 68, kBodyBytes = 64, kConstraintBytes = 120, kSystemBytes = 16;
// Each table has two header words: its record count here and its offset 4 bytes on. The last pair
// ends at 48, where the header ends.
constexpr uint32_t kShapesAt = 16, kBodiesAt = 24, kConstraintsAt = 32, kSystemsAt = 40;

// One shape of every kind, two systems: three bodies joined by a ragdoll, a hinge and a spring to the
// world, and a lone fixed mesh body.
PhysicsDescription Sample() {
    PhysicsDescription d;
    d.layer = 2;
    // The returned reference points into the vector and is valid only until the next call, which
    // may move the shapes. Finish one shape before adding another.
    auto add = [&](PhysicsShapeKind kind, float radius) -> Shape& {
        d.shapes.emplace_back();
        d.shapes.back().kind = kind;
        d.shapes.back().radius = radius;
        return d.shapes.back();
    };
    add(PhysicsShapeKind::Sphere, 0.5f);
    add(PhysicsShapeKind::Box, 0.05f).a = {1, 2, 3};
    Shape& capsule = add(PhysicsShapeKind::Capsule, 0.25f);
    capsule.a = {0, -1, 0};
    capsule.b = {0, 1, 0};
    Shape& cylinder = add(PhysicsShapeKind::Cylinder, 0.75f);
    cylinder.b = {0, 2, 0};
    add(PhysicsShapeKind::ConvexVertices, 0.01f).vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Shape& transform = add(PhysicsShapeKind::ConvexTransform, 0);
    // Shape 4 is the convex one added just before. A shape may name only shapes that stand earlier
    // in the table, so the order of the add calls matters here and in the list below.
    transform.child = 4;
    transform.a = {1, 2, 3};
    // A unit quaternion, as the reader demands: 0.6 * 0.6 + 0.8 * 0.8 = 1.
    transform.rotation = {0, 0.6f, 0, 0.8f};
    add(PhysicsShapeKind::List, 0).children = {0, 1, 5};
    Shape& mesh = add(PhysicsShapeKind::TriangleMesh, 0);
    mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    mesh.triangles = {{{0, 2, 1}, 5, 1}, {{1, 2, 3}, 6, 2}};
    d.singleShape = 7;

    d.systems.resize(2);
    Body jointed;
    jointed.shape = 6;
    jointed.mass = 2;
    jointed.friction = 0.3f;
    jointed.restitution = 0.1f;
    jointed.linearDamping = 0.2f;
    jointed.angularDamping = 0.4f;
    jointed.rotation = {0, 0, 0.6f, 0.8f};
    jointed.position = {1, 2, 3};
    jointed.userData = 0x4A01002A; // joint 42, an anchor
    jointed.collisionFilterInfo = 0x00030004;
    Body keyframed;
    keyframed.motion = PhysicsMotion::Keyframed;
    Body fixed;
    fixed.shape = 2;
    fixed.motion = PhysicsMotion::Fixed;
    // The order sets the indices the constraints use: 0 is jointed, 1 keyframed and 2 fixed.
    d.systems[0].bodies = {jointed, keyframed, fixed};
    Constraint ragdoll;
    ragdoll.kind = PhysicsConstraintKind::Ragdoll;
    ragdoll.bodyA = 0;
    ragdoll.bodyB = 1;
    ragdoll.pivotA = {0, 1, 0};
    ragdoll.pivotB = {0, -1, 0};
    ragdoll.axisA = ragdoll.axisB = {1, 0, 0};
    ragdoll.planeAxisA = ragdoll.planeAxisB = {0, 1, 0};
    ragdoll.coneMaxAngle = 0.5f;
    ragdoll.planeMinAngle = -0.2f;
    ragdoll.planeMaxAngle = 0.3f;
    ragdoll.twistMinAngle = -1;
    ragdoll.twistMaxAngle = 1;
    ragdoll.maxFrictionTorque = 2;
    ragdoll.tauFactor = 0.8f;
    ragdoll.flags = kConeLimitStabilised;
    Constraint hinge;
    hinge.kind = PhysicsConstraintKind::Hinge;
    hinge.bodyA = 2;
    hinge.bodyB = 1;
    hinge.axisA = {0, 0, 1};
    hinge.axisB = {0, 1, 0};
    Constraint spring;
    // Kind and bodyB keep their defaults, which make this the spring to the world.
    spring.bodyA = 1;
    spring.springLength = 2.5f;
    d.systems[0].constraints = {ragdoll, hinge, spring};
    Body floor;
    floor.shape = 7;
    floor.motion = PhysicsMotion::Fixed;
    d.systems[1].bodies = {floor};
    return d;
}

// Offsets count from the start of the data, and words are stored big-endian whatever the host's
// byte order.
uint32_t Word(const std::vector<unsigned char>& b, uint32_t at) { return Shared::LoadBE<uint32_t>(b.data() + at); }
void Poke(std::vector<unsigned char>& b, uint32_t at, uint32_t v) { Shared::StoreBE<uint32_t>(b.data() + at, v); }
void PokeFloat(std::vector<unsigned char>& b, uint32_t at, float v) { Shared::StoreBE<float>(b.data() + at, v); }

// Follows the offset word in the header to the table, then steps by record size: shape 7 lies 7 *
// 68 = 476 bytes into it. The three helpers below work alike.
uint32_t ShapeAt(const std::vector<unsigned char>& b, uint32_t i) { return Word(b, kShapesAt + 4) + kShapeBytes * i; }
uint32_t BodyAt(const std::vector<unsigned char>& b, uint32_t i) { return Word(b, kBodiesAt + 4) + kBodyBytes * i; }
uint32_t ConstraintAt(const std::vector<unsigned char>& b, uint32_t i) { return Word(b, kConstraintsAt + 4) + kConstraintBytes * i; }
uint32_t SystemAt(const std::vector<unsigned char>& b, uint32_t i) { return Word(b, kSystemsAt + 4) + kSystemBytes * i; }

// N is deduced from both arguments, so a field and its expected value of different lengths do not
// compile. Exact comparison is right because the floats are stored bit for bit, without
// arithmetic.
template <size_t N>
void ExpectFloats(const BE<float> (&got)[N], const std::array<float, N>& want, const char* what) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(got[i].Get(), want[i]) << what << " " << i;
}

// Passes the real byte count, which lets a test make the size word in the header disagree with it.
bool Reads(const std::vector<unsigned char>& bytes, PhysicsDataDesc& d, PhysicsDataFault& fault) {
    return ReadPhysicsData(bytes.data(), bytes.size(), d, fault);
}

TEST(PhysicsDataTest, EveryShapeBodyConstraintAndSystemReadsBackAsWritten) {
    const PhysicsDescription want = Sample();
    const std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsData(want);
    PhysicsDataDesc d;
    PhysicsDataFault fault;
    ASSERT_TRUE(Reads(bytes, d, fault)) << fault.text;
    EXPECT_EQ(Word(bytes, 0), 0x56504859u); // 'VPHY'
    EXPECT_EQ(Word(bytes, 8), bytes.size());

    ASSERT_EQ(d.shapeCount, 8u);
    EXPECT_EQ(d.singleShape, 7u);
    // Compares the fields that each kind of shape has. Vertices, children and triangles lie
    // outside the shape record and are reached through its count and offset, so they are checked
    // one shape at a time below.
    for (uint32_t i = 0; i < d.shapeCount; ++i) {
        SCOPED_TRACE(i);
        const PhysicsShapeRecord& s = d.shapes[i];
        const Shape& w = want.shapes[i];
        EXPECT_EQ(s.kind.Get(), uint32_t(w.kind));
        EXPECT_EQ(s.radius.Get(), w.radius);
        ExpectFloats(s.a, w.a, "a");
        ExpectFloats(s.b, w.b, "b");
        ExpectFloats(s.rotation, w.rotation, "rotation");
        EXPECT_EQ(s.child.Get(), w.child);
    }
    const PhysicsShapeRecord& convex = d.shapes[4];
    ASSERT_EQ(convex.count.Get(), 4u);
    for (uint32_t v = 0; v < 4; ++v) ExpectFloats(d.Vertices(convex)[v].xyz, want.shapes[4].vertices[v], "convex vertex");
    const PhysicsShapeRecord& list = d.shapes[6];
    ASSERT_EQ(list.count.Get(), 3u);
    EXPECT_EQ(d.Children(list)[0].Get(), 0u);
    EXPECT_EQ(d.Children(list)[1].Get(), 1u);
    EXPECT_EQ(d.Children(list)[2].Get(), 5u);
    const PhysicsShapeRecord& mesh = d.shapes[7];
    ASSERT_EQ(mesh.count.Get(), 4u);
    ASSERT_EQ(mesh.triangleCount.Get(), 2u);
    for (uint32_t v = 0; v < 4; ++v) ExpectFloats(d.Vertices(mesh)[v].xyz, want.shapes[7].vertices[v], "mesh vertex");
    const uint32_t triangles[2][5] = {{0, 2, 1, 5, 1}, {1, 2, 3, 6, 2}}; // vertices, shape key, material
    for (uint32_t t = 0; t < 2; ++t) {
        const PhysicsTriangleRecord& r = d.Triangles(mesh)[t];
        const uint32_t got[5] = {r.vertex[0], r.vertex[1], r.vertex[2], r.shapeKey, r.material};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], triangles[t][k]) << t << " " << k;
    }

    ASSERT_EQ(d.systemCount, 2u);
    ASSERT_EQ(d.bodyCount, 4u);
    ASSERT_EQ(d.constraintCount, 3u);
    // First body, body count, first constraint, constraint count. System 0 takes bodies 0 to 2 and
    // constraints 0 to 2, so system 1 starts at 3 in both tables, even though it has no
    // constraints.
    const uint32_t systems[2][4] = {{0, 3, 0, 3}, {3, 1, 3, 0}};
    for (uint32_t i = 0; i < 2; ++i) {
        const PhysicsSystemRecord& s = d.systems[i];
        const uint32_t got[4] = {s.firstBody, s.bodyCount, s.firstConstraint, s.constraintCount};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], systems[i][k]) << i << " " << k;
    }
    // The file keeps the bodies of both systems in one table, so the floor of system 1 is body 3.
    const Body* wantBodies[4] = {&want.systems[0].bodies[0], &want.systems[0].bodies[1], &want.systems[0].bodies[2], &want.systems[1].bodies[0]};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PhysicsBodyRecord& b = d.bodies[i];
        const Body& w = *wantBodies[i];
        EXPECT_EQ(b.shape.Get(), w.shape);
        EXPECT_EQ(b.motion.Get(), uint32_t(w.motion));
        // Initialising plain floats converts the stored big-endian values to the host's order
        // before they are compared.
        const float got[5] = {b.mass, b.friction, b.restitution, b.linearDamping, b.angularDamping};
        const float values[5] = {w.mass, w.friction, w.restitution, w.linearDamping, w.angularDamping};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], values[k]) << k;
        ExpectFloats(b.rotation, w.rotation, "rotation");
        ExpectFloats(b.position, w.position, "position");
        EXPECT_EQ(b.userData.Get(), w.userData);
        EXPECT_EQ(b.collisionFilterInfo.Get(), w.collisionFilterInfo);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PhysicsConstraintRecord& c = d.constraints[i];
        const Constraint& w = want.systems[0].constraints[i];
        EXPECT_EQ(c.kind.Get(), uint32_t(w.kind));
        EXPECT_EQ(c.bodyA.Get(), w.bodyA);
        EXPECT_EQ(c.bodyB.Get(), w.bodyB);
        ExpectFloats(c.pivotA, w.pivotA, "pivot A");
        ExpectFloats(c.pivotB, w.pivotB, "pivot B");
        ExpectFloats(c.axisA, w.axisA, "axis A");
        ExpectFloats(c.planeAxisA, w.planeAxisA, "plane axis A");
        ExpectFloats(c.axisB, w.axisB, "axis B");
        ExpectFloats(c.planeAxisB, w.planeAxisB, "plane axis B");
        const float got[8] = {c.springLength, c.coneMaxAngle, c.planeMinAngle, c.planeMaxAngle, c.twistMinAngle, c.twistMaxAngle, c.maxFrictionTorque, c.tauFactor};
        const float values[8] = {w.springLength, w.coneMaxAngle, w.planeMinAngle, w.planeMaxAngle, w.twistMinAngle, w.twistMaxAngle, w.maxFrictionTorque, w.tauFactor};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], values[k]) << k;
        EXPECT_EQ(c.flags.Get(), w.flags);
    }
}

TEST(PhysicsDataTest, EveryTruncationIsRefusedWhateverItsSizeWordSays) {
    const std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsData(Sample());
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + length);
        PhysicsDataDesc d;
        PhysicsDataFault fault;
        EXPECT_FALSE(Reads(cut, d, fault)) << length;
        // A refused read must leave no pointer into the data behind.
        EXPECT_EQ(d.shapes, nullptr) << length;
        // The same bytes claiming to be whole must be refused by the tables that run past them.
        if (length < 12) continue;
        // Now the size word agrees with the cut data, so the reader can no longer refuse it on
        // that mismatch alone. Lengths below 12 are skipped because bytes 8 to 11, which hold the
        // word, are not all there.
        Poke(cut, 8, static_cast<uint32_t>(length));
        EXPECT_FALSE(Reads(cut, d, fault)) << length;
    }
}

// One change to the sample that must be refused: at finds the offset of the word in the written
// bytes, value replaces it, and message must occur in the fault text. The lambdas in the tables
// capture nothing, so they convert to this plain function pointer.
struct Fault {
    const char* name;
    uint32_t (*at)(const std::vector<unsigned char>&);
    uint32_t value;
    const char* message;
};

// Writes a fresh sample for each fault, so the changed word is the only thing wrong with it.
// Checking the message as well shows that the intended check refused the data and not some other
// one.
void ExpectRefused(const Fault& f) {
    SCOPED_TRACE(f.name);
    std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsData(Sample());
    Poke(bytes, f.at(bytes), f.value);
    PhysicsDataDesc d;
    PhysicsDataFault fault;
    EXPECT_FALSE(Reads(bytes, d, fault));
    EXPECT_NE(std::strstr(fault.text, f.message), nullptr) << fault.text;
    EXPECT_EQ(d.bodyCount, 0u);
}

TEST(PhysicsDataTest, AnotherTagOrVersionIsNoPhysicsData) {
    const Fault faults[] = {
        {"the physics header's tag", [](const std::vector<unsigned char>&) { return 0u; }, 0x4841564B, "does not start with 'VPHY'"},
        {"version 2", [](const std::vector<unsigned char>&) { return 4u; }, 2, "unknown version 2"},
        {"version 0", [](const std::vector<unsigned char>&) { return 4u; }, 0, "unknown version 0"},
    };
    for (const Fault& f : faults) ExpectRefused(f);
}

TEST(PhysicsDataTest, CountsLargerThanTheBytesLeftAreRefused) {
    // Several counts are chosen so that count times record size wraps in 32 bits and would look
    // small: 0x04000000 bodies of 64 bytes give 0, 0x15555556 vertices of 12 bytes give 8, and
    // 0xCCCCCCCD triangles of 20 bytes give 4. The two system rows overrun by one record: bodies 3
    // + 2 pass the 4 in the table, constraints 3 + 1 pass the 3.
    const Fault faults[] = {
        {"shapes", [](const std::vector<unsigned char>&) { return kShapesAt; }, 0xFFFFFFFF, "shapes at offset"},
        {"bodies", [](const std::vector<unsigned char>&) { return kBodiesAt; }, 0x04000000, "bodies at offset"},
        {"constraints", [](const std::vector<unsigned char>&) { return kConstraintsAt; }, 5, "constraints at offset"},
        {"systems", [](const std::vector<unsigned char>&) { return kSystemsAt; }, 0x80000000, "systems at offset"},
        {"convex vertices", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 4) + 52; }, 0x15555556, "vertices at offset"},
        {"list children", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 6) + 52; }, 0x40000000, "children at offset"},
        {"mesh vertices", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 7) + 52; }, 1000, "vertices at offset"},
        {"mesh triangles", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 7) + 60; }, 0xCCCCCCCD, "triangles at offset"},
        {"system bodies", [](const std::vector<unsigned char>& b) { return SystemAt(b, 1) + 4; }, 2, "past their tables"},
        {"system constraints", [](const std::vector<unsigned char>& b) { return SystemAt(b, 1) + 12; }, 1, "past their tables"},
        {"no convex vertices", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 4) + 52; }, 0, "are none"},
    };
    for (const Fault& f : faults) ExpectRefused(f);
}

TEST(PhysicsDataTest, OffsetsOutsideTheDataOrIntoItsHeaderAreRefused) {
    // 0xFFFFFFF0 plus the 544 bytes of the 8 shapes wraps to 528 in 32 bits, an offset inside the
    // data, so the sum alone cannot be relied on. Offsets 0, 8 and 47 lie inside the 48-byte
    // header, where no table or vertex list may start.
    const Fault faults[] = {
        {"shapes past the end", [](const std::vector<unsigned char>&) { return kShapesAt + 4; }, 0xFFFFFFF0, "shapes at offset"},
        {"bodies into the header", [](const std::vector<unsigned char>&) { return kBodiesAt + 4; }, 8, "bodies at offset 8"},
        {"systems at the header's start", [](const std::vector<unsigned char>&) { return kSystemsAt + 4; }, 0, "systems at offset 0"},
        {"mesh vertices", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 7) + 56; }, 0x7FFFFFFF, "vertices at offset"},
        {"mesh triangles", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 7) + 64; }, 47, "triangles at offset 47"},
        {"list children", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 6) + 56; }, 0xFFFFFFF8, "children at offset"},
    };
    for (const Fault& f : faults) ExpectRefused(f);
}

TEST(PhysicsDataTest, IndicesKindsAndNumbersOutsideTheFormatAreRefused) {
    // Indices are set to the first value out of range, such as shape 8 of 8. A shape that names
    // itself is refused too, which keeps shapes from forming a cycle. Constraint bodies count
    // within their own system: body 3 exists in the file, but system 0 has only 0 to 2. 0xFFFFFFFE
    // reads as -2. System 1 must start at body 3, where system 0 ends, and with only one system
    // body 3 would belong to none.
    const Fault faults[] = {
        {"unknown shape kind", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 0); }, 9, "unknown kind 9"},
        {"single shape past the table", [](const std::vector<unsigned char>&) { return 12u; }, 8, "single shape 8"},
        {"body shape past the table", [](const std::vector<unsigned char>& b) { return BodyAt(b, 3); }, 8, "names shape 8 of 8"},
        {"unknown motion type", [](const std::vector<unsigned char>& b) { return BodyAt(b, 0) + 4; }, 2, "unknown motion type 2"},
        {"mesh triangle vertex", [](const std::vector<unsigned char>& b) { return Word(b, ShapeAt(b, 7) + 64) + 20 + 8; }, 4, "names vertex 4 of 4"},
        {"list child after the list", [](const std::vector<unsigned char>& b) { return Word(b, ShapeAt(b, 6) + 56) + 4; }, 6, "names shape 6"},
        {"transform of itself", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 5) + 48; }, 5, "names shape 5"},
        {"constraint body past its system", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 1) + 4; }, 3, "joins bodies 3 and 1"},
        {"constraint body below the world", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 2) + 8; }, 0xFFFFFFFE, "joins bodies 1 and -2"},
        {"constraint of a body with itself", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 0) + 8; }, 0, "joins bodies 0 and 0"},
        {"unknown constraint kind", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 2); }, 2, "unknown kind 2"},
        {"unknown constraint flag", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 0) + 116; }, 3, "unknown flags 0x3"},
        {"a system starting elsewhere", [](const std::vector<unsigned char>& b) { return SystemAt(b, 1); }, 2, "does not start where system 0 ends"},
        {"bodies outside every system", [](const std::vector<unsigned char>&) { return kSystemsAt; }, 1, "outside every system"},
    };
    for (const Fault& f : faults) ExpectRefused(f);
}

TEST(PhysicsDataTest, NumbersAShapeOrBodyCannotHaveAreRefused) {
    // Works like Fault, but the value is a float, so that NaN, infinity and negative numbers can
    // be written directly.
    struct Case {
        const char* name;
        uint32_t (*at)(const std::vector<unsigned char>&);
        float value;
        const char* message;
    } cases[] = {
        {"a sphere of radius 0", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 0) + 4; }, 0, "radius of 0"},
        {"a negative convex radius", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 1) + 4; }, -0.5f, "radius below 0"},
        {"a flat box", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 1) + 16; }, 0, "half extent"},
        {"a cylinder of no length", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 3) + 24; }, 0, "axis of length 0"},
        {"a transform's half turn", [](const std::vector<unsigned char>& b) { return ShapeAt(b, 5) + 44; }, 0.4f, "not a unit quaternion"},
        {"an infinite vertex", [](const std::vector<unsigned char>& b) { return Word(b, ShapeAt(b, 4) + 56) + 16; }, INFINITY, "vertex 1 is not finite"},
        {"a NaN mass", [](const std::vector<unsigned char>& b) { return BodyAt(b, 0) + 8; }, NAN, "not finite"},
        {"a negative mass", [](const std::vector<unsigned char>& b) { return BodyAt(b, 0) + 8; }, -1, "mass below 0"},
        {"a body's zero rotation", [](const std::vector<unsigned char>& b) { return BodyAt(b, 1) + 40; }, 0, "not a unit quaternion"},
        {"a hinge's zero axis", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 1) + 44; }, 0, "axis of length 0"},
        {"a ragdoll's crossed twist limits", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 0) + 100; }, 2, "minimum angle above its maximum"},
        {"a spring's negative length", [](const std::vector<unsigned char>& b) { return ConstraintAt(b, 2) + 84; }, -1, "length below 0"},
    };
    // A case changes a single float, so the rest of its record still holds the sample's values.
    // The transform's rotation becomes {0, 0.6, 0, 0.4}, whose squares add up to 0.52 and not 1.
    // The cylinder's second end drops from y = 2 to 0 and meets the first. The hinge loses the
    // only nonzero part of {0, 0, 1}, and the ragdoll's twist minimum of 2 passes its maximum of
    // 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsData(Sample());
        PokeFloat(bytes, c.at(bytes), c.value);
        PhysicsDataDesc d;
        PhysicsDataFault fault;
        EXPECT_FALSE(Reads(bytes, d, fault));
        EXPECT_NE(std::strstr(fault.text, c.message), nullptr) << fault.text;
    }
}

TEST(PhysicsDataTest, DataWithNothingInItIsWhole) {
    const std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsData(PhysicsDescription{});
    // Only the header is left: 16 bytes and four pairs of count and offset, 16 + 4 * 8 = 48. Empty
    // tables are valid, and the single shape then reads as none.
    EXPECT_EQ(bytes.size(), 48u);
    PhysicsDataDesc d;
    PhysicsDataFault fault;
    ASSERT_TRUE(Reads(bytes, d, fault)) << fault.text;
    EXPECT_EQ(d.shapeCount + d.bodyCount + d.constraintCount + d.systemCount, 0u);
    EXPECT_EQ(d.singleShape, kNoPhysicsShape);
}

} // namespace
