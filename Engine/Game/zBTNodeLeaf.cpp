/*
 * Each leaf node keeps a pointer to its record and passes it to every task it creates, so the
 * record has to outlive both.
 */
#include "Engine/Game/zBTNodeLeaf.h"

#include "Engine/Game/zBTActionTask.h"
#include "Engine/Game/zBTConditionTask.h"
#include "Engine/Schema/BehaviorTree.h"

bool zBTNodeAction::Setup(const Zozu::BTNodeBase* record) {
    actionAsset = reinterpret_cast<const Zozu::ActionNode*>(record);
    return true;
}

zBTTask* zBTNodeAction::CreateTask() {
    // The factory can return null; that null goes on to zBTTask::Start, which then gives up on the
    // node.
    auto* task = zBTFactory::Create<zBTActionTask>();
    if (task) task->actionAsset = actionAsset;
    return task;
}

bool zBTNodeCondition::Setup(const Zozu::BTNodeBase* record) {
    conditionAsset = reinterpret_cast<const Zozu::ConditionNode*>(record);
    negate = conditionAsset->Negate != 0;
    const uint32_t type = conditionAsset->conditionType;
    monitoring = type == 1;
    // Any other type fails here, after the fields have already been written.
    return type <= 1;
}

zBTTask* zBTNodeCondition::CreateTask() {
    zBTConditionTask* task = nullptr;
    if (monitoring)
        task = zBTFactory::Create<zBTMonitoringConditionTask>();
    else
        task = zBTFactory::Create<zBTInstantConditionTask>();
    if (task) {
        task->conditionAsset = conditionAsset;
        task->negate = negate;
    }
    return task;
}
