/*
 * Checks how a decorator treats its child and with which state it ends. Most tests put one
 * decorator, node 1, over a scripted action, node 2, step the client and then read the child's
 * counters and the last traced state of either node. Time is counted in frames of 1/60 s, so a
 * limit in seconds becomes a number of steps. The last test builds its trees by hand, because it
 * needs a second tree for the client to start.
 */
#include "BTRuntimeTestSupport.h"

#include "Engine/Core/x/xString.h"

#include <functional>

namespace {

using namespace bttest;
using Arm = Zozu::DecoratorNode;

class zBTDecoratorTest : public BTRuntimeTest {
protected:
    /// A decorator (id 1) over the scripted action of slot 0 (id 2).
    template <typename T>
    static zBT* Decorated(uint8_t type, const T& arm) {
        // type decides how the arm is read, so the caller has to pass a matching pair.
        TreeWriter w(0x200);
        w.Decorator(1, 0, type, arm);
        w.Action(2, 0, 0);
        w.Edge(0, 1);
        w.Edge(1, 2);
        return w.Build();
    }
    // A count of 0 fails without running the child, and -1 repeats until the child fails. Fields
    // not set here are zero.
    static Arm::LoopArm Loop(int count, bool frameDelay) {
        Arm::LoopArm a{};
        a.loopCount = count;
        a.FrameDelay = frameDelay;
        return a;
    }
    // Status 0 forces Complete, 1 forces Fail and 2 turns the child's result round.
    static Arm::ForceStatusArm Force(uint8_t status) { return {status}; }
    static Arm::TimerArm Timer(float seconds) {
        Arm::TimerArm a{};
        a.timer = seconds;
        return a;
    }
    // In percent. The cases use 100 and -1, so their outcome does not hang on the random roll.
    static Arm::RandomChanceArm Chance(float percent) {
        Arm::RandomChanceArm a{};
        a.chance = percent;
        return a;
    }
};

TEST_F(zBTDecoratorTest, EachKindRunsItsChildAndEndsAsItsParametersSay) {
    struct Case {
        const char* name;
        // A function rather than a finished tree, so that the tree is built only when its case
        // runs.
        std::function<zBT*()> tree;
        std::function<void()> script;
        int frames;
        int runs;         ///< child begins
        const char* end;  ///< the decorator's last state
    };
    const Case cases[] = {
        {"loop 3", [] { return Decorated(Arm::Loop, Loop(3, false)); }, [] {}, 10, 3, "eTaskState_Complete"},
        {"loop 3 frame-delayed", [] { return Decorated(Arm::Loop, Loop(3, true)); }, [] {}, 10, 3, "eTaskState_Complete"},
        {"loop 0", [] { return Decorated(Arm::Loop, Loop(0, false)); }, [] {}, 3, 0, "eTaskState_Fail"},
        {"loop -1, fifth run fails", [] { return Decorated(Arm::Loop, Loop(-1, false)); }, [] { gLeaf[0].failOnRun = 5; }, 20, 5, "eTaskState_Fail"},
        {"force complete over a failure", [] { return Decorated(Arm::ForceStatus, Force(0)); }, [] { gLeaf[0].result = eTaskState_Fail; }, 3, 1, "eTaskState_Complete"},
        {"force fail over a completion", [] { return Decorated(Arm::ForceStatus, Force(1)); }, [] {}, 3, 1, "eTaskState_Fail"},
        {"force 2 inverts a failure", [] { return Decorated(Arm::ForceStatus, Force(2)); }, [] { gLeaf[0].result = eTaskState_Fail; }, 3, 1, "eTaskState_Complete"},
        {"force 2 inverts a completion", [] { return Decorated(Arm::ForceStatus, Force(2)); }, [] {}, 3, 1, "eTaskState_Fail"},
        // 0.5 s children (30 frames) for 2 s of frame time: four runs, the fifth is cut short.
        {"timer 2 s over 0.5 s", [] { return Decorated(Arm::Timer, Timer(2.0f)); }, [] { gLeaf[0].updatesToFinish = 30; }, 150, 5, "eTaskState_Complete"},
        {"timer over a failure", [] { return Decorated(Arm::Timer, Timer(2.0f)); }, [] { gLeaf[0].result = eTaskState_Fail; }, 5, 1, "eTaskState_Fail"},
        {"chance 100", [] { return Decorated(Arm::RandomChance, Chance(100.0f)); }, [] {}, 3, 1, "eTaskState_Complete"},
        {"chance -1", [] { return Decorated(Arm::RandomChance, Chance(-1.0f)); }, [] {}, 3, 0, "eTaskState_Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and counters of the leaves share one global array. It has to be reset before
        // script() writes the settings of this case into it.
        for (LeafScript& s : gLeaf) s = LeafScript();
        c.script();
        TestClient client;
        // Traced ends the capture, so tracing is started anew for every case, and before Start so
        // that no state change is missed.
        TraceBt();
        client.Start(c.tree());
        Step(client, c.frames);
        const std::string trace = Traced();
        EXPECT_EQ(gLeaf[0].begins, c.runs);
        EXPECT_EQ(LastState(trace, 1), c.end) << trace;
    }
}

TEST_F(zBTDecoratorTest, ATimerStopsAChildStillRunningWhenItsTimeIsUp) {
    // 300 updates take 5 s, well over the timer's 2 s, so the child cannot finish first.
    gLeaf[0].updatesToFinish = 300;
    TestClient client;
    TraceBt();
    client.Start(Decorated(Arm::Timer, Timer(2.0f)));
    // 2 s are 120 frames; one frame short of that, the decorator has reported no state yet.
    Step(client, 119);
    EXPECT_EQ(LastState(Traced(), 1), "");
    // Reading the trace ended the capture, so it must be started again for the second part.
    testing::internal::CaptureStdout();
    Step(client, 4);
    const std::string trace = Traced();
    EXPECT_EQ(LastState(trace, 1), "eTaskState_Complete");
    EXPECT_EQ(LastState(trace, 2), "eTaskState_Abort");
}

TEST_F(zBTDecoratorTest, ATimeDelayReadsAFloatVariableOfTheBlackboard) {
    const uint32_t name = xStrHash("DelayVar");
    Arm::TimeDelayVariableArm arm{};
    arm.VariableName = name;
    Arm::TimeDelayArm typed{};
    // Lays the variable form of the arm over the plain one, since Decorated is given the plain
    // type. Delay type 2 then makes the name count as a variable to look up.
    std::memcpy(&typed, &arm, sizeof arm);
    typed.delayType = 2;
    zBT* tree = Decorated(Arm::TimeDelay, typed);
    TestClient client;
    // Spelled out instead of calling Start, so that the variable can be added between Reset and
    // StartBehavior.
    client.SetupClient(0);
    client.Reset();
    ASSERT_NE(client.blackboard.AddVariable<float>(name, 1.5f), nullptr);
    client.treeSet.root = tree;
    client.StartBehavior();
    // 1.5 s are 90 frames: after 89 the child has not begun, and the next two steps pass the limit
    // with a frame to spare for rounding.
    Step(client, 89);
    EXPECT_EQ(gLeaf[0].begins, 0);
    Step(client, 2);
    EXPECT_EQ(gLeaf[0].begins, 1) << "1.5 s of 1/60-s frames";

    // A variable of another type leaves the delay at 0: the child starts at once.
    const uint32_t other = xStrHash("DelayInt");
    arm.VariableName = other;
    std::memcpy(&typed, &arm, sizeof arm);
    TestClient second;
    second.SetupClient(0);
    second.Reset();
    second.blackboard.AddVariable<int>(other, 5);
    second.treeSet.root = Decorated(Arm::TimeDelay, typed);
    second.StartBehavior();
    Step(second, 1);
    EXPECT_EQ(gLeaf[0].begins, 2);
}

// While its child runs, the handler is listed as an event observer of the client. The watched
// event 0x1234 aborts the child and ends the handler with ReturnStatus, where 1 is traced as Fail.
TEST_F(zBTDecoratorTest, TheWatchedEventAbortsTheChildAndEndsTheHandlerWithItsStatus) {
    Arm::EventHandlerArm arm{};
    arm.Event.type = 0x1234;
    arm.SkipOtherHandlersIfHandled = 1;
    arm.ReturnStatus = 1;
    // Long enough that only the event can end the child within this test.
    gLeaf[0].updatesToFinish = 1000;
    TestClient client;
    TraceBt();
    client.Start(Decorated(Arm::EventHandler, arm));
    Step(client, 2);
    EXPECT_EQ(client.eventObserverCount, 1);
    EXPECT_FALSE(client.HandleEvent(nullptr, 0x9999, nullptr)) << "another event changes nothing";
    Step(client, 1);
    EXPECT_TRUE(client.HandleEvent(nullptr, 0x1234, nullptr)) << "the skip flag";
    // The states are read a few frames later, so the test does not fix the exact frame of the
    // abort.
    Step(client, 3);
    const std::string trace = Traced();
    EXPECT_EQ(LastState(trace, 1), "eTaskState_Fail");
    EXPECT_EQ(LastState(trace, 2), "eTaskState_Abort");
    EXPECT_EQ(client.eventObserverCount, 0) << "the finished handler stops watching";
}

// Action 3 finishes after two updates, which ends the parallel and aborts the decorator beside it.
// The decorator then asks for goal 9, and the client finds the catch tree for it in its tree set.
TEST_F(zBTDecoratorTest, ATryAndCatchAbortedFromAboveStartsATreeOfItsCatchGoalOnItsOwn) {
    TreeWriter catcher(0x201);
    // Uses slot 2, so the counters of the catch action stay apart from those of the main tree.
    catcher.Action(1, 0, 2);
    catcher.Edge(0, 1);
    zBT* catchTree = catcher.Build();
    TreeWriter w(0x202);
    w.Parallel(1, 0, 0, 0);
    Arm::TryAndCatchArm arm{};
    arm.OnAbort = 9;
    w.Decorator(2, 0, Arm::TryAndCatch, arm);
    w.Action(3, 1, 1);
    w.Action(4, 0, 0);
    w.Edge(0, 1);
    w.Edge(1, 2);
    w.Edge(1, 3);
    w.Edge(2, 4);
    gLeaf[0].updatesToFinish = gLeaf[2].updatesToFinish = 1000;
    gLeaf[1].updatesToFinish = 2;
    TestClient client;
    zBT* trees[] = {catchTree};
    // The id 9 has to match OnAbort. The client receives a pointer to these local arrays, so they
    // must stay alive until the last step.
    zBTSet::Goal goals[] = {{9, 1, trees}};
    client.Start(w.Build());
    // Set after Start but before the first step, so the goal is in place when the abort looks for
    // it.
    client.treeSet.goals = goals;
    client.treeSet.goalCount = 1;
    Step(client, 4);
    EXPECT_EQ(gLeaf[0].ends, 1) << "the try branch is aborted";
    EXPECT_EQ(gLeaf[2].begins, 1);
    // Five more steps must add exactly five updates, one per frame, which shows that the catch
    // tree does not depend on the ended parallel.
    const int updates = gLeaf[2].updates;
    Step(client, 5);
    EXPECT_EQ(gLeaf[2].updates, updates + 5) << "the catch tree keeps running after the branch is gone";
}

} // namespace
