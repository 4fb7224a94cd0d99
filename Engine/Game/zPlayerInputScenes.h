#pragma once
// The scenes the pad manager and the player controls treat apart, by the current scene's id.

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <cstdint>

namespace zPlayerInputNS {

/// The current scene's id, 0 without a scene.
inline uint32_t PadSceneId() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }
/// The airship scene: ids beginning with "DG0".
inline bool PadSceneIsAirship() { return (PadSceneId() & 0xFFFFFF00u) == (zSceneIdOf("DG01") & 0xFFFFFF00u); }

} // namespace zPlayerInputNS
