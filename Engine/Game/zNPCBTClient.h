#pragma once
// The behaviour-tree client an NPC thinks with: it knows its NPC, measures distances from it, and
// registers the NPC blackboard variables before the behaviour set adds its own.

#include "Engine/Game/zBTClient.h"

class zNPCBase;

/// The client of the NPC kinds: the runtime's client with the NPC as owner.
class zNPCBTClientBase : public zBTClient {
public:
    xBase* GetOwner() override;
    /// Squared distance from the NPC (its entity's frame, else its last stored place) to `pos`.
    float CalcDistanceSquareFromPos(const xVec3& pos) override;

    zNPCBase* owner = nullptr;

protected:
    ~zNPCBTClientBase() = default;
};

/// The client of the single NPCs: the 27 NPC variables.
class zNPCBTClient final : public zNPCBTClientBase {
public:
    /// Adds the NPC variables in their fixed order with their defaults; a full blackboard silently
    /// lacks the later ones.
    void RegisterVariables() override;
};
