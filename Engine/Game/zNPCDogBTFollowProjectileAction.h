#pragma once
// The dog chasing a thrown projectile exactly as any NPC does, timing the chase.

#include "Engine/Game/zNPCBTFollowActions.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCDogBTFollowProjectileAction : public zNPCBTFollowProjectileAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_FollowProjectile");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    float timer = 0.0f; ///< seconds since Begin
};
