#pragma once
// Turns a condition leaf's type id and record into its condition, and ends conditions it built.

class zBTClient;
class zBTCondition;
namespace Zozu {
struct ConditionBase;
}

class zBTConditionBuilder {
public:
    explicit zBTConditionBuilder(zBTClient* owner = nullptr) : client(owner) {}

    /// Never null: unknown ids and a full factory give the shared false condition. Every result,
    /// shared ones included, is bound to the client and record and set up.
    virtual zBTCondition* Build(int typeID, const Zozu::ConditionBase* asset) const;
    /// Cleanup, then the block goes back to the factory unless the condition is shared.
    virtual void Destroy(zBTCondition* condition) const;

    zBTClient* client;
};
