/*
 * Checks how a player's action table switches, resets and steps its actions, by having recorder
 * actions and a recorder player append each call to one shared log and comparing that log with the
 * expected order. The fixture puts idle and walk into the player's own manager, and the cases then
 * drive that manager directly or through the player's update and move. Nothing is current until a
 * reset, during which idle makes itself current, so cases that need a running action reset first.
 * Gap reports are remembered outside the manager, so the fixture forgets them before a case
 * starts.
 */
#include "Engine/Game/zPlayerAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Actions, player and callbacks append to this one list, so the order of calls across different
// objects can be compared as well as the calls themselves. Cases clear it after their preparation
// so that only the step under test is left in it.
std::vector<std::string> sActionLog;

// An action that records every call it gets under its name.
class ActionRecorder : public zPlayerAction {
public:
    // The name pointer is kept as given and not copied, so it has to outlive the recorder; string
    // literals do.
    ActionRecorder(uint32_t id, const char* name) : id_(id), name_(name) {}

    // Makes no transition and never touches the table, so a null table can be passed through it.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {
        Log("AddTransitionsFrom");
    }
    // Not logged, so that id queries do not turn up in the expected sequences.
    uint32_t GetID() override { return id_; }
    void ContextCheckForNavigation() override {
        Log("Navigation");
        Offer(eContextKind_Navigation);
    }
    void ContextCheckForActivity() override {
        Log("Activity");
        Offer(eContextKind_Activity);
    }
    void ContextCheckForPresence() override {
        Log("Presence");
        Offer(eContextKind_Presence);
    }
    void AddStates(xAnimTable*) override { Log("AddStates"); }
    void AddInternalTransitions(xAnimTable*) override { Log("AddInternalTransitions"); }
    void AddActionTransitions(xAnimTable*) override { Log("AddActionTransitions"); }
    void Reset() override {
        Log("Reset");
        // Switching from inside Reset puts this action's Begin between its own Reset and the Reset
        // of the next action in the table. It needs the manager pointer, so the action must have
        // been added before.
        if (currentOnReset) manager->SetCurrentAction(this);
    }
    void Move(xScene* scene, float dt, xEntFrame* f) override {
        Log("Move");
        zPlayerAction::Move(scene, dt, f);
    }
    void BeginUpdate(float dt) override {
        Log("BeginUpdate");
        // Read before the base step runs, so it holds what the manager's collection of offers left
        // current for this frame.
        seenAtBeginUpdate = player->interactionManager.currentInteraction;
        zPlayerAction::BeginUpdate(dt);
    }
    void Update(float dt) override {
        Log("Update");
        // The switch happens in the middle of the frame: the base Update still runs on this
        // action, while the hook and EndUpdate that follow go to the action switched to.
        if (switchTo) manager->SetCurrentAction(switchTo);
        zPlayerAction::Update(dt);
    }
    void EndUpdate(float dt) override {
        Log("EndUpdate");
        zPlayerAction::EndUpdate(dt);
    }
    void Setup() override { Log("Setup"); }
    void Begin() override { Log("Begin"); }
    void End() override {
        Log("End");
        // The id of the coming action can be seen only while the old one ends; after the switch it
        // reads 0 again, so it has to be copied here.
        nextSeenAtEnd = manager->nextActionID;
    }
    void Exit() override { Log("Exit"); }
    void Timestep(float) override { Log("Timestep"); }

    // Builds entries such as "idle.Reset" from the name and the call.
    void Log(const char* what) const { sActionLog.push_back(std::string(name_) + "." + what); }
    // A candidate of the kind for the device, taken as a presence slot (which needs no button) and
    // given the kind and id.
    void Offer(eContextActionKind kind) {
        // A null device means that this action offers nothing of the kind, which is the starting
        // state of a recorder.
        if (!offers[kind]) return;
        zVyrnContextAction* c = manager->contextManager.GetFreePresence(player);
        // A failed assertion returns from Offer alone; the check that called it and the rest of
        // the case go on.
        ASSERT_NE(c, nullptr);
        c->actionType = kind;
        // The candidate's id is one byte wide, so the ids given in offerIDs must stay below 256.
        c->uniqueActionId = static_cast<uint8_t>(offerIDs[kind]);
        c->vyrnInteraction = offers[kind];
    }

    bool currentOnReset = false;
    zPlayerAction* switchTo = nullptr;
    zInteractionVYRN* offers[eContextKind_Count] = {};
    int offerIDs[eContextKind_Count] = {};
    zInteractionVYRN* seenAtBeginUpdate = nullptr;
    // Starts at a value that is no action id in these cases, so an End that never ran can be told
    // from one that saw id 0.
    uint32_t nextSeenAtEnd = 0xDEAD;

private:
    uint32_t id_;
    const char* name_;
};

// A player whose proxy step and active marker are recorded.
class ActionRecordingPlayer : public zPlayer {
public:
    // Replaces the proxy step by a log entry, so the frame's order can be checked without a
    // character proxy.
    void UpdateCharacterProxy(float) override { sActionLog.push_back("player.proxy"); }
    void DrawActive() override { sActionLog.push_back("player.active"); }
};

// The devices are static, so their addresses stay the same for the whole run and can be compared
// by identity. Valid indices are 0 to 4, and the index is not checked.
zInteractionVYRN* ActionDevice(size_t n) {
    static zInteractionVYRN devices[5];
    return &devices[n];
}

class zPlayerActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        sActionLog.clear();
        zPlayerActionForgetReportedGaps(); // the gaps earlier cases reported, as the exit of their scene would
    }
    void TearDown() override {
        sActionLog.clear();
        EngineTest::TearDown();
    }
    // A table of `count` ids holding idle (0) and walk (1), idle current after the reset.
    void MakeTable(uint32_t count) {
        // A count above 2 leaves empty entries on purpose: with 3, id 2 has no action. Nothing is
        // current when this returns; idle takes over only once the manager is reset.
        player_.actionManager.Init(count);
        player_.actionManager.Add(&player_, &idle_);
        player_.actionManager.Add(&player_, &walk_);
        idle_.currentOnReset = true;
    }
    zPlayerActionManager& M() { return player_.actionManager; }

    ActionRecordingPlayer player_;
    ActionRecorder idle_{0, "idle"};
    ActionRecorder walk_{1, "walk"};
};

TEST_F(zPlayerActionTest, InitSizesOneEnableBitPerIdAllClearAndNothingCurrent) {
    // The extra word is there even when the ids fill whole words: 31 / 32 + 1 is 1, but 32 / 32 +
    // 1 is 2 and 64 / 32 + 1 is 3. The last count, 0x2A, is 42 and gives 2.
    struct Case {
        uint32_t count;
        uint32_t words;
    };
    // count / 32 + 1 words.
    for (const Case& c : {Case{40, 2}, Case{1, 1}, Case{31, 1}, Case{32, 2}, Case{64, 3}, Case{0x2A, 2}}) {
        zPlayerActionManager m;
        m.Init(c.count);
        EXPECT_EQ(m.listSize, c.count);
        // Must stop the case on a mismatch, because the next loop reads that many words of the
        // array.
        ASSERT_EQ(m.enableFlagsCount, c.words) << c.count;
        for (uint32_t w = 0; w < c.words; ++w) EXPECT_EQ(m.enableFlags[w], 0u) << c.count;
        for (uint32_t id = 0; id < c.count; ++id) EXPECT_EQ(m.actionList[id], nullptr);
        EXPECT_EQ(m.currentAction, nullptr);
        // All bits set stands for no current action, since 0 is a real id.
        EXPECT_EQ(m.GetCurrentActionID(), 0xFFFFFFFFu);
        EXPECT_FALSE(m.IsEnabled(0));
    }
}

TEST_F(zPlayerActionTest, ResetEnablesEveryActionAndTheIdleActionBecomesCurrent) {
    MakeTable(2);
    EXPECT_EQ(M().GetCurrentActionID(), 0xFFFFFFFFu) << "nothing is current before the first switch";
    EXPECT_FALSE(idle_.IsEnabled());
    M().Reset();
    EXPECT_EQ(M().enableFlagsCount, 1u);
    // Reset fills the whole word, so the bits of ids beyond the two in the table are set as well.
    EXPECT_EQ(M().enableFlags[0], 0xFFFFFFFFu);
    EXPECT_TRUE(idle_.IsEnabled());
    EXPECT_TRUE(walk_.IsEnabled());
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(M().GetCurrentActionID(), 0u);
    // No End appears, as nothing was current, and idle begins before walk is reset because the
    // switch happens inside idle's Reset.
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.Reset", "idle.Begin", "walk.Reset"}));

    // A second reset ends the current action first.
    M().SetCurrentAction(&walk_);
    sActionLog.clear();
    M().Reset();
    // The End comes before the first Reset, so an action never gets its Reset while it is still
    // running.
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"walk.End", "idle.Reset", "idle.Begin", "walk.Reset"}));
    EXPECT_EQ(M().currentAction, &idle_);
}

TEST_F(zPlayerActionTest, TheOldActionEndsKnowingTheNewIdThenTheNewOneBegins) {
    MakeTable(2);
    M().Reset();
    sActionLog.clear();
    M().SetCurrentAction(&walk_);
    EXPECT_EQ(idle_.nextSeenAtEnd, 1u) << "during the old End, nextActionID is the new id";
    // Back to 0 after the switch. As 0 is also idle's id, this field tells nothing outside an End
    // call.
    EXPECT_EQ(M().nextActionID, 0u);
    EXPECT_EQ(M().prevActionID, 0u);
    EXPECT_EQ(M().GetCurrentActionID(), 1u);
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.End", "walk.Begin"}));

    sActionLog.clear();
    M().SetCurrentAction(&walk_);
    // There is no early return for the same action, so switching to the current one is a way to
    // restart it; both ids then name the same action.
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"walk.End", "walk.Begin"})) << "switching to the current action ends and begins it again";
    EXPECT_EQ(M().prevActionID, 1u);
    EXPECT_EQ(walk_.nextSeenAtEnd, 1u);
}

TEST_F(zPlayerActionTest, TheFirstSwitchEndsNothingAndKeepsThePreviousId) {
    MakeTable(2);
    // No action here has id 7, so finding it afterwards proves that a switch from nothing leaves
    // the previous id as it was.
    M().prevActionID = 7;
    M().SetCurrentAction(&walk_);
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"walk.Begin"}));
    EXPECT_EQ(M().prevActionID, 7u);
}

TEST_F(zPlayerActionTest, ExitRunsNoEndAndSetupEndsNothing) {
    MakeTable(2);
    M().Reset();
    sActionLog.clear();
    // Exit drops the current action without ending it, so whatever an action must release at that
    // point belongs in its Exit as well as its End.
    M().Exit();
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.Exit", "walk.Exit"}));
    EXPECT_EQ(M().currentAction, nullptr);

    // Makes walk current again so that Setup has something to drop, which it does without an End
    // too.
    M().SetCurrentAction(&walk_);
    sActionLog.clear();
    M().Setup();
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.Setup", "walk.Setup"}));
    EXPECT_EQ(M().currentAction, nullptr);
}

TEST_F(zPlayerActionTest, ATransitionWithoutACallbackSwitchesAndOneWithItsOwnDoesNot) {
    MakeTable(2);
    M().Reset();
    xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    // The transitions below name their states by text, so both states have to be in the table
    // before the transitions are added.
    ASSERT_NE(idle_.NewState(table, "Idle01", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    xAnimState* walkState = walk_.NewState(table, "Walk01", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(walkState, nullptr);
    EXPECT_EQ(walkState->CallbackData, &walk_) << "the action owns its states";

    auto always = [](xAnimTransition*, xAnimSingle*, void*) -> uint32_t { return 1; };
    // A lambda without captures converts to the plain function pointer the table takes; it can
    // still reach the log because that is a namespace variable.
    auto own = [](xAnimTransition*, xAnimSingle*, void*) -> uint32_t {
        sActionLog.push_back("own");
        return 0;
    };
    // A null callback is what asks for the default one, which changes the action. The next
    // transition differs in nothing but its own callback.
    xAnimTransition* plain = zPlayerAction::AddActionTransition(table, "Idle01", "Walk01", always, nullptr, nullptr, 1000, 0.15f, 0, 0);
    xAnimTransition* withOwn = zPlayerAction::AddActionTransition(table, "Idle01", "Walk01", always, nullptr, own, 1000, 0.15f, 0, 0);
    ASSERT_TRUE(plain && withOwn);
    EXPECT_EQ(plain->Priority, 1000);
    // The blend time is stored as its reciprocal: 0.15 seconds becomes about 6.67.
    EXPECT_FLOAT_EQ(plain->BlendRecip, 1.0f / 0.15f);

    sActionLog.clear();
    // Called before the plain one, while idle is still current, so a wrong switch to walk would
    // show.
    withOwn->Callback(withOwn, nullptr, nullptr);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"own"}));

    sActionLog.clear();
    // The other two arguments are null, so the callback has only the transition from which to find
    // the action to switch to.
    EXPECT_EQ(plain->Callback(plain, nullptr, nullptr), 0u);
    EXPECT_EQ(M().currentAction, &walk_);
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.End", "walk.Begin"}));
}

TEST_F(zPlayerActionTest, StandardAndDefaultEntriesUsePriorityThousandAndFifteenHundredthsOfBlend) {
    // An action that declares its entry from the given source into its state "In01".
    struct EntryAction : ActionRecorder {
        // Takes id 1, the place walk has in the other cases; walk is not added to this table.
        EntryAction() : ActionRecorder(1, "entry") {}
        void AddTransitionsFrom(xAnimTable* t, const char* from, xAnimTransitionCB cond, xAnimTransitionCB cb, uint16_t priority, float blend,
                                uint32_t flags, uint32_t userFlags, SpecialActions) override {
            // Passes on the priority, blend, flags and callback as the manager gave them, so the
            // finished transition shows what the manager chose. Each call overwrites the pointer
            // kept in made.
            made = AddActionTransition(t, from, "In01", cond, nullptr, cb, priority, blend, flags, userFlags);
        }
        xAnimTransition* made = nullptr;
    } entry;
    player_.actionManager.Init(2);
    player_.actionManager.Add(&player_, &idle_);
    player_.actionManager.Add(&player_, &entry);
    xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
    idle_.NewState(table, "Idle01", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    entry.NewState(table, "In01", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);

    M().AddStandardTransitionsTo(1, table, "Idle01");
    ASSERT_NE(entry.made, nullptr);
    EXPECT_EQ(entry.made->Priority, 1000);
    EXPECT_FLOAT_EQ(entry.made->BlendRecip, 1.0f / 0.15f);
    EXPECT_EQ(entry.made->Flags & AnimTran_Default, 0u);
    // The manager passes no callback for a standard entry, so the transition gets the one that
    // changes the action.
    EXPECT_EQ(entry.made->Callback, &zPlayerAction::ActionChange);

    // Declares the same entry a second time; made now points to the new transition, whose Default
    // flag is the difference from the first.
    M().AddDefaultTransitionsTo(1, table, "Idle01");
    EXPECT_EQ(entry.made->Flags & AnimTran_Default, AnimTran_Default);
    EXPECT_EQ(entry.made->Priority, 1000);
}

TEST_F(zPlayerActionTest, EmptyEntriesAndIdsBeyondTheTableAreSkippedAndReportedOncePerCharacter) {
    player_.eName = PLAYER_HOUSE;
    // The table has ids 0 to 3; 1 and 3 stay empty, and 5 lies beyond it.
    ActionRecorder beyond{5, "beyond"};
    ActionRecorder third{2, "third"};
    M().Init(4);
    M().Add(&player_, &idle_);
    M().Add(&player_, &third);
    // Id 5 does not fit a table of 4, so this call already makes the one report expected below.
    M().Add(&player_, &beyond);
    EXPECT_EQ(beyond.manager, nullptr) << "an id beyond the table is not added";
    EXPECT_EQ(M().GetAction(1), nullptr);
    EXPECT_EQ(M().GetAction(5), nullptr);
    EXPECT_EQ(M().GetAction(2), &third);
    // The null table is harmless here because entry 3 is empty and the call ends before a table is
    // needed. The same goes for id 0x24, which is 36, in the next call.
    M().AddStandardTransitionsTo(3, nullptr, "Idle01");
    M().AddTransitionsTo(0x24, nullptr, "Idle01", nullptr, nullptr, 1000, 0.15f, 0, 0, zPlayerAction::DefaultAction);
    M().Reset();
    // Idle was not told to make itself current, so the frame has no current action. The checks of
    // both actions still run, but no BeginUpdate of an action follows them.
    M().BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.Reset", "third.Reset", "idle.Timestep", "idle.Navigation", "idle.Activity", "idle.Presence",
                                              "third.Timestep", "third.Navigation", "third.Activity", "third.Presence"}));
    const std::string messages = Captured();
    EXPECT_NE(messages.find("character 4 has action id 0x05"), std::string::npos) << messages;
    size_t reports = 0;
    // The search is for the wording with "character", since a frame without a current action is
    // reported by player number instead. Searching on from at + 1 steps past the match just
    // counted.
    for (size_t at = messages.find("zPlayerActionManager: character"); at != std::string::npos;
         at = messages.find("zPlayerActionManager: character", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
}

// A character reports its table's gaps once a scene: the exit forgets the report, so the next scene's
// table, which may be another, is reported again.
TEST_F(zPlayerActionTest, EachSceneReportsACharactersGapsOnce) {
    player_.eName = PLAYER_HOUSE;
    // Built once for both rounds, so a second report can come only from the scene change and not
    // from a new table.
    MakeTable(3); // id 2 stays empty
    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene);
        ASSERT_NE(zSceneOpen(zSceneIdOf("JU01")), nullptr);
        // Drops what opening the scene wrote, and the report of the round before.
        ClearCaptured();
        EXPECT_EQ(M().GetAction(2), nullptr);
        // The same gap asked for again in the same scene must add nothing.
        EXPECT_EQ(M().GetAction(2), nullptr);
        const std::string messages = Captured();
        size_t reports = 0;
        for (size_t at = messages.find("character 4 has action id 0x02 asked for"); at != std::string::npos;
             at = messages.find("character 4 has action id", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << messages;
        // Leaving the scene is what forgets the report and lets the next round report the gap
        // again.
        zSceneExit(0);
    }
}

TEST_F(zPlayerActionTest, FrameStepsWithoutACurrentActionDoNothingAndAreReportedOnceEach) {
    player_.playerIndex = 2;
    MakeTable(2);
    for (int frame = 0; frame < 3; ++frame) {
        // The table was filled but never reset, so nothing is current. Three frames are run to
        // show that the reports do not repeat.
        M().BeginUpdate(0.5f);
        M().Update(0.5f);
        M().UpdateFall(0.5f);
        M().EndUpdate(0.5f);
        M().Move(nullptr, 0.5f, nullptr);
    }
    // A default BeginUpdate would have stored the 0.5 here.
    EXPECT_EQ(player_.update_dt, 0.0f) << "no Default step ran";
    const std::string messages = Captured();
    for (const char* step : {"BeginUpdate", "Update", "UpdateFall", "EndUpdate", "Move"}) {
        // The semicolon keeps "Update" from matching the line for "UpdateFall", and the words
        // before the step keep it from matching "BeginUpdate".
        const std::string line = std::string("player 2 has no current action for ") + step + ";";
        const size_t first = messages.find(line);
        EXPECT_NE(first, std::string::npos) << step;
        // If the line was missing, first + 1 wraps round to 0 and this search finds nothing
        // either, so only the check above fails.
        EXPECT_EQ(messages.find(line, first + 1), std::string::npos) << step << " reported more than once";
    }
}

TEST_F(zPlayerActionTest, AFrameRunsChecksCollectionBeginUpdateUpdateHookEndUpdateThenMove) {
    MakeTable(2);
    // Has to come before the reset: Setup clears the current action, and run afterwards it would
    // leave the frame without one.
    M().Setup();
    M().Reset();
    // Both actions offer devices, though only idle is current, because the checks run over the
    // whole table. Four different devices tell afterwards whose offer won.
    idle_.offers[eContextKind_Navigation] = ActionDevice(1);
    idle_.offerIDs[eContextKind_Navigation] = 3;
    walk_.offers[eContextKind_Activity] = ActionDevice(2);
    walk_.offerIDs[eContextKind_Activity] = 9;
    idle_.offers[eContextKind_Presence] = ActionDevice(3);
    idle_.offerIDs[eContextKind_Presence] = 1;
    walk_.offers[eContextKind_Presence] = ActionDevice(4);
    walk_.offerIDs[eContextKind_Presence] = 4;
    idle_.switchTo = &walk_;
    // Both actions have a hook, so the log shows whose is called after the switch in Update:
    // walk's and not idle's.
    idle_.cbFunc = [](zPlayerAction*) { sActionLog.push_back("idle.hook"); };
    walk_.cbFunc = [](zPlayerAction*) { sActionLog.push_back("walk.hook"); };
    M().contextManager.contextActionTriggered = true;
    sActionLog.clear();

    zPlayerUpdate(&player_, nullptr, 1.0f / 60.0f);
    zPlayerMove(&player_, nullptr, 1.0f / 60.0f, nullptr);
    // The checks of all actions finish before the current one begins its update. From walk.Begin
    // on, the frame belongs to walk, including the move.
    EXPECT_EQ(sActionLog, (std::vector<std::string>{"idle.Timestep", "idle.Navigation", "idle.Activity", "idle.Presence", "walk.Timestep",
                                              "walk.Navigation", "walk.Activity", "walk.Presence", "idle.BeginUpdate", "idle.Update",
                                              "idle.End", "walk.Begin", "walk.hook", "walk.EndUpdate", "player.proxy", "walk.Move"}));
    // Cleared at the start, then set by the end of the checks, which found no prompt to show.
    EXPECT_TRUE(M().contextManager.contextActionTriggered);
    // Navigation, activity, then presence were made current: the best presence offer stands.
    EXPECT_EQ(idle_.seenAtBeginUpdate, ActionDevice(4));

    // Without a presence offer the activity choice is the last made current.
    walk_.offers[eContextKind_Presence] = idle_.offers[eContextKind_Presence] = nullptr;
    // Walk is current by now, so idle's copy would be stale; the player's interaction is read
    // directly instead. Device 1 is still offered for navigation, but the activity is chosen after
    // it.
    M().BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(player_.interactionManager.currentInteraction, ActionDevice(2));
    M().Exit();
}

TEST_F(zPlayerActionTest, BelowAHundredThousandthOfASecondTheBeginUpdateStopsAfterTheGroundCheck) {
    // The two times differ from each other and from the steps passed below, so any write to either
    // would show.
    player_.update_dt = 0.02f;
    player_.last_update_dt = 0.03f;
    // Both flags are set beforehand so that clearing them proves the ground check ran, even for a
    // step too short for the rest.
    player_.zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagWalkable;
    const xVec3 ring{7.0f, 8.0f, 9.0f};
    for (xVec3& p : player_.positionBuffer) p = ring;
    player_.DefaultBeginUpdate(0.000009f);
    EXPECT_EQ(player_.zPlayerFlags & (kPlayerFlagGroundSupport | kPlayerFlagWalkable), 0u) << "no proxy: no ground support";
    EXPECT_EQ(player_.floor_object.type, FLOOR_XENT);
    EXPECT_EQ(player_.update_dt, 0.02f);
    EXPECT_EQ(player_.last_update_dt, 0.03f);
    for (const xVec3& p : player_.positionBuffer) EXPECT_EQ(p.x, 7.0f) << "no prediction";

    // The limit itself counts as long enough: 0.000009 stops early and 0.00001 runs on. The old
    // step of 0.02 then moves into last_update_dt.
    player_.DefaultBeginUpdate(0.00001f);
    EXPECT_EQ(player_.update_dt, 0.00001f);
    EXPECT_EQ(player_.last_update_dt, 0.02f);
}

} // namespace
