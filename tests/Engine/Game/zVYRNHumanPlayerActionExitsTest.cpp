// Where the humans' fighting moves lead: each asks the actions it ends in for their entries, from its
// own states, in order.
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Game/zVYRNHumanPlayerActionSpider.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks which actions the five fighting moves can lead to, and under what conditions, without
// playing any animation. The fixture puts the moves into a shared table; the tests then either
// read a move's requests as lines of text or have it add its transitions and walk the lists of the
// resulting states. Each test builds only the transitions it needs, so a state's list has to be
// filled before it is searched.
class zVYRNHumanPlayerActionExitsTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        Table({&block_, &taunt_, &finisher_, &spider_, &fight_});
    }

    zVYRNHumanPlayerCombatBlock block_;
    zVYRNHumanPlayerCombatTaunt taunt_;
    zVYRNHumanPlayerCombatFinisher finisher_;
    zVYRNHumanPlayerSpiderAttached spider_;
    zVYRNHumanPlayerAIFakeFightDog fight_;
};

TEST_F(zVYRNHumanPlayerActionExitsTest, EachMoveEndsInIdleAndGivesWayToTheReactionsItNames) {
    struct Case {
        zPlayerAction* action;
        std::vector<std::string> expected; // "id source priority blend flags"
    };
    // The lines are compared in order, so a request that moves fails as surely as one that is
    // missing. "27 Block* 1101 0.15 0" reads as action 0x27, from the states matching Block*, at
    // priority 1101 with a blend of 0.15 and flags 0. The fake fight goes to idle only from its
    // Out state, but to 0c from any of its states.
    const Case cases[] = {
        {&block_, {"00 Block* 1000 0.15 10", "0c Block* 1000 0.15 0", "27 Block* 1101 0.15 0"}},
        {&taunt_, {"00 Taunt* 1000 0.15 10", "0b Taunt* 1000 0.15 0", "0c Taunt* 1000 0.15 0", "27 Taunt* 1101 0.15 0"}},
        {&finisher_, {"00 Finisher* 1000 0.15 10", "0c Finisher* 1000 0.15 0"}},
        {&spider_,
         {"00 Spider* 1000 0.15 0", "02 Spider* 1000 0.15 0", "03 Spider* 1000 0.15 0", "0b Spider* 1000 0.15 0", "21 Spider* 1000 0.15 0",
          "15 Spider* 1000 0.15 0", "1b Spider* 1000 0.15 0", "1a Spider* 1000 0.15 0", "0c Spider* 1000 0.15 0"}},
        {&fight_, {"00 AIFakeFightDogOut01 1000 0.15 10", "0c AIFakeFightDog* 1000 0.15 0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestsOf(*c.action), c.expected) << "action " << std::hex << c.action->GetID();
}

TEST_F(zVYRNHumanPlayerActionExitsTest, TheSpiderLetsHimGoOnlyOnceNothingClingsToHim) {
    spider_.AddActionTransitions(table_);
    // The EntryNN states are the targets for action ids 00, 02 and 03, three of the nine the
    // struggle asks for.
    for (const char* into : {"Entry00", "Entry02", "Entry03"}) {
        const xAnimTransition* found = nullptr;
        for (const xAnimTransitionList* l = State("SpiderWalk01")->List; l; l = l->Next)
            if (l->T->Dest == State(into)) found = l->T;
        // Stops here if the transition is missing, since the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << into;
        EXPECT_EQ(found->ExitConditional, zVYRNHumanPlayerSpiderAttached::anExitCheck) << into;
    }
}

TEST_F(zVYRNHumanPlayerActionExitsTest, TheStruggleLoopsEachStanceAndChangesStanceAboveTheLoops) {
    spider_.AddInternalTransitions(table_);
    struct Case {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
    };
    // The four stances form a square: shaking or not on one axis, walking or standing on the
    // other. Each row changes one of the two, so going from SpiderIdle01 to SpiderWalkShake01
    // takes two steps.
    const Case cases[] = {
        {"SpiderIdle01", "SpiderShake01", zVYRNHumanPlayerSpiderAttached::anShakeCheck},
        {"SpiderIdle01", "SpiderWalk01", zVYRNHumanPlayerSpiderAttached::anSpiderMoveCheck},
        {"SpiderShake01", "SpiderIdle01", zVYRNHumanPlayerSpiderAttached::anNoShakeCheck},
        {"SpiderShake01", "SpiderWalkShake01", zVYRNHumanPlayerSpiderAttached::anSpiderMoveCheck},
        {"SpiderWalk01", "SpiderIdle01", zVYRNHumanPlayerSpiderAttached::anSpiderStopCheck},
        {"SpiderWalk01", "SpiderWalkShake01", zVYRNHumanPlayerSpiderAttached::anShakeCheck},
        {"SpiderWalkShake01", "SpiderWalk01", zVYRNHumanPlayerSpiderAttached::anNoShakeCheck},
        {"SpiderWalkShake01", "SpiderShake01", zVYRNHumanPlayerSpiderAttached::anSpiderStopCheck},
    };
    for (const Case& c : cases) {
        const xAnimTransition* found = nullptr;
        for (const xAnimTransitionList* l = State(c.from)->List; l; l = l->Next)
            if (l->T->Dest == State(c.to)) found = l->T;
        ASSERT_NE(found, nullptr) << c.from << " " << c.to;
        EXPECT_EQ(found->EntryConditional, c.check) << c.from << " " << c.to;
        // At 1100 a change of stance outranks the loops at 1000 checked below, so a stance that
        // could simply repeat still gives way.
        EXPECT_EQ(found->Priority, 1100) << c.from << " " << c.to;
    }
    for (const char* stance : {"SpiderIdle01", "SpiderShake01", "SpiderWalk01", "SpiderWalkShake01"}) {
        // The loop is kept in the state's default list, apart from the conditional transitions
        // searched above.
        const xAnimTransitionList* loop = State(stance)->Default;
        ASSERT_NE(loop, nullptr) << stance;
        EXPECT_EQ(loop->T->Dest, State(stance)) << stance;
        EXPECT_EQ(loop->T->Priority, 1000) << stance;
    }
}

} // namespace
