// The game-level fall and landing, driven frame by frame: a drop of more than 12 units costs one
// hit on landing (none on the house's balloons), ten seconds of falling cost a hit every frame; and
// the transition tables of the jumps, the fall and the landing.
#include "Engine/Game/zCombatSystem.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using zVYRNPlayerActionFallTest = VYRNActionTest;

// The limit is strict: 50 to 38 is exactly 12 and costs nothing, while 50 to 37.5 costs one. The
// cost does not grow with the height, as the drop of 40 shows.
TEST_F(zVYRNPlayerActionFallTest, ADropOfMoreThanTwelveCostsOneHitOnLanding) {
    struct Case {
        float drop;
        float hpAfter;
    };
    const Case cases[] = {{5.0f, 6.0f}, {12.0f, 6.0f}, {12.5f, 5.0f}, {40.0f, 5.0f}};
    for (const Case& c : cases) {
        // This also refills the hit points: without it the last case would start from the 5 left
        // by the one before and end at 4.
        p_.SetMaximumHitPoints(6.0f);
        M().Reset();
        frame_.mat.pos.y = 50.0f;
        ground_ = kPlayerFlagFloorReady;
        // Runs frames until the fall (0x06) is the current action, twelve at most; the assertion
        // after it catches a fall that never began.
        for (int i = 0; i < 12 && M().GetCurrentActionID() != 0x06u; ++i) Frame(1.0f / 60.0f);
        ASSERT_STREQ(Playing(), "FallIdle01") << c.drop;
        EXPECT_EQ(fall_.fallYPos, 50.0f);
        // The fall has noted its starting height of 50, so moving the player by hand sets the drop
        // exactly, without simulating the way down.
        frame_.mat.pos.y = 50.0f - c.drop;
        ground_ = kGroundBits;
        Frame(1.0f / 60.0f);
        EXPECT_STREQ(Playing(), "LandIdle01") << c.drop;
        EXPECT_EQ(zVYRNPlayer::playerHP, c.hpAfter) << c.drop;
        // The source is checked only where a hit was taken, since a landing without cost has no
        // hit to name.
        if (c.hpAfter < 6.0f) {
            EXPECT_EQ(p_.combat->lastHitSource, eHitSourceGENERAL);
        }
    }
}

// Begin and End are called directly, with no frames between them. Begin notes the height of 20 and
// End compares it with 7, a drop of 13 that is over the limit. End also reads the manager's next
// action, so that has to be set before the call. Of the three, only the balloon bounce spares the
// player; going into the swim still costs a hit.
TEST_F(zVYRNPlayerActionFallTest, AHighDropOntoTheHousesBalloonsCostsNothing) {
    struct Case {
        uint32_t next;
        float hpAfter;
    };
    const Case cases[] = {{zVYRNActionID::HouseBalloonBounce, 6.0f}, {zCommonActionID::Land, 5.0f}, {zVYRNActionID::Swim, 5.0f}};
    for (const Case& c : cases) {
        p_.SetMaximumHitPoints(6.0f);
        frame_.mat.pos.y = 20.0f;
        fall_.Begin();
        frame_.mat.pos.y = 7.0f;
        M().nextActionID = c.next;
        fall_.End();
        // Cleared so that the pretended next action does not linger in the manager after the case.
        M().nextActionID = 0;
        EXPECT_EQ(zVYRNPlayer::playerHP, c.hpAfter) << c.next;
    }
}

TEST_F(zVYRNPlayerActionFallTest, TenSecondsOfFallingCostAHitEveryFrame) {
    p_.SetMaximumHitPoints(100.0f);
    frame_.mat.pos.y = 50.0f;
    ground_ = 0;
    // 10.5 s in frames of 1/8 s: the fall has lasted more than 10 s in the last four.
    for (int i = 1; i <= 84; ++i) {
        // An eighth of a second is exact in binary, so frame 80 brings the time to exactly 10 s
        // and still costs nothing. Frames 81 to 84 are past it and take one hit each, from 100 to
        // 96.
        Frame(0.125f);
        if (i == 80) {
            EXPECT_EQ(zVYRNPlayer::playerHP, 100.0f);
        }
    }
    // The hits do not break off the fall: the same state still plays, and the source differs from
    // that of a hard landing.
    EXPECT_STREQ(Playing(), "FallIdle01");
    EXPECT_NEAR(p_.fallingTime, 10.5f, 1e-6f);
    EXPECT_EQ(zVYRNPlayer::playerHP, 96.0f);
    EXPECT_EQ(p_.combat->lastHitSource, eHitSourceDEATHPLANE_FALL);
}

TEST_F(zVYRNPlayerActionFallTest, StatesHaveTheirEndModesAndUserFlags) {
    struct Case {
        const char* name;
        uint32_t endMode, userFlags, owner;
    };
    // The states with end mode 0x20 are the ones that the default transitions in the next test
    // start from; those with 0x10 have none listed there.
    const Case cases[] = {
        {"JumpCycleIdle01", 0x20, 0x424, 0x05},   {"JumpCycleMoving01", 0x20, 0x424, 0x05}, {"AIJumpStart01", 0x10, 0x424, 0x26},
        {"AIJumpFall01", 0x10, 0x424, 0x26},      {"AIJumpLand01", 0x20, 0x4424, 0x26},     {"FallIdle01", 0x10, 0x424, 0x06},
        {"FallMoving01", 0x10, 0x424, 0x06},      {"LandIdle01", 0x20, 0x2000400, 0x07},    {"LandHighIdle01", 0x20, 0x2000400, 0x07},
        {"LandMoving01", 0x20, 0x403, 0x07},      {"LandHighMoving01", 0x20, 0x403, 0x07},
    };
    for (const Case& c : cases) {
        const xAnimState* s = xAnimTableGetState(table_, c.name);
        ASSERT_NE(s, nullptr) << c.name;
        // Flags can carry other bits, so only the end mode is compared.
        EXPECT_EQ(s->Flags & AnimState_EndMask, c.endMode) << c.name;
        EXPECT_EQ(s->UserFlags, c.userFlags) << c.name;
        EXPECT_EQ(s->Speed, 1.0f) << c.name;
        // The callback data leads back to the action that made the state, so its id tells the
        // owner: 05 the jump, 26 the AI jump, 06 the fall, 07 the landing.
        EXPECT_EQ(static_cast<zPlayerAction*>(s->CallbackData)->GetID(), c.owner) << c.name;
    }
}

TEST_F(zVYRNPlayerActionFallTest, TransitionsHaveTheirChecksPriorityBlendAndKind) {
    using V = zVYRNPlayerAction;
    using J = zPlayerJumpVYRN;
    using A = zPlayerAIJump;
    struct Case {
        const char* from;
        const char* to;
        // Picks which of the source state's two lists is searched: Default or List.
        bool isDefault;
        // Where rows share an entry check, the exit check tells the idle target from the moving
        // one: with the same landing check, anStopCheck goes with LandIdle01 and anMoveCheck with
        // LandMoving01.
        xAnimTransitionCB entry, exit;
        uint16_t priority;
        float blend;
        // False for the steps between the AI jump's own states, which must not carry the
        // ActionChange callback because the action stays the same.
        bool switchesAction;
    };
    const Case cases[] = {
        {"Idle01", "JumpCycleIdle01", false, J::anVyrnJumpCheck, nullptr, 1000, 0.15f, true},
        {"Idle01", "AIJumpStart01", false, A::anStartJumpCheck, nullptr, 1000, 0.15f, true},
        {"Idle01", "FallIdle01", false, V::anVYRNFallCheck, nullptr, 1000, 0.15f, true},
        {"JumpCycleMoving01", "FallIdle01", true, V::anStopCheck, nullptr, 1000, 0.15f, true},
        {"JumpCycleIdle01", "FallMoving01", true, V::anMoveCheck, nullptr, 1000, 0.15f, true},
        {"JumpCycleIdle01", "LandIdle01", false, V::anVYRNLandCheck, V::anStopCheck, 1000, 0.15f, true},
        {"JumpCycleMoving01", "LandMoving01", false, V::anVYRNLandCheck, V::anMoveCheck, 1000, 0.15f, true},
        {"JumpCycleIdle01", "FallIdle01", false, J::anVyrnJumpLandUnsupportedCheck, V::anStopCheck, 1000, 0.15f, true},
        {"JumpCycleMoving01", "FallMoving01", false, J::anVyrnJumpLandUnsupportedCheck, V::anMoveCheck, 1000, 0.15f, true},
        {"AIJumpStart01", "AIJumpFall01", false, A::anApexCheck, nullptr, 1000, 0.15f, false},
        {"AIJumpFall01", "AIJumpLand01", false, A::anLandCheck, nullptr, 1000, 0.15f, false},
        {"AIJumpLand01", "Idle01", true, nullptr, nullptr, 1001, 0.15f, true},
        {"AIJumpLand01", "Walk01", false, V::anWalkCheck, nullptr, 1001, 0.15f, true},
        {"AIJumpFall01", "FallMoving01", false, A::anFallCheck, nullptr, 1000, 0.15f, true},
        {"FallIdle01", "LandIdle01", false, V::anVYRNLandCheck, nullptr, 1000, 0.15f, true},
        {"FallMoving01", "LandMoving01", false, V::anVYRNLandCheck, nullptr, 1000, 0.15f, true},
        {"LandHighIdle01", "Idle01", true, nullptr, nullptr, 1001, 0.15f, true},
        {"LandHighMoving01", "Run01", true, V::anRunCheck, nullptr, 1001, 0.15f, true},
        {"LandIdle01", "Walk01", false, V::anWalkCheck, nullptr, 1001, 0.15f, true},
        {"LandMoving01", "JumpCycleIdle01", false, J::anVyrnJumpCheck, V::anStopCheck, 1000, 0.15f, true},
        {"LandIdle01", "JumpCycleMoving01", false, J::anVyrnJumpCheck, V::anMoveCheck, 1000, 0.15f, true},
    };
    for (const Case& c : cases) {
        const xAnimState* source = xAnimTableGetState(table_, c.from);
        const xAnimState* dest = xAnimTableGetState(table_, c.to);
        ASSERT_TRUE(source && dest) << c.from << " " << c.to;
        bool matched = false;
        // One source can have several transitions to the same target with different checks, such
        // as the early and the default way out of a landing. A row therefore passes only if a
        // single entry matches in every respect. The order of the entries and any extra ones are
        // not checked.
        for (const xAnimTransitionList* l = c.isDefault ? source->Default : source->List; l; l = l->Next) {
            const xAnimTransition* t = l->T;
            // The table stores the reciprocal of the blend time: 0.15 s is kept as about 6.67 and
            // turned back here. Zero stands for no blend and must not be divided by.
            const float blend = t->BlendRecip == 0.0f ? 0.0f : 1.0f / t->BlendRecip;
            matched = matched || (t->Dest == dest && t->EntryConditional == c.entry && t->ExitConditional == c.exit && t->Priority == c.priority &&
                                  std::fabs(blend - c.blend) < 1e-6f && (t->Callback == &zPlayerAction::ActionChange) == c.switchesAction);
        }
        EXPECT_TRUE(matched) << c.from << " -> " << c.to;
    }
}

TEST_F(zVYRNPlayerActionFallTest, TheLandingBlendsInFasterAsAStandardEntry) {
    xAnimTable* table = xAnimTableNew("Extra", 8, nullptr, nullptr);
    // The landing's states go into this separate table first, so that the transition has its
    // target, LandIdle01, to lead to.
    land_.AddStates(table);
    xAnimTableNewState(table, "Source01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, 0, 0);
    land_.AddStandardTransitionsFrom(table, "Source01");
    // Source01 is new and has no other transitions, so the head of its list comes from the call
    // above.
    const xAnimTransitionList* l = xAnimTableGetState(table, "Source01")->List;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->T->Dest, xAnimTableGetState(table, "LandIdle01"));
    EXPECT_NEAR(1.0f / l->T->BlendRecip, 0.05f, 1e-6f);
    EXPECT_EQ(l->T->Priority, 1000);
}

} // namespace
