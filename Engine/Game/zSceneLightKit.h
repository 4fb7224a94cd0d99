#pragma once
// The scene's light-kit set (its first light-kit scene entity) on the primary graphics scene: put on
// at scene start, taken off at exit, put back to its record's kits at a reset and switched by the
// level's dispatcher. A scene without one keeps the graphics scene's own lighting.

#include <cstdint>

/// Applies the set, when the scene has one.
void zSceneApplyLightKit();
/// Takes the set off again.
void zSceneUnapplyLightKit();
/// Takes the set off, puts its record's kits back and applies it again.
void zSceneResetLightKit();
/// Takes the set off, gives each chosen slot the light kit `id` and applies it again.
void zSceneSetLightKit(uint64_t id, bool npc, bool player, bool object, bool environment);
