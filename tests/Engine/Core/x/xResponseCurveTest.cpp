/*
 * Checks that a response curve evaluates linearly from a flat array of nodes, each a time followed
 * by one float per output. The first test keeps one curve across lookups, so the segment cached in
 * active_node carries from case to case; the second resets a fresh curve for each degenerate node
 * set.
 */
#include "Engine/Core/x/xResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(XResponseCurveTest, LinearWithExtrapolatedEnds) {
    // Rows of time, a, b. At 2.5 the last segment is extended: a is 1 + 1.5 * 2 = 4 and b is 20 +
    // 1.5 * 10 = 35.
    float nodes[] = {0.0f, 0.0f, 10.0f, 1.0f, 1.0f, 20.0f, 2.0f, 3.0f, 30.0f};
    xResponseCurve c;
    c.reset(2, nodes, 3);
    EXPECT_EQ(c.active_node, 0u);
    struct Case {
        float x, a, b;
        unsigned node;
    };
    // Order matters: the search starts from the segment found last.
    const Case cases[] = {
        {0.5f, 0.5f, 15.0f, 0}, {1.5f, 2.0f, 25.0f, 1}, {2.5f, 4.0f, 35.0f, 1},
        {-1.0f, -1.0f, 0.0f, 0}, {1.0f, 1.0f, 20.0f, 0}, {2.0f, 3.0f, 30.0f, 1},
        {0.25f, 0.25f, 12.5f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        float out[2] = {};
        c.eval_linear(k.x, out);
        EXPECT_FLOAT_EQ(out[0], k.a);
        EXPECT_FLOAT_EQ(out[1], k.b);
        EXPECT_EQ(c.active_node, k.node);
    }
}

TEST(XResponseCurveTest, DegenerateCurves) {
    struct Case {
        const char* name;
        float nodes[6];
        unsigned count;
        float x;
        float expected[2];
    };
    const Case cases[] = {
        {"equal times copy the first node", {1.0f, 4.0f, 5.0f, 1.0f, 6.0f, 7.0f}, 2, 3.0f, {4.0f, 5.0f}},
        {"times within 1e-5", {1.0f, 4.0f, 5.0f, 1.000005f, 6.0f, 7.0f}, 2, 0.0f, {4.0f, 5.0f}},
        {"one node is a constant", {1.0f, 4.0f, 5.0f}, 1, 9.0f, {4.0f, 5.0f}},
        {"no nodes give zeros", {}, 0, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float nodes[6];
        for (int i = 0; i < 6; ++i) nodes[i] = k.nodes[i];
        xResponseCurve c;
        c.reset(2, nodes, k.count);
        // Starts at -1 so that the case without nodes proves zeros are written, not merely left in
        // place.
        float out[2] = {-1.0f, -1.0f};
        c.eval_linear(k.x, out);
        EXPECT_EQ(out[0], k.expected[0]);
        EXPECT_EQ(out[1], k.expected[1]);
    }
}

} // namespace
