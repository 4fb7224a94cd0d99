#pragma once
// Chooses the player an NPC fights by score (distance, the enemies already on each player, human
// control, a lone taunter) and keeps re-scoring every period while it runs.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

/// Writes the best-scoring player to the current player, telling the players when asked.
class zNPCBTWriteTargetPlayerAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_TargetPlayer");
    /// "Combat Targeting Enemy Enter" and "... Exit", sent to the chosen and the dropped player.
    static constexpr unsigned int kEventTargetingEnter = 0x9659DB59;
    static constexpr unsigned int kEventTargetingExit = 0xBACE84F5;
    /// The player action of the humans' combat taunt.
    static constexpr uint32_t kTauntActionID = 0x2B;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase*) override {}
    void Begin() override;
    eTaskState Update(float dt) override;

    float timer = 0.0f;
    zPlayer* tauntingPlayer = nullptr;

private:
    void ScanTaunters();
    /// The player with the best score above 0; null when nobody scores.
    zPlayer* ChooseBest() const;
    bool ScoresInWallNet(const zPlayer& player) const;
};
