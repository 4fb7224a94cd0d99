/*
 * Checks the conversion of a box given in a matrix's own space to the axis-aligned box that
 * encloses it in the outer space. Each case gives a matrix, a box and the expected corners, and
 * the test also confirms that the fourth float of both results is left alone.
 */
#include "Source/Engine/Math/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Math::Matrix43;
using Math::Vector;

// The fourth float of the 16-byte slot, which the conversion must not write.
float W(const Vector& v) {
    float w;
    std::memcpy(&w, reinterpret_cast<const unsigned char*>(&v) + 12, sizeof(w));
    return w;
}
void SetW(Vector& v, float w) { std::memcpy(reinterpret_cast<unsigned char*>(&v) + 12, &w, sizeof(w)); }

TEST(BoundsTest, ConvertOBBToAABB) {
    struct Case {
        const char* name;
        Matrix43 m;
        Vector boxMin, boxMax, outMin, outMax;
    };
    Matrix43 turned;
    turned.MakeIdentity();
    // An eighth of a turn. The box's half-width of 1 grows to the square root of 2 on X and Z, so
    // X runs from 5 - 1.414 to 5 + 1.414, while Y keeps its size.
    turned.MakeEulerInternal(0.78539816f, 0.0f, 0.0f);
    turned.SetPos(5, 6, 7);
    Matrix43 identity;
    identity.MakeIdentity();
    Matrix43 moved = identity;
    moved.SetPos(-1, 2, 10);
    Matrix43 scaled = identity;
    scaled.SetLeft(0, 0, -2); // left axis along -Z, twice as long
    // Box X from 0 to 1 becomes Z from 0 to -2, so minimum and maximum trade places. Box Z from 1
    // to 2 becomes X from 2 to 4.
    scaled.SetForward(2, 0, 0);
    const Case cases[] = {
        {"identity", identity, Vector(-1, -2, -3), Vector(4, 5, 6), Vector(-1, -2, -3), Vector(4, 5, 6)},
        {"45 degrees about Y", turned, Vector(-1, -1, -1), Vector(1, 1, 1), Vector(3.5857864f, 5, 5.5857864f),
         Vector(6.4142136f, 7, 8.4142136f)},
        {"translated off-centre box", moved, Vector(0, 0, 1), Vector(2, 4, 3), Vector(-1, 2, 11), Vector(1, 6, 13)},
        {"swapped scaled axes", scaled, Vector(0, -1, 1), Vector(1, 1, 2), Vector(2, -1, -2), Vector(4, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector lo(0, 0, 0), hi(0, 0, 0);
        // Two different marker values, so an exchange between the results would show as well as an
        // overwrite.
        SetW(lo, 123.5f);
        SetW(hi, -7.25f);
        Math::ConvertOBBToAABB(lo, hi, c.boxMin, c.boxMax, c.m);
        EXPECT_NEAR(lo.GetScalarX(), c.outMin.GetScalarX(), 2e-6f);
        EXPECT_NEAR(lo.GetScalarY(), c.outMin.GetScalarY(), 2e-6f);
        EXPECT_NEAR(lo.GetScalarZ(), c.outMin.GetScalarZ(), 2e-6f);
        EXPECT_NEAR(hi.GetScalarX(), c.outMax.GetScalarX(), 2e-6f);
        EXPECT_NEAR(hi.GetScalarY(), c.outMax.GetScalarY(), 2e-6f);
        EXPECT_NEAR(hi.GetScalarZ(), c.outMax.GetScalarZ(), 2e-6f);
        EXPECT_EQ(W(lo), 123.5f);
        EXPECT_EQ(W(hi), -7.25f);
    }
}

} // namespace
