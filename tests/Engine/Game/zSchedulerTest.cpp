/*
 * Drives a zScheduler with scripted tasks and checks the order in which it executes them, what it
 * reports and when it lets them go. A test queues tasks through Run, and each Update is one pass
 * over them; tasks append their letters to a shared log, while two recorders collect state changes
 * and releases. Setup must be followed by Reset before the whole pool can be used. Several tests
 * call the scheduler from inside a running task, because a task already visited in a pass is
 * treated differently from one still waiting.
 */
#include "Engine/Game/zScheduler.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"
#include "tests/TestSupport.h"

#include <string>
#include <vector>

namespace {

// Shared by all tasks, so the order of letters is the order of execution across them.
std::string gLog;

/// A task that logs its letter, answers a scripted state and may act on the scheduler.
class LogTask final : public zSchedulerTask {
public:
    explicit LogTask(char l) : letter(l) {}
    // The answer is read last, after the callback, so a callback that changes its own task's
    // answer affects this same execution.
    eTaskState Execute(float) override {
        gLog += letter;
        // Moves the console clock by hand, which makes a task's cost exact and independent of the
        // machine running the test.
        if (advanceTicks) Host::GetHarness().AdvanceClock(advanceTicks);
        if (onExecute) onExecute(*this);
        return answer;
    }
    char letter;
    eTaskState answer = eTaskState_Running;
    int64_t advanceTicks = 0;
    // A plain function pointer, so the lambdas given to it cannot capture. Tests that need the
    // fixture or another task reach them through static pointers set beforehand.
    void (*onExecute)(LogTask&) = nullptr;
    zScheduler* scheduler = nullptr;
    std::vector<LogTask*> starts; ///< tasks this one runs at its first execution
    LogTask* other = nullptr;
};

/// Records the observer calls as "<letter><state>" with a prefix.
struct Recorder {
    // The cast holds because the tests queue nothing but LogTask objects. A suspended task 'a'
    // that is resumed adds "saeTaskState_Running " to the changes recorder.
    void Call(zSchedulerTask* task, eTaskState state) {
        calls += prefix;
        calls += static_cast<LogTask*>(task)->letter;
        calls += zTaskStateName(state);
        calls += ' ';
    }
    char prefix;
    std::string calls;
};

class zSchedulerTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        gLog.clear();
        changes.prefix = 's';
        releases.prefix = 'r';
    }
    /// A scheduler with every entry free.
    void Make(unsigned int maxTasks, float timeLimit, unsigned int entryLimit) {
        // A negative time limit is what tests pass when no budget should cut a pass short. The
        // last number limits how many tasks started during a pass may still run in it.
        ASSERT_TRUE(scheduler.Setup(maxTasks, timeLimit, entryLimit));
        scheduler.Reset();
    }
    bool Run(LogTask& t) { return scheduler.Run(&t, &changeObserver, &releaseObserver); }

    zScheduler scheduler;
    Recorder changes, releases;
    // Each observer keeps the address of a recorder in this fixture, so the recorders must live as
    // long as the scheduler may report.
    zTaskObserver changeObserver = zTaskObserver::Bind<&Recorder::Call>(&changes);
    zTaskObserver releaseObserver = zTaskObserver::Bind<&Recorder::Call>(&releases);
};

// The pool has room for 8, yet the second Run fails until Reset has put the other entries on the
// free list. A null task is refused as well.
TEST_F(zSchedulerTest, SetupLeavesOneFreeEntryUntilReset) {
    ASSERT_TRUE(scheduler.Setup(8, -1.0f, 4));
    LogTask a('a'), b('b');
    EXPECT_TRUE(Run(a));
    EXPECT_FALSE(Run(b)) << "only the first pool entry is free before Reset";
    EXPECT_FALSE(scheduler.Run(nullptr, nullptr, nullptr));
    scheduler.Reset();
    EXPECT_TRUE(Run(a));
    EXPECT_TRUE(Run(b));
}

TEST_F(zSchedulerTest, TasksStartedInAPassRunNextUntilTheStartLimitThenWaitForTheNextPass) {
    Make(16, -1.0f, 2);
    LogTask a('a'), b('b'), x('x'), y('y'), z('z');
    static zSchedulerTest* self;
    self = this;
    a.starts = {&x, &y, &z};
    a.onExecute = [](LogTask& t) {
        for (LogTask* s : t.starts) self->Run(*s);
        // Emptied so that the second pass does not start the three tasks again.
        t.starts.clear();
    };
    Run(a);
    Run(b);
    scheduler.Update(0.0f);
    // Each start goes to the front: y (the second) runs first, then x; z is the third start.
    EXPECT_EQ(gLog, "ayxb");
    gLog.clear();
    scheduler.Update(0.0f);
    // z was queued behind a when a started it; the others follow in the order they were visited.
    EXPECT_EQ(gLog, "azyxb");
}

// Completion takes two passes: the first executes the task and reports the change, the second
// releases the entry without executing it.
TEST_F(zSchedulerTest, AFinishedTaskIsReportedInItsPassAndReleasedInTheNextPrepare) {
    Make(8, -1.0f, 0);
    LogTask a('a');
    a.answer = eTaskState_Complete;
    Run(a);
    scheduler.Update(0.0f);
    EXPECT_EQ(changes.calls, "saeTaskState_Complete ");
    EXPECT_EQ(releases.calls, "");
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "a") << "a finished task is not executed again";
    EXPECT_EQ(releases.calls, "raeTaskState_Complete ");
    EXPECT_FALSE(scheduler.IsScheduled(&a));
}

TEST_F(zSchedulerTest, AnAbortOutsideAPassIsReportedNextPassAndReleasedInTheOneAfter) {
    Make(8, -1.0f, 0);
    LogTask a('a');
    Run(a);
    scheduler.Update(0.0f);
    // Abort accepts at once, but the observers hear nothing until the following passes: the change
    // comes first and the release one pass later.
    EXPECT_TRUE(scheduler.Abort(&a));
    EXPECT_EQ(changes.calls, "");
    scheduler.Update(0.0f);
    EXPECT_EQ(changes.calls, "saeTaskState_Abort ");
    EXPECT_EQ(releases.calls, "");
    scheduler.Update(0.0f);
    EXPECT_EQ(releases.calls, "raeTaskState_Abort ");
    EXPECT_EQ(gLog, "a");
    EXPECT_FALSE(scheduler.Abort(&a)) << "no longer scheduled";
}

// The pass does not go back to a's visited entry; Resume queues a copy further on. So a suspends,
// b resumes it, and a runs again, giving "aba".
TEST_F(zSchedulerTest, ResumingAVisitedSuspendedTaskRunsItAgainLaterInTheSamePass) {
    Make(8, -1.0f, 0);
    LogTask a('a'), b('b');
    static zSchedulerTest* self;
    static LogTask* target;
    self = this;
    target = &a;
    a.answer = eTaskState_Suspend;
    b.onExecute = [](LogTask&) {
        if (target->answer == eTaskState_Suspend) {
            // Set before Resume so that the second execution finishes the task. It also makes the
            // surrounding condition false, so b resumes a just once.
            target->answer = eTaskState_Complete;
            EXPECT_TRUE(self->scheduler.Resume(target));
        }
    };
    Run(a);
    Run(b);
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "aba");
    EXPECT_EQ(changes.calls, "saeTaskState_Running saeTaskState_Complete ");
    gLog.clear();
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "b") << "the superseded entry is dropped without a report";
    EXPECT_EQ(releases.calls, "raeTaskState_Complete ");
}

TEST_F(zSchedulerTest, ASuspendedTaskWaitsForResumeAndRunOfAScheduledTaskKeepsItsObservers) {
    Make(8, -1.0f, 0);
    LogTask a('a');
    a.answer = eTaskState_Suspend;
    Run(a);
    // Succeeds because the task is already queued, but the null observers do not replace the first
    // pair. The report after Resume below proves it.
    EXPECT_TRUE(scheduler.Run(&a, nullptr, nullptr));
    scheduler.Update(0.0f);
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "a");
    EXPECT_TRUE(scheduler.Resume(&a));
    // Checked before the next Update: Resume reports the change immediately, unlike an Abort
    // between passes.
    EXPECT_EQ(changes.calls, "saeTaskState_Running ") << "the first observers stay";
    a.answer = eTaskState_Fail;
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "aa");
    EXPECT_EQ(changes.calls, "saeTaskState_Running saeTaskState_Fail ");
}

// The budget is about 1.67 ms. After a, 1 ms is used and b may start; after b, 2 ms are used and
// the pass ends. Of the waiting c, d and e, the last leads, so the next pass runs e and then d.
TEST_F(zSchedulerTest, TheTimeBudgetStopsThePassAndTheUnvisitedLeadTheNextLastLeftFirst) {
    // 1/600 s per pass; every task costs 1 ms of console time, so a pass visits two.
    Make(16, 1.0f / 600.0f, 0);
    LogTask t[5] = {LogTask('a'), LogTask('b'), LogTask('c'), LogTask('d'), LogTask('e')};
    for (LogTask& task : t) {
        task.advanceTicks = OSMillisecondsToTicks(1);
        Run(task);
    }
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "ab");
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "abed");
    // A task costing more than the budget still runs, one per pass.
    for (LogTask& task : t) task.advanceTicks = OSMillisecondsToTicks(10);
    gLog.clear();
    scheduler.Update(0.0f);
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog.size(), 2u);
}

// The completed task still waits for its release when Reset comes. Its entry is dropped, so
// neither recorder may hear of it afterwards.
TEST_F(zSchedulerTest, ResetTellsNoObserver) {
    Make(8, -1.0f, 0);
    LogTask a('a');
    a.answer = eTaskState_Complete;
    Run(a);
    scheduler.Update(0.0f);
    changes.calls.clear();
    scheduler.Reset();
    scheduler.Update(0.0f);
    EXPECT_EQ(changes.calls + releases.calls, "");
}

// Two tasks fill the pool of two. Since a has been visited, both calls would need a third entry,
// so they return false and a stays suspended with nothing reported.
TEST_F(zSchedulerTest, ResumeAndAbortOfAVisitedTaskFailWhenNoEntryIsFreeForTheCopy) {
    Make(2, -1.0f, 0);
    LogTask a('a'), b('b');
    static zSchedulerTest* self;
    static LogTask* target;
    self = this;
    target = &a;
    a.answer = eTaskState_Suspend;
    b.onExecute = [](LogTask&) {
        EXPECT_FALSE(self->scheduler.Resume(target));
        EXPECT_FALSE(self->scheduler.Abort(target));
    };
    Run(a);
    Run(b);
    scheduler.Update(0.0f);
    EXPECT_EQ(gLog, "ab");
    EXPECT_EQ(changes.calls, "");
}

} // namespace
