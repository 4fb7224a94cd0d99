/*
 * Tests a set's conditions in order, stopping at the first failure, and runs the indexed action or
 * the idle one.
 */
#include "Engine/Game/zPlayerAICommandActionSet.h"

#include "Engine/Game/zPlayerAICommandCondition.h"

bool CommandActionSet::Holds() const {
    for (int32_t i = 0; i < conditionCount; ++i) {
        const CommandCondition* condition = conditions[i];
        // Equal values mean failure: false when not negated, true when negated.
        if (condition->_Evaluate() == condition->negate) return false;
    }
    return true;
}

void CommandActionSet::ExecuteCurrent() {
    if (currentAction >= 0 && currentAction < actionCount) actions[currentAction]->Execute();
    else idleAction.Execute();
}
