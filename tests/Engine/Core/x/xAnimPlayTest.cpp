/*
 * Steps animation layers by hand through states, transitions, blends and fades, and checks the
 * time, state and blend they end up with. A case first makes its states and transitions; the first
 * call of Play() or Layer() then takes a player from the pool, and that player enters the first
 * state made. States therefore have to exist before either call. Condition and end callbacks write
 * to a shared log reached through a global pointer, so a case can check which were asked and in
 * what order. Transitions from the fixture stay owned by it, while those from the temporary pool
 * are expected back there once they are used up or skipped.
 */
#include "Engine/Core/x/xAnimPlay.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "RandFeed.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Points at the running case's calls_ and is null between cases, when notes are dropped.
std::vector<std::string>* gAnimCalls = nullptr;

void Note(const std::string& what) {
    if (gAnimCalls) gAnimCalls->push_back(what);
}

// Conditions named by the transition's UserFlags: bit 0 the entry passes, bit 1 the exit passes.
uint32_t EntryCheck(xAnimTransition* t, xAnimSingle*, void*) {
    Note("entry " + std::string(t->Dest ? t->Dest->Name : "-"));
    return t->UserFlags & 1;
}
uint32_t ExitCheck(xAnimTransition* t, xAnimSingle*, void*) {
    Note("exit " + std::string(t->Dest ? t->Dest->Name : "-"));
    // Brings bit 1 down to bit 0: UserFlags 1 gives 0 (the exit refuses), UserFlags 3 gives 1.
    return (t->UserFlags >> 1) & 1;
}
void EndNoted(xAnimPlay*, xAnimState* state, void*) { Note("end " + std::string(state->Name)); }

class xAnimPlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes before the pools below, which take their memory from the allocator it sets up.
        xMemInitAllocList();
        gAnimCalls = &calls_;
        xAnimTempTransitionInit(8);
        xAnimTempStateInit(8);
        // Starts with two players of one layer, few enough for a case to run the pool dry.
        xAnimPoolInit(&pool_, 2, 1, 1, 0);
        table_.Name = "test";
        owner_.id = 0xABCDEF12;
    }
    void TearDown() override {
        // Cleared before the fixture dies, so a late callback finds null and not a destroyed
        // vector.
        gAnimCalls = nullptr;
        // Covers a case that left early with its traces still on.
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    // A state playing a file of `duration` seconds; the first one made is the table's initial state.
    xAnimState* NewState(const char* name, uint32_t flags, float duration) {
        files_.push_back(std::make_unique<xAnimFile>());
        files_.back()->Duration = duration;
        // Made without a fade time, which leaves FadeRecip at 0; cases that need a fade write
        // FadeRecip themselves.
        xAnimState* s = xAnimTableNewState(&table_, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, 0, 0);
        EXPECT_NE(s, nullptr);
        if (s) s->Data = files_.back().get();
        return s;
    }
    xAnimTransition* NewTransition(xAnimState* dest) {
        // Value-initialized and outside the temporary pool: a case sets just the fields it is
        // about, and the layer must not be expected to give this one back.
        transitions_.push_back(std::make_unique<xAnimTransition>());
        transitions_.back()->Dest = dest;
        return transitions_.back().get();
    }
    // Appends the transition to the end of a state's list.
    void Link(xAnimTransitionList*& head, xAnimTransition* t) {
        nodes_.push_back(std::make_unique<xAnimTransitionList>());
        nodes_.back()->T = t;
        // Walks the address of the link, not the node, so an empty list needs no case of its own:
        // the first round already stands at head.
        xAnimTransitionList** at = &head;
        while (*at) at = &(*at)->Next;
        *at = nodes_.back().get();
    }
    xAnimPlay* Play() {
        // Taken on first use and then kept, which leaves a case time to set up the table and the
        // model's flags.
        if (!play_) play_ = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&owner_), &table_, &model_);
        return play_;
    }
    xAnimSingle& Layer() { return Play()->Single[0]; }
    static std::vector<std::string> TraceLines(const std::string& out) {
        std::vector<std::string> lines;
        size_t at = 0;
        // Text after the last newline is dropped: "a\nb" gives just "a".
        for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(out.substr(at, nl - at));
        return lines;
    }

    std::vector<std::string> calls_;
    // Held by pointer, so that a growing vector does not move the objects that states, layers and
    // list nodes point to.
    std::vector<std::unique_ptr<xAnimFile>> files_;
    std::vector<std::unique_ptr<xAnimTransition>> transitions_;
    std::vector<std::unique_ptr<xAnimTransitionList>> nodes_;
    xAnimTable table_{};
    xMemPool pool_{};
    World::xOGModel model_;
    xEnt owner_;
    xAnimPlay* play_ = nullptr;
};

TEST_F(xAnimPlayTest, SetupEntersTheInitialStateAndLetsTheModelStepIt) {
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 1.0f);
    NewState("Walk", AnimState_EndLoop, 1.0f);
    // Zeroed before the player exists, so the flags checked below can come from its setup alone.
    model_.Flags = 0;
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(model_.Anim, Play());
    EXPECT_EQ(model_.Flags, World::kModelStepAnim | World::kModelChooseTransitions);
    EXPECT_EQ(Layer().State, idle);
    EXPECT_EQ(Layer().LastTime, -1.0f);
    EXPECT_NE(Layer().Blend, nullptr);
}

// The pool starts with two players. The third request finds it empty and adds 2 / 2 = 1, which
// makes the total 3. The back pointers are checked inside the loop so that the player added by
// growth is covered like the first two.
TEST_F(xAnimPlayTest, AnEmptyPoolGrowsByHalfItsCount) {
    NewState("Idle", AnimState_EndLoop, 1.0f);
    xAnimPlay* players[3];
    for (xAnimPlay*& p : players) {
        p = xAnimPoolAlloc(&pool_, nullptr, &table_, &model_);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->NumSingle, 1);
        EXPECT_EQ(p->Single[0].Play, p);
        ASSERT_NE(p->Single[0].Blend, nullptr);
        EXPECT_EQ(p->Single[0].Blend->Play, p);
    }
    EXPECT_EQ(pool_.Total, 3u);
    EXPECT_NE(players[0], players[2]);
}

TEST_F(xAnimPlayTest, ALoopWrapsAndCountsItsLoops) {
    NewState("Run", AnimState_EndLoop, 2.0f);
    // 1.9 + 0.3 = 2.2 is past the 2.0 second length, so one length comes off: time 0.2, loop count
    // 1.
    xAnimPlaySetState(&Layer(), Layer().State, 1.9f);
    SingleUpdate(&Layer(), 0.3f);
    EXPECT_NEAR(Layer().Time, 0.2f, 1e-5f);
    EXPECT_EQ(Layer().LoopCount, 1u);
}

TEST_F(xAnimPlayTest, AStateReachingItsEndHoldsItsLastFrameAndEndsOnce) {
    xAnimState* jump = NewState("Jump", AnimState_EndStop, 1.0f);
    jump->BeforeEndCB = EndNoted;
    xAnimPlaySetState(&Layer(), jump, 0.8f);
    // The first step already passes the end (0.8 + 0.25 = 1.05) and is held at 1.0. The other two
    // show that a halted layer stays there and does not call BeforeEndCB again.
    for (int i = 0; i < 3; ++i) SingleUpdate(&Layer(), 0.25f);
    EXPECT_EQ(Layer().Time, 1.0f);
    EXPECT_EQ(Layer().CurrentSpeed, 0.0f);
    EXPECT_EQ(calls_, std::vector<std::string>{"end Jump"});
}

TEST_F(xAnimPlayTest, ADefaultTransitionSwitchesAtItsSourceTimeAndAdvancesTheRest) {
    xAnimState* attack = NewState("Attack", AnimState_EndTransition, 1.0f);
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 2.0f);
    xAnimTransition* back = NewTransition(idle);
    // The switch comes at 0.5, well before the file's end at 1.0. The step goes from 0.45 to 0.60,
    // so 0.10 is left over and is played in Idle from its start.
    back->SrcTime = 0.5f;
    Link(attack->Default, back);
    xAnimPlaySetState(&Layer(), attack, 0.45f);
    SingleUpdate(&Layer(), 0.15f);
    EXPECT_EQ(Layer().State, idle);
    EXPECT_NEAR(Layer().Time, 0.1f, 1e-5f);
}

TEST_F(xAnimPlayTest, AQueuedTransitionStartsWhenItsSourceTimeComesRoundAgain) {
    xAnimState* swim = NewState("Swim", AnimState_EndLoop, 1.0f);
    xAnimState* dive = NewState("Dive", AnimState_EndLoop, 2.0f);
    xAnimPlaySetState(&Layer(), swim, 0.5f);
    xAnimTransition* t = NewTransition(dive);
    // Already behind the layer's time of 0.5, so the transition has to wait in Sync for the next
    // lap.
    t->SrcTime = 0.25f;
    xAnimPlayStartTransition(Play(), t);
    EXPECT_EQ(Layer().Sync, t);
    SingleUpdate(&Layer(), 0.45f);
    EXPECT_EQ(Layer().State, swim) << "0.5 to 0.95 does not pass 0.25";
    SingleUpdate(&Layer(), 0.35f);
    EXPECT_EQ(Layer().State, dive) << "0.95 to 1.3 passes 1.25";
    // The second step reaches 1.30 counted from the lap's start; 1.30 - 1.25 leaves 0.05 for Dive.
    EXPECT_NEAR(Layer().Time, 0.05f, 1e-5f);
    EXPECT_EQ(Layer().Sync, nullptr);
}

TEST_F(xAnimPlayTest, AHaltedLayerSwitchesAtItsQueuedTimeWithoutDividing) {
    xAnimState* swim = NewState("Swim", AnimState_EndLoop, 1.0f);
    xAnimState* dive = NewState("Dive", AnimState_EndLoop, 2.0f);
    xAnimPlaySetState(&Layer(), swim, 0.25f);
    // With no speed, a leftover found by dividing by the speed would be 0 / 0, which is not a
    // number and would spoil the new state's time.
    Layer().CurrentSpeed = 0.0f;
    xAnimTransition* t = NewTransition(dive);
    t->SrcTime = 0.25f;
    // Not zero, so that a kept start time can be told from a clock merely reset.
    t->DestTime = 0.5f;
    xAnimPlayStartTransition(Play(), t);
    SingleUpdate(&Layer(), 0.1f);
    EXPECT_EQ(Layer().State, dive);
    EXPECT_TRUE(std::isfinite(Layer().Time));
    EXPECT_NEAR(Layer().Time, 0.5f, 1e-5f) << "no time is left over from a halted source";
}

TEST_F(xAnimPlayTest, ABlendRunsItsLengthThenTheDestinationPlaysAlone) {
    xAnimState* walk = NewState("Walk", AnimState_EndLoop, 1.0f);
    xAnimState* run = NewState("Run", AnimState_EndLoop, 1.0f);
    xAnimPlaySetState(&Layer(), walk, 0.0f);
    // Taken from the temporary pool so that the end of the blend can be seen giving it back; it
    // has to stay out while the blend still reads it.
    xAnimTransition* t = xAnimTempTransitionAlloc(nullptr);
    ASSERT_NE(t, nullptr);
    t->Dest = run;
    t->BlendRecip = 1.0f / 0.2f;
    xAnimPlayStartTransition(Play(), t);
    EXPECT_EQ(Layer().Blend->State, walk);
    SingleUpdate(&Layer(), 0.1f);
    // BlendFactor counts seconds, and the reciprocal turns them into a share of the blend: 0.1 * 5
    // = 0.5.
    EXPECT_NEAR(Layer().BlendFactor * t->BlendRecip, 0.5f, 1e-5f);
    EXPECT_EQ(Layer().Blend->State, walk);
    SingleUpdate(&Layer(), 0.15f);
    EXPECT_EQ(Layer().Blend->State, nullptr);
    EXPECT_EQ(Layer().Tran, nullptr);
    EXPECT_EQ(Layer().BlendFactor, 0.0f);
    // 0.1 + 0.15: the destination's clock runs from the start of the blend and is not reset when
    // the blend ends at 0.2.
    EXPECT_NEAR(Layer().Time, 0.25f, 1e-5f);
    EXPECT_EQ(sxAnimTempTranPool.FreeList, t) << "the temporary transition went back";
}

TEST_F(xAnimPlayTest, AFadeOfNoLengthEmptiesTheLayerAtOnce) {
    xAnimState* wave = NewState("Wave", AnimState_EndFadeOut, 1.0f);
    // Zero stands for no length; turning it back into seconds by division would give infinity.
    wave->FadeRecip = 0.0f;
    xAnimPlaySetState(&Layer(), wave, 0.0f);
    SingleUpdate(&Layer(), 0.1f);
    // By now the layer has played 0.2 of a 1.0 second file, so reaching the file's end cannot be
    // what emptied it.
    SingleUpdate(&Layer(), 0.1f);
    EXPECT_EQ(Layer().State, nullptr);
}

TEST_F(xAnimPlayTest, AFadeOutEndsWithTheFile) {
    xAnimState* wave = NewState("Wave", AnimState_EndFadeOut, 1.0f);
    // A fade of 0.25 seconds in a 1.0 second file has to begin at 0.75. The three steps land at
    // 0.5 (before it), 0.8 (inside it) and 1.1 (past the end).
    wave->FadeRecip = 1.0f / 0.25f;
    xAnimPlaySetState(&Layer(), wave, 0.0f);
    SingleUpdate(&Layer(), 0.5f);
    EXPECT_EQ(Layer().BlendFactor, 0.0f) << "0.5 s before the end, a 0.25 s fade has not begun";
    SingleUpdate(&Layer(), 0.3f);
    EXPECT_NE(Layer().BlendFactor, 0.0f);
    SingleUpdate(&Layer(), 0.3f);
    EXPECT_EQ(Layer().State, nullptr);
}

TEST_F(xAnimPlayTest, ConditionsAreAskedOnceInOrderUntilOneQualifies) {
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 1.0f);
    struct Row {
        const char* dest;
        uint32_t passes; // bit 0 entry, bit 1 exit
        bool exit;
    };
    // A fails its entry, so its exit is not asked. B passes the entry but fails the exit. C passes
    // both and is taken. D would pass too, but comes after the choice is made and leaves no note.
    const Row rows[] = {{"A", 0, true}, {"B", 1, true}, {"C", 3, true}, {"D", 3, false}};
    for (const Row& r : rows) {
        xAnimTransition* t = NewTransition(NewState(r.dest, AnimState_EndLoop, 1.0f));
        t->EntryConditional = EntryCheck;
        if (r.exit) t->ExitConditional = ExitCheck;
        t->UserFlags = r.passes;
        Link(idle->List, t);
    }
    xAnimPlaySetState(&Layer(), idle, 0.0f);
    xAnimPlayChooseTransition(Play());
    EXPECT_EQ(calls_, (std::vector<std::string>{"entry A", "entry B", "exit B", "entry C", "exit C"}));
    EXPECT_STREQ(Layer().State->Name, "C");
}

TEST_F(xAnimPlayTest, AQueuedTransitionHoldsBackChoicesOfNoHigherPriority) {
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 1.0f);
    const uint16_t priorities[] = {5, 3};
    for (uint16_t p : priorities) {
        xAnimTransition* t = NewTransition(NewState(p == 5 ? "High" : "Low", AnimState_EndLoop, 1.0f));
        t->EntryConditional = EntryCheck;
        t->UserFlags = 1;
        t->Priority = p;
        Link(idle->List, t);
    }
    struct Case {
        uint16_t queuePriority;
        const char* state;
    };
    // A choice needs a priority above the queued one's QueuePriority. Against 5, High's 5 is not
    // enough and the layer stays in Idle; against 4 it wins. Low's 3 is below both.
    for (const Case& c : {Case{5, "Idle"}, Case{4, "High"}}) {
        xAnimPlaySetState(&Layer(), idle, 0.0f);
        xAnimTransition* queued = NewTransition(idle);
        // Ahead of the layer's time of 0, and no step is run, so the transition is still queued
        // when the choice is made.
        queued->SrcTime = 0.9f;
        queued->QueuePriority = c.queuePriority;
        xAnimPlayStartTransition(Play(), queued);
        xAnimPlayChooseTransition(Play());
        EXPECT_STREQ(Layer().State->Name, c.state) << "queue priority " << c.queuePriority;
    }
}

TEST_F(xAnimPlayTest, TransitionsToMissingLayersOrNowhereAreSkipped) {
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 1.0f);
    // The low bits of a state's flags give its layer: this one belongs to layer 1, while the
    // player has just layer 0.
    xAnimState* upper = NewState("Upper", AnimState_EndLoop | 1, 1.0f);
    xAnimState* walk = NewState("Walk", AnimState_EndLoop, 1.0f);
    // The cast gives the list a single element type; with a bare nullptr it could not be deduced.
    // The two unusable destinations come first, so Walk is reached only if they are passed over,
    // and their conditions must not be asked.
    for (xAnimState* dest : {upper, static_cast<xAnimState*>(nullptr), walk}) {
        xAnimTransition* t = NewTransition(dest);
        t->EntryConditional = EntryCheck;
        t->UserFlags = 1;
        Link(idle->List, t);
    }
    xAnimPlaySetState(&Layer(), idle, 0.0f);
    xAnimPlayChooseTransition(Play());
    EXPECT_EQ(calls_, std::vector<std::string>{"entry Walk"});
    EXPECT_EQ(Layer().State, walk);

    xAnimTransition* temp = xAnimTempTransitionAlloc(nullptr);
    temp->Dest = upper;
    xAnimPlayStartTransition(Play(), temp);
    EXPECT_EQ(Layer().State, walk);
    EXPECT_EQ(sxAnimTempTranPool.FreeList, temp) << "the skipped temporary transition went back";
}

TEST_F(xAnimPlayTest, CopyOnWriteStatesPlayPrivateCopiesThatGoBack) {
    // Made first so that the player's setup enters a plain state and takes no private copy before
    // the case asks for one.
    NewState("Idle", AnimState_EndLoop, 1.0f);
    xAnimState* shared = NewState("Shared", AnimState_EndLoop | AnimState_CopyOnWrite, 1.0f);
    xAnimState* other = NewState("Other", AnimState_EndLoop, 1.0f);
    xAnimPlaySetState(&Layer(), shared, 0.0f);
    // Kept because the layer lets go of this pointer when it moves to Other, and the pool is
    // checked for it afterwards.
    xAnimState* copy = Layer().State;
    ASSERT_NE(copy, shared);
    EXPECT_EQ(copy->Flags & AnimState_Temp, AnimState_Temp);
    EXPECT_STREQ(copy->Name, "Shared");
    xAnimPlaySetState(&Layer(), other, 0.0f);
    EXPECT_EQ(sxAnimTempStatePool.FreeList, copy);
}

TEST_F(xAnimPlayTest, TheAnimTraceReportsStatesEnteredAndLoopsWrapped) {
    NewState("stop00", AnimState_EndLoop, 1.0f);
    xAnimState* loop = NewState("loop00", AnimState_EndLoop, 1.0f);
    testing::internal::CaptureStdout();
    // Capture and trace are both on before Play(), since entering the initial state is the first
    // line expected.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Anim));
    Play();
    xAnimPlaySetState(&Layer(), loop, 0.5f);
    // 0.5 + 0.75 = 1.25 wraps to 0.25, loop 1; the next step adds 1.0, reaches 1.25 again and
    // wraps for loop 2.
    SingleUpdate(&Layer(), 0.75f);
    SingleUpdate(&Layer(), 1.0f);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(TraceLines(testing::internal::GetCapturedStdout()),
              (std::vector<std::string>{"anim 0x00000000ABCDEF12 layer 0 state stop00", "anim 0x00000000ABCDEF12 layer 0 state loop00",
                                        "anim 0x00000000ABCDEF12 layer 0 loop 1", "anim 0x00000000ABCDEF12 layer 0 loop 2"}));
}

TEST_F(xAnimPlayTest, ATransitionWithoutBlendLeavesTheSourcesFadeBehind) {
    xAnimState* wave = NewState("Wave", AnimState_EndFadeOut, 1.0f);
    wave->FadeRecip = 1.0f / 0.5f;
    xAnimState* idle = NewState("Idle", AnimState_EndLoop, 1.0f);
    // Idle loops, yet has a fade length too, so a BlendFactor carried over from Wave could run on
    // as a fade and empty the layer. The full second stepped below is longer than that 0.5 second
    // fade.
    idle->FadeRecip = 1.0f / 0.5f;
    xAnimPlaySetState(&Layer(), wave, 0.7f);
    SingleUpdate(&Layer(), 0.1f);
    ASSERT_NE(Layer().BlendFactor, 0.0f) << "the fade has begun";
    xAnimPlayStartTransition(Play(), NewTransition(idle));
    SingleUpdate(&Layer(), 1.0f);
    EXPECT_EQ(Layer().State, idle);
}

// A random destination start is drawn over the source's length, even past the destination's end;
// a transition's own time, or a state entered at a time of its own, is kept.
TEST_F(xAnimPlayTest, ARandomDestinationStartSpansTheSourcesLength) {
    xAnimState* sway = NewState("Sway", AnimState_EndLoop, 4.0f);
    xAnimState* shuffle = NewState("Shuffle", AnimState_EndLoop | AnimState_Randomize, 1.0f);
    struct Case {
        float destTime, start;
    };
    // A DestTime of 0 means no start of its own, so one is drawn: half of Sway's 4 seconds is 2.0,
    // beyond Shuffle's 1.0 second. The other case keeps its 0.25.
    for (const Case& c : {Case{0.0f, 2.0f}, Case{0.25f, 0.25f}}) {
        SCOPED_TRACE(c.destTime);
        // Back to Sway for both cases, so that the source's length is 4 seconds each time.
        xAnimPlaySetState(&Layer(), sway, 1.0f);
        xAnimTransition* t = NewTransition(shuffle);
        t->DestTime = c.destTime;
        Feed({0x80000000u}); // the next draw is one half
        xAnimPlayStartTransition(Play(), t);
        EXPECT_EQ(Layer().State, shuffle);
        EXPECT_FLOAT_EQ(Layer().Time, c.start);
        EXPECT_FLOAT_EQ(Layer().LastTime, c.start);
    }
    Feed({0x80000000u});
    xAnimPlaySetState(&Layer(), shuffle, 0.0f);
    EXPECT_FLOAT_EQ(Layer().Time, 0.5f) << "entered directly, the state's own length";
}

} // namespace
