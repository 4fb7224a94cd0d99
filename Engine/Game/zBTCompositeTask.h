#pragma once
// The tasks of the composite nodes: sequence, selector, parallel and reference.

#include "Engine/Game/zBTNode.h"
#include "Engine/Game/zBTTask.h"

#include <cstdint>

/// Base of the tasks that run one child at a time and wait for its report.
class zBTSingleChildTask : public zBTTask {
public:
    /// Records a finished child's state and resumes this task.
    void ChildDone(eTaskState state) override;
    /// An abort passes down to the running child; other states go to the owner.
    void SelfDone(eTaskState state) override;

    zBTTask* currChildTask = nullptr;
    eTaskState childState = eTaskState_Unknown;

protected:
    ~zBTSingleChildTask() = default;
};

/// Base of the sequence and selector tasks, which walk the children with the node's iterator.
class zBTIteratingTask : public zBTSingleChildTask {
public:
    bool Setup() override;
    void Cleanup() override;

    zBTNode::ChildIteratorBase* iterator = nullptr;

protected:
    ~zBTIteratingTask() = default;
};

/// Runs the children one after another until one fails.
class zBTSequenceTask : public zBTIteratingTask {
public:
    eTaskState Execute(float dt) override;
};

/// Runs the children one after another until one completes.
class zBTSelectorTask : public zBTIteratingTask {
public:
    eTaskState Execute(float dt) override;
};

/// Runs every child at once; the policies say whether one or all children decide.
class zBTParallelTask : public zBTTask {
public:
    bool Setup() override;
    eTaskState Execute(float dt) override;
    void ChildDone(eTaskState state) override;
    void SelfDone(eTaskState state) override;
    void Cleanup() override;

    uint16_t successPolicy = 0;
    uint16_t failPolicy = 0;
    zBTTask** children = nullptr;
    int childrenCount = 0;
    int runningCount = -1; ///< -1 until the children are started
    int failCount = 0;
    int doneCount = 0;

private:
    /// Aborts every child still owned by this task.
    void AbortChildren();
};

/// Runs one tree of a goal of the client's behaviour set.
class zBTReferenceTask : public zBTSingleChildTask {
public:
    bool Setup() override { return SetObserver(); }
    eTaskState Execute(float dt) override;
    void Cleanup() override { FreeObserver(); }

    uint32_t taskID = 0;
};
