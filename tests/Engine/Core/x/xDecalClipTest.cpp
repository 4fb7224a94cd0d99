// Cutting surface out of a decal box: the inside tests, dropping, the six-face crossing, sharing of
// unclipped model vertices, combo vertices and the indexed clipper's output room.
#include "Engine/Core/x/xDecalClip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace xDecalClip;

namespace {

// The box of a decal 2 wide and 2 high projecting 2 deep.
const xBox kClipTestBox{{1.0f, 1.0f, 2.0f}, {-1.0f, -1.0f, 0.0f}};

struct ClipTestLoose {
    std::vector<xVec3> vert;
    std::vector<xVec2> uv;
    std::vector<xVec3> norm;
    int size = 0;
};

ClipTestLoose ClipLoose(const std::vector<xVec3>& tris, int room = 64) {
    std::vector<uint8_t> codes;
    for (const xVec3& v : tris) codes.push_back(outcode(v, kClipTestBox));
    ClipTestLoose out;
    out.vert.resize(room);
    out.uv.resize(room);
    out.norm.resize(room);
    clip_decal_params p;
    p.vert = tris.data();
    p.vert_size = static_cast<int>(tris.size());
    p.outcode = codes.data();
    p.box = kClipTestBox;
    p.size = {2.0f, 2.0f};
    p.uv[0] = {0.0f, 0.0f};
    p.uv[1] = {1.0f, 1.0f};
    p.out_vert = out.vert.data();
    p.out_uv = out.uv.data();
    p.out_norm = out.norm.data();
    p.max_vert_size = room;
    clip_decal(p);
    out.size = p.out_vert_size;
    return out;
}

struct ClipTestIndexed {
    std::vector<uint16_t> tri;
    std::vector<combo_vertex> vert;
    std::vector<xVec2> uv;
    int tris = 0, verts = 0;
};

ClipTestIndexed ClipIndexed(const std::vector<xVec3>& verts, const std::vector<uint16_t>& tris, int maxTris = 64, int maxVerts = 64) {
    std::vector<uint8_t> codes;
    for (const xVec3& v : verts) codes.push_back(outcode(v, kClipTestBox));
    std::vector<uint16_t> usage(verts.size());
    ClipTestIndexed out;
    out.tri.assign(3 * maxTris + 8, 0xBEEF);
    out.vert.assign(maxVerts + 8, combo_vertex{{0xBEEF, 0, 0}, 0xBEEF, 0.0f, 0.0f});
    out.uv.resize(maxVerts + 8);
    clip_decal_indexed_params p;
    p.tri = tris.data();
    p.tri_size = static_cast<int>(tris.size() / 3);
    p.vert = verts.data();
    p.vert_size = static_cast<int>(verts.size());
    p.outcode = codes.data();
    p.box = kClipTestBox;
    p.size = {2.0f, 2.0f};
    p.uv[0] = {0.0f, 0.0f};
    p.uv[1] = {1.0f, 1.0f};
    p.out_tri = out.tri.data();
    p.max_tri_size = maxTris;
    p.out_vert = out.vert.data();
    p.max_vert_size = maxVerts;
    p.out_uv = out.uv.data();
    p.vert_usage_buffer = usage.data();
    clip_decal_indexed(p);
    out.tris = p.out_tri_size;
    out.verts = p.out_vert_size;
    return out;
}

bool ClipTestNear(const xVec3& a, const xVec3& b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// A triangle in the plane x + y + (z − 1) = 0 through the box centre whose edges cut off three
// alternate corners of the hexagon the plane makes with the box: a nine-sided piece. Wound so
// that it faces the projector.
std::vector<xVec3> ClipTestNineGon() {
    const float k = 2.0f * 1.3f / std::sqrt(2.0f);
    return {{k, 0.0f, 1.0f - k}, {0.0f, -k, 1.0f + k}, {-k, k, 1.0f}};
}

} // namespace

TEST(xDecalClipTest, OutcodesNameTheFacesAPointLiesBeyond) {
    EXPECT_EQ(outcode({0, 0, 1}, kClipTestBox), 0);
    EXPECT_EQ(outcode({-2, 2, -1}, kClipTestBox), kOutLowX | kOutHighY | kOutLowZ);
    EXPECT_EQ(outcode({2, -2, 3}, kClipTestBox), kOutHighX | kOutLowY | kOutHighZ);
    EXPECT_EQ(outcode({1, -1, 0}, kClipTestBox), 0) << "on a face is not beyond it";
}

TEST(xDecalClipTest, TheFacingTestPassesFromThreeTenthsTowardsTheProjectorAndPassesDegenerates) {
    // n = (0, −b, a) for corners (0,0,0), (1,0,0), (0,a,b): −n.z/|n| = −a/√(a²+b²).
    auto facing = [](float c) {
        const float a = -c, b = std::sqrt(1.0f - c * c);
        return faces_projector({0, 0, 0}, {1, 0, 0}, {0, a, b});
    };
    EXPECT_TRUE(facing(1.0f));
    EXPECT_TRUE(facing(0.31f));
    EXPECT_FALSE(facing(0.29f));
    EXPECT_FALSE(facing(-1.0f)) << "seen from behind";
    EXPECT_FALSE(facing(0.0f)) << "seen edge-on";
    EXPECT_TRUE(faces_projector({0, 0, 0}, {1, 1, 1}, {2, 2, 2})) << "degenerate";
}

TEST(xDecalClipTest, TheClippingTable) {
    struct Case {
        const char* what;
        std::vector<xVec3> tri;
        int looseVerts;   ///< vertices clip_decal writes
        int indexedTris;  ///< triangles clip_decal_indexed writes
        int indexedVerts; ///< combo vertices it writes
    };
    const Case cases[] = {
        {"wholly inside", {{-0.5f, -0.5f, 1}, {0, 0.5f, 1}, {0.5f, -0.5f, 1}}, 3, 1, 3},
        {"two corners on the face x = lower.x, one beyond: clipped away", {{-1, -0.5f, 1}, {-1, 0.5f, 1}, {-2, 0, 1}}, 0, 0, 0},
        {"wholly beyond x = upper.x", {{2, -0.5f, 1}, {3, -0.5f, 1}, {2.5f, 0.5f, 1}}, 0, 0, 0},
        {"facing away", {{-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0, 0.5f, 1}}, 3, 0, 0},
        {"one corner beyond x = upper.x: a quadrilateral", {{0, -0.5f, 1}, {0, 0.5f, 1}, {2, -0.5f, 1}}, 6, 2, 4},
        {"crossing all six faces: nine corners", ClipTestNineGon(), 21, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClipTestLoose loose = ClipLoose(c.tri);
        EXPECT_EQ(loose.size, c.looseVerts);
        for (int i = 0; i < loose.size; ++i) {
            const xVec3& v = loose.vert[i];
            EXPECT_TRUE(v.x >= -1.0001f && v.x <= 1.0001f && v.y >= -1.0001f && v.y <= 1.0001f && v.z >= -0.0001f && v.z <= 2.0001f);
        }
        const ClipTestIndexed indexed = ClipIndexed(c.tri, {0, 1, 2});
        EXPECT_EQ(indexed.tris, c.indexedTris);
        EXPECT_EQ(indexed.verts, c.indexedVerts);
    }
}

TEST(xDecalClipTest, TextureCoordinatesPutCornerZeroAtPlusHalfWidthAndHeight) {
    const ClipTestLoose out = ClipLoose({{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}});
    ASSERT_EQ(out.size, 3);
    EXPECT_FLOAT_EQ(out.uv[0].x, 0.0f);
    EXPECT_FLOAT_EQ(out.uv[0].y, 0.0f);
    EXPECT_FLOAT_EQ(out.uv[2].x, 1.0f);
    EXPECT_FLOAT_EQ(out.uv[2].y, 1.0f);
    // Normal of (v1 − v0) × (v2 − v1), unit length.
    EXPECT_TRUE(ClipTestNear(out.norm[0], {0, 0, 1}));
}

TEST(xDecalClipTest, SharedUnclippedCornersStaySharedAndClippedPointsAreNever) {
    // Two inside triangles over one edge: four vertices.
    const std::vector<xVec3> square = {{-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}, {-0.5f, 0.5f, 1}};
    const ClipTestIndexed inside = ClipIndexed(square, {0, 2, 1, 0, 3, 2});
    EXPECT_EQ(inside.tris, 2);
    EXPECT_EQ(inside.verts, 4);
    EXPECT_EQ(inside.tri[0], inside.tri[3]);
    EXPECT_EQ(inside.tri[1], inside.tri[5]);
    // The same square stretched past x = upper.x: the shared edge 0–2 is cut, and its cut point is
    // made once for each triangle.
    const std::vector<xVec3> wide = {{-0.5f, -0.5f, 1}, {3, -0.5f, 1}, {3, 0.5f, 1}, {-0.5f, 0.5f, 1}};
    const ClipTestIndexed cut = ClipIndexed(wide, {0, 2, 1, 0, 3, 2});
    int onSharedEdge = 0, corners = 0;
    for (int i = 0; i < cut.verts; ++i) {
        const combo_vertex& c = cut.vert[i];
        if (c.count == 1) ++corners;
        if (c.count == 2 && ((c.index[0] == 0 && c.index[1] == 2) || (c.index[0] == 2 && c.index[1] == 0))) ++onSharedEdge;
    }
    EXPECT_EQ(corners, 2) << "corners 0 and 3, with 0 shared";
    EXPECT_EQ(onSharedEdge, 2);
}

TEST(xDecalClipTest, CombosGiveBackTheClippedPointsAndInnerPointsCarryThreeWeights) {
    const std::vector<xVec3> tri = ClipTestNineGon();
    const ClipTestLoose loose = ClipLoose(tri);
    const ClipTestIndexed indexed = ClipIndexed(tri, {0, 1, 2});
    ASSERT_EQ(indexed.verts, 9);
    std::vector<xVec3> rebuilt(indexed.verts);
    transform_combo_vertices(rebuilt.data(), indexed.vert.data(), indexed.verts, tri.data());
    int inner = 0;
    for (int i = 0; i < indexed.verts; ++i) inner += indexed.vert[i].count == 3;
    // The hexagon corners the triangle keeps lie inside it, where two box faces meet.
    EXPECT_EQ(inner, 3);
    for (const xVec3& kept : {xVec3{1, 0, 0}, xVec3{-1, 1, 1}, xVec3{0, -1, 2}}) {
        bool found = false;
        for (int i = 0; i < indexed.verts; ++i) found = found || (indexed.vert[i].count == 3 && ClipTestNear(rebuilt[i], kept));
        EXPECT_TRUE(found) << kept.x << " " << kept.y << " " << kept.z;
    }
    // Every rebuilt point is a corner of the loose clipper's piece.
    for (int i = 0; i < indexed.verts; ++i) {
        bool found = false;
        for (int k = 0; k < loose.size; ++k) found = found || ClipTestNear(rebuilt[i], loose.vert[k]);
        EXPECT_TRUE(found);
    }
}

TEST(xDecalClipTest, TheIndexedClipperNeverWritesPastItsRoom) {
    // Many nine-sided pieces (each triangle is cut on all six faces) into room for few.
    const std::vector<xVec3> tri = ClipTestNineGon();
    std::vector<xVec3> verts;
    std::vector<uint16_t> tris;
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k) {
            verts.push_back(tri[k]);
            tris.push_back(static_cast<uint16_t>(verts.size() - 1));
        }
    }
    for (const auto& room : {std::array<int, 2>{8, 30}, std::array<int, 2>{30, 12}, std::array<int, 2>{20, 20}}) {
        const ClipTestIndexed out = ClipIndexed(verts, tris, room[0], room[1]);
        EXPECT_LE(out.tris, room[0]);
        EXPECT_LE(out.verts, room[1]);
        for (size_t i = 3 * room[0]; i < out.tri.size(); ++i) EXPECT_EQ(out.tri[i], 0xBEEF);
        for (size_t i = room[1]; i < out.vert.size(); ++i) EXPECT_EQ(out.vert[i].count, 0xBEEF);
    }
    // Loose clipping stops once the next piece would not fit.
    std::vector<xVec3> loose;
    for (int t = 0; t < 12; ++t) loose.insert(loose.end(), tri.begin(), tri.end());
    EXPECT_EQ(ClipLoose(loose, 50).size, 42) << "two pieces of 21; a third would pass room − 2";
}
