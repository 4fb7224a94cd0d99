#pragma once
// Asks a level conditional object, named by uid, for its outcome.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTConditionCheckConditional final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_CheckConditional");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// False when the uid names no loaded conditional.
    bool Evaluate() const override;
};
