/*
 * Checks the triangle against box overlap test with triangles that separate from the box along
 * different kinds of axis: a box face normal, the triangle's plane, or a cross product of edges.
 * Touching counts as overlap. The first test fixes the answers, and the second checks that
 * reordering the vertices does not change them.
 */
#include "Source/Engine/Math/TriBoxOverlap.h"

#include <gtest/gtest.h>

namespace {

using Math::Vector;

TEST(TriBoxOverlapTest, Cases) {
    struct Case {
        const char* name;
        // The half sizes reach both ways from the centre: centre (10, 20, 30) with half 1 spans 9
        // to 11 in x.
        Vector centre, half, v0, v1, v2;
        bool expected;
    };
    const Vector origin(0, 0, 0), unit(1, 1, 1);
    // The corner (1, 1, 1) has x + y + z = 3, so the plane with sum 3 touches it and 3.01 misses.
    // In the edge case the bounds overlap on x and y, but the slanted edge lies on x + y = 2.5
    // while the box reaches only 2.
    const Case cases[] = {
        {"vertex at the centre", origin, unit, Vector(0, 0, 0), Vector(5, 5, 5), Vector(5, -5, 5), true},
        {"in the plane z = 2", origin, unit, Vector(-1, -1, 2), Vector(1, -1, 2), Vector(0, 1, 2), false},
        {"cuts through with every vertex outside", origin, unit, Vector(-10, -10, 0), Vector(10, -10, 0),
         Vector(0, 10, 0), true},
        {"plane touches the corner", origin, unit, Vector(3, 0, 0), Vector(0, 3, 0), Vector(0, 0, 3), true},
        {"plane just past the corner", origin, unit, Vector(3.01f, 0, 0), Vector(0, 3.01f, 0), Vector(0, 0, 3.01f), false},
        {"beside an edge, only an edge axis separates", origin, unit, Vector(2, 0.5f, 0), Vector(2, 2, 0),
         Vector(0.5f, 2, 0), false},
        {"vertex on a face", origin, unit, Vector(1, 0, 0), Vector(2, 1, 0), Vector(2, -1, 0), true},
        {"beyond -x", origin, unit, Vector(-1.5f, 0, 0), Vector(-3, 1, 0), Vector(-3, -1, 0), false},
        {"beyond +y", origin, unit, Vector(0, 1.5f, 0), Vector(1, 3, 0), Vector(-1, 3, 0), false},
        {"beyond -z", origin, unit, Vector(0, 0, -1.5f), Vector(1, 0, -3), Vector(-1, 0, -3), false},
        {"moved box, vertex at its centre", Vector(10, 20, 30), unit, Vector(10, 20, 30), Vector(15, 25, 35),
         Vector(15, 15, 35), true},
        {"moved box, triangle at the origin", Vector(10, 20, 30), unit, Vector(0, 0, 0), Vector(1, 0, 0),
         Vector(0, 1, 0), false},
        {"flat box, triangle crossing its thin side", origin, Vector(4, 0.1f, 4), Vector(-1, -5, 0), Vector(1, -5, 0),
         Vector(0, 5, 0), true},
        {"flat box, triangle above it", origin, Vector(4, 0.1f, 4), Vector(-1, 0.2f, 0), Vector(1, 0.2f, 0),
         Vector(0, 5, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Math::TriBoxOverlap(c.centre, c.half, c.v0, c.v1, c.v2), c.expected) << c.name;
}

TEST(TriBoxOverlapTest, VertexOrderDoesNotMatter) {
    const Vector origin(0, 0, 0), unit(1, 1, 1);
    const Vector tris[][3] = {
        {Vector(2, 0.5f, 0), Vector(2, 2, 0), Vector(0.5f, 2, 0)},
        {Vector(3, 0, 0), Vector(0, 3, 0), Vector(0, 0, 3)},
        {Vector(-10, -10, 0.5f), Vector(10, -10, 0.5f), Vector(0, 10, 0.5f)},
        {Vector(1.2f, -2, 0), Vector(1.2f, 2, 2), Vector(3, 0, -2)},
    };
    for (const auto& t : tris) {
        // The reference comes from the function itself, so this test shows agreement between
        // orders, not correctness.
        const bool expected = Math::TriBoxOverlap(origin, unit, t[0], t[1], t[2]);
        EXPECT_EQ(Math::TriBoxOverlap(origin, unit, t[1], t[2], t[0]), expected);
        EXPECT_EQ(Math::TriBoxOverlap(origin, unit, t[2], t[0], t[1]), expected);
        // The two calls above rotate the vertices and keep the winding; this one swaps two, which
        // flips the triangle's normal.
        EXPECT_EQ(Math::TriBoxOverlap(origin, unit, t[0], t[2], t[1]), expected);
    }
}

} // namespace
