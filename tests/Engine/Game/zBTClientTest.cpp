/*
 * Runs small trees through a client and checks when tasks start, end and are freed. A test writes
 * a tree, scripts its leaves through gLeaf, starts the client and steps it frame by frame. Results
 * come back through the log, the leaf counters, the interpreter's lists and the printed trace. Two
 * further tests leave the tree out and look at event observers and the blackboard trace.
 */
#include "BTRuntimeTestSupport.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTActionTask.h"

#include <cstdio>

namespace {

using namespace bttest;

class zBTClientTest : public BTRuntimeTest {
protected:
    /// A sequence (1) of the scripted actions of slots 0 and 1 (2, 3).
    static zBT* TwoStepTree() {
        // The edges give the order: node 1 hangs under entry 0, and node 2 comes before node 3, so
        // a full run logs "ab".
        TreeWriter w(0x400);
        w.Sequence(1, 0);
        w.Action(2, 0, 0);
        w.Action(3, 1, 1);
        w.Edge(0, 1);
        w.Edge(1, 2);
        w.Edge(1, 3);
        return w.Build();
    }
};

TEST_F(zBTClientTest, ResetMustPrecedeTheFirstStartBehavior) {
    zBT* tree = TwoStepTree();
    TestClient client;
    client.SetupClient(0);
    client.treeSet.root = tree;
    client.StartBehavior();
    Step(client, 3);
    EXPECT_EQ(gLog, "") << "with the one free entry of a fresh scheduler only the root task is scheduled";
    // Reset and another start are enough to recover; the set-up and the assigned tree stay valid.
    client.Reset();
    client.StartBehavior();
    Step(client, 3);
    EXPECT_EQ(gLog, "ab");
}

// Calling the stored resume callback reports an end at once, and the next step runs the action to
// its finish and reports another. End handling in a suspendable action has to cope with both.
TEST_F(zBTClientTest, AResumedSuspendableActionEndsAtTheResumeAndAgainWhenItFinishes) {
    TreeWriter w(0x401);
    w.Action(1, 0, 0);
    w.Edge(0, 1);
    gLeaf[0].suspend = true;
    TestClient client;
    client.Start(w.Build());
    Step(client, 3);
    EXPECT_EQ(gLeaf[0].updates, 1) << "a suspended task is not executed";
    ASSERT_NE(gResume[0], nullptr);
    // Cleared before the resume so that the action can finish when it is next updated.
    gLeaf[0].suspend = false;
    (*gResume[0])();
    EXPECT_EQ(gLeaf[0].ends, 1);
    Step(client, 1);
    EXPECT_EQ(gLeaf[0].ends, 2);
}

TEST_F(zBTClientTest, AFinishedTaskStaysInRunningUntilTheNextUpdateAndIsDestroyedAtItsEnd) {
    TreeWriter w(0x402);
    w.Action(1, 0, 0);
    w.Edge(0, 1);
    TestClient client;
    client.Start(w.Build());
    Step(client, 1);
    EXPECT_EQ(client.interpreter.running.size, 1);
    EXPECT_EQ(gLeaf[0].cleanups, 0);
    Step(client, 1);
    EXPECT_TRUE(client.interpreter.running.Empty());
    // With both lists empty after the same step, a removed task does not wait in dead for another
    // frame.
    EXPECT_TRUE(client.interpreter.dead.Empty());
    EXPECT_EQ(gLeaf[0].cleanups, 1);
}

TEST_F(zBTClientTest, ResetForgetsTheRunningTreeSilentlyAndRestoresTheVariables) {
    zBT* tree = TwoStepTree();
    // A hundred updates keep the first action running, so the reset meets a live task.
    gLeaf[0].updatesToFinish = 100;
    TestClient client;
    client.Start(tree);
    auto* kept = client.blackboard.AddVariable<int>(xStrHash("Kept"), 1, zVariableBase::kFlagKeepOnReset);
    auto* reset = client.blackboard.AddVariable<int>(xStrHash("Reset"), 1);
    // Both variables start at 1 and move to 9, so the value after the reset shows which one was
    // restored.
    kept->value = reset->value = 9;
    Step(client, 2);
    // Tracing starts just before the reset, which keeps earlier state changes out of the text.
    TraceBt();
    client.Reset();
    EXPECT_EQ(Traced(), "") << "no task hears of a reset";
    EXPECT_TRUE(client.interpreter.running.Empty());
    EXPECT_EQ(gLeaf[0].cleanups, 1);
    // Cleanup ran but no end was reported, so whatever an action must release on a reset belongs
    // in Cleanup.
    EXPECT_EQ(gLeaf[0].ends, 0);
    EXPECT_EQ(kept->value, 9);
    EXPECT_EQ(reset->value, 1);
    client.StartBehavior();
    Step(client, 1);
    EXPECT_EQ(gLog, "aa") << "the tree runs from its root again";
}

TEST_F(zBTClientTest, HandleEventCallsEveryObserverAndAFullListIgnoresMore) {
    struct Watcher {
        bool Receive(xBase*, unsigned int, Zozu::EventAny*) {
            ++calls;
            return accept;
        }
        bool accept = true;
        int calls = 0;
    };
    TestClient client;
    client.SetupClient(0);
    Watcher a, b;
    zBTEventObserver oa = zBTEventObserver::Bind<&Watcher::Receive>(&a), ob = zBTEventObserver::Bind<&Watcher::Receive>(&b);
    client.AddEventObserver(&oa);
    client.AddEventObserver(&ob);
    // Adding an observer that is already listed makes no second entry, hence the count of 2.
    client.AddEventObserver(&oa);
    EXPECT_EQ(client.eventObserverCount, 2);
    EXPECT_TRUE(client.HandleEvent(nullptr, 1, nullptr));
    EXPECT_EQ(a.calls + b.calls, 2) << "both are told even after the first accepted";
    a.accept = b.accept = false;
    EXPECT_FALSE(client.HandleEvent(nullptr, 1, nullptr));
    client.RemoveEventObserver(&oa);
    EXPECT_EQ(client.eventObserverCount, 1);
    // The remaining observer is found at index 0, so an index is no lasting handle to an observer.
    EXPECT_EQ(client.eventObservers[0], &ob);

    // ob is still listed, so one place is taken. With a limit of 64, many[0] to many[62] fill the
    // list, and many[63] and many[64] are turned away.
    Watcher many[zBTClient::kMaxEventObservers + 1];
    zBTEventObserver observers[zBTClient::kMaxEventObservers + 1];
    for (int i = 0; i <= zBTClient::kMaxEventObservers; ++i) {
        observers[i] = zBTEventObserver::Bind<&Watcher::Receive>(&many[i]);
        client.AddEventObserver(&observers[i]);
    }
    EXPECT_EQ(client.eventObserverCount, zBTClient::kMaxEventObservers);
    client.HandleEvent(nullptr, 1, nullptr);
    EXPECT_EQ(many[zBTClient::kMaxEventObservers - 2].calls, 1);
    EXPECT_EQ(many[zBTClient::kMaxEventObservers - 1].calls, 0) << "the 65th add is ignored";
}

// A line holds the owner, node id, kind and new state. The sequence reports Running after either
// child, even the last, and its own Complete follows as a separate line.
TEST_F(zBTClientTest, TaskStateChangesAreTracedWithOwnerNodeKindAndState) {
    TraceBt();
    TestClient client;
    client.Start(TwoStepTree());
    Step(client, 2);
    EXPECT_EQ(Traced(), "bt 0x00000002000000AA 2 action eTaskState_Complete\n"
                        "bt 0x00000002000000AA 1 sequence eTaskState_Running\n"
                        "bt 0x00000002000000AA 3 action eTaskState_Complete\n"
                        "bt 0x00000002000000AA 1 sequence eTaskState_Running\n"
                        "bt 0x00000002000000AA 1 sequence eTaskState_Complete\n");
}

TEST_F(zBTClientTest, TheClientNamesItsOwnerInTheBlackboardTrace) {
    TestClient client;
    client.SetupClient(0);
    const uint32_t name = xStrHash("Count");
    client.blackboard.AddVariable<int>(name, 0);
    // Switched on after the variable has been added, so the write is what gets printed.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Bb));
    testing::internal::CaptureStdout();
    client.blackboard.Write<int>(name, 5);
    char expected[64];
    std::snprintf(expected, sizeof expected, "bb 0x00000002000000AA 0x%08X 5\n", name);
    EXPECT_EQ(Traced(), expected);
}

} // namespace
