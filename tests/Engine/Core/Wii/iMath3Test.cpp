/*
 * Checks the point tests and the box-to-sphere conversion against tables worked out by hand. Every
 * table loops over its cases, calls the function on a fresh result and compares the fields it must
 * fill. Inputs that binary floats hold exactly let many results be compared for equality, while
 * lengths and radii get a small tolerance. Points that lie on a surface count as inside in the
 * cylinder and box cases.
 */
#include "Engine/Core/Wii/iMath3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(IMath3Test, SpherePoint) {
    const xSphere s = {{1.0f, 2.0f, 3.0f}, 2.0f};
    struct Case {
        xVec3 p;
        xVec3 norm;
        float dist, penned;
    };
    // The expected norm is the point minus the centre, and penned is the distance less the radius.
    // For (4, 6, 3) the offset is (3, 4, 0), so dist is 5 and penned is 5 - 2 = 3.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, -2.0f}, // the centre
        {{1.0f, 2.0f, 5.0f}, {0.0f, 0.0f, 2.0f}, 2.0f, 0.0f},  // on the surface
        {{4.0f, 6.0f, 3.0f}, {3.0f, 4.0f, 0.0f}, 5.0f, 3.0f},  // outside; norm not normalised
    };
    for (const Case& c : cases) {
        xIsect isect{};
        isect.contained = 42.0f;
        iSphereIsectVec(&s, &c.p, &isect);
        EXPECT_EQ(isect.norm.x, c.norm.x);
        EXPECT_EQ(isect.norm.y, c.norm.y);
        EXPECT_EQ(isect.norm.z, c.norm.z);
        EXPECT_FLOAT_EQ(isect.dist, c.dist);
        EXPECT_NEAR(isect.penned, c.penned, 1e-6f);
        EXPECT_EQ(isect.contained, 42.0f); // fields the test does not name are left alone
    }
}

TEST(IMath3Test, CylinderAndBoxPoints) {
    // The 0.5 is a half height: the cylinder spans y from 0.5 to 1.5 around its centre at y = 1.
    const xCylinder cyl = {{0.0f, 1.0f, 0.0f}, 2.0f, 0.5f};
    const xBox box = {{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}};
    struct Case {
        xVec3 p;
        float cylinder, box;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, -1.0f, 1.0f},
        {{2.0f, 1.5f, 0.0f}, -1.0f, 1.0f},   // on the cylinder's top rim
        {{0.0f, 1.6f, 0.0f}, 1.0f, 1.0f},    // inside the radius, above the top
        {{1.5f, 0.5f, 1.5f}, 1.0f, 1.0f},    // within the height, outside the radius
        {{0.0f, 0.0f, 0.0f}, 1.0f, -1.0f},
        {{0.5f, -0.5f, 0.2f}, 1.0f, -1.0f},  // on the box's faces
        {{0.5f, 0.5f, 0.50001f}, -1.0f, 1.0f},  // on the cylinder's bottom, just off the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        xIsect isect{};
        iCylinderIsectVec(&cyl, &c.p, &isect);
        EXPECT_EQ(isect.penned, c.cylinder);
        // The same isect is used again, so the cylinder's answer has to be checked before this
        // call replaces penned.
        iBoxIsectVec(&box, &c.p, &isect);
        EXPECT_EQ(isect.penned, c.box);
    }
}

TEST(IMath3Test, BoundingSphereOfABox) {
    struct Case {
        xBox b;
        xVec3 center;
        float r;
    };
    // The centre is the midpoint of the two corners and the radius half the diagonal. In the last
    // case the half sizes are 2, 1 and 0, which gives sqrt(4 + 1).
    const Case cases[] = {
        {{{1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}}, {0.0f, 0.0f, 0.0f}, std::sqrt(3.0f)},
        {{{2.0f, 3.0f, 4.0f}, {2.0f, 3.0f, 4.0f}}, {2.0f, 3.0f, 4.0f}, 0.0f},
        {{{4.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}, {2.0f, 1.0f, 1.0f}, std::sqrt(5.0f)},
    };
    for (const Case& c : cases) {
        xSphere s;
        iSphereInitBoundBox(&s, &c.b);
        EXPECT_EQ(s.center.x, c.center.x);
        EXPECT_EQ(s.center.y, c.center.y);
        EXPECT_EQ(s.center.z, c.center.z);
        EXPECT_FLOAT_EQ(s.r, c.r);
    }
}

} // namespace
