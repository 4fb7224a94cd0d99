/*
 * Drives one object's behaviour trees. SetupClient prepares the interpreter, blackboard and tree
 * set, StartBehavior launches the root task, and each Update runs the scheduler and then destroys
 * the tasks it left in the dead list. Events take a separate path: HandleEvent passes them to the
 * observers that running tasks have registered.
 */
#include "Engine/Game/zBTClient.h"

#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTNode.h"
#include "Engine/Game/zBTTask.h"

namespace {

using TaskList = Util::PoolList<zBTTask*>;

} // namespace

void zBTClient::SetupInterpreter() { interpreter.Setup(512, 256); }

void zBTClient::SetupClient(uint64_t setUid) {
    SetupInterpreter();
    interpreter.client = this;
    blackboard.Setup(kBlackboardSlots);
    blackboard.SetTraceOwner(GetOwner());
    // Variables are registered once the blackboard has its slots and before the tree set receives
    // that blackboard.
    RegisterVariables();
    treeSet.Setup(setUid, &blackboard);
    eventObserverCount = 0;
}

void zBTClient::DestroyTask(zBTTask* task) {
    // During a sweep the owner may already have been destroyed, so the task must not keep a
    // pointer to it.
    task->owner = nullptr;
    task->node->DestroyTask(task);
}

void zBTClient::DestroyAll(Util::PoolListBase& list) {
    while (!list.Empty()) {
        zBTTask* task = TaskList::Value(list.First());
        // The entry leaves the list before its task is destroyed, so the list never holds a dead
        // pointer.
        list.PopFront();
        DestroyTask(task);
    }
}

void zBTClient::Update(float dt) {
    interpreter.scheduler.Update(dt);
    DestroyAll(interpreter.dead);
}

void zBTClient::Reset() {
    // This test and the one on the variables let Reset run before the scheduler or blackboard has
    // storage.
    if (interpreter.scheduler.entryPool) interpreter.scheduler.Reset();
    DestroyAll(interpreter.running);
    DestroyAll(interpreter.dead);
    if (blackboard.variables) blackboard.ResetAll();
    for (zBTEventObserver*& observer : eventObservers) observer = nullptr;
    eventObserverCount = 0;
}

void zBTClient::Exit() {
    DestroyAll(interpreter.running);
    DestroyAll(interpreter.dead);
}

void zBTClient::StartBehavior() {
    if (treeSet.root) zBTTask::Start(&interpreter, treeSet.root->root, nullptr);
}

bool zBTClient::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    bool handled = false;
    // Every observer hears the event; one may remove itself (its task ending) while it is told.
    for (int i = 0; i < eventObserverCount; ++i) {
        zBTEventObserver* observer = eventObservers[i];
        if ((*observer)(from, event, params)) handled = true;
        // Removal moves the last entry into the gap, so the same index is visited again. With A,
        // B, C, if A removes itself the list becomes C, B and C is called next at index 0.
        if (i < eventObserverCount && eventObservers[i] != observer) --i;
    }
    return handled;
}

void zBTClient::AddEventObserver(zBTEventObserver* observer) {
    for (int i = 0; i < eventObserverCount; ++i)
        if (eventObservers[i] == observer) return;
    if (eventObserverCount >= kMaxEventObservers) return;
    eventObservers[eventObserverCount++] = observer;
}

void zBTClient::RemoveEventObserver(zBTEventObserver* observer) {
    for (int i = 0; i < eventObserverCount; ++i) {
        if (eventObservers[i] != observer) continue;
        eventObservers[i] = eventObservers[eventObserverCount - 1];
        eventObservers[--eventObserverCount] = nullptr;
        return;
    }
}
