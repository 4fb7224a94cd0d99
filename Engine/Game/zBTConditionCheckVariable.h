#pragma once
// Compares a blackboard variable with a literal or another variable: integers and floats by the
// record's operator, booleans for 1, players for equality.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTConditionCheckVariable final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_CheckVariable");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};
