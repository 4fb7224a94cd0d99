// The old man's balloon: entered at a floating-object generator or a floating bridge only; five
// presses of the activity button or a strong shake blow it up, four fail; at a bridge the success
// asks for a balloon cluster of the bridge group and starts the string's rise, and without a free
// cluster no cord is laid out.
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zOsricPlayerActionBalloon.h"
#include "Engine/Game/zVyrnFloatingBridge.h"
#include "zOsricPlayerGadgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class zOsricPlayerBalloonTest : public OsricGadgetTest {
protected:
    static constexpr float kDt = 0.25f;

    void SetUp() override {
        OsricGadgetTest::SetUp();
        Table({&balloon_});
    }
    void TearDown() override {
        p_.interactionManager.currentInteraction = nullptr;
        OsricGadgetTest::TearDown();
    }
    /// At the device, in: the idle takes him into the balloon's first state.
    void UseDevice(zInteractionVYRN* device) {
        p_.interactionManager.currentInteraction = device;
        p_.interactionManager.state = eInteractionStateActive;
        Frame({}, kDt);
    }
    /// Frames until the blowing ends into its success or its failure, pressing `presses` times and
    /// shaking `shakes` in the counter meanwhile; the state it ends in.
    std::string BlowWith(int presses, unsigned int shakes) {
        pad_.shakes = shakes;
        for (int frame = 0; frame < 16; ++frame) {
            const std::string playing = Playing();
            if (playing == "BlowBalloonOut" || playing == "BlowBalloonFail") return playing;
            if (presses > 0) {
                --presses;
                pad_.held = {zPlayerInputNS::GAMEACTION_ACTIVITY};
            }
            balloon_.CountPresses(kDt);
            Frame({}, kDt);
        }
        return Playing();
    }

    zOsricPlayer_BlowBalloon balloon_;
    zVyrnFloatingBridge bridge_;
};

TEST_F(zOsricPlayerBalloonTest, FivePressesOrAStrongShakeBlowTheBalloonUpAndFourFail) {
    struct Case {
        const char* what;
        int presses;
        unsigned int shakes;
        const char* ends;
    };
    const Case cases[] = {
        {"five presses", 5, 0, "BlowBalloonOut"},
        {"four presses", 4, 0, "BlowBalloonFail"},
        {"six shakes", 0, 6, "BlowBalloonOut"},
        {"five shakes", 0, 5, "BlowBalloonFail"},
    };
    for (const Case& c : cases) {
        BackToIdle();
        UseDevice(&bridge_);
        ASSERT_STREQ(Playing(), "BlowBalloonIn") << c.what;
        ASSERT_EQ(Current(), zOsricActionID::BlowBalloon) << c.what;
        EXPECT_EQ(balloon_.numPressed, 0) << c.what;
        EXPECT_EQ(BlowWith(c.presses, c.shakes), c.ends) << c.what;
    }
}

TEST_F(zOsricPlayerBalloonTest, OnlyAGeneratorOrABridgeTakesABalloon) {
    struct Case {
        const char* what;
        int type;
        bool enters;
    };
    const Case cases[] = {{"a generator", 22, true}, {"a bridge", 24, true}, {"a pry point", 27, false}, {"no device", 0, false}};
    for (const Case& c : cases) {
        BackToIdle();
        zInteractionVYRN device;
        device.type = c.type;
        UseDevice(c.type != 0 ? &device : nullptr);
        EXPECT_EQ(Current(), c.enters ? zOsricActionID::BlowBalloon : zCommonActionID::Idle) << c.what;
        BackToIdle();
    }
}

TEST_F(zOsricPlayerBalloonTest, AtABridgeWithoutAFreeClusterTheStringRisesButNoCordIsLaidOut) {
    zBalloonGenerator::Destroy();
    zBalloonGenerator* generator = zBalloonGenerator::GetInstance();
    generator->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f, 2);
    generator->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f, 2);
    bridge_.balloonPos = {1.0f, 8.0f, 2.0f};
    UseDevice(&bridge_);
    ASSERT_EQ(BlowWith(5, 0), "BlowBalloonOut");
    // Both bridge clusters are taken, so the bridge holds none.
    EXPECT_EQ(bridge_.balloon, nullptr);
    EXPECT_FLOAT_EQ(bridge_.balloonRiseTimer, 5.0f / 3.0f);
    zBalloonGenerator::Destroy();
}

TEST_F(zOsricPlayerBalloonTest, AtABridgeTheBalloonIsABridgeClusterWhoseCordEndsAtIt) {
    zBalloonGenerator::Destroy();
    bridge_.balloonPos = {1.0f, 8.0f, 2.0f};
    UseDevice(&bridge_);
    ASSERT_EQ(BlowWith(5, 0), "BlowBalloonOut");
    zBalloonCluster* balloon = bridge_.balloon;
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->index, 18);
    EXPECT_EQ(balloon->lifeSpan, 1000.0f);
    ASSERT_EQ(balloon->cord.numNodes, 2);
    EXPECT_EQ(balloon->cord.springNodes[1].y, 8.0f) << "laid out to the balloon at the bridge's balloon position";
    zBalloonGenerator::Destroy();
}

TEST_F(zOsricPlayerBalloonTest, AtAGeneratorTheSuccessGivesNoBalloon) {
    zInteractionVYRN generator;
    generator.type = 22;
    UseDevice(&generator);
    EXPECT_EQ(BlowWith(5, 0), "BlowBalloonOut");
}

} // namespace
