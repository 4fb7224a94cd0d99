// The check as an optimised build compiles it, in whichever build runs the tests: NDEBUG comes before
// the header, and the file compiles outside the batches (tests/CMakeLists.txt).
#ifndef NDEBUG
#define NDEBUG
#endif
#include "Platform/Host/Assert.h"

#include <gtest/gtest.h>

namespace {

TEST(AssertTest, AReleaseBuildDoesNotEvaluateTheCondition) {
    int evaluations = 0;
    const auto counted = [&evaluations](bool value) {
        ++evaluations;
        return value;
    };
    VYRN_ASSERT(counted(false));
    EXPECT_EQ(evaluations, 0);
}

} // namespace
