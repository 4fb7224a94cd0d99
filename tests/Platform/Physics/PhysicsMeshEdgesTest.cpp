#include "Platform/Physics/PhysicsMeshEdges.h"
#include "PhysicsTestSupport.h"

#include <cmath>
#include <vector>

using namespace PhysicsKit;

namespace {

constexpr float kEdgeDegrees = 3.14159265f / 180.0f;

// A normal in the x-y plane leaning `degrees` from straight up towards -x.
Vec3 EdgeLeaningOut(float degrees) { return Vec3{-std::sin(degrees * kEdgeDegrees), std::cos(degrees * kEdgeDegrees), 0}; }

} // namespace

class PhysicsMeshEdgesTest : public PhysicsTest {};

// Triangles meet across an edge when both run it (in opposite directions, wound alike), whether they
// share its vertices or only their places; edges of three triangles or of neighbours wound the other
// way stay open.
TEST_F(PhysicsMeshEdgesTest, NeighboursShareAnEdgeWoundAlike) {
    struct Case {
        const char* name;
        std::vector<uint32_t> indices;
        std::vector<int32_t> expected;
    };
    // A unit square (vertices 0-3) with a copy of its corners 0 and 2 (vertices 4 and 5), and a
    // vertex 6 off its diagonal.
    const float vertices[] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0.5f, 1, 0.5f};
    const Case cases[] = {
        {"shared vertices", {0, 1, 2, 0, 2, 3}, {-1, -1, 1, 0, -1, -1}},
        {"split vertices", {0, 1, 2, 4, 5, 3}, {-1, -1, 1, 0, -1, -1}},
        {"wound the other way", {0, 1, 2, 0, 3, 2}, {-1, -1, -1, -1, -1, -1}},
        {"three on one edge", {0, 1, 2, 0, 2, 3, 2, 0, 6}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int triangles = static_cast<int>(c.indices.size() / 3);
        std::vector<int32_t> neighbors(c.indices.size(), 7);
        FindMeshNeighbors(vertices, 7, c.indices.data(), triangles, neighbors.data());
        EXPECT_EQ(neighbors, c.expected);
    }
}

// A contact on the edge x = 0 of a floor triangle (up +y, lying on +x) whose normal leans out over
// that edge by 30 degrees, against neighbours across the edge bent various ways.
TEST_F(PhysicsMeshEdgesTest, AContactNormalLeansOverAnEdgeNoFartherThanItsNeighbourTurns) {
    const Vec3 corners[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    struct Case {
        const char* name;
        bool open;
        Vec3 neighbor;
        Vec3 point;
        Vec3 normal;
        Vec3 expected;
    };
    const Vec3 up{0, 1, 0};
    const Vec3 onEdge{0, 0, 0.5f};
    const Case cases[] = {
        {"flat seam", false, up, onEdge, EdgeLeaningOut(30), up},
        {"hollow", false, EdgeLeaningOut(-20), onEdge, EdgeLeaningOut(30), up},
        {"ridge bent farther than the lean", false, EdgeLeaningOut(45), onEdge, EdgeLeaningOut(30), EdgeLeaningOut(30)},
        {"ridge bent less than the lean", false, EdgeLeaningOut(10), onEdge, EdgeLeaningOut(30), EdgeLeaningOut(10)},
        {"open edge", true, up, onEdge, EdgeLeaningOut(30), EdgeLeaningOut(30)},
        {"inside the face", false, up, Vec3{0.3f, 0, 0.3f}, up, up},
        {"contact from behind", false, up, onEdge, Vec3{-0.5f, -0.866025f, 0}, Vec3{-0.5f, -0.866025f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3* across[3] = {c.open ? nullptr : &c.neighbor, nullptr, nullptr};
        const Vec3 n = WeldMeshContactNormal(corners, across, c.point, c.normal);
        EXPECT_NEAR(n.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(n.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(n.z, c.expected.z, 1e-5f);
    }
    // At a corner between two flat seams a normal leaning over both stands up.
    const Vec3 flat = up;
    const Vec3* bothFlat[3] = {&flat, nullptr, &flat};
    const Vec3 corner = WeldMeshContactNormal(corners, bothFlat, Vec3{0, 0, 0}, Vec3{-0.3f, 0.905539f, -0.3f});
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
}
