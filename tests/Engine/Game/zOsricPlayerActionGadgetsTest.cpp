// The old man's hearing aid and helium tank, played through his idle's entries: a battery or a tank
// per use and never more, the hearing aid's refusal while it is on, the tank's two-second recharge,
// where the floating object is let go, the event he tells himself, and the item a claim gives back
// when its transition is not taken.
#include "Engine/Game/zOsricPlayerActionGadgets.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "zVyrnFloatingObjectTestSupport.h"
#include "Engine/Core/x/xModel.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zOsricPlayerGadgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zPlayerInputNS::GAMEACTION_SPECIAL_MISC;
using zPlayerInputNS::GAMEACTION_SPECIAL_SOUND;

// Physics runs for the whole of each test because the tank throws an object with a real rigid
// body. SetUp starts it before the generator is built, and TearDown destroys the pool's models
// before shutting it down, so no body outlives the physics world.
class zOsricPlayerGadgetsTest : public OsricGadgetTest {
protected:
    void SetUp() override {
        OsricGadgetTest::SetUp();
        Physics::HavokStartup();
        zBalloonGenerator::Destroy();
        FloatingGeneratorBuild(generator_, record_);
        Table({&aid_, &tank_});
        p_.generator = &generator_;
    }
    void TearDown() override {
        generator_.Reset();
        // Every slot of the pool is destroyed, whether or not a test threw its object.
        for (zVyrnFloatingObject& o : generator_.pool) o.rpModel.Destroy();
        zBalloonGenerator::Destroy();
        Physics::HavokShutdown();
        OsricGadgetTest::TearDown();
    }
    // Gives the first transition out of "Idle01" whose destination has this name, or null if there
    // is none. The state itself is dereferenced unchecked, so the table must already hold
    // "Idle01".
    xAnimTransition* EntryInto(const char* dest) {
        for (xAnimTransitionList* l = xAnimTableGetState(table_, "Idle01")->List; l; l = l->Next)
            if (std::string(l->T->Dest->Name) == dest) return l->T;
        return nullptr;
    }

    zOsricPlayerHearingAid aid_;
    zOsricPlayerHeliumTank tank_;
    // Declared before the generator built from it, so it is destroyed after the generator.
    Zozu::zVyrnFloatingObjectGeneratorAsset record_ = FloatingGeneratorRecord();
    zVyrnFloatingObjectGenerator generator_;
};

TEST_F(zOsricPlayerGadgetsTest, TheSpecialSoundButtonSpendsOneBatteryOnTheHearingAid) {
    struct Case {
        const char* what;
        int8_t batteries;
        bool alreadyOn;
        bool pressed;
        bool enters;
        int8_t left;
    };
    const Case cases[] = {
        {"a battery", 1, false, true, true, 0},
        {"no battery", 0, false, true, false, 0},
        {"the hearing aid on", 2, true, true, false, 2},
        {"not pressed", 2, false, false, false, 2},
    };
    for (const Case& c : cases) {
        // An earlier case may have left him in the hearing aid action, and the entry under test
        // starts from his idle.
        BackToIdle();
        p_.SetHearingAidOn(c.alreadyOn);
        zPlayer::inventory.numBattery = c.batteries;
        Frame(c.pressed ? std::initializer_list<zPlayerInputNS::Action>{GAMEACTION_SPECIAL_SOUND} : std::initializer_list<zPlayerInputNS::Action>{});
        // The assertions follow a second frame without the button, by which time an item claimed
        // for a transition not taken would have been given back.
        Frame();
        EXPECT_EQ(Current(), c.enters ? zOsricActionID::HearingAid : zCommonActionID::Idle) << c.what;
        EXPECT_STREQ(Playing(), c.enters ? "HearingAidIn" : "Idle01") << c.what;
        EXPECT_EQ(p_.hearingAidOn, c.enters || c.alreadyOn) << c.what;
        EXPECT_EQ(zPlayer::inventory.numBattery, c.left) << c.what;
        p_.SetHearingAidOn(false);
    }
}

TEST_F(zOsricPlayerGadgetsTest, APressWhileTheHearingAidIsOnSpendsNothing) {
    zPlayer::inventory.numBattery = 3;
    Frame({GAMEACTION_SPECIAL_SOUND});
    ASSERT_EQ(Current(), zOsricActionID::HearingAid);
    EXPECT_EQ(p_.hearingAidTimer, 0.0f);
    EXPECT_EQ(p_.speed, 0);
    BackToIdle();
    // Going back to idle does not switch the hearing aid off. Of the 3 batteries the first press
    // took one, and these three presses must leave the other 2 alone.
    for (int i = 0; i < 3; ++i) Frame({GAMEACTION_SPECIAL_SOUND});
    EXPECT_EQ(Current(), zCommonActionID::Idle);
    EXPECT_EQ(zPlayer::inventory.numBattery, 2);
}

TEST_F(zOsricPlayerGadgetsTest, AnItemClaimedForATransitionNotTakenGoesBackAtTheNextFrame) {
    zPlayer::inventory.numBattery = 1;
    zPlayer::inventory.numTank = 1;
    // The buttons are set on the pad directly and the checks are called by hand, so the items are
    // claimed without any transition being taken.
    pad_.held = {GAMEACTION_SPECIAL_SOUND, GAMEACTION_SPECIAL_MISC};
    ASSERT_TRUE(zOsricPlayerHearingAid::anHearingAidCheck(EntryInto("HearingAidIn"), &anim_->Single[0], &p_));
    ASSERT_TRUE(zOsricPlayerHeliumTank::anHeliumTankCheck(EntryInto("HeliumTank"), &anim_->Single[0], &p_));
    // Asked again before the claim is settled, the test keeps the item it holds.
    ASSERT_TRUE(zOsricPlayerHearingAid::anHearingAidCheck(EntryInto("HearingAidIn"), &anim_->Single[0], &p_));
    // The claim takes the item out of the inventory at once: 1 becomes 0 after the first call. The
    // repeated call still succeeds at 0 because it finds its own claim.
    EXPECT_EQ(zPlayer::inventory.numBattery, 0);
    EXPECT_EQ(zPlayer::inventory.numTank, 0);
    Frame();
    EXPECT_EQ(Current(), zCommonActionID::Idle);
    EXPECT_EQ(zPlayer::inventory.numBattery, 1);
    EXPECT_EQ(zPlayer::inventory.numTank, 1);
    // The first free slot is still 0, so the claimed tank threw nothing.
    EXPECT_EQ(generator_.firstInactive, 0);
}

TEST_F(zOsricPlayerGadgetsTest, TheTankIsRefusedForTwoSecondsAfterAUse) {
    zPlayer::inventory.numTank = 2;
    const float dt = 0.1f;
    std::vector<int> releasedAt;
    // The first frame lasts 0 seconds, so frame n falls n tenths after the first use. The press at
    // 10 comes after 1.0 s and is refused, the one at 21 after 2.1 s and is accepted. Frame 20
    // would sit on the edge, where repeated steps of 0.1f need not add up to exactly 2.
    for (int tenth = 0; tenth <= 22; ++tenth) {
        const bool press = tenth == 0 || tenth == 10 || tenth == 21;
        // Throwing an object moves the first free slot on, so a change across the frame marks a
        // release.
        const int before = generator_.firstInactive;
        Frame(press ? std::initializer_list<zPlayerInputNS::Action>{GAMEACTION_SPECIAL_MISC} : std::initializer_list<zPlayerInputNS::Action>{},
              tenth == 0 ? 0.0f : dt);
        if (generator_.firstInactive != before) releasedAt.push_back(tenth);
        // The next press has to be tried from idle again; the recharge goes on regardless of this
        // return.
        if (Current() == zOsricActionID::HeliumTank) BackToIdle();
    }
    EXPECT_EQ(releasedAt, (std::vector<int>{0, 21}));
    EXPECT_EQ(zPlayer::inventory.numTank, 0);
    // A reset makes the tank ready at once.
    tank_.rechargeTimer = 1.5f;
    // The timer is set by hand to a value still running, so the zero afterwards can only come from
    // Reset.
    tank_.Reset();
    EXPECT_EQ(tank_.rechargeTimer, 0.0f);
}

TEST_F(zOsricPlayerGadgetsTest, WithoutAGeneratorTheTankIsRefusedBeforeOneIsSpent) {
    // Only the player's pointer is cleared; the fixture's generator stays built for TearDown. Both
    // the tank count and the recharge timer must stay as they were.
    p_.generator = nullptr;
    zPlayer::inventory.numTank = 1;
    Frame({GAMEACTION_SPECIAL_MISC});
    Frame();
    EXPECT_EQ(Current(), zCommonActionID::Idle);
    EXPECT_EQ(zPlayer::inventory.numTank, 1);
    EXPECT_EQ(tank_.rechargeTimer, 0.0f);
}

TEST_F(zOsricPlayerGadgetsTest, TheFloatingObjectGoesTwoAheadOfTheHandBoneAndOneUpFacingHisWay) {
    // The hand turned a quarter to his right of his facing, at (3, 0.5, 4); he faces +z.
    xMat4x3 hand = Identity();
    // The hand's own forward is +x while he faces +z, which tells the two directions apart. Two
    // along the hand and one up from (3, 0.5, 4) gives (5, 1.5, 4), yet the throw itself goes
    // along z.
    hand.right = {0.0f, 0.0f, -1.0f};
    hand.at = {1.0f, 0.0f, 0.0f};
    hand.pos = {3.0f, 0.5f, 4.0f};
    *xModelMat(&model_) = hand;
    p_.id = 0x0D01;
    zPlayer::inventory.numTank = 1;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    testing::internal::CaptureStdout();
    Frame({GAMEACTION_SPECIAL_MISC});
    // The capture ends and the traces go off before the first ASSERT, which would otherwise leave
    // the test with both still on.
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    ASSERT_EQ(Current(), zOsricActionID::HeliumTank);
    EXPECT_STREQ(Playing(), "HeliumTank");
    // Thrown as a balloon animal from there, along his facing at 9 units a second.
    const zVyrnFloatingObject& thrown = generator_.pool[0];
    ASSERT_TRUE(thrown.isActive);
    EXPECT_TRUE(thrown.IsBalloonAnimal());
    const xVec3 at = thrown.rpModel.GetPhysicsPosition();
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.y, 1.5f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    EXPECT_FLOAT_EQ(thrown.rpModel.physicsRigidBody->linearVelocity().z, 9.0f);
    EXPECT_FLOAT_EQ(tank_.rechargeTimer, 2.0f);
    // His id appears twice because he is both the sender and the receiver of the event.
    EXPECT_NE(out.find("event 0x0000000000000D01 0x0000000000000D01 0x9094D560"), std::string::npos) << out;
}

} // namespace
