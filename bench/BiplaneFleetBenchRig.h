#pragma once
// Four biplanes flying as the level's players, each in its fly-and-shoot action with its glide camera
// set at its start; what the biplane and HUD benchmarks share.

#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <memory>

/// Plane i starts at (0, 200, 0) + i × `spacing`, level and facing +z; the physics world and the
/// game's player list are the rig's for its life.
struct BiplaneFleetBenchRig {
    explicit BiplaneFleetBenchRig(const xVec3& spacing) : savedPlayers((Physics::HavokStartup(), globals.players)) {
        globals.players = zPlayerContainer{};
        for (int i = 0; i < kMaxPlayers; ++i) {
            zBiplanePlayer& p = planes[i];
            p.baseType = kPlayerTypeIndex;
            p.playerIndex = i;
            p.viewportIndex = -1;
            p.zPlayerFlags |= kPlayerFlagVisible;
            const float f = static_cast<float>(i);
            frames[i].mat.right = {1, 0, 0};
            frames[i].mat.up = {0, 1, 0};
            frames[i].mat.at = {0, 0, 1};
            frames[i].mat.pos = {spacing.x * f, 200.0f + spacing.y * f, spacing.z * f};
            p.frame = &frames[i];
            p.InitActions();
            p.actionManager.currentAction = p.actionManager.GetAction(zBiplanePlayerNS::kFlyAndShootAction);
            zCamBiplaneGlide& cam = *p.GetFlyingCam();
            cam.create();
            cam.player = &p;
            cam.reset();
            cam.SetStartingTransform(frames[i].mat);
            globals.players.playerArray[i] = &p;
        }
        globals.players.numPlayers = kMaxPlayers;
    }
    ~BiplaneFleetBenchRig() {
        for (int i = 0; i < kMaxPlayers; ++i) {
            planes[i].actionManager.currentAction = nullptr;
            planes[i].frame = nullptr;
        }
        globals.players = savedPlayers;
        Physics::HavokShutdown();
    }
    BiplaneFleetBenchRig(const BiplaneFleetBenchRig&) = delete;
    BiplaneFleetBenchRig& operator=(const BiplaneFleetBenchRig&) = delete;

    const zPlayerContainer savedPlayers;
    const std::unique_ptr<zBiplanePlayer[]> planes = std::make_unique<zBiplanePlayer[]>(kMaxPlayers);
    const std::unique_ptr<xEntFrame[]> frames = std::make_unique<xEntFrame[]>(kMaxPlayers);
};
