/*
 * Checks the order in which a number pool hands out numbers, takes them back and runs dry, first
 * on a ring of three and then on the widget pools of an opened scene. A draw of 0 means that no
 * number is left.
 */
#include "Engine/Game/NumberPool.h"
#include "Engine/Game/zFXWidgetPools.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NumberPoolTest : public EngineTest {
protected:
    // Does not stop at 0, so asking for one number more than the pool holds shows that it is
    // empty.
    std::vector<uint32_t> Draws(int n) {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(pool_.Draw());
        return out;
    }
    uint32_t ring_[3] = {};
    NumberPool pool_;
};

TEST_F(NumberPoolTest, FreshNumbersComeInOrderThenReturnedOnesOldestFirst) {
    pool_.Setup(ring_, 3);
    EXPECT_EQ(Draws(4), (std::vector<uint32_t>{1, 2, 3, 0}));
    // Number 3 stays out, so the pool does not start afresh and the order of return shows.
    pool_.GiveBack(2);
    pool_.GiveBack(1);
    EXPECT_EQ(Draws(3), (std::vector<uint32_t>{2, 1, 0}));
}

TEST_F(NumberPoolTest, WhenEveryNumberIsBackThePoolStartsAfresh) {
    pool_.Setup(ring_, 3);
    Draws(3);
    // Reusing them in order of return would give 3, 1, 2; the expected 1, 2, 3 shows the restart.
    for (uint32_t n : {3u, 1u, 2u}) pool_.GiveBack(n);
    EXPECT_EQ(Draws(4), (std::vector<uint32_t>{1, 2, 3, 0}));
}

TEST_F(NumberPoolTest, AFailedDrawGivenBackLeavesThePoolAsBefore) {
    pool_.Setup(ring_, 3);
    Draws(3);
    const NumberPool before = pool_;
    EXPECT_EQ(pool_.Draw(), 0u);
    pool_.GiveBack(0);
    EXPECT_EQ(pool_.mNextKey, before.mNextKey);
    EXPECT_EQ(pool_.mTop, before.mTop);
    EXPECT_EQ(pool_.mBottom, before.mBottom);
}

TEST_F(NumberPoolTest, WithoutARingADrawYieldsNothingAndAGiveBackIsIgnored) {
    EXPECT_EQ(pool_.Draw(), 0u);
    pool_.GiveBack(1);
    EXPECT_EQ(pool_.mTop, 0u);
}

TEST_F(NumberPoolTest, TheSevenWidgetPoolsServeOneFewerThanTheirArraysHold) {
    FXSpawnTestPools pools;
    pools.Open();
    // In the order of the widget kinds; 1023 stands for an array of 1024.
    const uint32_t serves[] = {1023, 127, 63, 63, 63, 127, 255};
    for (int k = 0; k < FX::kWidgetKindCount; ++k) {
        NumberPool& p = FX::WidgetNumberPool(static_cast<FX::WidgetKind>(k));
        uint32_t drawn = 0;
        while (p.Draw() != 0) ++drawn;
        EXPECT_EQ(drawn, serves[k]) << "pool " << k;
    }
    pools.Close();
    EXPECT_FALSE(FX::WidgetNumberPool(FX::WidgetKind::Particles).HasRing()) << "closed with the scene";
}

} // namespace
