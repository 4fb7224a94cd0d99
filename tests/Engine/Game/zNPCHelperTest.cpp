/*
 * Checks the flat geometry NPCs steer by: tangents of the angle between a heading and a target,
 * the cone of headings that a circle blocks, and the turn out of that cone. The helpers are called
 * directly with hand-made vectors, so no scene is needed. The two cone tests share one setup,
 * radii 1 and 1 at distance 4, whose half angle is 30 degrees because 2 / 4 is the sine.
 */
#include "Engine/Game/zNPCHelper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const xVec3 kOrigin{0.0f, 0.0f, 0.0f};
const xVec3 kAlongZ{0.0f, 0.0f, 1.0f};

struct TanCase {
    const char* what;
    xVec3 target;
    float tan2;
    float tanXZ;
};

} // namespace

TEST(zNPCHelperTest, TangentsOfTheAngleOffTheHeading) {
    const TanCase cases[] = {
        {"straight ahead", {0.0f, 0.0f, 7.0f}, 0.0f, 0.0f},
        {"level, 45 degrees to the side", {3.0f, 0.0f, 3.0f}, 1.0f, 1.0f},
        {"ahead and 45 degrees up", {0.0f, 2.0f, 2.0f}, 1.0f, 0.0f},
        {"behind, 45 degrees to the side", {-2.0f, 0.0f, -2.0f}, -1.0f, -1.0f},
        {"on the side line (guarded 1/a)", {1.0f, 0.0f, 0.0f}, 1e10f, 1e5f},
    };
    for (const TanCase& c : cases) {
        // The tolerance is relative plus a small floor. At 1e10 it allows about 1e5, while an
        // expected 0 still leaves 1e-6 instead of demanding an exact match.
        EXPECT_NEAR(zNPCHelper::GetTanTheta2(kOrigin, kAlongZ, c.target), c.tan2, std::fabs(c.tan2) * 1e-5f + 1e-6f) << c.what;
        EXPECT_NEAR(zNPCHelper::GetTanThetaXZ(kOrigin, kAlongZ, c.target), c.tanXZ, std::fabs(c.tanXZ) * 1e-5f + 1e-6f) << c.what;
    }
    // Minus zero compares equal to zero, so the table above cannot tell straight ahead from right
    // behind; only the sign bit can.
    EXPECT_TRUE(std::signbit(zNPCHelper::GetTanTheta2(kOrigin, kAlongZ, {0.0f, 0.0f, -5.0f}))) << "a target right behind: -0";
    EXPECT_TRUE(std::signbit(zNPCHelper::GetTanThetaXZ(kOrigin, kAlongZ, {0.0f, 1.0f, -5.0f})));
    EXPECT_EQ(zNPCHelper::GetTanTheta2(kOrigin, {0.0f, 5.0f, 1.0f}, {3.0f, 0.0f, 3.0f}), 1.0f) << "only x and z of the heading count";
}

TEST(zNPCHelperTest, TheBlockedConeHasOutwardNormalsOnBothSides) {
    // A circle of radius 1 + 1 at distance 4 ahead blocks headings within 30 degrees of +z.
    xVec3 left, right;
    zNPCHelper::FindCircleAvoidFrustum(kOrigin, 1.0f, {0.0f, 0.0f, 4.0f}, 1.0f, left, right);
    // Each edge is (±0.5, s) in x and z, s being the cosine of 30 degrees. The outward normal of
    // the edge (0.5, s) is (s, -0.5): the dot product is 0 and z is negative.
    const float s = std::sqrt(3.0f) / 2.0f;
    const xVec3 sides[] = {{0.5f, 0.0f, s}, {-0.5f, 0.0f, s}}; // the cone's two edges
    for (const xVec3& n : {left, right}) {
        EXPECT_NEAR(n.x * n.x + n.z * n.z, 1.0f, 1e-5f);
        EXPECT_LT(n.z, 0.0f) << "an outward normal points away from the circle";
        EXPECT_NEAR(std::fmin(std::fabs(n.x * sides[0].x + n.z * sides[0].z), std::fabs(n.x * sides[1].x + n.z * sides[1].z)), 0.0f, 1e-5f)
            << "normal to one of the edges";
    }
    // True cone normals give -s * s = -0.75 here. The fallback pair below would give exactly -1,
    // which this bound rules out.
    EXPECT_GT(left.x * right.x, -1.0f);
    EXPECT_LT(left.x * right.x, 0.0f) << "one normal per side";

    // With a first radius of 0 the result is the fixed pair -1 and +1, not a narrower cone: a sine
    // of 1 / 4 would have given about 0.968 in x.
    zNPCHelper::FindCircleAvoidFrustum(kOrigin, 0.0f, {0.0f, 0.0f, 4.0f}, 1.0f, left, right);
    EXPECT_EQ(left.x, -1.0f);
    EXPECT_EQ(right.x, 1.0f);
    zNPCHelper::FindCircleAvoidFrustum(kOrigin, 1.0f, {0.0f, 3.0f, 0.0f}, 1.0f, left, right);
    EXPECT_EQ(left.x, -1.0f) << "the circle right above: no horizontal distance";
}

TEST(zNPCHelperTest, AHeadingIntoTheCircleTurnsAlongTheConeAndOthersStay) {
    const xVec3 c2{0.0f, 0.0f, 4.0f};
    const float s = std::sqrt(3.0f) / 2.0f;
    xVec3 out;
    // Slightly right of straight on: turned along the cone's right edge (x > 0).
    ASSERT_TRUE(zNPCHelper::FindCircleAvoidDirFromDir(kOrigin, 1.0f, c2, 1.0f, {0.1f, 0.0f, 1.0f}, out));
    EXPECT_NEAR(std::fabs(out.x), 0.5f, 1e-5f);
    EXPECT_NEAR(out.z, s, 1e-5f);
    const xVec3 leftDir{-0.1f, 0.0f, 1.0f};
    xVec3 outLeft;
    ASSERT_TRUE(zNPCHelper::FindCircleAvoidDirFromDir(kOrigin, 1.0f, c2, 1.0f, leftDir, outLeft));
    // The check of out.x above takes its magnitude, so this comparison is what ties the two
    // headings to opposite edges.
    EXPECT_NEAR(outLeft.x, -out.x, 1e-5f) << "the other side turns to the other edge";
    EXPECT_NEAR(outLeft.z, s, 1e-5f);

    // Outside the cone: unchanged, normalised, false.
    EXPECT_FALSE(zNPCHelper::FindCircleAvoidDirFromDir(kOrigin, 1.0f, c2, 1.0f, {3.0f, 0.0f, 0.0f}, out));
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_FALSE(zNPCHelper::FindCircleAvoidDirFromDir(kOrigin, 1.0f, c2, 1.0f, {0.0f, 0.0f, -2.0f}, out)) << "heading away";
    EXPECT_NEAR(out.z, -1.0f, 1e-6f);
    // The length 1e-7 is not zero but counts as none, so the heading is replaced by +x and not
    // scaled up to -z.
    EXPECT_FALSE(zNPCHelper::FindCircleAvoidDirFromDir(kOrigin, 1.0f, c2, 1.0f, {0.0f, 0.0f, -1e-7f}, out));
    EXPECT_EQ(out.x, 1.0f) << "a heading without length normalises to +x";
}
