/*
 * Checks piecewise polynomials held as a linked chain, where each piece stores its coefficients
 * lowest power first, the x where it ends and the next piece. The cases cover finding and
 * evaluating a piece, shifting it along x, fitting a cubic to end conditions and deriving a whole
 * chain. Expected numbers are worked out by hand, and derived pieces are evaluated again to check
 * slopes.
 */
#include "Engine/Core/x/xFuncPiece.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The fifth coefficient starts at zero, so a case that needs it sets coef[4] itself. The piece
// only points to next, so chains are built from the last piece backwards and the later pieces must
// outlive the earlier ones.
xFuncPiece Piece(float c0, float c1, float c2, float c3, int order, float end, xFuncPiece* next = nullptr) {
    return {{c0, c1, c2, c3, 0.0f}, end, order, next};
}

TEST(XFuncPieceTest, EvalPicksTheFirstPieceReachingX) {
    xFuncPiece second = Piece(5.0f, 0.0f, 0.0f, 0.0f, 0, 3.0f);
    xFuncPiece first = Piece(1.0f, 1.0f, 0.0f, 0.0f, 1, 1.0f, &second);
    struct Case {
        float x, value;
        const xFuncPiece* piece;
    };
    const Case cases[] = {
        {0.5f, 1.5f, &first},
        {-4.0f, -3.0f, &first},        // before the chain: the first piece extrapolates
        {1.000005f, 2.000005f, &first}, // within 1e-5 of the end still counts
        {1.00002f, 5.0f, &second},
        {3.0f, 5.0f, &second},
        {3.1f, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Starts at a real piece, so the null expected past the last end shows that Eval writes
        // the result even when no piece reaches x.
        xFuncPiece* used = &first;
        EXPECT_FLOAT_EQ(xFuncPiece_Eval(&first, c.x, &used), c.value);
        EXPECT_EQ(used, c.piece);
        EXPECT_FLOAT_EQ(xFuncPiece_Eval(&first, c.x, nullptr), c.value);
    }
}

TEST(XFuncPieceTest, ShiftPiece) {
    xFuncPiece p = Piece(1.0f, 2.0f, 3.0f, 4.0f, 3, 2.0f);
    // Lies above order 3, so the shift must not carry it into o, whose own coef[4] is 7.
    p.coef[4] = 99.0f;
    xFuncPiece o = Piece(0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f);
    o.coef[4] = 7.0f;
    xFuncPiece_ShiftPiece(&o, &p, 0.5f);
    // For 1 + 2x + 3x^2 + 4x^3 moved by 0.5: the value at 0.5 is 1 + 1 + 0.75 + 0.5 = 3.25, the
    // slope 2 + 3 + 3 = 8, half the second derivative 3 + 6 = 9, and the cubic term stays 4.
    const float expected[] = {3.25f, 8.0f, 9.0f, 4.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.coef[i], expected[i]) << i;
    EXPECT_EQ(o.coef[4], 7.0f); // above the order: untouched
    EXPECT_EQ(o.order, 3);
    EXPECT_EQ(o.end, 1.5f);

    xFuncPiece_ShiftPiece(&p, &p, 0.5f); // in place
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.coef[i], expected[i]) << i;

    // Property: o(x) = p(x + dx) for every order.
    for (int order = 0; order <= 4; ++order) {
        xFuncPiece q = {{0.5f, -1.0f, 0.25f, 2.0f, -0.75f}, 10.0f, order, nullptr};
        xFuncPiece s = q;
        xFuncPiece_ShiftPiece(&s, &q, -1.25f);
        for (float x : {-1.0f, 0.0f, 0.7f, 2.0f})
            EXPECT_NEAR(xFuncPiece_Eval(&s, x, nullptr), xFuncPiece_Eval(&q, x - 1.25f, nullptr), 1e-4f) << order << " " << x;
    }
}

TEST(XFuncPieceTest, CubicFromEndConditions) {
    xFuncPiece marker{};
    xFuncPiece p;
    p.next = &marker;
    // With u = x - 2 the cubic is 1 + 0.5u + 0.125u^2 + 0.0625u^3, which gives 1 + 1 + 0.5 + 0.5 =
    // 3 at u = 2.
    xFuncPiece_EndPointsAllInitial(&p, 2.0f, 4.0f, 1.0f, 3.0f, 0.5f, 0.25f);
    EXPECT_EQ(p.order, 3);
    EXPECT_EQ(p.end, 4.0f);
    EXPECT_EQ(p.next, &marker);
    EXPECT_NEAR(xFuncPiece_Eval(&p, 2.0f, nullptr), 1.0f, 1e-5f);
    EXPECT_NEAR(xFuncPiece_Eval(&p, 4.0f, nullptr), 3.0f, 1e-5f);
    xFuncPiece d1;
    // Must be set before the call, because the derivative follows the destination's own chain.
    d1.next = nullptr;
    xFuncPiece_Derivative(&d1, &p);
    EXPECT_NEAR(xFuncPiece_Eval(&d1, 2.0f, nullptr), 0.5f, 1e-5f);
    xFuncPiece dd;
    dd.next = nullptr;
    xFuncPiece_Derivative(&dd, &d1);
    EXPECT_NEAR(xFuncPiece_Eval(&dd, 2.0f, nullptr), 0.25f, 1e-5f);

    // Coinciding end points keep the initial conditions and stay finite.
    xFuncPiece_EndPointsAllInitial(&p, 1.0f, 1.0f, 2.0f, 5.0f, 3.0f, 0.0f);
    for (int i = 0; i <= p.order; ++i) EXPECT_TRUE(std::isfinite(p.coef[i])) << i;
    EXPECT_FLOAT_EQ(xFuncPiece_Eval(&p, 1.0f, nullptr), 2.0f);
}

TEST(XFuncPieceTest, DerivativeWalksBothChains) {
    xFuncPiece p3 = Piece(7.0f, 0.0f, 0.0f, 0.0f, 0, 9.0f);
    xFuncPiece p2 = Piece(1.0f, 2.0f, 3.0f, 4.0f, 3, 5.0f, &p3);
    xFuncPiece p1 = Piece(1.0f, 1.0f, 0.0f, 0.0f, 1, 1.0f, &p2);
    // A destination chain one piece shorter: the third piece is not derived.
    xFuncPiece d2 = Piece(-1.0f, -1.0f, -1.0f, -1.0f, 4, -1.0f);
    xFuncPiece d1 = Piece(-1.0f, -1.0f, -1.0f, -1.0f, 4, -1.0f, &d2);
    xFuncPiece_Derivative(&d1, &p1);
    EXPECT_EQ(d1.order, 0);
    EXPECT_EQ(d1.coef[0], 1.0f);
    EXPECT_EQ(d1.end, 1.0f);
    EXPECT_EQ(d2.order, 2);
    EXPECT_EQ(d2.coef[0], 2.0f);
    EXPECT_EQ(d2.coef[1], 6.0f);
    EXPECT_EQ(d2.coef[2], 12.0f);
    EXPECT_EQ(d2.end, 5.0f);
    EXPECT_EQ(d2.next, nullptr);

    // A constant piece derives to zero over its own range.
    xFuncPiece d = Piece(-1.0f, 0.0f, 0.0f, 0.0f, 2, -1.0f);
    xFuncPiece_Derivative(&d, &p3);
    EXPECT_EQ(d.order, 0);
    EXPECT_EQ(d.coef[0], 0.0f);
    EXPECT_EQ(d.end, 9.0f);

    // In place.
    xFuncPiece q = p2;
    // Without this cut the walk would go on into p3 and derive that as well.
    q.next = nullptr;
    xFuncPiece_Derivative(&q, &q);
    EXPECT_EQ(q.order, 2);
    EXPECT_EQ(q.coef[2], 12.0f);
}

} // namespace
