#pragma once
// A running behaviour-tree node: a scheduler task of a client's interpreter. A parent task starts
// one task per child it runs, waits suspended for the child's report and decides what comes next.

#include "Engine/Game/zSchedulerTask.h"

class zBTInterpreter;
class zBTNode;
class zBTClient;

class zBTTask : public zSchedulerTask {
public:
    /// Allocates the state-change delegate bound to TaskChangeCB; false without room.
    bool SetObserver();
    /// Prepares the task once its context fields are set; false when it cannot run (no room).
    virtual bool Setup() { return true; }
    /// Called for every state change the scheduler reports for this task.
    virtual void SelfDone(eTaskState) {}
    /// Called by a child task that finished.
    virtual void ChildDone(eTaskState state) = 0;
    /// The scheduler's state-change observer: traces the change and calls SelfDone.
    void TaskChangeCB(zSchedulerTask* task, eTaskState state);

    /// Starts `node` as a task owned by `owner` (null for a root or catch tree) on `interpreter`:
    /// create, fill, Setup, Run, append to the running list. Null when no task could be made.
    static zBTTask* Start(zBTInterpreter* interpreter, zBTNode* node, zBTTask* owner);

    zBTInterpreter* interpreter = nullptr;
    zBTNode* node = nullptr;
    zBTTask* owner = nullptr;
    zBTClient* btClient = nullptr;
    zTaskObserver* observer = nullptr;

protected:
    ~zBTTask() = default;
    /// Tells the owner of a finished task (Complete, Fail or Unknown); an aborted task does not report.
    void ReportToOwner(eTaskState state);
    /// Frees the state-change delegate.
    void FreeObserver();
    /// Resumes this task on its scheduler.
    void ResumeSelf();
    /// Aborts `task` on this task's scheduler (null does nothing).
    void AbortTask(zBTTask* task);
};
