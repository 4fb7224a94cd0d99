/*
 * Runs the children of composite nodes, one at a time or all together, and turns their end states
 * into one state for the owner. Execute starts children and returns Suspend; when a child ends,
 * ChildDone notes the result and calls ResumeSelf, so the next Execute decides from what was
 * noted. A null currChildTask, or a runningCount below zero, marks a task that has started nothing
 * yet. End states go up through SelfDone, while an abort goes down to the children and is not
 * reported.
 */
#include "Engine/Game/zBTCompositeTask.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBT.h"

void zBTSingleChildTask::ChildDone(eTaskState state) {
    if (!zTaskStateReports(state)) return;
    childState = state;
    ResumeSelf();
}

void zBTSingleChildTask::SelfDone(eTaskState state) {
    if (state == eTaskState_Abort) {
        AbortTask(currChildTask);
        return;
    }
    ReportToOwner(state);
}

bool zBTIteratingTask::Setup() {
    iterator = node->CreateIterator();
    return iterator && SetObserver();
}

void zBTIteratingTask::Cleanup() {
    node->DestroyIterator(iterator);
    iterator = nullptr;
    FreeObserver();
}

// The iterator already stands past the running child, so IsDone here means the last child has
// reported and its state is the result. With children A, B and C, a failing B is seen while the
// iterator stands at C, and C is never started.
eTaskState zBTSequenceTask::Execute(float) {
    if (!currChildTask) iterator->Begin();
    if (iterator->IsDone()) return childState;
    // A child that ended Unknown counts as success.
    if (childState != eTaskState_Complete && childState != eTaskState_Unknown) return childState;
    currChildTask = Start(interpreter, iterator->Current(), this);
    if (!currChildTask) return eTaskState_Fail;
    iterator->Next();
    return eTaskState_Suspend;
}

// Any state but Complete moves on to the next child; after the last one, its own state is
// returned. A child that cannot be started ends the selector with Fail, even if others remain.
eTaskState zBTSelectorTask::Execute(float) {
    if (!currChildTask) iterator->Begin();
    if (iterator->IsDone() || childState == eTaskState_Complete) return childState;
    currChildTask = Start(interpreter, iterator->Current(), this);
    if (!currChildTask) return eTaskState_Fail;
    iterator->Next();
    return eTaskState_Suspend;
}

// Counts with a throwaway iterator first, because the array needs its size before Execute fills
// it. A node without children keeps a null array.
bool zBTParallelTask::Setup() {
    zBTNode::ChildIteratorBase* it = node->CreateIterator();
    if (!it) return false;
    childrenCount = 0;
    for (it->Begin(); !it->IsDone(); it->Next()) ++childrenCount;
    node->DestroyIterator(it);
    if (childrenCount > 0) {
        children = static_cast<zBTTask**>(zBTFactory::Allocate(static_cast<unsigned int>(childrenCount) * sizeof(zBTTask*)));
        if (!children) return false;
    }
    return SetObserver();
}

eTaskState zBTParallelTask::Execute(float) {
    if (runningCount < 0) {
        runningCount = 0;
        zBTNode::ChildIteratorBase* it = node->CreateIterator();
        if (!it) return eTaskState_Fail;
        // Last child first: each start inside a pass goes to the front, so they run first child first.
        for (it->Begin(); !it->IsDone() && runningCount < childrenCount; it->Next()) {
            zBTTask* child = Start(interpreter, it->Current(), this);
            // A child that cannot start takes no slot and counts as neither done nor failed. If
            // one of three does not start and the other two complete under an all-children success
            // policy, doneCount stops at 2 and the task fails once runningCount is 0.
            if (!child) continue;
            children[runningCount++] = child;
        }
        node->DestroyIterator(it);
    }
    // Success is tested first, so it wins when both policies are met in the same pass. Without
    // children 0 == 0 holds and the task completes.
    if ((successPolicy == 0 && doneCount > 0) || doneCount == childrenCount) return eTaskState_Complete;
    if ((failPolicy == 0 && failCount > 0) || failCount == childrenCount) return eTaskState_Fail;
    return runningCount != 0 ? eTaskState_Suspend : eTaskState_Fail;
}

void zBTParallelTask::ChildDone(eTaskState state) {
    if (!zTaskStateReports(state)) return;
    --runningCount;
    if (state == eTaskState_Fail) ++failCount;
    if (state == eTaskState_Complete) ++doneCount;
    ResumeSelf();
}

// A child that ended in an earlier update has been destroyed and its block given back: only the
// children still running are looked at.
void zBTParallelTask::AbortChildren() {
    // Runs has to be asked before owner is read, since the pointer may be to a block already given
    // back; the owner test then rules out a block reused for another task.
    for (int i = 0; i < childrenCount; ++i)
        if (children[i] && interpreter->Runs(children[i]) && children[i]->owner == this) AbortTask(children[i]);
}

void zBTParallelTask::SelfDone(eTaskState state) {
    if (state == eTaskState_Abort) {
        AbortChildren();
        return;
    }
    if (!zTaskStateReports(state)) return;
    // One child may have decided the result while its siblings still run, so they are stopped
    // before the owner hears of it.
    AbortChildren();
    ReportToOwner(state);
}

void zBTParallelTask::Cleanup() {
    zBTFactory::Destroy(children);
    children = nullptr;
    FreeObserver();
}

// The tree is picked once, on the first run; after that the task only passes on the state in which
// the tree's root ended.
eTaskState zBTReferenceTask::Execute(float) {
    if (currChildTask) return childState;
    zBT* tree = btClient ? btClient->treeSet.PickGoalTree(taskID) : nullptr;
    if (!tree) return eTaskState_Fail;
    currChildTask = Start(interpreter, tree->root, this);
    return currChildTask ? eTaskState_Suspend : eTaskState_Fail;
}
