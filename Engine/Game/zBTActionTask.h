#pragma once
// The task of an action leaf: builds its action through the client's action builder, begins it on
// the first execution and updates it every execution until it reports an end state.

#include "Engine/Game/zBTTask.h"

class zBTAction;
class zBTActionBuilder;
namespace Zozu {
struct ActionNode;
}

class zBTActionTask : public zBTTask {
public:
    /// Builds the action; a suspendable one gets a delegate that resumes this task.
    bool Setup() override;
    eTaskState Execute(float dt) override;
    /// Ends the action (also at a resume), then reports to the owner.
    void SelfDone(eTaskState state) override;
    void ChildDone(eTaskState) override {}
    /// Ends the action and frees the delegates.
    void Cleanup() override;
    /// Resumes this task on its scheduler; the action calls it through `resumeCB`.
    void ResumeTask();

    const Zozu::ActionNode* actionAsset = nullptr;
    zBTAction* action = nullptr;
    zDelegateP0<void>* resumeCB = nullptr;
    zBTActionBuilder* actionBuilder = nullptr;
    bool started = false;
};
