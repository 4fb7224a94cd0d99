// The segment test of a box trigger.
#include "Engine/Core/x/xRayHitsTrigger.h"

#include <gtest/gtest.h>

namespace {

// A box of the given axes (each spanning the box) around the centre.
xMat4x3 Box(const xVec3& right, const xVec3& up, const xVec3& at, const xVec3& centre) {
    xMat4x3 m{};
    m.right = right;
    m.up = up;
    m.at = at;
    m.pos = centre;
    return m;
}

TEST(xRayHitsTrigger, SegmentsAgainstABoxTellWhetherTheyTouchItAndWhetherTheyEndInIt) {
    // The unit cube around (10, 0, 0), twice as long along x.
    const xMat4x3 box = Box({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
    struct Case {
        const char* what;
        xVec3 start, end;
        bool hit, inside;
    };
    const Case cases[] = {
        {"both ends inside", {9.5f, 0, 0}, {10.5f, 0.2f, 0}, true, true},
        {"start inside, end outside", {10, 0, 0}, {13, 0, 0}, true, false},
        {"through with both ends outside", {7, 0.1f, 0}, {13, 0.1f, 0}, true, false},
        {"from outside to inside", {10, 5, 0}, {10, 0.3f, 0}, true, true},
        {"ending exactly on a face", {10, 0, 3}, {10, 0, 0.5f}, true, true},
        {"end inside along the long axis only", {14, 0, 0}, {10.9f, 0, 0}, true, true},
        {"zero length outside", {12, 0, 0}, {12, 0, 0}, false, false},
        {"both ends beyond the same face", {11.2f, -3, 0}, {11.5f, 3, 0}, false, false},
        {"passing a corner diagonally", {11.8f, 0, 0}, {10, 1.8f, 0}, false, false},
        {"passing over the top", {7, 0.6f, 0}, {13, 0.6f, 0}, false, false},
    };
    for (const Case& c : cases) {
        bool inside = !c.inside;
        EXPECT_EQ(xRayHitsTrigger(c.start, c.end, box, inside), c.hit) << c.what;
        EXPECT_EQ(inside, c.inside) << c.what;
    }
}

TEST(xRayHitsTrigger, SkewedAxesMeasureEachCoordinateByItsOwnAxis) {
    // Axes not at right angles: a coordinate is the projection on its axis over the axis' squared length.
    const xMat4x3 box = Box({1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    bool inside = false;
    // (0.5, 0.5, 0): x = 1 / 2 = 0.5 (on the face), y = 0.5 (on the face): inside.
    EXPECT_TRUE(xRayHitsTrigger({0, 5, 0}, {0.5f, 0.5f, 0}, box, inside));
    EXPECT_TRUE(inside);
    // (0, 0.6, 0): x = 0.3, y = 0.6: outside, and the path from far along y never enters.
    EXPECT_FALSE(xRayHitsTrigger({0, 5, 0}, {0, 0.6f, 0}, box, inside));
    EXPECT_FALSE(inside);
}

} // namespace
