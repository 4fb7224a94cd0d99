#pragma once
// Tests of the players' state: whether any is engaged in combat, and whether a given player is in
// one of a few actions.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {
struct Condition_PlayerIsInAction;
}

class zBTConditionIsAnyPlayerInCombat final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_IsAnyPlayerInCombat");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

class zBTConditionPlayerIsInAction final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerIsInAction");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    const Zozu::Condition_PlayerIsInAction* asset = nullptr;
};
