/*
 * Checks VYRN_ASSERT where NDEBUG is not defined: a condition that holds is evaluated once, and a
 * broken one aborts with its file, line and text.
 */
#include "Platform/Host/Assert.h"

#include <gtest/gtest.h>

namespace {

// The optimised build's form: AssertReleaseTest.cpp.
#ifndef NDEBUG
int gEvaluations = 0;
bool Counted(bool value) {
    ++gEvaluations;
    return value;
}

TEST(AssertTest, AHoldingInvariantIsEvaluatedOnce) {
    VYRN_ASSERT(Counted(true));
    EXPECT_EQ(gEvaluations, 1);
}

TEST(AssertTest, ABrokenInvariantAbortsNamingItsConditionAndPlace) {
    // The parentheses and the plus are escaped because the expected message is a regular
    // expression.
    EXPECT_DEATH(VYRN_ASSERT(Counted(1 + 1 == 3)), "AssertTest.cpp:[0-9]+: broken invariant: Counted\\(1 \\+ 1 == 3\\)");
}
#endif

} // namespace
