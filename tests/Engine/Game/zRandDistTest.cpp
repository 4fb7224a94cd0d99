#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zRandDist.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kRandDistMarker = 0x12345678;

class zRandDistTest : public testing::Test {
protected:
    void TearDown() override {
        // Leave the generator unseeded, as a program starts.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
    }
    /// The next draws return exactly these outputs.
    static void FeedDraws(const std::vector<uint32_t>& outputs) {
        xRandNS::initf = 1;
        for (size_t i = 0; i < outputs.size(); ++i) xRandNS::state[i] = RandFeed::Untemper(outputs[i]);
        xRandNS::next = xRandNS::state;
        xRandNS::left = static_cast<int>(outputs.size()) + 1;
    }
};

TEST_F(zRandDistTest, WholeShapesBelowTwelveTakeOneDrawEach) {
    struct Case {
        unsigned int shape;
        int draws;
    };
    for (const Case& k : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{11, 11}}) {
        SCOPED_TRACE(k.shape);
        // Draws of 2^31 are one half each: the result is -ln(0.5^n) = n ln 2; the marker follows
        // the draws the shape takes.
        std::vector<uint32_t> draws(k.draws, 0x80000000u);
        draws.push_back(kRandDistMarker);
        FeedDraws(draws);
        EXPECT_NEAR(zRandDist_Gamma_Int(k.shape), static_cast<float>(k.shape) * std::log(2.0f), 1e-5f);
        EXPECT_EQ(xrand_GenRandInt32(), kRandDistMarker);
    }
}

TEST_F(zRandDistTest, AnUnderflowingProductGivesTheLargestNumberNotInfinity) {
    // Five draws of 2^-32 multiply to about 1e-48, below the smallest float.
    FeedDraws({1, 1, 1, 1, 1});
    EXPECT_EQ(zRandDist_Gamma_Int(5), 1.0e38f);
}

TEST_F(zRandDistTest, ShapeTwelveRejectsAgainstALorentzian) {
    // A quarter turn gives y = tan(pi/4) = 1, x = sqrt(23) + 11; the acceptance limit there is
    // 2 exp(11 ln(x / 11) - sqrt(23)) = 0.885, so a draw of 0.9 rejects and one of 0 accepts.
    const float x = std::sqrt(23.0f) + 11.0f;
    FeedDraws({0x40000000u, 0xE6666666u, 0x40000000u, 0, kRandDistMarker});
    EXPECT_NEAR(zRandDist_Gamma_Int(12), x, 1e-4f);
    EXPECT_EQ(xrand_GenRandInt32(), kRandDistMarker) << "one rejected and one accepted round";
}

TEST_F(zRandDistTest, FractionalShapesAreDrawnByRejectionAndNonPositiveShapesGiveZero) {
    // u = 0 < p: x = v^(1/a) with v = 1/4 and a = 1/2 gives 1/16; q = exp(-1/16) accepts a draw of 0.
    FeedDraws({0, 0x40000000u, 0});
    EXPECT_NEAR(zRandDist_Gamma_Frac(0.5f), 0.0625f, 1e-6f);
    FeedDraws({kRandDistMarker});
    EXPECT_EQ(zRandDist_Gamma_Frac(0.0f), 0.0f);
    EXPECT_EQ(zRandDist_Gamma_Frac(-1.0f), 0.0f);
    EXPECT_EQ(xrand_GenRandInt32(), kRandDistMarker);
}

TEST_F(zRandDistTest, DrawsAverageTheShape) {
    xrand_RandomInit();
    for (unsigned int shape : {3u, 20u}) {
        double sum = 0.0;
        for (int i = 0; i < 4000; ++i) sum += zRandDist_Gamma_Int(shape);
        EXPECT_NEAR(sum / 4000.0, static_cast<double>(shape), 0.05 * shape) << shape;
    }
    double sum = 0.0;
    for (int i = 0; i < 4000; ++i) sum += zRandDist_Gamma_Frac(0.5f);
    EXPECT_NEAR(sum / 4000.0, 0.5, 0.05);
}

} // namespace
