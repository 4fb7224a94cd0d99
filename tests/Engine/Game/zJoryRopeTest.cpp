// The boy's rope (its lowering is tested with the boy's action): its length from the ray down the
// ledge, the old man shaken off past 1.1 times the rope he took hold of, and where the boy may start it.
#include "Engine/Game/zJoryRope.h"

#include <gtest/gtest.h>

namespace {

TEST(zJoryRopeTest, TheRayDownTheLedgeGivesTheRopesLength) {
    struct Case {
        bool hit;
        float fraction, length;
    };
    for (const Case& c : {Case{true, 0.025f, 20.0f}, Case{true, 0.5f, 10.0f}, Case{true, 0.05f, 1.0f}, Case{false, 0.0f, 20.0f}})
        EXPECT_FLOAT_EQ(zJoryRope::RopeLengthFromHit(c.hit, c.fraction), c.length) << c.fraction;
}

TEST(zJoryRopeTest, TheOldManIsShakenOffPastATenthMoreRopeUnlessHeAlwaysHoldsOn) {
    for (bool holdOn : {false, true}) {
        zJoryRope rope;
        rope.osricAlwaysHoldOn = holdOn;
        EXPECT_FALSE(rope.OsricPulledTooFar(10.0f)) << "the first frame measures";
        EXPECT_FLOAT_EQ(rope.osricDistToJory, 10.0f);
        EXPECT_FALSE(rope.OsricPulledTooFar(10.99f));
        EXPECT_EQ(rope.OsricPulledTooFar(11.01f), !holdOn);
    }
}

TEST(zJoryRopeTest, TheBoyStartsOnlyCloseToTheLedgeAndOnItsInnerSide) {
    const xVec3 side{0.0f, 0.0f, 1.0f}; // the ledge's drop lies toward +z
    struct Case {
        xVec3 at;
        bool reaches;
    };
    const Case cases[] = {{{0.0f, 0.0f, -1.0f}, true},   {{0.0f, 0.25f, -1.0f}, false}, {{0.0f, -0.25f, -1.0f}, false},
                          {{0.0f, 0.15f, -1.0f}, true},  {{0.0f, 0.0f, -3.1f}, false},  {{0.0f, 0.0f, -2.9f}, true},
                          {{0.0f, 0.0f, 1.0f}, false}};
    for (const Case& c : cases) EXPECT_EQ(zJoryRope::LedgeInReach(c.at, {0.0f, 0.0f, 0.0f}, side), c.reaches) << c.at.y << " " << c.at.z;
}

} // namespace
