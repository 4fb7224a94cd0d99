/*
 * Checks what the common actions share: the table of states and transitions they build, the static
 * checks that open those transitions, and the physics helpers on the action base. The table tests
 * look up states by name and transitions with Between, and compare their stored fields without
 * playing anything. The check tests set the player's fields and call the function on a transition
 * found with Into, since the check reaches the player through the transition's destination. A
 * result other than 0 means the transition may be taken. The last test builds a state of its own
 * and links it back to idle, walk and run.
 */
#include "zCommonPlayerActionTestSupport.h"

#include <cmath>

namespace {

using zCommonPlayerActionTest = CommonActionTest;

TEST_F(zCommonPlayerActionTest, EveryStateHasItsEndModeUserFlagsAndOwner) {
    struct Case {
        const char* name;
        uint32_t endMode;
        uint32_t userFlags;
        // The id answered by the action that owns the state. Several states can share an owner:
        // "Run01" and the three fast-run states all belong to 0x03.
        uint32_t owner;
    };
    const Case cases[] = {
        {"Idle01", 0x40, 0x02000400, 0x00},       {"Idle05", 0x40, 0x02000400, 0x00},      {"SkidStop01", 0x20, 0x409, 0x01},
        {"SkidStop02", 0x20, 0x409, 0x01},        {"StartWalk01", 0x20, 0x402, 0x10},      {"Walk01", 0x10, 0x412, 0x02},
        {"Run01", 0x10, 0x413, 0x03},             {"RunFastStart01", 0x20, 0x413, 0x03},   {"RunFastCycle01", 0x10, 0x415, 0x03},
        {"RunFastEnd01", 0x20, 0x415, 0x03},      {"Slip01", 0x10, 0x412, 0x04},           {"JumpStart01", 0x20, 0x414, 0x05},
        {"JumpStart03", 0x20, 0x414, 0x05},       {"FallIdle01", 0x10, 0x410, 0x06},       {"FallMoving01", 0x10, 0x414, 0x06},
        {"FallHighIdle01", 0x10, 0x404, 0x06},    {"FallHighMoving01", 0x10, 0x404, 0x06}, {"LandIdle01", 0x20, 0x02000000, 0x07},
        {"LandMoving01", 0x20, 0x3, 0x07},        {"LandHighIdle01", 0x20, 0x02000000, 0x07}, {"LandHighOut01", 0x20, 0x02000000, 0x07},
    };
    for (const Case& c : cases) {
        const xAnimState* s = State(c.name);
        // Asserted and not just expected, because the lines below read through the pointer and a
        // name that is not in the table gives null.
        ASSERT_NE(s, nullptr) << c.name;
        // The flags word can hold other bits, so the end mode is masked out before it is compared.
        EXPECT_EQ(s->Flags & AnimState_EndMask, c.endMode) << c.name;
        EXPECT_EQ(s->UserFlags, c.userFlags) << c.name;
        EXPECT_EQ(s->Speed, 1.0f) << c.name;
        const zCommonPlayerAction* owner = zCommonPlayerAction::StateAction(s);
        ASSERT_NE(owner, nullptr) << c.name;
        // The lookup returns a pointer to const; the cast lets GetID be called through it.
        EXPECT_EQ(const_cast<zCommonPlayerAction*>(owner)->GetID(), c.owner) << c.name;
    }
    // Each name is one past the end of its series, which pins five idles, two skid stops and three
    // jump starts.
    EXPECT_EQ(State("Idle06"), nullptr);
    EXPECT_EQ(State("SkidStop03"), nullptr);
    EXPECT_EQ(State("JumpStart04"), nullptr);
    EXPECT_EQ(State("Walk01")->BeforeEnterCB, &xAnimDefaultBeforeEnter);
    // This callback chooses the landing's animation file from the ground hint before the state
    // starts; the high landing below has no callback and so takes no part in that.
    EXPECT_EQ(State("LandMoving01")->BeforeEnterCB, &zPlayerLand::anLandBeforeEnter);
    EXPECT_EQ(State("LandHighIdle01")->BeforeEnterCB, nullptr);
}

TEST_F(zCommonPlayerActionTest, TransitionsBetweenStatesHaveTheirPriorityBlendAndKind) {
    struct Case {
        const char* from;
        const char* to;
        // True looks among the transitions a state takes at its end, false among those that can
        // leave it before.
        bool isDefault;
        uint16_t priority;
        float blend;
        uint32_t timeFlags;
        // Whether the callback is the one that changes the manager's current action. Steps inside
        // one action, such as "FallIdle01" to "FallHighIdle01", do without it, so that action
        // stays current and is not begun again.
        bool switchesAction;
    };
    // Priority decides between transitions open at the same moment. At the end of "LandHighIdle01"
    // the run has 1001 and "LandHighOut01" has 1000, so a running player skips the second part of
    // the landing.
    const Case cases[] = {
        {"Idle01", "Walk01", false, 1000, 0.15f, 0, true},
        {"Idle01", "Run01", false, 1000, 0.15f, 0, true},
        {"Idle01", "FallIdle01", false, 1000, 0.1f, 0, true},
        {"Idle01", "Slip01", false, 1100, 0.15f, 0, true},
        {"Walk01", "Idle01", false, 1000, 0.0f, 0, true},  // leaving for idle never blends
        {"Walk01", "Run01", false, 1100, 0.0f, AnimTran_TimeKeep, true},
        {"Run01", "Walk01", false, 1000, 0.4f, 0, true},
        {"Run01", "FallMoving01", false, 1000, 0.15f, 0, true},
        {"StartWalk01", "Walk01", true, 1000, 0.15f, 0, true},
        {"SkidStop02", "Idle01", true, 1000, 0.0f, 0, true},
        {"JumpStart02", "LandIdle01", false, 1000, 0.05f, 0, true},
        {"FallIdle01", "FallHighIdle01", false, 1000, 0.2f, 0, false},
        {"FallIdle01", "LandIdle01", false, 1000, 0.15f, 0, true},
        {"FallHighMoving01", "LandHighIdle01", false, 1000, 0.15f, 0, true},
        {"LandHighIdle01", "LandHighOut01", true, 1000, 0.15f, 0, false},
        {"LandHighIdle01", "Run01", true, 1001, 0.15f, 0, true},
        {"LandHighOut01", "Walk01", false, 1001, 0.15f, 0, true},
        {"LandHighOut01", "Idle01", true, 1000, 0.0f, 0, true},
        {"RunFastStart01", "RunFastCycle01", true, 1000, 0.15f, 0, false},
    };
    for (const Case& c : cases) {
        bool matched = false;
        // Two states may be linked more than once, so a row passes when one of the links agrees in
        // priority, blend, time flags and callback together. Comparing the fields one by one could
        // mix up two links.
        for (const xAnimTransition* t : Between(c.from, c.to, c.isDefault)) {
            // Turns the stored reciprocal back into a time. A stored 0 means no blend and is kept
            // apart, as it cannot be divided by.
            const float blend = t->BlendRecip == 0.0f ? 0.0f : 1.0f / t->BlendRecip;
            matched = matched || (t->Priority == c.priority && std::fabs(blend - c.blend) < 1e-6f && (t->Flags & AnimTran_TimeMask) == c.timeFlags &&
                                  (t->Callback == &zPlayerAction::ActionChange) == c.switchesAction);
        }
        EXPECT_TRUE(matched) << c.from << " -> " << c.to;
    }
    // Nothing leads into the skid stop, and idle goes nowhere on foot but walking and running.
    EXPECT_TRUE(Between("Walk01", "SkidStop01", false).empty());
    EXPECT_TRUE(Between("Idle01", "StartWalk01", false).empty());
    EXPECT_TRUE(Between("Idle01", "JumpStart01", false).empty());
    // The first steps' entry from themselves: a state that does not end into itself links no
    // transition to itself.
    EXPECT_TRUE(Between("StartWalk01", "StartWalk01", false).empty());
}

TEST_F(zCommonPlayerActionTest, IdleEndsIntoItsChosenExtraIdleBeforeItsLoop) {
    std::vector<const char*> order;
    // Walks the linked list from its head, because the order of the entries is what is tested
    // here.
    for (const xAnimTransitionList* l = State("Idle01")->Default; l; l = l->Next) order.push_back(l->T->Dest->Name);
    // Four extra idles and the loop back to "Idle01".
    ASSERT_EQ(order.size(), 5u);
    EXPECT_STREQ(order.back(), "Idle01") << "the conditional extra idles are tried before the loop";
    for (const char* extra : {"Idle02", "Idle03", "Idle04", "Idle05"}) {
        // The transition into an extra idle must exist exactly once, since a second one could take
        // the player there without the test checked below.
        const auto into = Between("Idle01", extra, true);
        ASSERT_EQ(into.size(), 1u) << extra;
        EXPECT_EQ(into[0]->EntryConditional, nullptr) << "the extra idle test is the second condition";
        EXPECT_NE(into[0]->ExitConditional, nullptr);
        EXPECT_EQ(Between(extra, "Idle01", true).size(), 1u) << extra;
    }
}

TEST_F(zCommonPlayerActionTest, MoveTestsFollowControlSpeedAndSlipping) {
    struct Case {
        uint32_t controlOff;
        bool ai;
        int8_t speed;
        int32_t slipping;
        // Stop is not simply the opposite of move: a slipping player fails all four checks, and
        // stays in the slip as far as these are concerned.
        bool walk, run, move, stop;
    };
    const Case cases[] = {
        {0, false, 0, 0, false, false, false, true},
        {0, false, 1, 0, true, false, true, false},
        {0, false, 2, 0, false, true, true, false},
        {0x2, false, 2, 0, false, false, false, true}, // controls off: stopped even at full stick
        {0x2, true, 1, 0, true, false, true, false},   // the AI steers with the controls off
        {0, false, 1, 1, false, false, false, false},  // a slipping player neither walks nor stops
        {0, false, 2, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The reset comes before the row's fields, because it sets slipping back to 0 and would
        // undo the slip rows if it came later.
        M().Reset();
        p_.controlOff = c.controlOff;
        // The cast gives both arms the base pointer type; the human and the AI input have no
        // common type without it.
        p_.playerInput = c.ai ? static_cast<zPlayerInput*>(&ai_) : &human_;
        p_.speed = c.speed;
        slip_.slipping = c.slipping;
        EXPECT_EQ(zCommonPlayerAction::anWalkCheck(Into("Walk01"), nullptr, nullptr) != 0, c.walk) << int(c.speed) << c.controlOff << c.ai;
        EXPECT_EQ(zCommonPlayerAction::anRunCheck(Into("Run01"), nullptr, nullptr) != 0, c.run) << int(c.speed) << c.controlOff << c.ai;
        EXPECT_EQ(zCommonPlayerAction::anMoveCheck(Into("Walk01"), nullptr, nullptr) != 0, c.move) << int(c.speed) << c.controlOff << c.ai;
        EXPECT_EQ(zCommonPlayerAction::anStopCheck(Into("Idle01"), nullptr, nullptr) != 0, c.stop) << int(c.speed) << c.controlOff << c.ai;
    }
    // A disabled destination refuses whatever the player does.
    p_.controlOff = 0;
    p_.playerInput = &human_;
    slip_.slipping = 0;
    p_.speed = 1;
    // The flags hold one bit per action id. The walk's states are owned by id 2 in the table
    // above, so this clears bit 2 of the first word.
    M().enableFlags[0] &= ~(1u << zCommonActionID::Walk);
    EXPECT_EQ(zCommonPlayerAction::anWalkCheck(Into("Walk01"), nullptr, nullptr), 0u);
    // Speed is still 1, and the general move check passes with the run as its destination. It is
    // the walk that is switched off, not moving as such.
    EXPECT_NE(zCommonPlayerAction::anMoveCheck(Into("Run01"), nullptr, nullptr), 0u);
}

TEST_F(zCommonPlayerActionTest, FallStartsAfterFifteenHundredthsWithoutSupportAndLandingNeedsSupportWithoutRising) {
    M().Reset();
    struct Case {
        uint32_t flags;
        float fallingTime;
        float vy;
        bool fall, land;
    };
    // A fall needs missing support for more than 0.15 s, so 0.15 itself is refused. A landing
    // needs support and tolerates a slight rise: 0.01 still lands, 0.02 does not. In the last row
    // the extra 0x2000 bit refuses the landing in spite of support and a downward velocity.
    const Case cases[] = {
        {0, 0.15f, 0.0f, false, false},
        {0, 0.16f, 0.0f, true, false},
        {kPlayerFlagGroundSupport, 1.0f, 0.0f, false, true},
        {kPlayerFlagGroundSupport, 1.0f, 0.01f, false, true},
        {kPlayerFlagGroundSupport, 1.0f, 0.02f, false, false},
        {kPlayerFlagGroundSupport | 0x2000, 1.0f, -3.0f, false, false},
    };
    for (const Case& c : cases) {
        p_.zPlayerFlags = c.flags;
        p_.fallingTime = c.fallingTime;
        frame_.vel.y = c.vy;
        EXPECT_EQ(zCommonPlayerAction::anFallCheck(Into("FallIdle01"), nullptr, nullptr) != 0, c.fall) << c.fallingTime << " " << c.flags;
        EXPECT_EQ(zCommonPlayerAction::anLandCheck(Into("LandIdle01"), nullptr, nullptr) != 0, c.land) << c.vy << " " << c.flags;
    }
}

TEST_F(zCommonPlayerActionTest, DeathOfAMovingPlayerNeedsNeitherDrowningNorAnEndlessDrop) {
    M().Reset();
    struct Case {
        float hp;
        HitType hit;
        bool dead;
    };
    // No hit points left is not enough by itself: the kind of hit decides as well, and two kinds
    // are refused. With 1 hit point the check fails too.
    for (const Case& c : {Case{0.0f, eHitType_Light, true}, Case{0.0f, eHitType_Drown, false}, Case{0.0f, eHitType_InfiniteFall, false},
                          Case{1.0f, eHitType_None, false}}) {
        p_.SetCurrentHitPoints(c.hp);
        p_.currentHitType = c.hit;
        // The defeated action is not on test: the test reads any engine-level destination's player.
        EXPECT_EQ(zCommonPlayerAction::anDeathCheck(Into("Walk01"), nullptr, nullptr) != 0, c.dead) << c.hit;
    }
}

TEST_F(zCommonPlayerActionTest, BasicPhysicsMovesTheFrameAndMarksItsDisplacement) {
    frame_.mode = 0;
    // Nonzero at the start, so that adding can be told from overwriting: 2 on y with a push of -1
    // has to give 1.
    frame_.dpos = {1.0f, 2.0f, 3.0f};
    idle_.ApplyBasicPhysics({0.5f, -1.0f, 2.0f});
    EXPECT_EQ(frame_.mode, 0x2u);
    EXPECT_EQ(frame_.dpos.x, 1.5f);
    EXPECT_EQ(frame_.dpos.y, 1.0f);
    EXPECT_EQ(frame_.dpos.z, 5.0f);
}

TEST_F(zCommonPlayerActionTest, GustsPushAGroundedIdleASlipAtAnyTimeAndAJumpOnlyWhileItsGustTimeLasts) {
    // The rows differ in whether there is a surface, not in what it holds, so the address of
    // another object serves as one that is not null.
    const SurfaceGamePlay* surface = reinterpret_cast<const SurfaceGamePlay*>(&sceneParameters_);
    struct Case {
        zCommonPlayerAction* action;
        uint32_t flags;
        const SurfaceGamePlay* surface;
        float gustTime;
        bool pushed;
    };
    // Idle needs both ground support and a surface. The slip is pushed with neither, the jump goes
    // by its gust time alone, and the fall is not pushed even with both.
    const Case cases[] = {
        {&idle_, kPlayerFlagGroundSupport, surface, 0.0f, true}, {&idle_, 0, surface, 0.0f, false},
        {&idle_, kPlayerFlagGroundSupport, nullptr, 0.0f, false}, {&slip_, 0, nullptr, 0.0f, true},
        {&jump_, 0, nullptr, 0.0f, false},                        {&jump_, 0, nullptr, 0.5f, true},
        {&fall_, kPlayerFlagGroundSupport, surface, 0.0f, false},
    };
    for (const Case& c : cases) {
        p_.zPlayerFlags = c.flags;
        p_.pSurface = c.surface;
        jump_.gustTime = c.gustTime;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        frame_.mode = 0;
        c.action->ApplyGust({1.0f, 2.0f, 3.0f});
        EXPECT_EQ(frame_.dpos.x, c.pushed ? 1.0f : 0.0f) << c.action->GetID();
        EXPECT_EQ(frame_.dpos.y, 0.0f) << "wind never lifts";
        EXPECT_EQ(frame_.dpos.z, c.pushed ? 3.0f : 0.0f) << c.action->GetID();
        // Unlike ApplyBasicPhysics, a gust adds to the displacement without marking the frame's
        // mode.
        EXPECT_EQ(frame_.mode, 0u);
    }
    p_.pSurface = nullptr;
}

TEST_F(zCommonPlayerActionTest, TheWayBackToTheGroundIsDefaultTransitionsIntoIdleWalkAndRun) {
    // A state made for this test, so that the ways to idle, walk and run found on it come from the
    // call that follows.
    idle_.NewState(table_, "Hurt01", AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    zCommonPlayerActionsNormalTransitions(&M(), table_, "Hurt01", nullptr, nullptr, 1200, 0.3f, 0x4, 7);
    for (const char* to : {"Idle01", "Walk01", "Run01"}) {
        const auto found = Between("Hurt01", to, true);
        ASSERT_EQ(found.size(), 1u) << to;
        EXPECT_EQ(found[0]->Priority, 1200) << to;
        // The caller passed 0x4; the call adds 0x10 to it, which makes 0x14.
        EXPECT_EQ(found[0]->Flags, 0x14u) << to;
        EXPECT_EQ(found[0]->UserFlags, 7u) << to;
    }
    EXPECT_EQ(Between("Hurt01", "Idle01", true)[0]->BlendRecip, 0.0f) << "idle always enters without blend";
    // The caller's 0.3 s reaches the run as its reciprocal, about 3.33, while the idle above
    // ignores the same argument.
    EXPECT_FLOAT_EQ(Between("Hurt01", "Run01", true)[0]->BlendRecip, 1.0f / 0.3f);
}

} // namespace
