/*
 * Runs one action as a task. Setup builds the action and, if it can suspend, gives it a delegate
 * back to this task; Execute begins it once and then updates it; SelfDone ends it before telling
 * the owner; Cleanup releases what Setup made.
 */
#include "Engine/Game/zBTActionTask.h"

#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"

bool zBTActionTask::Setup() {
    actionBuilder = btClient ? btClient->actionBuilder : nullptr;
    const auto* record = reinterpret_cast<const Zozu::ActionBase*>(actionAsset->action.v.Get());
    // A client must set its builders before a tree runs; without one the leaf makes no task.
    if (!actionBuilder) return false;
    // Build never returns null, so the result is used unchecked.
    action = actionBuilder->Build(actionAsset->action.type, record);
    if (action->Suspendable()) {
        resumeCB = zBTFactory::Create<zDelegateP0<void>>(zDelegateP0<void>::Bind<&zBTActionTask::ResumeTask>(this));
        if (!resumeCB) return false;
        action->resumeCB = resumeCB;
    }
    return SetObserver();
}

eTaskState zBTActionTask::Execute(float dt) {
    if (!started) {
        action->Begin();
        started = true;
    }
    return action->Update(dt);
}

void zBTActionTask::SelfDone(eTaskState state) {
    action->End();
    ReportToOwner(state);
}

void zBTActionTask::Cleanup() {
    // The action goes before the delegate, because it holds a plain pointer to it.
    if (action) zBTAction::Destroy(action);
    action = nullptr;
    zBTFactory::Destroy(resumeCB);
    resumeCB = nullptr;
    FreeObserver();
}

void zBTActionTask::ResumeTask() { interpreter->scheduler.Resume(this); }
