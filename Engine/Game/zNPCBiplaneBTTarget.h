#pragma once
// What the enemy planes' leaves look at: the primary player as a biplane, the plane's current target
// on its blackboard, the target a leaf's selector names, and the positions of those objects.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class xEnt;
class zBTClient;
class zBiplanePlayer;
class zNPCBiplane;
class zPlayer;
struct xMat4x3;

/// The leaves' `TargetSelector` values.
enum eBiplaneTargetSelector : uint32_t { eBiplaneTargetPlayer1 = 0, eBiplaneTargetHouse = 1, eBiplaneTargetCurrent = 2 };

/// The first player of the game's list, or null.
zPlayer* zNPCBiplaneBTPrimaryPlayer();
/// The primary player when it flies a biplane, else null.
zBiplanePlayer* zNPCBiplaneBTPrimaryBiplane();
/// `NPC_VAR_BIPLANE_CURR_TARGET`; null when the variable is missing or of another type.
xBase* zNPCBiplaneBTCurrentTarget(const zBTClient* client);
/// Writes `NPC_VAR_BIPLANE_CURR_TARGET`, calling its observers; nothing when it is missing.
void zNPCBiplaneBTWriteTarget(zBTClient* client, xBase* target);
/// The object a selector names for `plane`: its record's `Player1` or `House`, or the current target
/// when that is an entity; null for any other selector and for a missing object.
xBase* zNPCBiplaneBTSelect(const zNPCBiplane* plane, const zBTClient* client, uint32_t selector);
/// The object as an entity with a frame, else null.
xEnt* zNPCBiplaneBTFramedEntity(xBase* object);
/// The plane's frame; null without an entity or frame.
const xMat4x3* zNPCBiplaneBTFrame(const zNPCBiplane* plane);
