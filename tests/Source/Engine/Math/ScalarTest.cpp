/*
 * Pins the edge cases of the scalar helpers: rsqrt hands back zeros, negatives, infinities and NaN
 * instead of computing with them, and max decides by the sign of a difference, which makes its NaN
 * result depend on argument order.
 */
#include "Source/Engine/Math/Scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RsqrtTest, SpecialArgumentsComeBackAndOthersAreAccurate) {
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {-0.0f, -0.0f}, {-4.0f, -4.0f}, {-kInf, -kInf}, {kInf, kInf},
        {1.0f, 1.0f}, {4.0f, 0.5f},   {0.25f, 2.0f},  {100.0f, 0.1f},
        {std::numeric_limits<float>::max(), static_cast<float>(1.0 / std::sqrt(3.4028234663852886e38))},
        {std::numeric_limits<float>::denorm_min(), static_cast<float>(1.0 / std::sqrt(1.401298464324817e-45))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const float r = Math::rsqrt(c.x);
        // Zero and negative zero compare equal as floats, so the sign bit needs its own check.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected));
        EXPECT_FLOAT_EQ(r, c.expected);
    }
    EXPECT_TRUE(std::isnan(Math::rsqrt(kNaN)));
}

TEST(MaxTest, FloatTakesSecondWhenDifferenceIsNotNonNegative) {
    EXPECT_EQ(Math::max(2.0f, 1.0f), 2.0f);
    EXPECT_EQ(Math::max(1.0f, 2.0f), 2.0f);
    // NaN - 1 is NaN, which is not >= 0, so the second argument wins; swapped, the NaN is second
    // and comes back.
    EXPECT_EQ(Math::max(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Math::max(1.0f, kNaN)));
    EXPECT_EQ(Math::max(kInf, kInf), kInf); // inf - inf is NaN: the second is taken, equal anyway
    EXPECT_EQ(Math::max<int>(-3, 7), 7);
    EXPECT_EQ(Math::max<int>(7, -3), 7);
}

} // namespace
