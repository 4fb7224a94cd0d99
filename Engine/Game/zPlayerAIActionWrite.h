#pragma once
// The companion's bookkeeping actions: dropping the level command, and copying a player's position
// into the destination.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayerAIActionCancelAICommand final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_CancelAICommand");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zPlayerAIActionWritePlayerPos final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Write_PlayerPos");
    uint32_t GetTypeID() const override { return kTypeID; }
    /// A specific player's record names its target here; otherwise the nearest person's character
    /// is looked for at each write.
    void SetPlayer(zCommonPlayer* player) override;
    void Begin() override { timer = -1.0f; }
    /// Writes the target's last supported position; a negative period writes once.
    eTaskState Update(float dt) override;

    zPlayer* targetPlayer = nullptr;
    float timer = -1.0f;
};
