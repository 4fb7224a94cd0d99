#pragma once
// Scene lookups, events and the pending portal, as the console rules use them.

#include "Engine/Core/x/xBase.h"

#include <cstdint>

/// The current scene's object with that id, or null.
xBase* zSceneFindObject(uint64_t id);
/// The current scene is the menu scene.
bool zSceneInMainMenu();
/// Sends an event to one object.
void zEntEvent(xBase* from, unsigned int fromId, xBase* to, unsigned int event, const float* params, bool force);
/// Sends an event to every object of an asset type in the current scene.
void zEntEventAllOfType(unsigned int eventId, unsigned int type);
/// The last event zEntEventAllOfType sent, and its type (0, 0 before any).
void zEntEventLastOfType(unsigned int& eventId, unsigned int& type);

namespace zPortalPending {
/// Sets the scene's pending portal to a scene.
void Set(const char* scene);
/// The pending portal's scene, or null.
const char* Get();
} // namespace zPortalPending
