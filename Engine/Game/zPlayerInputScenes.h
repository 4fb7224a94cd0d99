#pragma once
// The scenes the pad manager and the player controls treat apart, by the current scene's id.

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <cstdint>

namespace zPlayerInputNS {

/// The current scene's id, 0 without a scene.
inline uint32_t PadSceneId() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }
/// The menu scene.
inline bool PadSceneIsMenu() { return PadSceneId() == zSceneIdOf("MNUS"); }
/// The biplane multiplayer scenes "SKM1" to "SKM4", where every player flies its own plane.
inline bool PadSceneIsDogfight() {
    const uint32_t id = PadSceneId();
    return (id & 0xFFFFFF00u) == (zSceneIdOf("SKM1") & 0xFFFFFF00u) && (id & 0xFF) >= '1' && (id & 0xFF) <= '4';
}
/// The biplane scenes: ids beginning with "SK", and "AARO".
inline bool PadSceneIsBiplane() {
    const uint32_t id = PadSceneId();
    return (id >> 16) == (zSceneIdOf("SK00") >> 16) || id == zSceneIdOf("AARO");
}
/// The airship scene: ids beginning with "DG0".
inline bool PadSceneIsAirship() { return (PadSceneId() & 0xFFFFFF00u) == (zSceneIdOf("DG01") & 0xFFFFFF00u); }

} // namespace zPlayerInputNS
