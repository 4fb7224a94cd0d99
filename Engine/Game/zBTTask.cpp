/*
 * Starts tasks for tree nodes and carries their state changes back up the tree. Start fills in the
 * context fields before Setup, so an override can already use the interpreter, node and owner. The
 * scheduler's changes arrive in TaskChangeCB and go on to SelfDone, and ReportToOwner passes a
 * result to the parent's ChildDone.
 */
#include "Engine/Game/zBTTask.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTInterpreter.h"
#include "Engine/Game/zBTNode.h"
#include "Platform/Host/Harness.h"

bool zBTTask::SetObserver() {
    observer = zBTFactory::Create<zTaskObserver>(zTaskObserver::Bind<&zBTTask::TaskChangeCB>(this));
    return observer != nullptr;
}

void zBTTask::FreeObserver() {
    zBTFactory::Destroy(observer);
    observer = nullptr;
}

void zBTTask::TaskChangeCB(zSchedulerTask*, eTaskState state) {
    if (Host::GetHarness().TraceOn(Host::Trace::Bt)) {
        xBase* ownerObject = btClient ? btClient->GetOwner() : nullptr;
        Host::TracePrint(Host::Trace::Bt, "bt 0x%016llX %d %s %s", static_cast<unsigned long long>(ownerObject ? ownerObject->id : 0),
                         node->recordId, node->kindName, zTaskStateName(state));
    }
    SelfDone(state);
}

void zBTTask::ReportToOwner(eTaskState state) {
    // A root or catch tree has no owner, so its result stops here.
    if (owner && zTaskStateReports(state)) owner->ChildDone(state);
}

void zBTTask::ResumeSelf() { interpreter->scheduler.Resume(this); }

void zBTTask::AbortTask(zBTTask* task) {
    if (task) interpreter->scheduler.Abort(task);
}

zBTTask* zBTTask::Start(zBTInterpreter* interpreter, zBTNode* node, zBTTask* owner) {
    if (!node) return nullptr;
    zBTTask* task = node->CreateTask();
    if (!task) return nullptr;
    task->interpreter = interpreter;
    task->node = node;
    task->owner = owner;
    task->btClient = interpreter->client;
    // A task that cannot be prepared or listed is given back at once: it was never scheduled.
    if (!task->Setup() || interpreter->running.size >= interpreter->running.poolSize) {
        // Without an owner, ReportToOwner does nothing while the task is destroyed; the caller
        // learns of the failure from the null result instead.
        task->owner = nullptr;
        node->DestroyTask(task);
        return nullptr;
    }
    // The observer is read here, so a task that wants its state changes must have called
    // SetObserver by the end of Setup.
    interpreter->scheduler.Run(task, task->observer, interpreter->releaseObserver);
    Util::PoolList<zBTTask*>::Value(interpreter->running.PushBack()) = task;
    return task;
}
