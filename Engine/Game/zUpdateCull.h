#pragma once
// The scene's use of update culling: the entities and groups it collects at set-up, the distance each
// entity is tested at, and what switching an object on or off does to it.

#include <cstdint>

class xBase;
struct xUpdateCullMgr;
struct zScene;

/// The event that, linked from a group to itself, binds the group's members into one culling group.
constexpr unsigned int kEventGroupUpdateTogether = 0x6AF4C342;
/// The source event of such a link.
constexpr unsigned int kEventGroupUpdateTogetherSource = 0xD576CA21;
/// The squared distance an entity is tested at when nothing closer is known (70 units).
constexpr float kUpdateCullDefaultDistanceSquared = 4900.0f;
/// Percent of the records tested each frame, and after a sudden move or a reset.
constexpr int kUpdateCullFramePercent = 5;
constexpr int kUpdateCullAllPercent = 100;

/// Collects the scene's entities and culling groups and builds the manager in the globals'
/// `updateMgr` with the scene's callbacks and each entity's test; null when memory runs out.
xUpdateCullMgr* zUpdateCullSceneSetup(zScene* scene);
/// Clears the culled flag; an entity with a rigid body that room visibility has not switched off
/// gets its physics back.
void zUpdateCullActivateCB(xBase* object);
/// Sets the culled flag; a platform, springboard or NPC stops its keyframed motion.
void zUpdateCullDeactivateCB(xBase* object);
