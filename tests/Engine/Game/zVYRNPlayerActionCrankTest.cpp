// Turning a crank: the walk to the handle (2 units a second on each axis, 8 radians a second of
// turning, half a second at most), the turning speed from the remote's shakes with the crank's
// start and stop events, the crank animation at twice that speed, the rumble near the greatest tilt
// and the throw off at it, letting go, and the end that lowers the crank's megaDrop.
#include "tests/Engine/Game/PlayerRumbleCount.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zVYRNPlayerActionCrank.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

namespace {

// Four of these steps make exactly the half second the walk may last, without rounding.
constexpr float kCrankDt = 0.125f;

/// A real crank of a single handle held by nothing yet, its record all zero but its grab point and
/// facing; it records the events it fires.
class HeldCrank : public zCrank {
public:
    HeldCrank() {
        TieSwingRecorder(*this);
        asset = &record;
        maxTilt = 1.0f;
        // An unlikely position used as a mark. Once the crank writes the character's place into
        // playerAPos, x is no longer 9, and Stored() relies on that.
        posAo = {9.0f, 9.0f, 9.0f};
        playerAPos = posAo;
    }
    Zozu::zCrankAsset record{};
};

/// A person's pad that reports a shake count.
class ShakingPad : public TestHumanPad {
public:
    unsigned int GetShakeCount(Zozu::ePad) override { return shakes; }
    unsigned int shakes = 0;
};

class zPlayerCrankTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        crank_.AddStandardTransitionsFrom(table_, "Idle01");
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
        frame_.rot.axis = {0.0f, 1.0f, 0.0f};
        // The base set-up installs its own pad, so this one replaces it afterwards, both as the
        // input and as the pad, to let a test dictate the shakes.
        p_.playerInput = &pad_;
        p_.pad = &pad_;
        p_.SetupRumbles();
        xRumble::Manager::Get()->Reset();
        TieSwingEvents().clear();
    }
    void TearDown() override {
        p_.crankHold = nullptr;
        device_.playerA = nullptr;
        // Both pointers go back to the base rig's pad before its teardown runs, since pad_ belongs
        // to this fixture.
        p_.playerInput = &human_;
        p_.pad = &human_;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &crank_); }

    /// The crank action is current, stored on its handle when `stored`.
    void Hold(bool stored) {
        p_.crankHold = &device_;
        device_.playerA = &p_;
        M().SetCurrentAction(&crank_);
        // Set after the action has begun, so that its start cannot overwrite the state the test
        // asks for.
        crank_.attached = stored;
    }
    void CrankMove() {
        // Cleared before each step, so the frame shows what this one call asked for. The step is
        // never applied to the position, so x and z stay put during the walk and repeated calls
        // run out the timer instead of arriving.
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        crank_.Move(nullptr, kCrankDt, &frame_);
    }
    /// The crank took the character's place on its handle.
    bool Stored() const { return device_.playerAPos.x != 9.0f; }
    uint32_t OnState(xAnimTransitionCB check, const char* state) {
        xAnimSingle single{};
        single.State = xAnimTableGetState(table_, state);
        return check(nullptr, &single, nullptr);
    }

    zPlayerCrank crank_;
    HeldCrank device_;
    ShakingPad pad_;
};

TEST_F(zPlayerCrankTest, TheWalkToTheHandleStepsTwoUnitsASecondPerAxisAndStoresTheCharacterAfterHalfASecond) {
    Hold(false);
    // Each axis moves at full speed by itself: 2 * 0.125 = 0.25 on x and -0.25 on z. Had the
    // direction been normalised, the steps would be about 0.23 and -0.09.
    device_.posA = {1.0f, 2.0f, -0.375f};
    EXPECT_EQ(crank_.timer, 0.5f);
    EXPECT_EQ(p_.crankSpeed, 0.0f);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    CrankMove();
    EXPECT_FLOAT_EQ(frame_.dpos.x, 0.25f) << "2 units a second";
    EXPECT_FLOAT_EQ(frame_.dpos.z, -0.25f);
    EXPECT_EQ(frame_.mat.pos.y, 2.0f) << "set to the handle's height at once";
    EXPECT_FALSE(crank_.attached);
    EXPECT_FALSE(Stored());
    for (int i = 0; i < 2; ++i) CrankMove();
    EXPECT_FALSE(Stored()) << "0.375 s walked";
    CrankMove();
    EXPECT_TRUE(Stored()) << "stored where it stands after half a second";
    EXPECT_TRUE(crank_.attached);
    // Moving the handle far off shows that the walk is over: the position follows at once and not
    // in steps of 0.25.
    device_.posA = {5.0f, 6.0f, 7.0f};
    CrankMove();
    EXPECT_EQ(frame_.mat.pos.x, 5.0f) << "stored, the crank keeps the character on its handle";
    EXPECT_EQ(frame_.mat.pos.z, 7.0f);
}

TEST_F(zPlayerCrankTest, TheWalkTurnsAtEightRadiansASecondAndACharacterFacingTheHandleThereIsStoredAtOnce) {
    Hold(false);
    device_.dirA = {1.0f, 0.0f, 0.0f};
    CrankMove();
    EXPECT_TRUE(frame_.mode & kFrameDrot);
    // One step allows 8 * 0.125 = 1 radian, less than the quarter turn needed, so the full step is
    // taken. The sign is left open.
    EXPECT_FLOAT_EQ(std::fabs(frame_.drot.angle), 8.0f * kCrankDt);
    EXPECT_FALSE(Stored()) << "still turning";

    // The turn above was never applied to the frame, so this is still the way the character faces.
    // Facing and position now both fit, and it is stored after two steps, before the half second
    // is up.
    device_.dirA = {0.0f, 0.0f, 1.0f};
    device_.posA = {0.001f, 0.0f, -0.001f};
    CrankMove();
    EXPECT_TRUE(Stored()) << "facing the handle within 0.002 on both axes";
}

TEST_F(zPlayerCrankTest, ShakesSetTheTurningSpeedAndTheCrankHearsOfEachStartAndStop) {
    struct Case {
        unsigned int shakes;
        bool firstHandle;
        float speed;
        std::vector<std::string> events;
    };
    // The order matters, since each case starts from the speed the last one left. A shake is worth
    // 0.15 up to a limit of 0.75, so 12 shakes give no more than 5. Events come when the speed
    // leaves 0 or returns to it, the first common to both handles and the second belonging to the
    // handle in use.
    const std::vector<Case> cases = {
        {1, true, 0.15f, {"0x94E0D450", "0xB02BF547"}}, {3, true, 0.45f, {}}, {5, true, 0.75f, {}}, {12, true, 0.75f, {}},
        {0, true, 0.0f, {"0x5A18B832", "0x9BC591ED"}},  {5, false, 0.75f, {"0x94E0D450", "0x64DE9120"}},
        {0, false, 0.0f, {"0x5A18B832", "0x50782DC6"}},
    };
    Hold(true);
    device_.baseFlags &= ~kBaseEnabled; // the events are forced
    for (const Case& c : cases) {
        TieSwingEvents().clear();
        // Which handle he holds is told by whether he is the crank's playerA, so clearing it puts
        // him on the other one.
        device_.playerA = c.firstHandle ? static_cast<zPlayer*>(&p_) : nullptr;
        pad_.shakes = c.shakes;
        crank_.CheckRotate({0.0f, 0.0f}, kCrankDt);
        EXPECT_FLOAT_EQ(p_.crankSpeed, c.speed) << c.shakes << " shakes";
        EXPECT_EQ(TieSwingEvents(), c.events) << c.shakes << " shakes";
    }
}

TEST_F(zPlayerCrankTest, AnAIDrivenOrWalkingCharacterKeepsItsTurningSpeed) {
    Hold(false);
    pad_.shakes = 5;
    crank_.CheckRotate({0.0f, 0.0f}, kCrankDt);
    EXPECT_EQ(p_.crankSpeed, 0.0f) << "not yet on the handle";
    // With this, being on the handle no longer stands in the way, and the AI's input is the one
    // reason left for the speed to stay 0.
    crank_.attached = true;
    zPlayerInputAI ai;
    p_.playerInput = &ai;
    crank_.CheckRotate({0.0f, 0.0f}, kCrankDt);
    EXPECT_EQ(p_.crankSpeed, 0.0f) << "AI-driven";
    EXPECT_TRUE(TieSwingEvents().empty());
    // The AI input is a local, so the player gets the fixture's pad back before it is destroyed.
    p_.playerInput = &pad_;
}

TEST_F(zPlayerCrankTest, TheCrankAnimationPlaysAtTwiceTheTurningSpeed) {
    Hold(true);
    xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, "Crank01"), 0.0f);
    p_.crankSpeed = 0.45f;
    crank_.Update(kCrankDt);
    EXPECT_FLOAT_EQ(anim_->Single[0].CurrentSpeed, 0.9f);
}

TEST_F(zPlayerCrankTest, WithinFiveDegreesOfTheGreatestTiltTheRemoteRumblesAtEachTestAndAtItTheCharacterIsThrownOff) {
    struct Case {
        float tilt;
        bool rumbles, thrown;
    };
    // Five degrees are about 0.0873 radians, so with a greatest tilt of 1.0 the rumble starts near
    // 0.9127: 0.9 is quiet and 0.92 is not. The sign is ignored, and from 1.0 on the character is
    // also thrown.
    const Case cases[] = {{0.9f, false, false}, {0.92f, true, false}, {-0.95f, true, false}, {1.0f, true, true}, {-1.2f, true, true}};
    Hold(true);
    for (const Case& c : cases) {
        device_.radsPlatformRotated = c.tilt;
        uint32_t thrown = 0;
        EXPECT_EQ(vyrn_test::PlayerRumbles([&] { thrown = OnState(zPlayerCrank::anTiltedOut, "Crank01"); }), c.rumbles ? 1 : 0) << c.tilt;
        EXPECT_EQ(thrown, c.thrown ? 1u : 0u) << c.tilt;
    }
}

TEST_F(zPlayerCrankTest, TheActivityButtonLetsGoAndTheStickThenLeavesTheFailAtOnce) {
    // Links player and crank as a grab would but does not start the action, so the first frame has
    // to enter it through the animation table.
    p_.crankHold = &device_;
    device_.playerA = &p_;
    device_.megaDrop = 1; // as the grab left it
    Frame(kCrankDt);
    EXPECT_EQ(M().currentAction, &crank_);
    EXPECT_STREQ(Playing(), "CrankIn01");
    // The limit of 12 frames, or 1.5 s, keeps the test from hanging if the animation never moves
    // on.
    for (int i = 0; i < 12 && std::strcmp(Playing(), "CrankIn01") == 0; ++i) Frame(kCrankDt);
    EXPECT_STREQ(Playing(), "CrankIdle01");
    pad_.shakes = 5;
    Frame(kCrankDt); // the shakes are counted as the character moves, after the animation chose
    Frame(kCrankDt);
    EXPECT_STREQ(Playing(), "Crank01") << "turning";
    pad_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
    Frame(kCrankDt);
    EXPECT_STREQ(Playing(), "CrankFail01");
    EXPECT_EQ(device_.playerA, nullptr) << "let go";
    EXPECT_EQ(p_.crankHold, nullptr);
    pad_.ClearButtons();
    Frame(kCrankDt);
    EXPECT_STREQ(Playing(), "CrankFail01") << "the stick rests";
    // Pushing the stick is the one change since the last frame, so it is what ends the fail
    // animation early.
    pad_.analog[0] = {0.0f, 1.0f};
    Frame(kCrankDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(device_.megaDrop, 0u) << "the grab's count lowered at the end";
}

TEST_F(zPlayerCrankTest, ACrankThatLetsGoEndsTheTurningThroughTheOutState) {
    Hold(true);
    device_.megaDrop = 1;
    xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, "CrankIdle01"), 0.0f);
    // While the character is still held the check refuses, so the way out below must come from the
    // crank's release.
    EXPECT_FALSE(OnState(zPlayerCrank::anCrankDone, "CrankIdle01"));
    EXPECT_TRUE(device_.ReleasePlayer(&p_)) << "the crank lets go itself";
    Frame(kCrankDt);
    EXPECT_STREQ(Playing(), "CrankOut01");
    for (int i = 0; i < 12 && M().currentAction == &crank_; ++i) Frame(kCrankDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(device_.megaDrop, 0u) << "the grab's count lowered at the end";
}

} // namespace
