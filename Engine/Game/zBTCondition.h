#pragma once
// The test behind a condition leaf: set up from its record, evaluated when its task runs.

#include "Engine/Game/zBTFamily.h"

#include <cstdint>

class zBTClient;
namespace Zozu {
struct ConditionBase;
}

class zBTCondition {
public:
    virtual BT_FAMILY GetBTFamily() const = 0;
    virtual uint32_t GetTypeID() const = 0;
    virtual bool Evaluate() const = 0;
    virtual void Setup(const Zozu::ConditionBase* /*asset*/) {}
    virtual void Cleanup() {}

    void SetBTClient(zBTClient* client) { btClient = client; }
    void SetAsset(const Zozu::ConditionBase* asset) { conditionAsset = asset; }

    const Zozu::ConditionBase* conditionAsset = nullptr;
    zBTClient* btClient = nullptr;

protected:
    ~zBTCondition() = default;
};

/// Base of the standard-family conditions.
class zBTConditionBaseFamily : public zBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_STANDARD_FAMILY; }

protected:
    ~zBTConditionBaseFamily() = default;
};
