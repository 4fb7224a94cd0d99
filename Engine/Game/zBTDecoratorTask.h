#pragma once
// The tasks of the decorator nodes. Each starts its node's one child and passes on, repeats, times,
// delays or replaces the child's outcome.

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTTask.h"

#include <cstdint>

namespace Zozu {
struct DecoratorNode;
struct EventAny;
}

class zBTDecoratorTask : public zBTTask {
public:
    bool Setup() override { return SetObserver(); }
    void Cleanup() override { FreeObserver(); }
    /// Records a finished child's state and resumes this task.
    void ChildDone(eTaskState state) override;
    /// An abort passes down to the child; other states go to the owner.
    void SelfDone(eTaskState state) override;

    zBTTask* currChildTask = nullptr;
    eTaskState childState = eTaskState_Unknown;

protected:
    ~zBTDecoratorTask() = default;
    /// Starts the node's first child as this task's child; false when no task could be made.
    bool StartChild();
};

/// Repeats the child while it completes, `loopCount` times (for ever when negative).
class zBTLoopDecoratorTask : public zBTDecoratorTask {
public:
    eTaskState Execute(float dt) override;
    void ChildDone(eTaskState state) override;

    int loopCount = 0;
    bool frameDelay = false;
    bool loopNextFrame = false;
};

/// Completes, fails or inverts the child's outcome.
class zBTForceStatusDecoratorTask : public zBTDecoratorTask {
public:
    eTaskState Execute(float dt) override;
    void ChildDone(eTaskState state) override;

    eTaskState forcedState = eTaskState_Unknown;
};

/// Repeats the child while it completes for a number of seconds, then completes.
class zBTTimerDecoratorTask : public zBTDecoratorTask {
public:
    eTaskState Execute(float dt) override;
    /// Records the state only: the timer is never suspended.
    void ChildDone(eTaskState state) override;
    void SelfDone(eTaskState state) override;

    float time = 0.0f;
    uint32_t variableName = 0;
};

/// Runs the child with a chance in percent, fails otherwise.
class zBTRandomChanceDecoratorTask : public zBTDecoratorTask {
public:
    eTaskState Execute(float dt) override;

    float chance = 0.0f;
};

/// Starts the child once a delay of frame time has passed.
class zBTTimeDelayDecoratorTask : public zBTDecoratorTask {
public:
    /// A float variable named by the node replaces the delay.
    bool Setup() override;
    eTaskState Execute(float dt) override;

    float delay = 0.0f;
    uint32_t variableName = 0;
};

/// Runs the child unless a watched event of the owner arrives first.
class zBTEventHandlerDecoratorTask : public zBTDecoratorTask {
public:
    /// Also starts watching the client's events.
    bool Setup() override;
    eTaskState Execute(float dt) override;
    /// Also stops watching.
    void Cleanup() override;
    /// The watched event aborts the child and ends the task with `returnStatus`; answers the skip flag.
    bool ReceiveEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    uint32_t checkEvent = 0;
    eTaskState returnStatus = eTaskState_Complete;
    bool skipOtherHandlersIfHandled = false;
    zBTEventObserver eventObserver = {};
};

/// Runs the child; aborted from above, it starts a tree of its catch goal on its own.
class zBTTryAndCatchDecoratorTask : public zBTDecoratorTask {
public:
    eTaskState Execute(float dt) override;
    void SelfDone(eTaskState state) override;

    const Zozu::DecoratorNode* asset = nullptr;
};
