#pragma once
// A plain character for rigs that need a party member without a character's own moves: a game
// player whose table holds the ids of the engine-level and game-level actions (0x00 to 0x27).
// The ground and air actions that exist fill their ids (the game-level idle, walk, run, walk start,
// jump, AI jump, fall and land, the engine-level skid stop and slip), so do the ledge, swim, slide
// and step-up; every other id holds a placeholder, the rig having no action of its own for it. It
// moves by the characters' default speed tables, stands as tall as a grown-up and walks the physics
// world as a capsule proxy.

#include "Engine/Game/zVYRNPlayer.h"

/// Action ids of the engine-level and game-level actions every character has.
constexpr uint32_t kStandInActionCount = 0x28;

class zStandInPlayer : public zVYRNPlayer {
public:
    static constexpr const char* kClassName = "zStandInPlayer";
    /// The capsule: its radius, and the height it stands (its top 0.04 higher).
    static constexpr float kCapsuleRadius = 0.35f;
    static constexpr float kCapsuleHeight = 1.8f;

    zStandInPlayer();
    float GetCapsuleHeight() override { return kCapsuleHeight; }

    void InitActions() override;
    /// The player's initialisation, its proxy in the physics world, then its actions' scene set-up.
    void Init(Zozu::xEntPlayerAsset* record) override;
    /// The game-level reset, then the proxy stands where the player does.
    void Reset() override;
    /// The proxy and its listener leave with the player, at its scene's exit or when it goes.
    void Exit() override;
    void Deactivate() override;
    /// A capsule phantom on the players' layer, the proxy that walks it and the contact listener of
    /// the game-level players; nothing without a physics world or when the proxy exists.
    void HavokSetup() override;
};
