// The bird's walk-off: a running bird switches to its own run loop only from "Run01", and from the
// ground it plays its unsummon states once per dismissal.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibPlayerActions.h"
#include "Engine/Game/zScene.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cstring>

namespace {

// Builds the bird's animation table through its action manager and checks how the states are wired
// and what the entry tests answer. SetUp installs the fixture's scene and then registers states
// and transitions in the table. The tests find a transition by its state names through Into and
// call its condition by hand, so no animation has to play.
class zQuibPlayerActionsTest : public PlayerRigTest<zQuibPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.InitActions();
        p_.actionManager.Reset();
        p_.actionManager.AddStates(table_);
        p_.actionManager.AddTransitions(table_);
    }
    void TearDown() override {
        // The globals outlive the fixture while scene_ dies with it, so leaving sceneCur set would
        // give later tests a dangling pointer.
        globals.sceneCur = savedScene_;
        PlayerRigTest::TearDown();
    }
    /// The transition the state tests while it plays, or takes at its end, into `to`; null when none.
    xAnimTransition* Into(const char* from, const char* to, bool atEnd = false) {
        const xAnimState* state = xAnimTableGetState(table_, from);
        if (!state) return nullptr;
        // The first transition with a matching destination name wins, so a second one into the
        // same state would go unseen.
        for (const xAnimTransitionList* l = atEnd ? state->Default : state->List; l; l = l->Next)
            if (l->T->Dest && std::strcmp(l->T->Dest->Name, to) == 0) return l->T;
        return nullptr;
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    xAnimTable* table_ = nullptr;
};

TEST_F(zQuibPlayerActionsTest, OnlyTheRunLoopLeadsIntoTheWalkOffRunWhichLeavesLikeARun) {
    const xAnimState* off = xAnimTableGetState(table_, "RunUnsummon");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->UserFlags, 0x15u);
    xAnimTransition* in = Into("Run01", "RunUnsummon");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(Into("RunStart01", "RunUnsummon"), nullptr);
    EXPECT_NE(Into("RunUnsummon", "RunStop01"), nullptr);
    EXPECT_NE(Into("RunUnsummon", "Run180Turn01"), nullptr);
}

TEST_F(zQuibPlayerActionsTest, TheUnsummonStatesPlayOncePerDismissalAndEndInTheGroundActions) {
    xAnimTransition* in = Into("Idle01", "UnsummonIn");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(in->EntryConditional, nullptr);
    auto* unsummon = static_cast<zQuibPlayerUnsummon*>(p_.actionManager.GetAction(0x2A));
    EXPECT_FALSE(in->EntryConditional(in, nullptr, nullptr));
    p_.unsummoning = true;
    EXPECT_TRUE(in->EntryConditional(in, nullptr, nullptr));
    // The test does not touch unsummoning again, so Begin alone has to shut the entry and Reset
    // alone has to open it for the next dismissal.
    unsummon->Begin();
    EXPECT_FALSE(in->EntryConditional(in, nullptr, nullptr));
    unsummon->Reset();
    EXPECT_TRUE(in->EntryConditional(in, nullptr, nullptr));
    EXPECT_NE(Into("UnsummonIn", "UnsummonIdle", true), nullptr);
    EXPECT_NE(Into("UnsummonIdle", "UnsummonOut", true), nullptr);
    EXPECT_NE(Into("UnsummonOut", "Idle01", true), nullptr);
    EXPECT_NE(Into("Walk01", "UnsummonIn"), nullptr);
}

} // namespace
