/*
 * Runs small behaviour trees and checks how composite, condition and reference nodes turn their
 * children's end states into their own. Each case writes a tree with TreeWriter, starts it on a
 * TestClient and advances it with Step. Two records are then compared: gLog, which gathers a
 * letter from each action that runs, and the text from Traced, in which LastState finds a node's
 * last state. The gLeaf entries script the leaves, so they must be set before the steps they are
 * meant to affect. An edge to id 0 marks the root.
 */
#include "BTRuntimeTestSupport.h"

#include "Engine/Game/zBTNode.h"

namespace {

using namespace bttest;

class zBTNodeTest : public BTRuntimeTest {};

TEST_F(zBTNodeTest, AChildlessSequenceEndsUnknownWhichASequenceTakesAsSuccessAndASelectorAsFailure) {
    for (const bool parentIsSequence : {true, false}) {
        SCOPED_TRACE(parentIsSequence ? "sequence" : "selector");
        TreeWriter w(0x100);
        if (parentIsSequence) w.Sequence(1, 0);
        else w.Selector(1, 0, Zozu::SelectorNode::Priority);
        w.Sequence(2, 0);
        w.Action(3, 1, 0);
        w.Edge(0, 1);
        w.Edge(1, 2);
        w.Edge(1, 3);
        TestClient client;
        // The log is shared by both passes, so without this the second pass would compare against
        // "aa".
        gLog.clear();
        TraceBt();
        client.Start(w.Build());
        Step(client, 3);
        const std::string trace = Traced();
        // Node 2's own state has to be looked up in the trace: the log and the parent's state
        // would be the same if it had ended Complete under the sequence or Fail under the
        // selector.
        EXPECT_NE(trace.find("bt 0x00000002000000AA 2 sequence eTaskState_Unknown\n"), std::string::npos) << trace;
        EXPECT_EQ(gLog, "a") << "the next child runs in both cases";
        EXPECT_EQ(LastState(trace, 1), "eTaskState_Complete");
    }
}

TEST_F(zBTNodeTest, AChildlessParallelCompletesAndOneWhoseChildrenEndUnknownFails) {
    TreeWriter empty(0x101);
    empty.Parallel(1, 0, 1, 1);
    empty.Edge(1, 0);
    TreeWriter unknown(0x102);
    unknown.Parallel(1, 0, 1, 1);
    unknown.Action(2, 0, 0);
    unknown.Action(3, 1, 1);
    unknown.Edge(0, 1);
    unknown.Edge(1, 2);
    unknown.Edge(1, 3);
    gLeaf[0].result = gLeaf[1].result = eTaskState_Unknown;
    TestClient a, b;
    TraceBt();
    a.Start(empty.Build());
    b.Start(unknown.Build());
    Step(a, 2);
    Step(b, 3);
    // Both trees have their parallel node at id 1 and write to one trace, so the checks search for
    // each end state by text instead of asking LastState for node 1.
    const std::string trace = Traced();
    EXPECT_NE(trace.find(" 1 parallel eTaskState_Complete\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 1 parallel eTaskState_Fail\n"), std::string::npos) << trace;
    EXPECT_EQ(gLog, "ab") << "the children of a parallel node run first child first";
}

TEST_F(zBTNodeTest, AProbabilitySelectorWithZeroWeightsTriesItsChildrenInTheOrder0321) {
    TreeWriter w(0x103);
    w.Selector(1, 0, Zozu::SelectorNode::Probability, {0.0f, 0.0f, 0.0f, 0.0f});
    // Every leaf fails, so the selector must go through all four children and the log shows its
    // whole order: leaf 0 writes a, then leaves 3, 2 and 1 write d, c and b.
    for (int i = 0; i < 4; ++i) {
        w.Action(10 + i, i, i);
        w.Edge(1, 10 + i);
        gLeaf[i].result = eTaskState_Fail;
    }
    w.Edge(0, 1);
    TestClient client;
    client.Start(w.Build());
    Step(client, 10);
    EXPECT_EQ(gLog, "adcb");
}

TEST_F(zBTNodeTest, ARandomSequenceVisitsEveryChildOnceARun) {
    TreeWriter w(0x104);
    // The third argument, 1, makes the order random, which is why the logs are sorted before they
    // are compared.
    w.Sequence(1, 0, 1);
    for (int i = 0; i < 5; ++i) {
        w.Action(10 + i, i, i);
        w.Edge(1, 10 + i);
    }
    w.Edge(0, 1);
    zBT* tree = w.Build();
    TestClient client;
    client.Start(tree);
    for (int run = 0; run < 3; ++run) {
        gLog.clear();
        // Twelve steps are more than five one-update actions need; a log of exactly five letters
        // also shows that the finished tree does not start over until Reset and StartBehavior are
        // called.
        Step(client, 12);
        std::string sorted = gLog;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "abcde") << gLog;
        client.Reset();
        client.StartBehavior();
    }
}

TEST_F(zBTNodeTest, AMonitoringConditionUnderAParallelNodeWithFailPolicy0StopsItWhenItTurnsFalse) {
    TreeWriter w(0x105);
    w.Parallel(1, 0, 1, 0);
    w.Condition(2, 0, 0, 1);
    w.Action(3, 1, 1);
    w.Edge(0, 1);
    w.Edge(1, 2);
    w.Edge(1, 3);
    // Long enough that the action cannot finish within the five steps, so only the condition can
    // end the parallel node.
    gLeaf[1].updatesToFinish = 1000;
    TestClient client;
    TraceBt();
    client.Start(w.Build());
    Step(client, 3);
    EXPECT_EQ(gLeaf[0].evaluations, 3) << "evaluated every pass";
    gLeaf[0].holds = false;
    Step(client, 2);
    const std::string trace = Traced();
    EXPECT_EQ(LastState(trace, 2), "eTaskState_Fail");
    EXPECT_EQ(LastState(trace, 1), "eTaskState_Fail");
    EXPECT_EQ(LastState(trace, 3), "eTaskState_Abort") << "the running sibling is stopped";
    EXPECT_EQ(gLeaf[1].ends, 1);
}

TEST_F(zBTNodeTest, AParallelNodeEndingAfterAChildOfAnEarlierUpdateLooksOnlyAtTheChildrenStillRunning) {
    // Action 2 completes in the first update and its task is destroyed at that update's end; action 3
    // fails two updates later, which ends the parallel node (fail policy 0) and stops its children:
    // the destroyed one's block is not read again.
    TreeWriter w(0x107);
    // With 1 as the third argument the node keeps running after action 2 completes; with 0, as in
    // the abort case below, one completed child ends it.
    w.Parallel(1, 0, 1, 0);
    w.Action(2, 0, 0);
    w.Action(3, 1, 1);
    w.Edge(0, 1);
    w.Edge(1, 2);
    w.Edge(1, 3);
    gLeaf[1].updatesToFinish = 3;
    gLeaf[1].result = eTaskState_Fail;
    TestClient client;
    TraceBt();
    client.Start(w.Build());
    Step(client, 6);
    const std::string trace = Traced();
    EXPECT_EQ(LastState(trace, 2), "eTaskState_Complete");
    EXPECT_EQ(LastState(trace, 3), "eTaskState_Fail");
    EXPECT_EQ(LastState(trace, 1), "eTaskState_Fail");
    EXPECT_EQ(gLeaf[0].ends, 1);
    EXPECT_EQ(gLeaf[1].ends, 1);
}

TEST_F(zBTNodeTest, AbortingASequenceAbortsItsSuspendedActionAndNeitherReportsToTheParent) {
    // The parallel node completes with action 3 and aborts the sequence it still owns.
    TreeWriter w(0x106);
    w.Parallel(1, 0, 0, 0);
    w.Sequence(2, 0);
    w.Action(3, 1, 1);
    w.Action(4, 0, 0);
    w.Edge(0, 1);
    w.Edge(1, 2);
    w.Edge(1, 3);
    w.Edge(2, 4);
    // The suspended action never finishes by itself, so its End and its cleanup can only come from
    // the abort that passes from node 1 through sequence 2.
    gLeaf[0].suspend = true;
    gLeaf[1].updatesToFinish = 3;
    TestClient client;
    TraceBt();
    client.Start(w.Build());
    Step(client, 6);
    const std::string trace = Traced();
    EXPECT_EQ(LastState(trace, 1), "eTaskState_Complete");
    EXPECT_EQ(LastState(trace, 2), "eTaskState_Abort");
    EXPECT_EQ(LastState(trace, 4), "eTaskState_Abort");
    EXPECT_EQ(gLeaf[0].ends, 1) << "End once, at the abort";
    EXPECT_EQ(gLeaf[0].cleanups, 1);
    EXPECT_TRUE(client.interpreter.running.Empty()) << "every task is destroyed";
}

TEST_F(zBTNodeTest, AReferenceRunsATreeOfItsGoalAndFailsWithoutOne) {
    TreeWriter target(0x107);
    target.Action(1, 0, 0);
    target.Edge(0, 1);
    zBT* goalTree = target.Build();
    for (const uint32_t goal : {7u, 8u}) {
        TreeWriter w(0x108);
        w.Reference(1, 0, goal);
        w.Edge(0, 1);
        TestClient client;
        zBT* trees[] = {goalTree};
        zBTSet::Goal goals[] = {{7, 1, trees}};
        gLog.clear();
        TraceBt();
        client.Start(w.Build());
        // The goals are put in place after Start and are still found, so the reference looks its
        // goal up while stepping. Goal 7 has one tree and runs it; goal 8 matches no entry, so
        // node 1 fails and the log stays empty.
        client.treeSet.goals = goals;
        client.treeSet.goalCount = 1;
        Step(client, 3);
        const std::string trace = Traced();
        EXPECT_EQ(gLog, goal == 7 ? "a" : "");
        EXPECT_EQ(LastState(trace, 1), goal == 7 ? "eTaskState_Complete" : "eTaskState_Fail");
    }
}

} // namespace
