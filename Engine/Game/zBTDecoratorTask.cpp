/*
 * Wraps a single child and changes when it runs or what its result means. Most Execute methods
 * start the child on the first pass, marked by a null currChildTask, and return Suspend until
 * ChildDone calls ResumeSelf. The timer instead stays Running beside its child so that it can
 * count time. Aborts are passed down to the child, and one decorator also starts a separate tree
 * when that happens.
 */
#include "Engine/Game/zBTDecoratorTask.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTNode.h"
#include "Engine/Schema/BehaviorTree.h"

// Only the node's first child is used. It is looked up anew on each call, so repeating decorators
// can call this for every round.
bool zBTDecoratorTask::StartChild() {
    zBTNode::ChildIteratorBase* it = node->CreateIterator();
    if (!it) return false;
    it->Begin();
    zBTNode* child = it->IsDone() ? nullptr : it->Current();
    node->DestroyIterator(it);
    currChildTask = Start(interpreter, child, this);
    return currChildTask != nullptr;
}

void zBTDecoratorTask::ChildDone(eTaskState state) {
    if (!zTaskStateReports(state)) return;
    childState = state;
    ResumeSelf();
}

void zBTDecoratorTask::SelfDone(eTaskState state) {
    if (state == eTaskState_Abort) {
        AbortTask(currChildTask);
        return;
    }
    ReportToOwner(state);
}

// With loopCount 3 the child runs three times: its reports bring the count to 2, 1 and 0, and at 0
// its last state is returned. A state other than Complete ends the loop early.
eTaskState zBTLoopDecoratorTask::Execute(float) {
    if (!currChildTask && loopCount == 0) return eTaskState_Fail;
    if (!currChildTask || loopNextFrame) {
        loopNextFrame = false;
        return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
    }
    if (loopCount != 0 && childState == eTaskState_Complete) {
        if (frameDelay) {
            loopNextFrame = true;
            // Running, not Suspend: no child is active that could resume the task, so it must be
            // run again by itself to start the next round.
            return eTaskState_Running;
        }
        return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
    }
    return childState;
}

void zBTLoopDecoratorTask::ChildDone(eTaskState state) {
    if (!zTaskStateReports(state)) return;
    childState = state;
    // A negative count is left alone and never reaches 0, so such a loop goes on for as long as
    // the child completes.
    if (loopCount > 0) --loopCount;
    ResumeSelf();
}

eTaskState zBTForceStatusDecoratorTask::Execute(float) {
    if (!currChildTask) return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
    return forcedState;
}

void zBTForceStatusDecoratorTask::ChildDone(eTaskState state) {
    if (!zTaskStateReports(state)) return;
    ResumeSelf();
    // Unknown asks for the opposite of the child's result: Complete becomes Fail, and any other
    // reported state becomes Complete. Otherwise the child's state is ignored.
    if (forcedState == eTaskState_Unknown) forcedState = state == eTaskState_Complete ? eTaskState_Fail : eTaskState_Complete;
}

// Completes when time runs out on a running child, restarts a child that completes early, and ends
// early with any other state. With time 1.0 and steps of 0.5, the first pass only starts the
// child, the next two leave 0.5 and 0.0, still Running, and the fourth completes.
eTaskState zBTTimerDecoratorTask::Execute(float dt) {
    if (!currChildTask) {
        if (!StartChild()) return eTaskState_Fail;
        childState = eTaskState_Running;
        return eTaskState_Running;
    }
    time -= dt;
    if (childState == eTaskState_Running) return time >= 0.0f ? eTaskState_Running : eTaskState_Complete;
    if (time < 0.0f) return childState;
    if (childState == eTaskState_Complete) {
        if (!StartChild()) return eTaskState_Fail;
        childState = eTaskState_Running;
        return eTaskState_Running;
    }
    return childState;
}

void zBTTimerDecoratorTask::ChildDone(eTaskState state) {
    // No ResumeSelf is needed, as this task never suspends and sees the state on its next pass.
    if (zTaskStateReports(state)) childState = state;
}

void zBTTimerDecoratorTask::SelfDone(eTaskState state) {
    if (state == eTaskState_Abort) {
        AbortTask(currChildTask);
        return;
    }
    if (!zTaskStateReports(state)) return;
    ReportToOwner(state);
    // A child still running when the time ran out is stopped, also under a root timer, which has
    // no owner to report to.
    if (currChildTask && currChildTask->owner == this) AbortTask(currChildTask);
}

eTaskState zBTRandomChanceDecoratorTask::Execute(float) {
    if (currChildTask) return childState;
    // Rolled once, before the child exists; later passes return the child's state. A random 0.25
    // gives 25, which fails a chance of 20 and starts the child at 30.
    const float roll = 100.0f * xrand_GenRandFloat();
    if (roll > chance) return eTaskState_Fail;
    return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
}

bool zBTTimeDelayDecoratorTask::Setup() {
    if (!SetObserver()) return false;
    float value = 0.0f;
    // A readable blackboard value replaces the preset delay; a name of 0 means that no variable is
    // used.
    if (variableName != 0 && btClient && btClient->blackboard.Read<float>(variableName, value)) delay = value;
    return true;
}

eTaskState zBTTimeDelayDecoratorTask::Execute(float dt) {
    if (currChildTask) return childState;
    // The first pass already counts: a delay of 0.5 with steps of 0.25 waits one pass and starts
    // the child on the second.
    delay -= dt;
    if (delay > 0.0f) return eTaskState_Running;
    return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
}

bool zBTEventHandlerDecoratorTask::Setup() {
    if (!SetObserver()) return false;
    eventObserver = zBTEventObserver::Bind<&zBTEventHandlerDecoratorTask::ReceiveEvent>(this);
    if (btClient) btClient->AddEventObserver(&eventObserver);
    return true;
}

eTaskState zBTEventHandlerDecoratorTask::Execute(float) {
    if (!currChildTask) return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
    return childState;
}

void zBTEventHandlerDecoratorTask::Cleanup() {
    FreeObserver();
    // The client was given the address of a member of this task, so it has to be removed before
    // the task's memory goes.
    if (btClient) btClient->RemoveEventObserver(&eventObserver);
}

bool zBTEventHandlerDecoratorTask::ReceiveEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event != checkEvent) return false;
    // Stored before the resume, so that the next Execute returns the configured status in place of
    // a result from the child, which is aborted below.
    childState = returnStatus;
    ResumeSelf();
    AbortTask(currChildTask);
    return skipOtherHandlersIfHandled;
}

eTaskState zBTTryAndCatchDecoratorTask::Execute(float) {
    if (!currChildTask) return StartChild() ? eTaskState_Suspend : eTaskState_Fail;
    return childState;
}

// The child is aborted before the catch tree starts. Only an abort leads there; a failing child is
// simply reported to the owner.
void zBTTryAndCatchDecoratorTask::SelfDone(eTaskState state) {
    if (state != eTaskState_Abort) {
        ReportToOwner(state);
        return;
    }
    AbortTask(currChildTask);
    const uint32_t goal = asset->As<Zozu::DecoratorNode::TryAndCatchArm>().OnAbort;
    zBT* tree = btClient ? btClient->treeSet.PickGoalTree(goal) : nullptr;
    // The catch tree runs on its own, beside whatever aborted this branch.
    if (tree) Start(interpreter, tree->root, nullptr);
}
