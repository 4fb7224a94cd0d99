#pragma once
// Distance tests between the client's owner and a player, on squared distances: to the closest
// human-driven player, or to the player a blackboard variable holds.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTConditionDistanceFromClosestPlayer final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_DistanceFromClosestPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    /// False when no human drives any player.
    bool Evaluate() const override;

    float dist2 = 0.0f;
    uint32_t op = 0;
};

class zBTConditionDistanceFromPlayer final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_DistanceFromPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    /// False when the variable holds no player.
    bool Evaluate() const override;

    float dist2 = 0.0f;
    uint32_t op = 0;
    uint32_t variableName = 0;
};
