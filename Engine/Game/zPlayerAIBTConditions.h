/*
 * Declares leaf conditions of one shape: a type hash to identify the class and a const Evaluate
 * that reads the game through the inherited player pointer. Those that override Setup copy one
 * number from their record, which Evaluate then uses without touching the record again. The player
 * must be bound before Evaluate runs, since the pointer is used unchecked.
 */
#pragma once
// The companion's conditions: when to follow, when to join the person at a two-character device,
// which command is active, combat, crank reach and nearness to the destination.

#include "Engine/Game/zPlayerAIBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zPlayer;

class zPlayerAIBTConditionStartFollow final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_StartFollow");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

// Holds exactly when CanFollow fails for the stop distance, which is a separate blackboard
// variable from the start distance.
class zPlayerAIBTConditionStopFollow final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_StopFollow");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// Whether the companion should walk over and join the person at a device; `move` 0 tries 1 to 7.
class zPlayerAIBTConditionShouldDoAutoMove final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_ShouldDoAutoMove");
    // Records store these numbers, so existing values must keep their places. Count is 8 and ends
    // the loop that Any runs, so a new move goes just before it and needs its own case in
    // EvaluateMove.
    enum Move : uint32_t { Any = 0, PushPull, Crank, Cane, Rope, Swim, LedgeHoist, JoryRope, Count };
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    // Taken from the record unchecked; a number of 8 or more matches no case and evaluates to
    // false.
    uint32_t move = 0;

private:
    bool EvaluateMove(uint32_t which, zPlayer* human) const;
};

class zPlayerAIBTConditionShouldKeepDoing final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_ShouldKeepDoing");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    uint32_t move = 0;
};

class zPlayerAIBTConditionCheckCommand final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_CurrentCommandIs");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    // Matched against the codes that command actions write: 1 idle, 2 move, 4 jump, 5 springboard,
    // 6 dig.
    int32_t command = 0;
};

class zPlayerAIBTConditionIsInCombat final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_IsInCombat");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

// Needs a running fight and a record; a closest enemy without a template or template asset gives
// false.
class zPlayerAIBTConditionCombatWhichNPC final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_CombatWhichNPC");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

// Holds while the blackboard's device is a crank and the companion's position passes that crank's
// free-box test.
class zPlayerAIBTConditionCanStartCrank final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_CanStartCrank");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

// A strict test in the horizontal plane, so a companion far above or below its destination can
// still pass.
class zPlayerAIBTConditionDistXZToDestLessThan final : public zPlayerAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_PlayerAI_DistXZToDestLessThan");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};
