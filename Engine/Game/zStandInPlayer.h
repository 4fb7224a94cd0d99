#pragma once
// The character every player tag makes until the characters themselves arrive: a game player whose
// table holds the ids of the engine-level and game-level actions (0x00 to 0x27). Id 0 is an idle that
// owns the state "Idle01" and becomes current at every reset; every other id holds a placeholder that
// owns no state and keeps every step's base behaviour, waiting for the action of that id. It moves
// by the characters' default speed tables and stands as tall as a grown-up.

#include "Engine/Game/zVYRNPlayer.h"

/// Action ids of the engine-level and game-level actions every character has.
constexpr uint32_t kStandInActionCount = 0x28;

class zStandInPlayer : public zVYRNPlayer {
public:
    static constexpr const char* kClassName = "zStandInPlayer";

    zStandInPlayer();
    float GetCapsuleHeight() override { return kCapsuleHeight; }

    void InitActions() override;
    /// The player's initialisation, then its actions' scene set-up.
    void Init(Zozu::xEntPlayerAsset* record) override;

private:
    static constexpr float kCapsuleHeight = 1.8f;
};
