#pragma once
// The effect holder of a runtime entity: resolves the effect templates and the trail ribbon named
// by the entity's asset and plays them through borrowed script spawn points and a pool ribbon. It
// updates nothing itself: the pools do.

#include "Engine/Core/x/xMat.h"

class xFXRibbon;
class zRibbon;
class zRuntimeEntity;
struct zRuntimeEntityCreateInfo;

namespace FX {
struct zFXSpawn;
}

class zRuntimeEntityFX {
public:
    /// Resolves the asset's references: the ribbon entity and the spawn points used as templates;
    /// an id naming nothing, or nothing of the right kind, leaves that effect absent.
    void Setup(const zRuntimeEntityCreateInfo* info);
    /// Starts the trail, the active effect (pinned at the current matrix) and the spawn effect
    /// (following the owner object); the holder becomes active.
    void Spawned();
    /// Borrows a pool spawn point under `name` and starts template `fx` on it: at `location` (followed
    /// with the entity's velocity when scaling is asked for and the location is the holder's own,
    /// else copied), or following the owner object and its model without one. Null when the pool
    /// has no spawn point; nothing plays then.
    FX::zFXSpawn* _EmitEffect(const char* name, FX::zFXSpawn* fx, xMat4x3* location, bool enableFXVelocityScaling, bool autoRelease);
    /// The owner's clean-up: the active effect given back to play out, the trail emptied and given
    /// back; inactive.
    void Cleanup();

    bool active = false;
    zRuntimeEntity* owner = nullptr;
    zRibbon* ribbonEffect = nullptr;
    xFXRibbon* ribbon = nullptr;
    FX::zFXSpawn* activeFXAsset = nullptr;
    FX::zFXSpawn* spawnFXAsset = nullptr;
    FX::zFXSpawn* deathFXAsset = nullptr;
    FX::zFXSpawn* pingFXAsset = nullptr;
    FX::zFXSpawn* timeoutFXAsset = nullptr;
    FX::zFXSpawn* activeFXScriptSpawnPoint = nullptr;
    /// The owner's matrix when it was spawned; the active effect stands at it.
    xMat4x3 ownerInitialMat{};
};
