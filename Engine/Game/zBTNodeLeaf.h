#pragma once
// The leaf node kinds: an action and a condition, each naming its leaf record.

#include "Engine/Game/zBTNode.h"

namespace Zozu {
struct ActionNode;
struct ConditionNode;
}

class zBTNodeAction : public zBTNode {
public:
    zBTNodeAction() { kindName = "action"; }
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    const Zozu::ActionNode* actionAsset = nullptr;
};

class zBTNodeCondition : public zBTNode {
public:
    zBTNodeCondition() { kindName = "condition"; }
    /// False for a `conditionType` other than 0 (instant) or 1 (monitoring).
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    const Zozu::ConditionNode* conditionAsset = nullptr;
    bool negate = false;
    bool monitoring = false;
};
