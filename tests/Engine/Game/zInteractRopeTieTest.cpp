// The rope-tie post made from its record through the loading road: who is offered it and where, the
// delay by character and by whether the rope is held, and the rope's change of hands.
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zInteractRopeTie.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "SceneObjectTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <sstream>
#include <vector>

namespace {

// Checks how a rope post picks its delay, which players it counts and how the rope passes between
// a player's hands and the post. Load builds a house, a rope and two posts from text records and
// sets them up in that order, which leaves the rope with the player. Collect then runs one round
// of offers, and that round also sets the post's tieDelay. The tests drive TimeStep by hand to run
// the delay down and read the result from both ends, p_.rope and the rope's own player1. All cases
// share the one player p_, so its action and position are set anew in each Collect.
constexpr uint64_t kTieHouse = 0x9501, kTieRope = 0x9502, kTie = 0x9503, kTieNoRope = 0x9504;

// The first three floats put the post at x = 10 and the fourth is its reach of 2, which is why the
// tests stand players around (10, 0, 0). The u64 names the rope by id.
TestRecord TieRecord(uint64_t id, uint64_t rope) {
    std::ostringstream d;
    d << "f32 0 0 0\n  pad 4\n  u64 " << rope << "\n  f32 10 0 0  2\n  u8 0\n  pad 3";
    return {id, "InteractRopeTie", 1, d.str(), "pad 4", {}, ""};
}

class zInteractRopeTieTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        zPlayerActionManager& m = p_.actionManager;
        m.Init(0x45);
        // Fills the action list so that Collect can make an action current simply by its index.
        FillWithIdOnlyActions(m, &p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
        p_.eName = PLAYER_OSRIC;
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    }
    void TearDown() override {
        p_.rope = nullptr;
        p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
    }
    bool Load() {
        const std::vector<TestRecord> records = {
            {kTieHouse, "House", 1, "f32 0 0 0  0 50 0\n  pad 8\n  pad 64\n  u64 0\n  f32 1\n  pad 4\n  f32 1 100 0 1 0", "pad 4", {}, ""},
            {kTieRope, "DragRope", 1, "u8 4\n  pad 3\n  f32 10 0 0 0 0\n  u64 " + std::to_string(kTieHouse) + "\n  f32 0 0 0  0 0 0\n  u8 0\n  pad 3\n  f32 0 0 0\n  u64 0 0", "", {}, ""},
            TieRecord(kTie, kTieRope), TieRecord(kTieNoRope, 0x9999)};
        if (!LoadRecords(records)) return false;
        zInteractionDevice_Setup(Find(kTieRope));
        zInteractionDevice_Setup(Find(kTieHouse));
        Tie()->Setup();
        Find<zInteractRopeTie>(kTieNoRope)->Setup();
        return true;
    }
    static zInteractRopeTie* Tie() { return Find<zInteractRopeTie>(kTie); }
    static zDragRope* Rope() { return Find<zDragRope>(kTieRope); }
    /// The player at `at` in action `action` while the post checks for its activity.
    bool Collect(zInteractRopeTie* tie, const xVec3& at, bool pressed = true, uint32_t action = 0) {
        zPlayerActionManager& m = p_.actionManager;
        m.currentAction = m.actionList[action];
        frame_.mat.pos = at;
        human_.ClearButtons();
        human_.ClearButtons();
        if (pressed) human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        // A whole round is needed for an answer: the offer made between Begin and End is weighed
        // in CollectionEnd, and only then can the winning activity be read.
        m.contextManager.CollectionBegin();
        tie->ContextCheckForActivity(&p_);
        m.contextManager.CollectionEnd(&p_);
        return m.contextManager.IsInteractionActivity() == tie;
    }

    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

TEST_F(zInteractRopeTieTest, DelaysByCharacterAndByWhetherTheRopeIsHeld) {
    zOsricPlayer boy;
    boy.eName = PLAYER_JORY;
    struct Case {
        const zPlayer* checker;
        bool held;
        float delay;
    };
    // A held rope takes longer to handle than a free one for both characters: 0.1 s longer for the
    // old man, 0.3 s for the boy.
    const Case cases[] = {{&p_, true, 1.5f}, {&p_, false, 1.4f}, {&boy, true, 1.6f}, {&boy, false, 1.3f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(zInteractRopeTie::TieDelay(c.checker, c.held), c.delay) << c.checker->eName << " " << c.held;
}

TEST_F(zInteractRopeTieTest, TheOldManTiesTheHeldRopeAtThePostOnTheNinetyFirstStep) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(p_.rope, Rope()) << "the rope starts in the old man's hands";
    ASSERT_TRUE(Collect(Tie(), {10.0f, 5.0f, 1.0f}));
    EXPECT_FLOAT_EQ(Tie()->tieDelay, 1.5f);
    Tie()->Start(&p_);
    // 90 steps of 1/60 s add up to 1.5 s on paper, but rounding in the repeated float subtraction
    // leaves a sliver above zero, so the rope changes hands one step later.
    for (int step = 1; step <= 90; ++step) Tie()->TimeStep(1.0f / 60.0f);
    EXPECT_EQ(p_.rope, Rope()) << "not yet after 90 steps";
    Tie()->TimeStep(1.0f / 60.0f);
    EXPECT_EQ(p_.rope, nullptr) << "let go at the 91st";
    EXPECT_EQ(Rope()->player1, nullptr);
    EXPECT_EQ(Tie()->player, &p_);
    xVec3 end{};
    ASSERT_TRUE(Rope()->EndB_GetPosition(end, nullptr));
    EXPECT_FLOAT_EQ(end.x, 10.0f);
    EXPECT_FLOAT_EQ(Rope()->fixedPointBW, 1.0f);
}

TEST_F(zInteractRopeTieTest, ACountLandingOnZeroActsAndTakesTheRopeUpAgain) {
    ASSERT_TRUE(Load());
    // Tying the rope first makes it free, so the post picks 1.4 s rather than 1.5 s and its action
    // turns round: the player takes the rope instead of leaving it.
    Rope()->TieAt({10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Collect(Tie(), {10.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Tie()->tieDelay, 1.4f);
    // 0.5 is exact in binary, so 0.5 - 0.5 is exactly zero and the case tests the boundary itself.
    Tie()->tieDelay = 0.5f;
    Tie()->TimeStep(0.5f);
    EXPECT_EQ(p_.rope, Rope());
    EXPECT_EQ(Rope()->player1, &p_);
    EXPECT_FLOAT_EQ(Rope()->fixedPointB.x, 0.0f);
}

TEST_F(zInteractRopeTieTest, TheRangeIsHorizontalAndOnlyForIdleWalkAndRun) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Collect(Tie(), {10.0f, 100.0f, 1.9f})) << "height does not count";
    // Clears what the first round left on the post, so that the next refusal can be put down to
    // the distance: 2.1 against a reach of 2.
    Tie()->Setup();
    Tie()->starting = false;
    EXPECT_FALSE(Collect(Tie(), {10.0f, 0.0f, 2.1f}));
    EXPECT_EQ(Tie()->numPlayersIn, 0);
    for (uint32_t action : {2u, 3u}) {
        Tie()->numPlayersIn = 0;
        // The button is not pressed here, so the post counts a player in reach even when no
        // activity is asked for.
        Collect(Tie(), {10.0f, 0.0f, 0.0f}, false, action);
        EXPECT_EQ(Tie()->numPlayersIn, 1) << action;
    }
    Tie()->numPlayersIn = 0;
    Collect(Tie(), {10.0f, 0.0f, 0.0f}, true, 5);
    EXPECT_EQ(Tie()->numPlayersIn, 0) << "a jumping player does not count";
}

TEST_F(zInteractRopeTieTest, APostWithoutItsRopeRunsOutWithoutEffect) {
    ASSERT_TRUE(Load());
    zInteractRopeTie* lone = Find<zInteractRopeTie>(kTieNoRope);
    lone->tieDelay = 0.1f;
    // Set beforehand so that an early return shows: the count stays at 1. The delay of 0.1 less a
    // step of 0.2 must stop at 0 and not go to -0.1.
    lone->numPlayersIn = 1;
    lone->TimeStep(0.2f);
    EXPECT_FLOAT_EQ(lone->tieDelay, 0.0f);
    EXPECT_EQ(p_.rope, Rope());
    EXPECT_EQ(lone->numPlayersIn, 1) << "the rest of the frame's step is skipped";
}

} // namespace
