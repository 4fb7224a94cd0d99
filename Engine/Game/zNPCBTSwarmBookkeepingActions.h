#pragma once
// What a swarm's behaviour tree does with the members the players killed: sends the swarm to its hide
// point, credits the kills as bugs of one kind and as badges where the bugs died, and clears the
// tally. Each finishes in its first update; on an NPC that is no swarm each fails and does nothing.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zNPCGenericSwarm;

class zNPCBTWriteSwarmHidePointAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_SwarmHidePoint");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// The hide point into the current destination, when the blackboard has that vector.
    eTaskState Update(float dt) override;
};

class zNPCBTSwarmBugCollectedAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Swarm_BugCollected");
    /// The bug colours of one bug type.
    static constexpr int kBugColorCount = 7;
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    /// Credits the distinct kills as bugs of kind type x 7 + colour; the tally stays.
    eTaskState Update(float dt) override;

    int32_t bugType = 0;
    int32_t bugColor = 0;
};

class zNPCBTSwarmBadgeCollectedAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Swarm_BadgeCollected");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// One payout per killed slot, in slot order, at its body plus the record's offset.
    eTaskState Update(float dt) override;
};

class zNPCBTSwarmResetKilledMembersAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Swarm_ResetKilledMembers");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Kept for the levels that name it: it never succeeds.
class zNPCBTWriteSwarmPosKilledByPlayerAsBadgePosAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    eTaskState Update(float) override { return eTaskState_Fail; }

    uint32_t playerIndex = 0;
};
