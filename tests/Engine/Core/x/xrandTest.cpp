/*
 * Checks the random number generator by its raw outputs, by the floats and choices derived from
 * them, and by how many draws a helper uses up. The seeded tests take their seed from the host
 * clock, and one compares with known MT19937 output; others place chosen outputs with Feed and
 * then read Consumed. The tests share the globals in xRandNS, so the fixture puts these back
 * before each case.
 */
#include "Engine/Core/x/xrand.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "Source/Engine/System/Time.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace {

// Index of the next unread word in the state block, which equals the draws made since the last
// Feed or regeneration.
int Consumed() { return static_cast<int>(xRandNS::next - xRandNS::state); }

// Each test starts from the generator as the program loads it: all zero and never seeded.
class XRandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        // With left at 1 the next draw regenerates the block before it reads a word.
        xRandNS::left = 1;
        xRandNS::initf = 0;
    }
};

TEST_F(XRandTest, ClockSeedOf5489GivesTheReferenceSequence) {
    // The seed is the clock's distance from startupTicks, so starting at now and advancing by 5489
    // seeds with 5489, the usual MT19937 default.
    System::TimePrivate::startupTicks = Host::GetHarness().Now();
    Host::GetHarness().AdvanceClock(5489);
    xrand_RandomInit();
    EXPECT_EQ(xRandNS::initf, 1);
    const uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u,
                                 4161255391u, 3922919429u, 949333985u, 2715962298u, 1323567403u};
    for (uint32_t e : expected) EXPECT_EQ(xrand_GenRandInt32(), e);
    // The 10000th output of the reference generator, many regenerations later.
    for (int i = 10; i < 9999; ++i) xrand_RandomInt32();
    // Ten draws were compared and the loop made 9989 more, so this is draw 10000.
    EXPECT_EQ(xrand_GenRandInt32(), 4123659995u);
}

TEST_F(XRandTest, UnseededGeneratorYieldsZeros) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(xrand_GenRandInt32(), 0u);
    EXPECT_EQ(xrand_GenRandFloat(), 0.0f);
}

TEST_F(XRandTest, FloatConversions) {
    struct Case {
        uint32_t output;
        float plain, lessThanOne, bipolar;
    };
    // Outputs become floats before scaling by 2^-32. Just below 2^32 floats lie 256 apart, so
    // 0xFFFFFF7F, 129 below, goes down to 2^32 - 256 and gives 1 - 2^-24.
    const Case cases[] = {
        {0x00000000u, 0.0f, 0.0f, -1.0f},
        {0x80000000u, 0.5f, 0.5f, 0.0f},
        {0xFFFFFF7Fu, 1.0f - 0x1p-24f, 1.0f - 0x1p-24f, 1.0f - 0x1p-23f},
        {0xFFFFFF80u, 1.0f, 0.99999f, 1.0f}, // rounds up to 2^32
        {0xFFFFFFFFu, 1.0f, 0.99999f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        Feed({c.output, c.output, c.output, c.output});
        EXPECT_EQ(xrand_GenRandFloat(), c.plain);
        EXPECT_EQ(xurand(), c.plain);
        EXPECT_EQ(xrand_GenRandFloatLessThanOne(), c.lessThanOne);
        EXPECT_EQ(xrand_RandomBipolarUnitFloat(), c.bipolar);
        EXPECT_EQ(Consumed(), 4);
    }
}

TEST_F(XRandTest, BetweenZeroOneDrawsAgainOnZeroAndOne) {
    // The first two convert to exactly 0 and 1 and are rejected; the third is 2^30 / 2^32 = 0.25.
    Feed({0u, 0xFFFFFFFFu, 0x40000000u});
    EXPECT_EQ(xrand_GenRandFloatBetweenZeroOne(), 0.25f);
    EXPECT_EQ(Consumed(), 3);
}

TEST_F(XRandTest, BetweenZeroOneEndsOnAnUnseededGenerator) {
    std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
    xRandNS::next = xRandNS::state;
    xRandNS::left = 1;
    // Every draw is zero here, so drawing again can never find an accepted value, yet the call
    // must return something above zero.
    EXPECT_EQ(xrand_GenRandFloatBetweenZeroOne(), 0x1p-32f);
}

// One draw; the low 16 bits scale n down: the loading screen's 71 hint rows, its slides and a UI
// group's members pick this way.
TEST_F(XRandTest, RandomChoiceScalesTheLowSixteenBitsOfOneDraw) {
    struct Case {
        uint32_t n, output, choice;
    };
    // The choice is the low 16 bits times n, shifted right by 16. With n = 3, 0x5555 gives 65535
    // and so 0, while 0x5556 gives 65538 and so 1.
    const Case cases[] = {{71, 0u, 0},           {71, 0xFFFFu, 70},       {71, 0x10000u, 0}, {71, 0x8000u, 35},
                          {71, 0xABCD0924u, 2},  {71, 0x0000E6E6u, 64},   {3, 0xFFFFFFFFu, 2}, {3, 0x5555u, 0},
                          {3, 0x5556u, 1},       {1, 0xFFFFu, 0},         {0, 0xFFFFu, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        Feed({c.output});
        EXPECT_EQ(xrand_RandomChoice(c.n), c.choice) << c.n;
        EXPECT_EQ(Consumed(), 1);
    }
}

TEST_F(XRandTest, RangeAndYesNo) {
    Feed({0x80000000u});
    EXPECT_EQ(xrand_RandomFloatRange(2.0f, 4.0f), 3.0f);

    struct Case {
        float p;
        uint32_t output;
        bool result;
        int consumed;
    };
    const Case cases[] = {
        {0.0f, 0u, false, 0},          // never, without a draw
        {1.0f, 0xFFFFFFFFu, true, 0},  // always, without a draw
        {0.5f, 0x7FFFFFFFu, false, 1}, // rounds to exactly 0.5, not below it
        {0.5f, 0x7FFFFF00u, true, 1},
        {0.99999f, 0xFFFFFFFFu, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        Feed({c.output});
        EXPECT_EQ(xUtil_yesno(c.p), c.result);
        EXPECT_EQ(Consumed(), c.consumed);
    }
}

TEST_F(XRandTest, RegeneratesAfter624Draws) {
    System::TimePrivate::startupTicks = Host::GetHarness().Now();
    xrand_RandomInit(); // seed 0
    EXPECT_EQ(xRandNS::left, 1);
    xrand_GenRandInt32();
    // Within a block, left is 625 minus Consumed: 624 after the first draw and 1 after the last.
    EXPECT_EQ(xRandNS::left, 624);
    for (int i = 0; i < 623; ++i) xrand_GenRandInt32();
    EXPECT_EQ(xRandNS::left, 1);
    EXPECT_EQ(Consumed(), 624);
    xrand_GenRandInt32();
    EXPECT_EQ(xRandNS::left, 624);
    EXPECT_EQ(Consumed(), 1);
}

} // namespace
