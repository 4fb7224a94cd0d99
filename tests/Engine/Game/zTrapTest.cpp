// The snare trap made from its record through the loading road: its table, whom its set-off catches
// and what the catch does, the release and its events, the struggle and deaths that free, the untie
// and struggle offers, the escape's achievement, the sway, the rope, and the refusals at set-up.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerInventory.h"
#include "SnareTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

using namespace snare_test;

class zTrapTest : public SnareTest {
protected:
    /// The trap reported `message`, is off and stays off through a reset: a set-off catches nobody.
    void ExpectOff(zTrap* trap, const char* message) {
        ASSERT_NE(trap, nullptr);
        EXPECT_NE(Captured().find(message), std::string::npos) << Captured();
        EXPECT_FALSE(trap->Alive);
        // The trap must stay off through Reset as well, since a reset is what makes a sprung trap
        // usable again.
        trap->Reset();
        EXPECT_FALSE(trap->Alive);
        // Puts the player right on the catch point, so that nothing but the trap being off can
        // explain why he is not caught.
        Stand(p_, {0.0f, 2.0f, 2.53f});
        zEntEvent(nullptr, 0, trap, zTrap::kEventSetOff, nullptr, FE_NO);
        EXPECT_EQ(p_.trapLink, 0);
    }
    // Loads a second, armed trap besides the one under test, so that tests can check that the two
    // keep apart. Returns null when the load fails, which callers must check before use.
    zTrap* LoadTrap(bool alive = true, float yaw = 0.0f) {
        if (!Load({TrapRecord(kTrap, alive, yaw), TrapRecord(kOtherTrap, true)})) return nullptr;
        return Find<zTrap>(kTrap);
    }
    /// The player's activity offers from the trap in a fresh collection, the activity pressed.
    uint8_t Offered(zTrap* trap, TestVYRNPlayer& p, uint32_t action = 0) {
        zPlayerActionManager& m = p.actionManager;
        // The offers depend on what the player is doing, so the current action is set before the
        // trap is asked.
        m.currentAction = m.actionList[action];
        auto* pad = static_cast<TestHumanPad*>(p.pad);
        pad->ClearButtons();
        pad->ClearButtons();
        pad->SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        // Offers count only between the begin and the end of a collection. The end settles which
        // one wins for each kind, so the winner can't be read before it.
        m.contextManager.CollectionBegin();
        trap->ContextCheckForActivity(&p);
        m.contextManager.CollectionEnd(&p);
        // A negative index means that nothing was offered; the function turns that into 0, which
        // the tests use for no offer.
        const int32_t winner = m.contextManager.highestIdxPerType[eContextKind_Activity];
        return winner < 0 ? 0 : m.contextManager.actionPool[winner].uniqueActionId;
    }
};

TEST_F(zTrapTest, TheTableHasItsSevenStatesAndSevenTransitionsOncePerSet) {
    xAnimTable* table = zTrap::CreateAnimTable(kTrapSet);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->Name, "Trap");
    EXPECT_STREQ(table->StateList->Name, "TrappedReady01") << "the first state";
    struct StateCase {
        const char* name;
        uint32_t end;
    } states[] = {{"TrappedReady01", 0x10}, {"Trapped01", 0x20},       {"TrappedIdle01", 0x10}, {"TrappedStruggle01", 0x20},
                  {"TrappedRelease01", 0x20}, {"TrappedDead01", 0x10}, {"TrappedEmpty01", 0x10}};
    // Compares just the bits under 0x70, so other flags on a state do not disturb the test.
    for (const StateCase& s : states) {
        const xAnimState* state = xAnimTableGetState(table, s.name);
        ASSERT_NE(state, nullptr) << s.name;
        EXPECT_EQ(state->Flags & 0x70u, s.end) << s.name;
    }
    int transitions = 0, defaults = 0;
    for (xAnimTransition* t = table->TransitionList; t; t = t->Next) {
        ++transitions;
        defaults += (t->Flags & 0x10u) ? 1 : 0;
        // The table keeps the reciprocal of the blend time: 0.15 seconds is stored as about 6.67.
        EXPECT_FLOAT_EQ(t->BlendRecip, 1.0f / 0.15f);
        EXPECT_EQ(t->Priority, 1100);
        // A transition carries the 0x10 flag exactly when it has no condition. Three of the seven
        // do, so the other four wait for a check to pass.
        EXPECT_EQ((t->Flags & 0x10u) != 0, t->ExitConditional == nullptr) << t->Dest->Name;
    }
    EXPECT_EQ(transitions, 7);
    EXPECT_EQ(defaults, 3);
    EXPECT_EQ(TransitionInto(table, "TrappedReady01", "Trapped01")->ExitConditional, &zTrap::anSetOffCheck);
    EXPECT_EQ(TransitionInto(table, "TrappedIdle01", "TrappedStruggle01")->ExitConditional, &zTrap::anButtonPressedCheck);
    EXPECT_EQ(TransitionInto(table, "TrappedRelease01", "TrappedDead01", true)->ExitConditional, nullptr);
    // A second call for the same set must return the same pointer and not build the table again.
    EXPECT_EQ(zTrap::CreateAnimTable(kTrapSet), table) << "one table per set";
}

TEST_F(zTrapTest, TheConditionsFollowTheStateAndTheStrength) {
    // The conditions get the trap as their third argument and can do without the animation
    // objects, so a bare trap and null pointers are enough.
    zTrap trap;
    // Being set off holds for Holding, Empty and Attacking. Going to the release needs the
    // Released state or a strength of 0, as the row with Holding and 0 shows, where both checks
    // pass at once. The button check passes for Attacking alone.
    struct Case {
        trapState status;
        uint32_t strength;
        uint32_t setOff, toRelease, pressed;
        trapState after;
    } cases[] = {
        {TRAP_Ready, 1, 0, 0, 0, TRAP_Ready},         {TRAP_Holding, 1, 1, 0, 0, TRAP_Holding},
        {TRAP_Empty, 1, 1, 0, 0, TRAP_Empty},         {TRAP_Attacking, 1, 1, 0, 1, TRAP_Holding},
        {TRAP_Released, 1, 0, 1, 0, TRAP_Released},   {TRAP_Holding, 0, 1, 1, 0, TRAP_Holding},
        {TRAP_Disabled, 1, 0, 0, 0, TRAP_Disabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zTrapStateName(c.status));
        trap.currentStatus = c.status;
        trap.Strength = c.strength;
        EXPECT_EQ(zTrap::anSetOffCheck(nullptr, nullptr, &trap), c.setOff);
        EXPECT_EQ(zTrap::anStruggleToReleaseCheck(nullptr, nullptr, &trap), c.toRelease);
        // This check also changes the trap: it turns Attacking back into Holding, so one press
        // starts one struggle and a second call would give 0.
        EXPECT_EQ(zTrap::anButtonPressedCheck(nullptr, nullptr, &trap), c.pressed);
        EXPECT_EQ(trap.currentStatus, c.after);
    }
}

TEST_F(zTrapTest, TheSetOffCatchesTheCharacterNearestToTheCatchPointBehindTheSnareAndHurtsHim) {
    zTrap* trap = LoadTrap();
    ASSERT_NE(trap, nullptr);
    ASSERT_TRUE(trap->Alive) << Captured();
    // The snare at (0, 2, 0), its yaw 0 turned half round, faces -z: the catch point is (0, 2, 2.53).
    Stand(p_, {0.0f, 2.0f, 8.0f});  // the one on the wire: 5.47 from the catch point
    Stand(boy_, {1.0f, 2.0f, 3.0f}); // about 1.1 from it
    std::string trace = TraceOf(Mask(Host::Trace::Combat) | Mask(Host::Trace::Hazard) | Mask(Host::Trace::Rumble),
                                [&] { zEntEvent(nullptr, 0, trap, zTrap::kEventSetOff, nullptr, FE_NO); });
    EXPECT_EQ(boy_.holdingTrap, trap);
    // A trapLink of -1 marks a captive and 0 a character who is free; the positive values in the
    // later tests belong to a rescuer. holdingTrap tells which trap is meant.
    EXPECT_EQ(boy_.trapLink, -1);
    EXPECT_EQ(p_.holdingTrap, nullptr);
    EXPECT_EQ(p_.trapLink, 0);
    // The captive is moved from where he stood to the snare's own position, not to the catch point
    // used for choosing him.
    const xVec3 at = boyFrame_.mat.pos;
    EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{0.0f, 2.0f, 0.0f})) << "put at the snare";
    EXPECT_EQ(trap->currentStatus, TRAP_Holding);
    EXPECT_EQ(trap->holdCount, 1u);
    EXPECT_NE(trace.find("hazard 0x000000000000A100 TRAP_Holding"), std::string::npos) << trace;
    EXPECT_NE(trace.find("combat 1 hit damage=1 source=25"), std::string::npos) << trace;
    EXPECT_NE(trace.find("rumble 1 "), std::string::npos) << trace;
    // Sprung: a second set-off catches nobody else.
    zEntEvent(nullptr, 0, trap, zTrap::kEventSetOff, nullptr, FE_NO);
    EXPECT_EQ(p_.trapLink, 0);
}

TEST_F(zTrapTest, WhoIsNeverCaughtAndTheEarlierOnATie) {
    // In the tie both stand exactly 1 from the catch point, so the order of the players decides.
    // In the next three rows the boy stands right on the point and the man 7 - 2.53 = 4.47 away,
    // so the man is caught only because the boy is passed over. In the last the man is 6.07 away
    // and the boy 6, which shows that 6 itself is out of reach.
    struct Case {
        const char* what;
        ePlayerName boyName;
        bool boyCheats;
        int32_t boyPlantLink;
        xVec3 man, boy;
        bool manCaught, boyCaught;
        trapState after;
    } cases[] = {
        {"a tie goes to the earlier", PLAYER_JORY, false, 0, {1.0f, 2.0f, 2.53f}, {-1.0f, 2.0f, 2.53f}, true, false, TRAP_Holding},
        {"the bird is passed over", PLAYER_QUIB, false, 0, {0.0f, 2.0f, 7.0f}, {0.0f, 2.0f, 2.53f}, true, false, TRAP_Holding},
        {"a cheat is passed over", PLAYER_JORY, true, 0, {0.0f, 2.0f, 7.0f}, {0.0f, 2.0f, 2.53f}, true, false, TRAP_Holding},
        {"a plant's captive is passed over", PLAYER_JORY, false, -1, {0.0f, 2.0f, 7.0f}, {0.0f, 2.0f, 2.53f}, true, false, TRAP_Holding},
        {"nobody within 6: sprung empty", PLAYER_JORY, false, 0, {0.0f, 2.0f, 8.6f}, {6.0f, 2.0f, 2.53f}, false, false, TRAP_Empty},
    };
    zTrap* trap = LoadTrap();
    ASSERT_NE(trap, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the trap sprung, and a catch needs it ready.
        trap->Reset();
        for (TestVYRNPlayer* p : {&p_, &boy_}) {
            // The links are on the players, so they are cleared by hand; otherwise the last case's
            // captive would enter this one still bound.
            p->holdingTrap = nullptr;
            p->trapLink = 0;
        }
        boy_.eName = c.boyName;
        boy_.cheatMode = c.boyCheats;
        boy_.plantLink = c.boyPlantLink;
        Stand(p_, c.man);
        Stand(boy_, c.boy);
        trap->Catch();
        EXPECT_EQ(p_.trapLink == -1, c.manCaught);
        EXPECT_EQ(boy_.trapLink == -1, c.boyCaught);
        EXPECT_EQ(trap->currentStatus, c.after);
    }
    boy_.cheatMode = false;
    boy_.plantLink = 0;
}

TEST_F(zTrapTest, NoCatchOutsideReadyOrWhileNotAlive) {
    // Loaded with its record unarmed: Catch must return before it changes the state, so the trap
    // does not even end up Empty.
    zTrap* trap = LoadTrap(false);
    ASSERT_NE(trap, nullptr);
    Stand(p_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    EXPECT_EQ(trap->currentStatus, TRAP_Ready) << "not alive";
    // Makes the trap alive, so that the next refusal is owed to the Disabled state alone.
    trap->Alive = true;
    zEntEvent(nullptr, 0, trap, zTrap::kEventDisable, nullptr, FE_NO);
    trap->Catch();
    EXPECT_EQ(p_.trapLink, 0);
    EXPECT_EQ(trap->currentStatus, TRAP_Disabled);
    // Arming brings a disabled trap back to where it can catch, with no Reset between.
    zEntEvent(nullptr, 0, trap, zTrap::kEventArm, nullptr, FE_NO);
    trap->Catch();
    EXPECT_EQ(p_.trapLink, -1) << "armed again";
}

TEST_F(zTrapTest, TheReleaseFreesItsCaptiveAndItsRescuerAndSendsTheReleaseOnlyForTheCaptive) {
    zTrap* trap = LoadTrap();
    ASSERT_NE(trap, nullptr);
    Stand(p_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    // Made a rescuer by hand: the same trap in holdingTrap, but a positive link. The release has
    // to find both by their holdingTrap and tell them apart by the sign.
    boy_.holdingTrap = trap;
    boy_.trapLink = 1; // untying
    // A negative time asks Update for the release; an ordinary frame time, tried at the end of
    // this test, leaves the state alone.
    const std::string trace = TraceOf(Mask(Host::Trace::Events) | Mask(Host::Trace::Hazard), [&] { trap->Update(-1.0f); });
    EXPECT_EQ(trap->currentStatus, TRAP_Released);
    EXPECT_EQ(trap->holdCount, 0u);
    EXPECT_EQ(p_.trapLink, 0);
    EXPECT_EQ(boy_.trapLink, 0);
    EXPECT_EQ(p_.holdingTrap, trap) << "left for the player's action";
    EXPECT_NE(trace.find("event 0x000000000000A100 0x0000000000000000 0x959A66FD"), std::string::npos) << trace;
    EXPECT_NE(trace.find("event 0x000000000000A100 0x000000000000A100 0x959A66FD"), std::string::npos) << trace;
    EXPECT_NE(trace.find("hazard 0x000000000000A100 TRAP_Released"), std::string::npos) << trace;
    size_t releases = 0;
    // Counts the matches in the trace; each search starts one past the last match, so none is
    // found twice.
    for (size_t at = trace.find("0x959A66FD"); at != std::string::npos; at = trace.find("0x959A66FD", at + 1)) ++releases;
    EXPECT_EQ(releases, 2u) << "to the captive and the trap, none for the rescuer";
    trap->Update(0.5f);
    EXPECT_EQ(trap->currentStatus, TRAP_Released) << "a frame's update does nothing";
}

TEST_F(zTrapTest, AStruggleOrADeadCaptiveOrRescuerLetsGoButADeathInAnotherTrapDoesNot) {
    zTrap* trap = LoadTrap();
    zTrap* other = Find<zTrap>(kOtherTrap);
    ASSERT_NE(trap, nullptr);
    Stand(p_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    trap->TimeStep(0.1f);
    EXPECT_EQ(trap->currentStatus, TRAP_Holding);
    // Strength is what the captive wears down. The next TimeStep sees 0 and lets go, so the
    // release comes with the step and not with the change itself.
    trap->Strength = 0;
    trap->TimeStep(0.1f);
    EXPECT_EQ(p_.trapLink, 0) << "worn out";
    EXPECT_EQ(trap->currentStatus, TRAP_Released);

    trap->Reset();
    // A release leaves holdingTrap set on the player, so it is cleared here; otherwise he would
    // still count among this trap's people in the second half.
    p_.holdingTrap = nullptr;
    boy_.holdingTrap = trap;
    boy_.trapLink = 1; // its rescuer
    // Health is one static value for the whole party, so both traps now look at dead players. What
    // keeps the other trap from releasing is that nobody's holdingTrap points to it.
    zVYRNPlayer::playerHP = 0.0f; // the party's health: everybody is dead
    other->TimeStep(0.1f);
    EXPECT_EQ(other->currentStatus, TRAP_Ready) << "nobody of its own";
    EXPECT_EQ(other->Strength, 1u);
    trap->TimeStep(0.1f);
    // The death works through the strength: it is set to 0, and the same step then carries out the
    // release.
    EXPECT_EQ(trap->Strength, 0u) << "its rescuer died";
    EXPECT_EQ(trap->currentStatus, TRAP_Released);
    EXPECT_EQ(boy_.trapLink, 0);
}

TEST_F(zTrapTest, APartnerNearTheKnotIsOfferedTheUntieAndTheCaptiveTheStruggle) {
    zTrap* trap = LoadTrap();
    ASSERT_NE(trap, nullptr);
    Stand(boy_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    ASSERT_EQ(boy_.trapLink, -1);
    // The knot stands at (4, 0, 0).
    Stand(p_, {4.0f, 0.0f, 2.9f});
    EXPECT_EQ(Offered(trap, p_), 0) << "beyond the square root of 8";
    EXPECT_EQ(Offered(trap, p_), 0);
    // The reach is compared by its square: 2.8 * 2.8 = 7.84 is under 8, while 2.9 * 2.9 = 8.41
    // above was over it.
    Stand(p_, {4.0f, 0.0f, 2.8f});
    EXPECT_EQ(Offered(trap, p_, 0x14), 0) << "in melee";
    // A refused offer must leave no mark on the player, so he is not yet tied to the trap as a
    // rescuer.
    EXPECT_EQ(p_.trapLink, 0);
    std::string trace = TraceOf(Mask(Host::Trace::Events), [&] { EXPECT_EQ(Offered(trap, p_), zTrap::kContextID); });
    // The link is set when the offer is made and the button is down, not by a later step, so a
    // call of Offered changes the player.
    EXPECT_EQ(p_.trapLink, 2);
    EXPECT_EQ(p_.holdingTrap, trap);
    // The vector runs from the player to the knot, 0 - 2.8 = -2.8 in z, and keeps its length
    // instead of being normalised.
    EXPECT_EQ(trap->getDirToKnot().z, -2.8f) << "level, toward the knot";
    EXPECT_EQ(trap->getDirToKnot().y, 0.0f);
    EXPECT_NE(trace.find("event 0x000000000000A100 0x0000000000000000 0x8E02B3C9"), std::string::npos) << trace;
    EXPECT_NE(trace.find("event 0x000000000000A100 0x000000000000A100 0x8E02B3CC"), std::string::npos) << trace;
    size_t untied = 0;
    // The number is counted across the whole trace, as the trap and its captive each receive this
    // event.
    for (size_t at = trace.find("0x8E02B3CC"); at != std::string::npos; at = trace.find("0x8E02B3CC", at + 1)) ++untied;
    EXPECT_EQ(untied, 2u) << "the trap and its captive";
    // The same button gives the captive another offer than his partner, since the trap looks at
    // the link first.
    EXPECT_EQ(Offered(trap, boy_), zTrap::kFightContextID);
    boy_.eName = PLAYER_QUIB;
    EXPECT_EQ(Offered(trap, boy_), 0) << "nothing for the bird";
    boy_.eName = PLAYER_JORY;
}

TEST_F(zTrapTest, TheEscapeCountsTowardTheAchievementOnlyAfterACatchAndReleasesAlways) {
    zTrap* trap = LoadTrap();
    ASSERT_NE(trap, nullptr);
    // The inventory is static and shared by the tests, so its count is kept here and put back at
    // the end.
    const int16_t before = zPlayer::inventory.FreeBuddyCount;
    zEntEvent(nullptr, 0, trap, zTrap::kEventEscape, nullptr, FE_NO);
    EXPECT_EQ(zPlayer::inventory.FreeBuddyCount, before) << "nobody caught";
    EXPECT_EQ(trap->currentStatus, TRAP_Released);
    // The first escape left the trap Released, and it must be ready again before it can catch.
    trap->Reset();
    Stand(p_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    zEntEvent(nullptr, 0, trap, zTrap::kEventEscape, nullptr, FE_NO);
    EXPECT_EQ(zPlayer::inventory.FreeBuddyCount, before + 1);
    EXPECT_EQ(p_.trapLink, 0);
    zPlayer::inventory.FreeBuddyCount = before;
}

TEST_F(zTrapTest, TheWarningSwaysTheSnareForPointEightSecondsAndBringsItBack) {
    zTrap* trap = LoadTrap(true, 0.7f);
    ASSERT_NE(trap, nullptr);
    // A copy, because the pointer leads to the live matrix, which the sway is about to turn.
    const xMat4x3 start = *trap->GetModelMat();
    zEntEvent(nullptr, 0, trap, zTrap::kEventWarning, nullptr, FE_NO);
    EXPECT_FLOAT_EQ(trap->WarningTimeLeft, 0.8f);
    EXPECT_FLOAT_EQ(trap->OriginalYaw, 0.7f);
    constexpr float kDt = 1.0f / 60.0f;
    float widest = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop even if the time never runs out. At 60 frames a second
    // 0.8 seconds take 0.8 * 60 = 48 steps, with one either way for rounding.
    for (; frames < 100 && trap->WarningTimeLeft > 0.0f; ++frames) {
        trap->TimeStep(kDt);
        // Six steps have run by now, leaving about 0.8 - 6 / 60 = 0.7; a warning that started the
        // sway afresh would put it back to 0.8.
        if (frames == 5) {
            zEntEvent(nullptr, 0, trap, zTrap::kEventWarning, nullptr, FE_NO);
            EXPECT_LT(trap->WarningTimeLeft, 0.8f) << "a warning during the sway is ignored";
        }
        // The cross product of the two at rows in the ground plane is the sine of the angle
        // between them. Taking its size makes a swing to either side count.
        widest = std::fmax(widest, std::fabs(trap->GetModelMat()->at.x * start.at.z - trap->GetModelMat()->at.z * start.at.x));
    }
    EXPECT_NEAR(frames, 48, 1) << "0.8 s of 60ths, within rounding";
    EXPECT_GT(widest, 0.001f) << "it swayed";
    const xMat4x3& end = *trap->GetModelMat();
    // The end is compared with the starting matrix and not with yaw 0, so the sway must come back
    // to the trap's own 0.7 without drifting.
    EXPECT_NEAR(end.at.x, start.at.x, 1e-3f);
    EXPECT_NEAR(end.at.z, start.at.z, 1e-3f);
    EXPECT_EQ((std::vector<float>{end.pos.x, end.pos.y, end.pos.z}), (std::vector<float>{0.0f, 2.0f, 0.0f}));

    trap->Reset();
    // Set by hand to a sprung state, so that the warning is refused because of the state and not
    // because a sway is running.
    trap->currentStatus = TRAP_Empty;
    zEntEvent(nullptr, 0, trap, zTrap::kEventWarning, nullptr, FE_NO);
    EXPECT_EQ(trap->WarningTimeLeft, 0.0f) << "only a ready trap sways";
}

TEST_F(zTrapTest, TheRopeIsTwoCrossedRibbonsPointZeroEightWideTexturedTwicePerUnit) {
    // The first ribbon spreads along the camera's right when the rope hangs. The second is the
    // rope's direction from apex to knot crossed with the first: (0, -1, 0) x (1, 0, 0) = (0, 0,
    // 1). A rope parallel to the right axis would leave no width that way, so the second row
    // expects the up axis instead.
    struct Case {
        const char* what;
        xVec3 apex, knot, right;
        float firstAcross[3], secondAcross[3]; ///< vertex 0 less the apex, vertex 4 less the apex
    } cases[] = {
        {"hanging", {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.04f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.04f}},
        // Along the camera's right: its up axis makes the ribbons instead.
        {"along the camera's right", {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.04f, 0.0f}, {0.0f, 0.0f, -0.04f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zozu::ImmediateVertex v[8];
        zTrap::RopeVertices(c.apex, c.knot, c.right, {0.0f, 1.0f, 0.0f}, v);
        auto off = [&](int i, const xVec3& from) {
            return std::vector<float>{v[i].x.Get() - from.x, v[i].y.Get() - from.y, v[i].z.Get() - from.z};
        };
        const std::vector<float> first(c.firstAcross, c.firstAcross + 3), second(c.secondAcross, c.secondAcross + 3);
        auto neg = [](std::vector<float> a) {
            for (float& f : a) f = -f;
            return a;
        };
        // Each ribbon goes round its four corners: apex and knot on the positive side, then knot
        // and apex on the negative. The offsets of 0.04 to either side make up the width of 0.08.
        for (auto [i, from, expected] : {std::tuple{0, c.apex, first}, {1, c.knot, first}, {2, c.knot, neg(first)}, {3, c.apex, neg(first)},
                                          {4, c.apex, second}, {5, c.knot, second}, {6, c.knot, neg(second)}, {7, c.apex, neg(second)}}) {
            const std::vector<float> got = off(i, from);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-6f) << "vertex " << i << " axis " << k;
            EXPECT_EQ(v[i].color.Get(), 0xFFFFFFFFu);
            // The texture runs along the rope, 0 at the apex and 2 * 5 = 10 at the knot, so a
            // longer rope repeats it and does not stretch it. The other coordinate goes from 0 to
            // 1 across the ribbon.
            EXPECT_FLOAT_EQ(v[i].tu.Get(), (i % 4 == 1 || i % 4 == 2) ? 10.0f : 0.0f) << "twice the length 5";
            EXPECT_FLOAT_EQ(v[i].tv.Get(), (i % 4 >= 2) ? 1.0f : 0.0f);
        }
    }
    // Two triangles per ribbon that share a diagonal, 0-2 for the first and 4-6 for the second.
    // They rely on the corner order checked above.
    EXPECT_EQ((std::vector<uint16_t>(zTrap::kRopeIndices, zTrap::kRopeIndices + 12)),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(zTrapTest, AMissingTableKeepsTheTrapOffWithAMessageThroughItsResets) {
    // The record is sound but for its animation set, 0xBAD, for which no table can be made, so the
    // trap is created and then turned off at set-up.
    ASSERT_TRUE(Load({TrapRecord(kTrap, true, 0.0f, 0xBAD)}));
    ExpectOff(Find<zTrap>(kTrap), "snare trap 0x000000000000A100: its animation set 0x0000000000000BAD made no table; it stays off");
}

TEST_F(zTrapTest, AMissingRopePrototypeKeepsTheTrapOffWithAMessageThroughItsResets) {
    // The load goes without the rope prototype here, while the animation set is in place, so the
    // message must name the rope.
    ASSERT_TRUE(Load({TrapRecord(kTrap, true)}, false));
    ExpectOff(Find<zTrap>(kTrap), "snare trap 0x000000000000A100: the rope prototype \"RopeImmModel_reference\" is missing; it stays off");
}

TEST_F(zTrapTest, TheDebugResetReadsItsRecordAgainAndResetsItsTripWires) {
    ASSERT_TRUE(Load({TrapRecord(kTrap, true), TripRecord(kTrip, kTrap, false)}));
    zTrap* trap = Find<zTrap>(kTrap);
    zTrip* trip = Find<zTrip>(kTrip);
    Stand(p_, {0.0f, 2.0f, 2.53f});
    trap->Catch();
    // Alters a value that comes from the record, so that the 1 found afterwards shows that the
    // record was read again.
    trap->Strength = 0;
    EXPECT_FALSE(trip->Alive);
    const std::string trace = TraceOf(Mask(Host::Trace::Events), [&] { zEntEvent(nullptr, 0, trap, kEventDebugReset, nullptr, FE_NO); });
    EXPECT_EQ(trap->currentStatus, TRAP_Ready);
    EXPECT_EQ(trap->Strength, 1u);
    EXPECT_EQ(trap->holdCount, 0u);
    // The trap passes a Reset on to the trip wire that names it, so resetting the trap by itself
    // brings the pair back in step.
    EXPECT_NE(trace.find("event 0x000000000000A100 0x000000000000A101 Reset"), std::string::npos) << trace;
    EXPECT_FALSE(trip->Alive) << "its record leaves it unarmed";
}

} // namespace
