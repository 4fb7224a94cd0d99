/*
 * Ties a condition's life to its task: Setup has the client's builder make it, Holds evaluates it
 * on each pass, and Cleanup returns it to the same builder. Without a client or builder, Setup can
 * still succeed and the task runs with no condition.
 */
#include "Engine/Game/zBTConditionTask.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTCondition.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"

bool zBTConditionTask::Setup() {
    conditionBuilder = btClient ? btClient->conditionBuilder : nullptr;
    if (conditionBuilder) {
        const auto* record = reinterpret_cast<const Zozu::ConditionBase*>(conditionAsset->condition.v.Get());
        condition = conditionBuilder->Build(conditionAsset->condition.type, record);
    }
    return SetObserver();
}

// A missing condition counts as false before the negation, so with negate set the result is then
// true.
bool zBTConditionTask::Holds() const {
    const bool r = condition && condition->Evaluate();
    return negate ? !r : r;
}

void zBTConditionTask::Cleanup() {
    if (condition && conditionBuilder) conditionBuilder->Destroy(condition);
    condition = nullptr;
    FreeObserver();
}
