#pragma once
// Fog objects: each holds one set of fog settings. At most one is active; activating another sets
// the scene fog at once or blends colour and distances from the active fog's authored settings to
// the new ones over the given time.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/Fog.h"

class zFog : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 169;
    static constexpr unsigned int kEventActivateFog = 0x2F3D9667;

    void Init(const Zozu::zFogAsset* inAsset);
    /// The base object from its record; the scene fog stays as it is.
    void Reset();
    /// Takes the reloaded record; an active fog applies its new settings at once.
    void DebugReset();
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    const Zozu::zFogAsset* asset = nullptr;

private:
    void Activate(const Zozu::EventAny* params);
};

/// No fog is active in a new scene.
void zFog_SceneInit();
/// The scene's fogs go with it: no blend runs on toward one of them.
void zFog_SceneExit();
/// Advances a running blend and sets the scene fog to where it has reached.
void zFog_Update(float dt);
/// The active fog; null before the first activation of the scene.
const zFog* zFog_Active();

/// Passes an event on to the fog.
void FogEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
