#include "Engine/Game/zCamTargetHistory.h"

#include "TestSupport.h"

#include <cmath>

namespace {

// The follow camera's turn threshold: cos of about 7.1 degrees.
const float kCosAngle = 8.0f / std::sqrt(65.0f);

class zCamTargetHistoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        history.cosangle = kCosAngle;
        history.restart({0.0f, 0.0f, 0.0f});
    }
    zCamTargetHistory history;
};

TEST_F(zCamTargetHistoryTest, AStandingTargetLeavesNoBreadcrumbs) {
    for (int i = 0; i < 50; ++i) history.add({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(history.indexCount, 1);
}

TEST_F(zCamTargetHistoryTest, AStraightPathKeepsOnlyItsStartAndATurnKeepsTheCorner) {
    for (int i = 1; i <= 20; ++i) history.add({0.0f, 0.0f, 0.1f * static_cast<float>(i)});
    // The first two steps store (the trail is too short to measure a turn); the straight line after
    // them stores nothing.
    EXPECT_EQ(history.indexCount, 3);
    EXPECT_FLOAT_EQ(history.point(-1).z, 0.1f);
    EXPECT_FLOAT_EQ(history.point(-2).z, 0.0f);
    struct Case {
        float dx;
        int stored;
    };
    // A turn of about 5.7 degrees (tan = 0.1) is below the threshold; about 11.3 degrees is above it.
    for (const Case c : {Case{0.01f, 0}, Case{0.02f, 1}}) {
        zCamTargetHistory h = history;
        const xVec3 corner = h.lastKnownLoc;
        h.add({corner.x + c.dx, 0.0f, corner.z + 0.1f});
        EXPECT_EQ(h.indexCount, 3 + c.stored) << c.dx;
        if (c.stored) {
            EXPECT_FLOAT_EQ(h.point(-1).z, corner.z);
        }
    }
}

TEST_F(zCamTargetHistoryTest, ALongStretchStoresAndTheTrailHoldsAtMostThirtyThreePoints) {
    history.add({0.0f, 0.0f, 1.0f});
    ASSERT_EQ(history.indexCount, 2);
    for (int i = 1; i <= 40; ++i) history.add({0.0f, 0.0f, 1.0f + 3.5f * static_cast<float>(i)});
    EXPECT_EQ(history.indexCount, 33);
    // Newest stored first, each 3.5 behind the last.
    EXPECT_FLOAT_EQ(history.point(0).z, 1.0f + 3.5f * 40.0f);
    EXPECT_FLOAT_EQ(history.point(-1).z, 1.0f + 3.5f * 39.0f);
    EXPECT_FLOAT_EQ(history.point(-32).z, 1.0f + 3.5f * 8.0f);
}

} // namespace
