// The old man's climb up the boy's rope: where the rope is offered to him, the pairing with the boy's
// rope, each new pull of the boy, the climb over the ledge, letting go, and what the rope hears.
#include "Engine/Game/zOsricPlayerJoryRope.h"

#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <vector>

namespace {

// The rope's event function is a plain function with no fixture to write to, so what it hears is
// kept here, in the order heard; SetUp empties the list for each test.
std::vector<uint32_t> gClimbRopeHeard;
void ClimbRopeHears(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gClimbRopeHeard.push_back(event); }

// The old man at the origin facing +z: his test point for the rope is (0, 1.7, 0.3). The rope hangs
// from a ledge 5 up, its end at (0, 1, 0.3), fully paid out; the boy holds it.
class zOsricPlayerJoryRopeTest : public PlayerRigTest<zOsricPlayer> {
protected:
    // The physics world is started before his Init, because Init gives him a character proxy only
    // when a world exists. The actions must be made before the climb can be looked up by its id,
    // and the states go into the animation table before the transitions that name them.
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        gClimbRopeHeard.clear();
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = p_.playerInput = &human_;
        globals.players = {{&p_, &boy_}, 2};
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.InitActions();
        p_.actionManager.Reset();
        p_.actionManager.AddStates(table_);
        p_.actionManager.AddTransitions(table_);
        p_.actionManager.contextManager.SceneSetup();
        p_.actionManager.contextManager.SceneReset();
        p_.actionManager.contextManager.CollectionBegin();
        climb_ = static_cast<zOsricPlayerJoryRope*>(p_.actionManager.GetAction(0x35));
        boy_.playerInput = &boyPad_;
        boy_.InitActions();
        // The boy's current action is written straight into his manager, without its Begin. Under
        // 0x33 the rope accepts the old man; with another action, such as 0x00, the grab is
        // refused.
        boy_.actionManager.currentAction = boy_.actionManager.GetAction(0x33);
        boy_.joryRope = &rope_;
        rope_.baseFlags |= kBaseEnabled;
        rope_.eventFunc = ClimbRopeHears;
        rope_.ropeLengthTotal = rope_.ropeLengthCurrent = 4.0f;
        rope_.ropeEnd = {0.0f, 1.0f, 0.3f};
        rope_.ropeLedgePivotPoint = {0.0f, 5.0f, 0.3f};
    }
    // The context scene and the player are closed while the physics world still stands, the
    // reverse of the order in SetUp.
    void TearDown() override {
        p_.actionManager.contextManager.SceneExit();
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    xAnimTransition* Into(const char* from, const char* to) { return TransitionInto(table_, from, to); }
    // Asks the condition of the way between two states, the exit condition first and the entry
    // condition when there is none. A way that is not in the table counts as 0, just like a
    // refused one, so an expected 1 also proves that the way exists.
    uint32_t Test(const char* from, const char* to) {
        xAnimTransition* t = Into(from, to);
        if (!t) return 0;
        xAnimTransitionCB test = t->ExitConditional ? t->ExitConditional : t->EntryConditional;
        return test(t, nullptr, nullptr);
    }
    /// Whether the rope is offered to him this frame.
    bool Offered() {
        // Plays one whole round of the context choice: the climb makes its offer between the begin
        // and the end, and the presence is read only once the collection is closed. The result
        // stays in the manager, so conditions asked afterwards still see it.
        zVyrnContextActionManager& context = p_.actionManager.contextManager;
        context.CollectionBegin();
        climb_->ContextCheckForPresence();
        context.CollectionEnd(&p_);
        return context.IsPresence(Zozu::eContextActionID_JoryRope);
    }
    void PressActivity() {
        human_.ClearButtons();
        human_.ClearButtons();
        human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
    }

    Zozu::xEntPlayerAsset record_{};
    zJoryPlayer boy_;
    TestHumanPad boyPad_;
    // Put in as his input when a case plays him as a companion; the rope is then offered from up
    // to 1.5 aside instead of 0.5.
    zPlayerInputAI ai_;
    xAnimTable* table_ = nullptr;
    zOsricPlayerJoryRope* climb_ = nullptr;
    zJoryRope rope_;
    // Lent to the boy only by the companion test, which needs his forward axis and takes the frame
    // back at its end.
    xEntFrame boyFrame_{};
};

TEST_F(zOsricPlayerJoryRopeTest, TheRopeIsOfferedOnlyFullyDownAtRestAndWithItsEndWithinReachBelowTheLedge) {
    struct Case {
        const char* what;
        float endX, endY, pivotY, current, total, inactive;
        bool ai, offered;
    };
    // Measured from his test point (0, 1.7, 0.3), only the sideways distance counts: in the first
    // case the end hangs 0.7 below that point, more than the 0.5 allowed aside, and is still
    // offered. The end must lie below 1.7 and the ledge above it; the ledge case lowers the end to
    // 0 so that the ledge alone decides. The last case has equal lengths, 0 and 0, and shows that
    // being fully paid out is not enough without a length.
    const Case cases[] = {
        {"at its end", 0.0f, 1.0f, 5.0f, 4.0f, 4.0f, 0.0f, false, true},
        {"0.49 aside", 0.49f, 1.0f, 5.0f, 4.0f, 4.0f, 0.0f, false, true},
        {"0.51 aside", 0.51f, 1.0f, 5.0f, 4.0f, 4.0f, 0.0f, false, false},
        {"1.49 aside, AI", 1.49f, 1.0f, 5.0f, 4.0f, 4.0f, 0.0f, true, true},
        {"1.51 aside, AI", 1.51f, 1.0f, 5.0f, 4.0f, 4.0f, 0.0f, true, false},
        {"end level with his reach", 0.0f, 1.7f, 5.0f, 4.0f, 4.0f, 0.0f, false, false},
        {"ledge level with his reach", 0.0f, 0.0f, 1.7f, 4.0f, 4.0f, 0.0f, false, false},
        {"still paying out", 0.0f, 1.0f, 5.0f, 3.9f, 4.0f, 0.0f, false, false},
        {"resting after a release", 0.0f, 1.0f, 5.0f, 4.0f, 4.0f, 0.5f, false, false},
        {"a rope of no length", 0.0f, 1.0f, 5.0f, 0.0f, 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rope_.ropeEnd = {c.endX, c.endY, 0.3f};
        rope_.ropeLedgePivotPoint.y = c.pivotY;
        rope_.ropeLengthCurrent = c.current;
        rope_.ropeLengthTotal = c.total;
        rope_.timerInactive = c.inactive;
        p_.playerInput = c.ai ? static_cast<zPlayerInput*>(&ai_) : &human_;
        EXPECT_EQ(Offered(), c.offered);
    }
    // A boy without a rope must be coped with too: the null pointer leads to no offer.
    boy_.joryRope = nullptr;
    rope_ = zJoryRope{};
    EXPECT_FALSE(Offered());
}

TEST_F(zOsricPlayerJoryRopeTest, HeGrabsOnlyWhenOfferedAndTheBoyHoldsARopeThatAccepts) {
    xAnimTransition* in = Into("Idle01", "Osric_JoryRope_GrabRope01");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    // This offer stays in force for the rest of the test, since no new collection begins. The
    // refusals below therefore come from the rope's length and from the boy's action, not from a
    // missing offer.
    ASSERT_TRUE(Offered());
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 1u);
    rope_.ropeLengthCurrent = 3.0f;
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    rope_.ropeLengthCurrent = 4.0f;
    boy_.actionManager.currentAction = boy_.actionManager.GetAction(0x00);
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    // From a jump or a fall too.
    boy_.actionManager.currentAction = boy_.actionManager.GetAction(0x33);
    for (const char* from : {"Idle01", "FallIdle01"}) EXPECT_NE(Into(from, "Osric_JoryRope_GrabRope01"), nullptr) << from;
}

TEST_F(zOsricPlayerJoryRopeTest, EachNewPullOfTheBoyRestartsThePulledUpMoveAndHoldingItDoesNot) {
    struct Case {
        bool was, is, pulled;
    };
    // Only the change from not pulling to pulling counts as a new pull, so of the four
    // combinations just false to true opens the way.
    const Case cases[] = {{false, true, true}, {true, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        rope_.wasPulling = c.was;
        rope_.isPulling = c.is;
        // The pulled-up state is among the sources: a second pull during the move starts it again
        // from itself.
        for (const char* from : {"Osric_JoryRope_GrabRope01", "Osric_JoryRope_HoldRope01", "Osric_JoryRope_PulledUp"})
            EXPECT_EQ(Test(from, "Osric_JoryRope_PulledUp"), c.pulled ? 1u : 0u) << from << c.was << c.is;
    }
    // A boy gone pulls nothing.
    rope_.wasPulling = false;
    rope_.isPulling = true;
    // The rope still shows a fresh pull here, so the 0 can only come from the boy missing in the
    // party list.
    globals.players = {{&p_}, 1};
    EXPECT_EQ(Test("Osric_JoryRope_HoldRope01", "Osric_JoryRope_PulledUp"), 0u);
}

TEST_F(zOsricPlayerJoryRopeTest, HeClimbsOverOnceTheLedgeEdgeIsAtMostOneSeventyTwoAboveHisFeet) {
    // Begin ties him to the boy's rope, whose ledge the climb-over test then measures. With his
    // feet at 2.0, a ledge at 3.73 is 1.73 above them and too high, while 3.72 is 1.72 above and
    // just low enough.
    climb_->Begin();
    frame_.mat.pos.y = 2.0f;
    rope_.ropeLedgePivotPoint.y = 3.73f;
    EXPECT_EQ(Test("Osric_JoryRope_HoldRope01", "Osric_JoryRope_LedgeUp01"), 0u);
    rope_.ropeLedgePivotPoint.y = 3.72f;
    EXPECT_EQ(Test("Osric_JoryRope_PulledUp", "Osric_JoryRope_LedgeUp01"), 1u);
    xAnimTransition* up = Into("Osric_JoryRope_HoldRope01", "Osric_JoryRope_LedgeUp01");
    ASSERT_NE(up, nullptr);
    // The callback, not the condition, marks the rope as climbed; the boy's companion action waits
    // for that same mark before it finishes.
    up->Callback(up, nullptr, nullptr);
    EXPECT_TRUE(rope_.osricLedgeUp);
    // Up over the ledge into the idle: the rope is let go, but he was not knocked off.
    gClimbRopeHeard.clear();
    // End looks at the action that follows: going to 0x00 the rope hears nothing, while going to
    // 0x06, the fall, it hears two events, as the next test shows.
    p_.actionManager.nextActionID = 0x00;
    climb_->End();
    EXPECT_EQ(gClimbRopeHeard, std::vector<uint32_t>{});
    EXPECT_EQ(rope_.osricPlayer, nullptr);
}

TEST_F(zOsricPlayerJoryRopeTest, TakingHoldHangsHimOnTheRopeAndPressingActivityDropsHimIntoTheFall) {
    // He arrives moving, with a speed and with a detach mark left over, so that Begin has
    // something to clear in each of them.
    frame_.vel = {1.0f, -3.0f, 2.0f};
    p_.speed = 2;
    climb_->detachFromRope = true;
    climb_->Begin();
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u);
    EXPECT_FALSE(climb_->detachFromRope);
    EXPECT_EQ(p_.joryRope, &rope_);
    EXPECT_EQ(rope_.osricPlayer, &p_);
    EXPECT_FALSE(rope_.iconEnabled);
    EXPECT_EQ(frame_.vel.length(), 0.0f);
    EXPECT_EQ(p_.speed, 0);

    EXPECT_EQ(Test("Osric_JoryRope_HoldRope01", "FallIdle01"), 0u);
    PressActivity();
    EXPECT_EQ(Test("Osric_JoryRope_HoldRope01", "FallIdle01"), 1u);
    p_.actionManager.nextActionID = 0x06;
    climb_->End();
    EXPECT_EQ(gClimbRopeHeard, (std::vector<uint32_t>{0xD8DA9C68, 0xA6BE7C65}));
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(rope_.osricPlayer, nullptr);
    // Letting go rests the rope for half a second. That is why it is not offered at the end of
    // this test, although it still hangs fully paid out in the same place.
    EXPECT_EQ(rope_.timerInactive, 0.5f);
    EXPECT_EQ(rope_.osricDistToJory, -1.0f);
    EXPECT_TRUE(rope_.iconEnabled);
    EXPECT_EQ(p_.joryRope, nullptr);
    EXPECT_FALSE(Offered());
}

TEST_F(zOsricPlayerJoryRopeTest, WhenTheBoyLetsGoFirstHeFallsAndTheRopeIsNotReleasedTwice) {
    climb_->Begin();
    rope_.ReleaseOsric();
    EXPECT_TRUE(climb_->detachFromRope);
    EXPECT_EQ(Test("Osric_JoryRope_GrabRope01", "FallIdle01"), 1u);
    // The 0.2 serves as a marker: a release sets this timer to 0.5, so finding 0.2 after End
    // proves that the rope was not released again.
    rope_.timerInactive = 0.2f;
    rope_.osricPlayer = &p_; // a second release would rest the rope again
    p_.actionManager.nextActionID = 0x06;
    climb_->End();
    EXPECT_EQ(rope_.timerInactive, 0.2f);
    p_.actionManager.Disable(0x35);
    EXPECT_EQ(Test("Osric_JoryRope_GrabRope01", "FallIdle01"), 0u);
}

TEST_F(zOsricPlayerJoryRopeTest, TheCompanionBoyLowersTheRopeWaitsForTheOldManAndWalksBackUntilHeIsUp) {
    zBTFactory::SceneInit();
    zPlayerAI::SceneReset();
    zPlayerInputAI boyAI;
    // The boy's pad is replaced by an input local to this test, so the old one is remembered and
    // put back before the local goes away.
    zPlayerInput* const boysPad = boy_.pad;
    boy_.playerInput = boy_.pad = &boyAI;
    boy_.playerAI.Setup(&boy_);
    // The action is built through the boy's own builder from the id of its type name, which needs
    // the factory set up and his AI given its player first.
    zBTAction* drop = boy_.playerAI.actionBuilder->Build(static_cast<int>(Zozu::WmlTypeID("Action_PlayerAI_Jory_DropRope")), nullptr);
    ASSERT_NE(drop, nullptr);
    drop->Begin();
    // Not yet in his rope action: he presses for it.
    boy_.actionManager.currentAction = boy_.actionManager.GetAction(0x00);
    EXPECT_EQ(drop->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(boyAI.buttons, 0x4000);
    // Holding the rope, nobody on it yet: he waits with the stick at rest.
    boy_.actionManager.currentAction = boy_.actionManager.GetAction(0x33);
    boyAI.ClearButtons();
    rope_.osricPlayer = nullptr;
    EXPECT_EQ(drop->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(boyAI.analog[0].x, 0.0f);
    EXPECT_EQ(boyAI.analog[0].y, 0.0f);
    // The old man on it: the boy walks backwards, stick (f.x, -f.z) for his forward axis f.
    rope_.osricPlayer = &p_;
    boyFrame_.mat = Identity();
    // The axis has length 1 and unequal parts, so a swapped axis or a lost sign would show: (0.6,
    // 0, 0.8) must give the stick (0.6, -0.8).
    boyFrame_.mat.at = {0.6f, 0.0f, 0.8f};
    boy_.frame = &boyFrame_;
    EXPECT_EQ(drop->Update(0.1f), eTaskState_Running);
    EXPECT_FLOAT_EQ(boyAI.analog[0].x, 0.6f);
    EXPECT_FLOAT_EQ(boyAI.analog[0].y, -0.8f);
    // He is up the ledge: done, without letting go of the rope.
    rope_.osricLedgeUp = true;
    boyAI.ClearButtons();
    EXPECT_EQ(drop->Update(0.1f), eTaskState_Complete);
    drop->End();
    EXPECT_EQ(boyAI.buttons, 0);
    // The action is ended, then destroyed, and only then does the factory close its scene.
    zBTAction::Destroy(drop);
    boy_.frame = nullptr;
    rope_.osricPlayer = nullptr;
    boy_.playerInput = &boyPad_;
    boy_.pad = boysPad;
    zPlayerAI::SceneReset();
    zBTFactory::SceneExit();
}

} // namespace
