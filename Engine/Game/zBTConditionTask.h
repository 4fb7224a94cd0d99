#pragma once
// The tasks of a condition leaf: an instant one completes or fails at once, a monitoring one keeps
// running while its condition holds and fails on the first pass where it does not.

#include "Engine/Game/zBTTask.h"

class zBTCondition;
class zBTConditionBuilder;
namespace Zozu {
struct ConditionNode;
}

class zBTConditionTask : public zBTTask {
public:
    /// Builds the condition through the client's condition builder.
    bool Setup() override;
    void SelfDone(eTaskState state) override { ReportToOwner(state); }
    void ChildDone(eTaskState) override {}
    /// Gives the condition back to its builder.
    void Cleanup() override;

    const Zozu::ConditionNode* conditionAsset = nullptr;
    zBTCondition* condition = nullptr;
    zBTConditionBuilder* conditionBuilder = nullptr;
    bool negate = false;

protected:
    ~zBTConditionTask() = default;
    /// The condition's answer, inverted when `negate`; false without a condition.
    bool Holds() const;
};

class zBTInstantConditionTask : public zBTConditionTask {
public:
    eTaskState Execute(float) override { return Holds() ? eTaskState_Complete : eTaskState_Fail; }
};

class zBTMonitoringConditionTask : public zBTConditionTask {
public:
    eTaskState Execute(float) override { return Holds() ? eTaskState_Running : eTaskState_Fail; }
};
