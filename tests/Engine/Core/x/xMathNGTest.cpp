/*
 * Checks that xMat4x3ToNGMatrix lays the four vectors of an xMat4x3 out as the columns of a
 * three-row matrix, while flags, 77 here, reaches no element.
 */
#include "Engine/Core/x/xMathNG.h"

#include <gtest/gtest.h>

namespace {

TEST(xMathNGTest, GameRowsBecomeEngineColumns) {
    xMat4x3 m = {};
    m.right = {1, 2, 3};
    m.flags = 77;
    m.up = {4, 5, 6};
    m.at = {7, 8, 9};
    m.pos = {10, 11, 12};
    Math::Matrix43 o;
    xMat4x3ToNGMatrix(&o, &m);
    const float expected[3][4] = {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(AsMtx(o)[r][c], expected[r][c]) << "(" << r << "," << c << ")";
}

} // namespace
