// The humans' rope tie: entered from the ground at an active rope-tie device, tying the house's drag
// rope on or off by whether the party's lead carries it, telling the device which, and standing still
// until the animation hands back to the idle.
#include "Engine/Game/zVYRNHumanPlayerActionRopeTie.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"

namespace {

/// A device of a chosen type that records its events and counts its stops.
class RopeTieDevice : public zInteractionVYRN {
public:
    explicit RopeTieDevice(int deviceType) {
        type = deviceType;
        TieSwingRecorder(*this);
    }
    void Stop(zPlayer*) override { ++stops; }
    int stops = 0;
};

class zVYRNHumanPlayerRopeTieTest : public TieSwingTest {
protected:
    void SetUp() override {
        TieSwingTest::SetUp();
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        Build({&tie_});
    }
    void TearDown() override {
        p_.rope = nullptr;
        TieSwingTest::TearDown();
    }
    /// The player uses the device, walked to (MoveTo) or in use (Active).
    void Use(zInteractionVYRN* device, zInteractionStateVYRN state = eInteractionStateActive) {
        p_.interactionManager.SetCurrent(device);
        p_.interactionManager.state = state;
    }

    zVYRNHumanPlayer_RopeTie tie_;
    RopeTieDevice device_{5};
    zDragRope* rope_ = reinterpret_cast<zDragRope*>(&device_); // only its presence is read
};

TEST_F(zVYRNHumanPlayerRopeTieTest, IsTheHumansActionOfRopeTieDevices) {
    EXPECT_EQ(tie_.GetID(), 0x28u);
    EXPECT_EQ(tie_.GetType(), 5);
}

TEST_F(zVYRNHumanPlayerRopeTieTest, TiesTheHouseOnWhenTheLeadCarriesNoRope) {
    p_.flags &= ~kEntVisible;
    Use(&device_);
    Frame();
    EXPECT_STREQ(Playing(), "TieHouseOnPlayer01");
    EXPECT_EQ(CurrentID(), 0x28u);
    EXPECT_EQ(TieSwingEvents(), std::vector<std::string>{"0x1A79ABD0"});
    EXPECT_TRUE(p_.flags & kEntVisible) << "the player is shown";
    EXPECT_EQ(tie_.theInteraction, &device_);
}

TEST_F(zVYRNHumanPlayerRopeTieTest, UntiesTheHouseWhenTheLeadCarriesTheRope) {
    p_.rope = rope_;
    Use(&device_);
    Frame();
    EXPECT_STREQ(Playing(), "TieHouseOffPlayer01");
    EXPECT_EQ(TieSwingEvents(), std::vector<std::string>{"0x941AF397"});
}

TEST_F(zVYRNHumanPlayerRopeTieTest, WaitsForAnActiveRopeTieDevice) {
    RopeTieDevice crank{23};
    struct Case {
        const char* what;
        zInteractionVYRN* device;
        zInteractionStateVYRN state;
    };
    const Case cases[] = {
        {"no device", nullptr, eInteractionStateInactive},
        {"still walking to the device", &device_, eInteractionStateMoveTo},
        {"another kind of device", &crank, eInteractionStateActive},
    };
    for (const Case& c : cases) {
        Use(c.device, c.state);
        Frame();
        EXPECT_STREQ(Playing(), "Idle01") << c.what;
        EXPECT_TRUE(TieSwingEvents().empty()) << c.what;
    }
}

TEST_F(zVYRNHumanPlayerRopeTieTest, StandsStillAndHandsBackToTheIdleWhereTheDeviceStops) {
    Use(&device_);
    Frame();
    frame_.vel = {3.0f, 0.0f, 0.0f};
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_STREQ(Playing(), "TieHouseOnPlayer01");
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.0f);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(CurrentID(), zCommonActionID::Idle);
    EXPECT_EQ(device_.stops, 1);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(tie_.theInteraction, nullptr);
}

} // namespace
