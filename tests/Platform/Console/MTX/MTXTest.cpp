/*
 * Checks matrix concatenation and rotation-only vector transforms against hand-worked results,
 * including calls whose output overwrites an input.
 */
#include "Platform/Console/MTX/MTX.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Small integers and halves stay exact in float, so results can be compared with plain equality.
const Mtx kA = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
const Mtx kB = {{-1, 0.5f, 2, 1}, {0, 1, -2, 3}, {4, -3, 1, -1}};
// R = A.R * B.R, t = A.R * B.t + A.t.
const Mtx kAB = {{11, -6.5f, 1, 8}, {23, -12.5f, 5, 24}, {35, -18.5f, 9, 40}};

void ExpectEqual(const Mtx actual, const Mtx expected) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(actual[r][c], expected[r][c]) << "(" << r << "," << c << ")";
}

TEST(MTXTest, ConcatIntoSeparateOrAliasedOutput) {
    for (int alias = 0; alias < 3; ++alias) {
        SCOPED_TRACE(alias);
        Mtx a, b, separate;
        // Fresh copies each round, since an aliased output destroys its input.
        std::memcpy(a, kA, sizeof(Mtx));
        std::memcpy(b, kB, sizeof(Mtx));
        float (*out)[4] = alias == 0 ? separate : alias == 1 ? a : b;
        PSMTXConcat(a, b, out);
        ExpectEqual(out, kAB);
    }
}

TEST(MTXTest, MultVecSRRotatesWithoutTranslation) {
    Vec v = {1, -1, 2};
    // Source and destination are the same vector; adding the translation would give x = 9, not 5.
    PSMTXMultVecSR(kA, &v, &v);
    EXPECT_EQ(v.x, 1 - 2 + 6);
    EXPECT_EQ(v.y, 5 - 6 + 14);
    EXPECT_EQ(v.z, 9 - 10 + 22);
}

} // namespace
