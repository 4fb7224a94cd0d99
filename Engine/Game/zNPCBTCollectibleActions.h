#pragma once
// What an NPC leaves the party: badges flying from it, and collectibles a spawner of its template
// produces at one of its bones.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zNPCBTBadgeCollectedAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_BadgeCollected");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zNPCBTGenerateCollectiblesAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_GenerateCollectibles");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    eTaskState Update(float dt) override;

    uint32_t boneIndex = 0;
    xVec3 offset{0.0f, 0.0f, 0.0f};
    uint32_t type = 0;
};
