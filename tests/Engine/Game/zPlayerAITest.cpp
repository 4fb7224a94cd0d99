// The companion AI client: its blackboard variables, the follow decision, its commands' set
// selection and the pad trace.
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerAICommandActionSet.h"
#include "Engine/Game/zPlayerAICommandCondition.h"
#include "Engine/Game/zVyrnCombat.h"
#include "zCommonPlayerTestSupport.h"

#include <string>

namespace {

/// A condition whose answer the test sets.
class AITestCondition : public CommandCondition {
public:
    // Takes nothing from a record; the test sets `answer` directly.
    void _Setup(const unsigned char*) override {}
    // Returns the bare answer. The `negate` flag is applied outside this method, which lets the
    // set selection test flip a false answer into a qualifying one.
    bool _Evaluate() const override { return answer; }
    bool answer = true;
};

/// An action that writes its own command code, so the test sees which one ran.
class AITestCodeAction : public CommandAction {
public:
    explicit AITestCodeAction(int32_t c) : code(c) {}
    // Needs thePlayer to be set beforehand. The test uses codes 11 and 12, which differ from the
    // 0, 1 and 2 that cancelling, idling and moving write.
    void Execute() override { thePlayer->playerAI.blackboard.Write<int>(PLAYERAI_VAR_COMMAND, code); }
    int32_t code;
};

/// The person's character p_ (model, person's pad) and the companion on the AI's pad.
class zPlayerAITest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        // The enemy count is a static shared across tests, and CanFollow reads it, so it is saved
        // here and put back in TearDown. SceneReset does the same service for the static follow
        // settings.
        savedEnemies_ = zVyrnCombat::numLiveEnemies;
        zPlayerAI::SceneReset();
        // The pad is what tells the companion from the person: CanFollow looks for a character on
        // a person's pad.
        companion_.playerInput = companion_.pad = &ai_;
        companion_.playerIndex = 1;
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &companion_;
        globals.players.numPlayers = 2;
        // Comes last, once the companion has its pad, its index and its place in the player array.
        companion_.playerAI.Setup(&companion_);
    }
    void TearDown() override {
        zVyrnCombat::numLiveEnemies = savedEnemies_;
        zPlayerAI::SceneReset();
        // The follow table points these at actions local to its loop, so they are cleared before
        // the base class tears the players down.
        p_.actionManager.currentAction = nullptr;
        companion_.actionManager.currentAction = nullptr;
        CommonPlayerTest::TearDown();
    }
    // Starts from -1, a code no test expects, so a read that stores nothing cannot pass for the
    // default 0.
    int Command() {
        int code = -1;
        companion_.playerAI.blackboard.Read<int>(PLAYERAI_VAR_COMMAND, code);
        return code;
    }

    TestCommonPlayer companion_;
    uint32_t savedEnemies_ = 0;
};

TEST_F(zPlayerAITest, TheSixVariablesStartAtTheirDefaultsOnAnInterpreterOf256TasksAnd16Starts) {
    const zScheduler& scheduler = companion_.playerAI.interpreter.scheduler;
    EXPECT_EQ(scheduler.maxTasks, 256);
    EXPECT_EQ(scheduler.entryLimit, 16u);
    EXPECT_LT(scheduler.timeLimit, 0.0f) << "no time limit";
    zBlackboard& board = companion_.playerAI.blackboard;
    // Each local starts at a value other than the expected default, so a read that returned true
    // without storing anything would still be caught.
    xVec3 dest{1, 1, 1}, facing{1, 1, 1};
    int command = -1;
    // Just a non-null address to be overwritten by the read; it is never dereferenced.
    zInteractionVYRN* device = reinterpret_cast<zInteractionVYRN*>(&board);
    float start = 0.0f, stop = 0.0f;
    EXPECT_TRUE(board.Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest));
    EXPECT_TRUE(board.Read<xVec3>(PLAYERAI_VAR_FACING, facing));
    EXPECT_TRUE(board.Read<int>(PLAYERAI_VAR_COMMAND, command));
    EXPECT_TRUE(board.Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device));
    EXPECT_TRUE(board.Read<float>(PLAYERAI_VAR_START_FOLLOW_DIST, start));
    EXPECT_TRUE(board.Read<float>(PLAYERAI_VAR_STOP_FOLLOW_DIST, stop));
    EXPECT_EQ(dest.x + dest.y + dest.z + facing.x + facing.y + facing.z, 0.0f);
    EXPECT_EQ(command, 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_FLOAT_EQ(start, 4.0f);
    EXPECT_FLOAT_EQ(stop, 3.0f);
}

// The code has to be written last: an observer that reacts to it can then read a destination and
// facing that already belong to this command.
TEST_F(zPlayerAITest, AMoveToCommandWritesDestinationFacingThenCode) {
    std::string order;
    struct Note {
        std::string* log;
        char mark;
        void Write() { *log += mark; }
    } dest{&order, 'd'}, facing{&order, 'f'}, command{&order, 'c'};
    // Each observer appends its letter when its variable is written, so the string records the
    // order of the writes.
    auto d = zDelegateP0<void>::Bind<&Note::Write>(&dest);
    auto f = zDelegateP0<void>::Bind<&Note::Write>(&facing);
    auto c = zDelegateP0<void>::Bind<&Note::Write>(&command);
    zBlackboard& board = companion_.playerAI.blackboard;
    board.RegisterVariableObserver(PLAYERAI_VAR_CURR_DEST, &d);
    board.RegisterVariableObserver(PLAYERAI_VAR_FACING, &f);
    board.RegisterVariableObserver(PLAYERAI_VAR_COMMAND, &c);
    companion_.playerAI.SendMoveToCommand({1, 2, 3}, {0, 0, 1});
    EXPECT_EQ(order, "dfc");
    EXPECT_EQ(Command(), 2);
    // Cancelling writes only the code, hence a single extra 'c'; the old destination and facing
    // are left in place.
    companion_.playerAI.CancelActiveCommand();
    EXPECT_EQ(order, "dfcc");
    EXPECT_EQ(Command(), 0);
}

TEST_F(zPlayerAITest, CanFollowAsOneTable) {
    struct Case {
        const char* what;
        float humanDistance;
        uint32_t enemies;
        uint32_t companionAction; ///< 0: none
        uint32_t humanAction;     ///< 0: none
        uint32_t humanStateFlags;
        bool follow;
        bool expected;
    };
    // The distance test is strict, so exactly 4 does not follow, and one live enemy raises the
    // limit from 4 to 10. The companion's action 0x18 allows following even at distance 0, but
    // follow mode off overrules it. Action 0x21 on the human blocks following only together with
    // flag 0x10000, and that flag alone, as with 0x19, does not.
    const Case cases[] = {
        {"beyond the start distance", 4.5f, 0, 0, 0, 0, true, true},
        {"within it", 3.5f, 0, 0, 0, 0, true, false},
        {"exactly at it", 4.0f, 0, 0, 0, 0, true, false},
        {"enemies alive: 4 becomes 10, short of it", 9.9f, 1, 0, 0, 0, true, false},
        {"enemies alive: beyond 10", 10.1f, 1, 0, 0, 0, true, true},
        {"riding a house balloon bounce", 0.0f, 0, 0x18, 0, 0, true, true},
        {"follow mode off", 20.0f, 0, 0x18, 0, 0, false, false},
        {"human bounced by the bird springboard", 20.0f, 0, 0, 0x17, 0, true, false},
        {"human caught by a plant", 20.0f, 0, 0, 0x1A, 0, true, false},
        {"human caught by a cave worm", 20.0f, 0, 0, 0x1B, 0, true, false},
        {"human in character action 0x28", 20.0f, 0, 0, 0x28, 0, true, false},
        {"human in character action 0x33", 20.0f, 0, 0, 0x33, 0, true, false},
        {"human in character action 0x34", 20.0f, 0, 0, 0x34, 0, true, false},
        {"human fainted, balloon falling", 20.0f, 0, 0, 0x21, 0x10000, true, false},
        {"human fainted, balloon not falling", 20.0f, 0, 0, 0x21, 0, true, true},
        {"human in another action", 20.0f, 0, 0, 0x19, 0x10000, true, true},
    };
    for (const Case& c : cases) {
        // These live for one pass of the loop. An id of 0 means no action, so the pointer is then
        // null instead of naming an action with id 0.
        IdOnlyAction companionAction(c.companionAction), humanAction(c.humanAction);
        companion_.actionManager.currentAction = c.companionAction ? &companionAction : nullptr;
        p_.actionManager.currentAction = c.humanAction ? &humanAction : nullptr;
        state_.UserFlags = c.humanStateFlags;
        zVyrnCombat::numLiveEnemies = c.enemies;
        zPlayerAI::SetFollow(c.follow);
        // The companion is not moved, so the human's x coordinate serves as the distance between
        // them.
        p_.position[0] = c.humanDistance;
        EXPECT_EQ(companion_.playerAI.CanFollow(4.0f), c.expected) << c.what;
    }
}

TEST_F(zPlayerAITest, WithoutAPersonsCharacterTheCompanionDoesNotFollow) {
    // With both characters on the AI's pad there is no person to follow. At 50 units the distance
    // would otherwise allow it, as giving the pad back shows.
    p_.playerInput = &ai_;
    p_.position[0] = 50.0f;
    EXPECT_FALSE(companion_.playerAI.CanFollow(4.0f));
    p_.playerInput = &human_;
    EXPECT_TRUE(companion_.playerAI.CanFollow(4.0f));
    EXPECT_FALSE(zPlayerAI::noPathNoFollow);
}

TEST_F(zPlayerAITest, TheDispatchersLevelEventsSetFollowModeAndEveryCompanionsDistances) {
    zDispatcherData dispatcher;
    // Only the first byte differs, and its sense is inverted: 1 turns following off and 0 turns it
    // on.
    unsigned char off[4] = {1, 0, 0, 0}, on[4] = {0, 0, 0, 0};
    ZDSP_elcb_event(nullptr, &dispatcher, 0x7F49F0E2, reinterpret_cast<Zozu::EventAny*>(off)); // "AI Player Follow"
    EXPECT_FALSE(zPlayerAI::FollowModeOn()) << "a non-zero byte means off";
    ZDSP_elcb_event(nullptr, &dispatcher, 0x7F49F0E2, reinterpret_cast<Zozu::EventAny*>(on));
    EXPECT_TRUE(zPlayerAI::FollowModeOn());
    // The same inverted sense holds here: the zero payload switches noPathNoFollow on.
    ZDSP_elcb_event(nullptr, &dispatcher, 0xC84A8E19, reinterpret_cast<Zozu::EventAny*>(on));
    EXPECT_TRUE(zPlayerAI::noPathNoFollow);

    // The payload is two big-endian floats, the start distance at offset 0 and the stop distance
    // at offset 4.
    unsigned char distances[8];
    Shared::StoreBE<float>(distances, 6.5f);
    Shared::StoreBE<float>(distances + 4, 2.0f);
    ZDSP_elcb_event(nullptr, &dispatcher, 0x79F5749C, reinterpret_cast<Zozu::EventAny*>(distances)); // "AI Player Set Follow Dist"
    float start = 0.0f, stop = 0.0f;
    // The event names no player; the new distances still reach this companion's own blackboard.
    companion_.playerAI.blackboard.Read<float>(PLAYERAI_VAR_START_FOLLOW_DIST, start);
    companion_.playerAI.blackboard.Read<float>(PLAYERAI_VAR_STOP_FOLLOW_DIST, stop);
    EXPECT_FLOAT_EQ(start, 6.5f);
    EXPECT_FLOAT_EQ(stop, 2.0f);
    // Only the start distance is made negative; the stop distance keeps its 2.
    Shared::StoreBE<float>(distances, -1.0f);
    ZDSP_elcb_event(nullptr, &dispatcher, 0x79F5749C, reinterpret_cast<Zozu::EventAny*>(distances));
    companion_.playerAI.blackboard.Read<float>(PLAYERAI_VAR_START_FOLLOW_DIST, start);
    EXPECT_FLOAT_EQ(start, 4.0f) << "a negative distance restores the default";
}

TEST_F(zPlayerAITest, TheFirstQualifyingSetIsChosenAndItsActionsAdvanceToTheIdleAction) {
    AITestCondition highHolds, lowHolds;
    CommandCondition* highConditions[] = {&highHolds};
    CommandCondition* lowConditions[] = {&lowHolds};
    AITestCodeAction first(11), second(12);
    CommandAction* lowActions[] = {&first, &second};
    // The sets are put together by hand, so each action, the idle ones included, must be given its
    // player before it can write to a blackboard.
    first.thePlayer = second.thePlayer = &companion_;
    CommandActionSet high, low;
    high.conditions = highConditions;
    high.conditionCount = 1;
    high.idleAction.thePlayer = &companion_; // no actions: its idle action runs
    low.conditions = lowConditions;
    low.conditionCount = 1;
    low.actions = lowActions;
    low.actionCount = 2;
    low.idleAction.thePlayer = &companion_;
    // Array order is priority: the high set is tried first, and the low one is taken only when it
    // does not qualify.
    CommandActionSet* sets[] = {&high, &low};
    zPlayerAICommand command;
    command.actionSets = sets;
    command.actionSetCount = 2;

    highHolds.answer = false;
    companion_.playerAI.SetAICommand(&command);
    // The update picks the set and enters it, running its first action at once, which is why 11 is
    // already on the blackboard.
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(command.activeSet, 1) << "the first set fails its condition";
    EXPECT_EQ(Command(), 11);
    // Each completion moves the low set on by one: index 0 wrote 11, index 1 writes 12, and index
    // 2 equals the action count, so the idle action writes 1. Further completions stay on idle.
    companion_.playerAI.AICommandDone();
    EXPECT_EQ(Command(), 12);
    companion_.playerAI.AICommandDone();
    EXPECT_EQ(Command(), 1) << "past the end: the idle action";
    companion_.playerAI.AICommandDone();
    EXPECT_EQ(Command(), 1);

    // A set already active is not entered again.
    companion_.playerAI.blackboard.Write<int>(PLAYERAI_VAR_COMMAND, 0);
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(Command(), 0);

    // A negated condition: the high set now qualifies and runs its idle action.
    highHolds.negate = true;
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(command.activeSet, 0);
    EXPECT_EQ(Command(), 1);

    // No set qualifies: nothing changes.
    highHolds.negate = false;
    lowHolds.answer = false;
    // With both conditions failing, the active set stays in force instead of dropping to -1.
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(command.activeSet, 0);

    // Back to the low set: entered afresh, its first action runs again.
    lowHolds.answer = true;
    // The low set was left past its end; coming back starts it from index 0, so 11 appears and not
    // the idle code.
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(command.activeSet, 1);
    EXPECT_EQ(Command(), 11);
    // Moves the set off its first action, so that the index of 0 after the switch reset proves a
    // restart.
    companion_.playerAI.AICommandDone();
    EXPECT_EQ(low.currentAction, 1);

    // A switch reset keeps the command and chooses its set again on the next update.
    companion_.playerAI.SwitchReset();
    EXPECT_EQ(command.activeSet, -1);
    EXPECT_EQ(companion_.playerAI.activeCommand, &command);
    companion_.playerAI.Update(0.0f);
    EXPECT_EQ(low.currentAction, 0);
    EXPECT_EQ(Command(), 11);

    // Unlike a switch reset, this drops the command itself, so the companion no longer points at
    // the locals of this test.
    companion_.playerAI.Reset();
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr);
}

TEST_F(zPlayerAITest, ThePadIsTracedWhenItChangesWithJumpAndActivityOnTheirButtons) {
    // Only the AI trace is switched on, and it goes off again before the comparison, so the
    // captured text holds just the pad lines.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ai));
    testing::internal::CaptureStdout();
    // Four calls give two lines: this one sees the pad at rest, the second sees stick and jump,
    // the third sees no change, and the fourth sees activity.
    companion_.playerAI.TracePad();
    ai_.SetAnalog(0, {-0.5f, 1.0f});
    ai_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
    companion_.playerAI.TracePad();
    companion_.playerAI.TracePad();
    // The last line reads 0x4000 and not 0x5000, so the earlier jump is no longer part of the
    // traced buttons. The stick keeps its value.
    ai_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
    companion_.playerAI.TracePad();
    Host::GetHarness().SetTraces(0);
    // The number after "ai" is the companion's player index, 1.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ai 1 pad stick=(-0.5,1) buttons=0x1000\n"
                                                      "ai 1 pad stick=(-0.5,1) buttons=0x4000\n")
        << "the pad at rest and an unchanged pad print nothing; jump is 0x1000, activity 0x4000";
}

} // namespace
