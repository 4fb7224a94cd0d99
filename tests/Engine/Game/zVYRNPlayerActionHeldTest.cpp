// Held by hazards: the snare (each fight-trap press weakens it by one, never below 0; the release
// takes a fifth of a second; the dog hangs in it), the rescuer's untie, the carnivorous plant (its
// struggle event while it has strength, the frozen half second and the drift out, never the bird)
// and the cave worm (its struggle event always, the bite, the release).
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCaveWorm.h"
#include "Engine/Game/zManEatingPlant.h"
#include "Engine/Game/zTrap.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNPlayerActionCaveWorm.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionPlant.h"
#include "Engine/Game/zVYRNPlayerActionTrapped.h"
#include "Engine/Game/zVYRNPlayerActionUntie.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

namespace {

// An eighth of a second is exact in binary, so products such as 10 * 0.125 = 1.25 pick up no
// rounding of their own.
constexpr float kHeldDt = 0.125f;

/// A snare facing +z whose knot lies along +x from its rescuer.
class HeldTrap : public zTrap {
public:
    HeldTrap() {
        snareMat.right = {1.0f, 0.0f, 0.0f};
        snareMat.up = {0.0f, 1.0f, 0.0f};
        snareMat.at = {0.0f, 0.0f, 1.0f};
        untierPos = {1.0f, 0.0f, 0.0f};
    }
};

/// A pad a person holds that reports a shake count.
class HeldPad : public TestHumanPad {
public:
    unsigned int GetShakeCount(Zozu::ePad) override { return shakes; }
    unsigned int shakes = 0;
};

// The fixture puts the four holding actions and the faint next to one trap, one plant, one worm
// and one pad. A test picks the situation by pointing the player at a holder and setting the
// matching link, then runs whole frames or calls a single check or Move.
class zPlayerHeldTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        // Idle01 gets the entry transitions of the four holding actions, so a test only has to set
        // a link and run a frame to be caught. The base SetUp has to come first, since table_ is
        // used here. fainted_ is registered as an action but gets no way in from Idle01 here.
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&trapped_, &plant_, &worm_, &untie_})
            a->AddStandardTransitionsFrom(table_, "Idle01");
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
        frame_.rot.axis = {0.0f, 1.0f, 0.0f};
        // Both pointers go to the same pad, so shakes and buttons set on pad_ reach the actions
        // whichever of the two they read.
        p_.playerInput = &pad_;
        p_.pad = &pad_;
        TieSwingRecorder(plantObject_);
        TieSwingRecorder(wormObject_);
        // Emptied after both recorders are attached, so a test that compares the whole event list
        // sees its own events alone.
        TieSwingEvents().clear();
    }
    void TearDown() override {
        // The trap, plant, worm and pad are members of this derived fixture and are destroyed
        // before the base part. The player must stop pointing at them before the base TearDown
        // runs.
        p_.holdingTrap = nullptr;
        p_.holdingPlant = nullptr;
        p_.holdingWorm = nullptr;
        p_.playerInput = &human_;
        p_.pad = &human_;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override {
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&trapped_, &plant_, &worm_, &untie_, &fainted_}) M().Add(&p_, a);
    }

    /// The context choice of this frame has the activity `id` win.
    void ActivityWins(uint8_t id) {
        // Fills slot 0 of the pool and names slot 0 as the best of its kind, so a check that asks
        // for the winning activity finds this id without the manager making a choice of its own.
        zVyrnContextActionManager& c = M().contextManager;
        c.actionPool[0].actionType = eContextKind_Activity;
        c.actionPool[0].uniqueActionId = id;
        c.highestIdxPerType[eContextKind_Activity] = 0;
    }
    // Calls a check with nothing but a layer whose State is set; the transition and the last
    // argument are null. It suits checks that can work from the state alone.
    uint32_t OnState(xAnimTransitionCB check, const char* state) {
        xAnimSingle single{};
        single.State = xAnimTableGetState(table_, state);
        return check(nullptr, &single, nullptr);
    }
    void Play(const char* state) { xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f); }
    // Clears the mode and the offset first, so what a test reads afterwards comes from this one
    // Move. The position in mat.pos is left alone, so tests that measure it reset it themselves.
    void MoveWith(zPlayerAction& a) {
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        a.Move(nullptr, kHeldDt, &frame_);
    }
    /// How many of the state's transitions, ordinary and default, lead to `dest`.
    int TransitionsTo(const char* from, const char* dest) {
        const xAnimState* s = xAnimTableGetState(table_, from);
        int n = 0;
        // Both lists are walked because a transition may sit in either one; a transition without a
        // destination is passed over rather than compared by name.
        for (const xAnimTransitionList* l : {s->List, s->Default})
            for (; l; l = l->Next)
                if (l->T->Dest && std::strcmp(l->T->Dest->Name, dest) == 0) ++n;
        return n;
    }

    zPlayerTrapped trapped_;
    zPlayerPlant plant_;
    zPlayerCaveWorm worm_;
    zPlayerUntie untie_;
    zPlayerFainted fainted_;
    HeldTrap trap_;
    zManEatingPlant plantObject_;
    zCaveWorm wormObject_;
    HeldPad pad_;
};

TEST_F(zPlayerHeldTest, EachFightTrapPressLowersTheTrapsStrengthByOneNeverBelowZero) {
    p_.holdingTrap = &trap_;
    p_.trapLink = -1;
    M().SetCurrentAction(&trapped_);
    trap_.Strength = 2;
    trap_.currentStatus = TRAP_Holding;
    EXPECT_FALSE(OnState(zPlayerTrapped::anButtonPressedCheck, "TrappedIdle01")) << "no press";
    ActivityWins(Zozu::eContextActionID_ReleaseTrap);
    EXPECT_FALSE(OnState(zPlayerTrapped::anButtonPressedCheck, "TrappedIdle01")) << "another activity";
    ActivityWins(Zozu::eContextActionID_FightTrap);
    // Starting from 2, the presses leave 1, 0 and 0. The third press matters most: in an unsigned
    // count one more step down would wrap to a huge value. The check still passes at 0, and each
    // press sets the status to attacking.
    const uint32_t expected[] = {1, 0, 0};
    for (uint32_t strength : expected) {
        EXPECT_TRUE(OnState(zPlayerTrapped::anButtonPressedCheck, "TrappedIdle01"));
        EXPECT_EQ(trap_.Strength, strength);
        EXPECT_EQ(trap_.currentStatus, TRAP_Attacking);
    }
}

TEST_F(zPlayerHeldTest, TheTrapLetsGoWhenReleasedWornOutOrGoneOrTheLinkSaysSo) {
    struct Case {
        const char* what;
        bool trap;
        int32_t link;
        trapState status;
        uint32_t strength;
        bool releases;
    };
    // Link -1 holds whatever the trap says, even released with strength 0. At -2 the trap decides:
    // it lets go when its status is released or its strength is 0. Link 0 lets go although the
    // trap still holds with strength 3, and a missing trap lets go even at link -1.
    const Case cases[] = {
        {"holding", true, -1, TRAP_Released, 0, false},          {"link below -1", true, -2, TRAP_Holding, 3, false},
        {"released", true, -2, TRAP_Released, 3, true},           {"worn out", true, -2, TRAP_Holding, 0, true},
        {"link 0", true, 0, TRAP_Holding, 3, true},               {"trap gone", false, -1, TRAP_Holding, 3, true},
    };
    M().SetCurrentAction(&trapped_);
    for (const Case& c : cases) {
        p_.holdingTrap = c.trap ? &trap_ : nullptr;
        p_.trapLink = c.link;
        trap_.currentStatus = c.status;
        trap_.Strength = c.strength;
        EXPECT_EQ(OnState(zPlayerTrapped::anStruggleToReleaseCheck, "TrappedIdle01"), c.releases ? 1u : 0u) << c.what;
    }
}

TEST_F(zPlayerHeldTest, ACaughtCharacterHoldsStrugglesAndIsReleasedThroughTheReleaseIntoIdle) {
    p_.holdingTrap = &trap_;
    p_.trapLink = -1;
    trap_.Strength = 5;
    trap_.currentStatus = TRAP_Holding;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &trapped_);
    EXPECT_STREQ(Playing(), "Trapped01");
    // The loops over frames are capped at 12, which is 1.5 seconds, so a state that does not end
    // fails the next expectation instead of hanging the test.
    for (int i = 0; i < 12 && std::strcmp(Playing(), "Trapped01") == 0; ++i) Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "TrappedIdle01");
    for (int i = 0; i < 12; ++i) Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "TrappedIdle01") << "the hold loops";
    // Link 0 is what anStruggleToReleaseCheck accepts regardless of status and strength, so the
    // next frame leaves the hold loop although the trap still has strength 5.
    p_.trapLink = 0;
    Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "TrappedRelease01");
    for (int i = 0; i < 12 && M().currentAction == &trapped_; ++i) Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(p_.holdingTrap, nullptr);
    EXPECT_EQ(trap_.currentStatus, TRAP_Released) << "the hold ends with the trap's release";
    EXPECT_EQ(p_.currentHitType, eHitType_None);
}

TEST_F(zPlayerHeldTest, TheDogHangsInTheTrapAndIsLetDownOverAFifthOfASecond) {
    p_.eName = PLAYER_BOSK;
    p_.holdingTrap = &trap_;
    M().SetCurrentAction(&trapped_);
    Play("TrappedIdle01");
    // The trap faces +z and so does the dog: entryDir is -z, across is +x.
    MoveWith(trapped_);
    EXPECT_FALSE(frame_.mode & kFrameDrot) << "already facing the trap's direction";
    // The offset (-0.08, 1.53, 0.1) is about 1.535 long. The first Move can bring playerMoved to a
    // length of 1.25 only; the second adds the remaining 0.285 or so and stops at the full offset.
    const float step = 10.0f * kHeldDt; // the offset's length is above a frame's 1.25
    const float len = std::sqrt(0.08f * 0.08f + 1.53f * 1.53f + 0.1f * 0.1f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, -0.08f * step);
    EXPECT_FLOAT_EQ(frame_.dpos.y, 1.53f * step) << "lifted";
    EXPECT_FLOAT_EQ(frame_.dpos.z, 0.1f * step);
    EXPECT_NEAR(trapped_.playerMoved.length(), step, 1e-5f);
    MoveWith(trapped_);
    EXPECT_NEAR(trapped_.playerMoved.length(), len, 1e-5f) << "the rest of the offset";

    Play("TrappedRelease01");
    MoveWith(trapped_);
    EXPECT_FLOAT_EQ(trapped_.timeReleasing, kHeldDt);
    // After one frame 1 - 0.125 / 0.2 = 0.375 of the height is left, so playerMoved.y is -1.53 *
    // 0.375 = -0.57375.
    EXPECT_NEAR(trapped_.playerMoved.y, -1.53f * (1.0f - kHeldDt / 0.2f), 1e-5f) << "the height shrinks over 0.2 s";
}

TEST_F(zPlayerHeldTest, TheTrappedCharacterTurnsToTheTrapsDirectionAtTenRadiansASecond) {
    trap_.snareMat.right = {0.0f, 0.0f, -1.0f};
    trap_.snareMat.at = {1.0f, 0.0f, 0.0f}; // a quarter round from the character's facing
    p_.holdingTrap = &trap_;
    M().SetCurrentAction(&trapped_);
    Play("TrappedIdle01");
    MoveWith(trapped_);
    EXPECT_TRUE(frame_.mode & kFrameDrot);
    // A quarter turn is about 1.571 radians and one frame allows 1.25, so the turn is cut short by
    // the limit. Only its size is compared, not its sign.
    EXPECT_FLOAT_EQ(std::fabs(frame_.drot.angle), 10.0f * kHeldDt);
    EXPECT_EQ(frame_.dpos.length(), 0.0f) << "only the dog is moved";
}

TEST_F(zPlayerHeldTest, TheHoldLoopsDeclareTheirFaintThoughALoopNeverTakesIt) {
    EXPECT_EQ(TransitionsTo("TrappedIdle01", "Faint01"), 1);
    EXPECT_EQ(TransitionsTo("PlantIdle01", "Faint01"), 1);
    // Counts cannot be negative, so a sum of 0 proves that both are 0.
    EXPECT_EQ(TransitionsTo("Idle01", "CaveWormGrabStruggle01") + TransitionsTo("CaveWormGrab01", "CaveWormGrabStruggle01"), 0)
        << "the worm's struggle is declared but nothing leads into it";
    EXPECT_NE(xAnimTableGetState(table_, "CaveWormGrabStruggle01"), nullptr);

    // A character that dies in the trap leaves through the release.
    p_.holdingTrap = &trap_;
    p_.trapLink = -1;
    M().SetCurrentAction(&trapped_);
    Play("TrappedIdle01");
    p_.SetCurrentHitPoints(0.0f);
    ASSERT_TRUE(p_.IsDead());
    for (int i = 0; i < 12; ++i) Frame(kHeldDt);
    // The faint is declared on the loop, so this expectation shows that declaring it is not
    // enough: after 1.5 seconds dead in the trap, the character has been let go and is not
    // fainting.
    EXPECT_NE(M().currentAction, &fainted_);
    EXPECT_EQ(p_.holdingTrap, nullptr) << "released";
}

TEST_F(zPlayerHeldTest, TheRescuerTakesTheKnotTurnsToItAndTheTrapHasItsLastWord) {
    p_.holdingTrap = &trap_;
    // Link 1 means the knot is already taken and starts nothing; link 2 offers it. Starting the
    // untie turns 2 into 1, so the same offer is not open a second time.
    p_.trapLink = 1;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &idle_) << "the knot is not offered";
    p_.trapLink = 2;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &untie_);
    EXPECT_EQ(p_.trapLink, 1) << "taken";
    MoveWith(untie_);
    // The knot lies along +x, a quarter turn or about 1.571 radians from the facing, so the first
    // frame turns by the full limit of 5 * 0.125 = 0.625.
    EXPECT_FLOAT_EQ(std::fabs(frame_.drot.angle), 5.0f * kHeldDt) << "toward the knot at 5 radians a second";
    for (int i = 0; i < 12 && M().currentAction == &untie_; ++i) Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(trap_.currentStatus, TRAP_Released);
    EXPECT_EQ(p_.holdingTrap, nullptr);
    EXPECT_EQ(p_.trapLink, 0);
}

TEST_F(zPlayerHeldTest, AnUntieWhoseTrapVanishedEndsWithoutReadingIt) {
    // The link alone starts the untie; this test never gives the player a trap. Move then has no
    // knot to turn to and must ask for no rotation, yet the action still has to run to its end and
    // put the link back to 0.
    p_.trapLink = 2;
    Frame(kHeldDt);
    ASSERT_EQ(M().currentAction, &untie_);
    p_.holdingTrap = nullptr;
    MoveWith(untie_);
    EXPECT_FALSE(frame_.mode & kFrameDrot);
    for (int i = 0; i < 12 && M().currentAction == &untie_; ++i) Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(p_.trapLink, 0);
}

TEST_F(zPlayerHeldTest, ThePlantHearsTheStruggleAfterMoreThanThreePressesOrFiveShakesWhileItHasStrength) {
    struct Case {
        const char* what;
        int presses;      ///< frames with a navigation press
        unsigned shakes;
        uint32_t strength;
        bool sent;
    };
    // Both limits are strict: three presses or five shakes send nothing, four or six do. The last
    // row passes both limits, so only the strength of 0 can hold the event back.
    const Case cases[] = {
        {"three presses", 3, 0, 1, false}, {"four presses", 4, 0, 1, true}, {"five shakes", 0, 5, 1, false},
        {"six shakes", 0, 6, 1, true},     {"worn out", 4, 6, 0, false},
    };
    p_.holdingPlant = &plantObject_;
    p_.plantLink = -1;
    M().SetCurrentAction(&plant_);
    Play("PlantIdle01");
    for (const Case& c : cases) {
        TieSwingEvents().clear();
        // The press count lives in the action and would carry over from one row to the next, so
        // each row starts it from 0.
        plant_.buttonsMashed = 0.0f;
        plantObject_.Strength = c.strength;
        pad_.shakes = c.shakes;
        // A row without presses still needs one Move for the shakes to be read, hence at least one
        // round.
        for (int i = 0; i < std::max(c.presses, 1); ++i) {
            // A frame with the button up, then one that presses it.
            pad_.ClearButtons();
            pad_.ClearButtons();
            // Even rounds press navigation and odd ones activity, so the fourth press passes the
            // limit only if both buttons count.
            if (i < c.presses) pad_.SetButtons(i % 2 ? zPlayerInputNS::GAMEACTION_ACTIVITY : zPlayerInputNS::GAMEACTION_NAVIGATION, true);
            // Move gets a time step of 0, so no time passes between the presses and only their
            // number matters.
            plant_.Move(nullptr, 0.0f, &frame_);
        }
        // The whole list is compared, so the event must come exactly once; a second one in the
        // same row would fail.
        EXPECT_EQ(TieSwingEvents(), c.sent ? std::vector<std::string>{"0x35EB73D0"} : std::vector<std::string>{}) << c.what;
    }
    pad_.ClearButtons();
    pad_.shakes = 0;
}

TEST_F(zPlayerHeldTest, TheBirdIsNeverCaughtByAPlant) {
    p_.holdingPlant = &plantObject_;
    p_.plantLink = -1;
    p_.eName = PLAYER_QUIB;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_FALSE(p_.HeldByPlant() && M().currentAction == &plant_);
    // Plant and link stay as they were and only the character changes, which shows that the name
    // alone kept the bird out.
    p_.eName = PLAYER_BOSK;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &plant_);
    EXPECT_TRUE(p_.HeldByPlant());
}

TEST_F(zPlayerHeldTest, ThePlantsReleaseHoldsStillHalfASecondThenDriftsOutAtFiveUnitsASecond) {
    p_.holdingPlant = &plantObject_;
    p_.plantLink = -1;
    M().SetCurrentAction(&plant_);
    EXPECT_FLOAT_EQ(plant_.releaseDriftTime, 0.9f);
    // The squared length of 1 makes the drift a unit direction, so the distance moved depends on
    // speed and time alone. Its x and y are spread over the ground's x and z, and the test
    // measures distance without checking direction.
    EXPECT_NEAR(plant_.releaseDrift.x * plant_.releaseDrift.x + plant_.releaseDrift.y * plant_.releaseDrift.y, 1.0f, 1e-5f);
    Play("PlantRelease01");
    p_.holdingPlant = nullptr;
    struct Case {
        float before;
        bool frozen;
    };
    // The time left before the Move decides. 0.53125 is above 0.5 and freezes, although the
    // frame's 0.125 would bring it down to 0.40625; exactly 0.5 already drifts. Even the last
    // 0.125 seconds give a full step of 5 * 0.125 = 0.625.
    const Case cases[] = {{0.53125f, true}, {0.5f, false}, {0.125f, false}};
    for (const Case& c : cases) {
        plant_.releaseDriftTime = c.before;
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
        MoveWith(plant_);
        EXPECT_EQ(anim_->Single[0].CurrentSpeed, c.frozen ? 0.0f : 1.0f) << c.before;
        const float moved = std::sqrt(frame_.mat.pos.x * frame_.mat.pos.x + frame_.mat.pos.z * frame_.mat.pos.z);
        EXPECT_FLOAT_EQ(moved, c.frozen ? 0.0f : 5.0f * kHeldDt) << c.before;
    }
    plant_.releaseDriftTime = 0.0f;
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    MoveWith(plant_);
    EXPECT_EQ(frame_.mat.pos.x, 0.0f) << "the drift is over";
}

TEST_F(zPlayerHeldTest, ThePlantLetsGoWhenReadyReleasingWornOutOrGone) {
    struct Case {
        const char* what;
        bool plant;
        int32_t link;
        int32_t status;
        uint32_t strength;
        bool releases;
    };
    // Link -1 holds even when the plant is ready and has no strength. At -2 it lets go when ready,
    // releasing or at strength 0; status 2 is neither of those two, so with strength 3 it keeps
    // hold. Link 0 or a missing plant lets go in any case.
    const Case cases[] = {
        {"gone", false, -1, 2, 3, true},      {"holding", true, -1, PLANT_Ready, 0, false}, {"ready", true, -2, PLANT_Ready, 3, true},
        {"releasing", true, -2, PLANT_Releasing, 3, true}, {"worn out", true, -2, 2, 0, true}, {"link -2", true, -2, 2, 3, false},
        {"link 0", true, 0, 2, 3, true},
    };
    M().SetCurrentAction(&plant_);
    for (const Case& c : cases) {
        p_.holdingPlant = c.plant ? &plantObject_ : nullptr;
        p_.plantLink = c.link;
        plantObject_.currentStatus = c.status;
        plantObject_.Strength = c.strength;
        EXPECT_EQ(OnState(zPlayerPlant::anReleaseCheck, "PlantIdle01"), c.releases ? 1u : 0u) << c.what;
    }
}

TEST_F(zPlayerHeldTest, TheWormHearsEveryStruggleBitesAndLetsGo) {
    p_.holdingWorm = &wormObject_;
    p_.wormLink = -1;
    // Strength 0 would silence the plant's struggle event, so it shows here that the worm's event
    // does not depend on it.
    wormObject_.Strength = 0;
    Frame(kHeldDt);
    ground_ = 0; // held up in the worm's mouth
    ASSERT_EQ(M().currentAction, &worm_);
    EXPECT_STREQ(Playing(), "CaveWormGrabIn01");
    pad_.shakes = 6;
    MoveWith(worm_);
    EXPECT_EQ(TieSwingEvents(), std::vector<std::string>{"0xFDAB496F"}) << "sent however weak the worm";
    // The shakes are taken away again so that the frames that follow are not struggles.
    pad_.shakes = 0;
    for (int i = 0; i < 12 && std::strcmp(Playing(), "CaveWormGrabIn01") == 0; ++i) Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "CaveWormGrab01");
    // Changing the link from -1 to -2 while the grab loops is what starts the bite, and by then
    // the bite must have cleared the no-slope-gravity flag.
    p_.wormLink = -2;
    Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "CaveWormGrabBit01");
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    for (int i = 0; i < 12 && std::strcmp(Playing(), "CaveWormGrabBit01") == 0; ++i) Frame(kHeldDt);
    EXPECT_STREQ(Playing(), "CaveWormGrabOut01");

    ground_ = kGroundBits;
    Frame(kHeldDt);
    EXPECT_EQ(M().currentAction, &land_) << "let down, the character lands";
    EXPECT_EQ(p_.holdingWorm, nullptr);
    EXPECT_EQ(p_.wormLink, 0);
    // Landing cleared the worm and the link, so the player has to be held anew before the release
    // check can be tried by itself.
    p_.holdingWorm = &wormObject_;
    M().SetCurrentAction(&worm_);
    xAnimSingle single{};
    single.State = xAnimTableGetState(table_, "CaveWormGrab01");
    p_.wormLink = 3;
    // This check also writes: when it passes with link 3 it puts the link back to 0, so asking it
    // twice is not the same as asking once. At -1 it refuses.
    EXPECT_TRUE(zPlayerCaveWorm::anReleaseCheck(nullptr, &single, nullptr));
    EXPECT_EQ(p_.wormLink, 0) << "a held character's link goes back to 0";
    p_.wormLink = -1;
    EXPECT_FALSE(zPlayerCaveWorm::anReleaseCheck(nullptr, &single, nullptr));
}

} // namespace
