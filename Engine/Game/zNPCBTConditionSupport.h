#pragma once
// What the NPC conditions and actions share: where the NPC and a player stand, the blackboard reads
// with their absent-means-false rule, and the even-odd wall-net containment in XZ.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/ePlayerName.h"

#include <cstdint>

class zBTClient;
class zNPCBase;
class zPlayer;
class zVyrnFloatingObject;
class zWallNet;

/// The translation of the NPC's body frame, else its last stored place.
xVec3 zNPCBTPosition(const zNPCBase* npc);
/// The translation of the player's frame.
xVec3 zNPCBTPlayerPosition(const zPlayer* player);
/// An integer variable that is exactly 1; absent or of another type is not set.
bool zNPCBTFlagSet(const zBTClient* client, uint32_t id);
/// The player a player variable holds; null when absent, of another type or null.
zPlayer* zNPCBTPlayerVar(const zBTClient* client, uint32_t id);
/// The floating object a floating-object variable holds; null when absent, of another type or null.
zVyrnFloatingObject* zNPCBTFloatingObjectVar(const zBTClient* client, uint32_t id);
/// The wall net the NPC's steering is on, or null.
zWallNet* zNPCBTWallNet(const zNPCBase* npc);
/// Inside bound 0 and none of the other bounds, in XZ; a net with no bounds contains nothing.
bool zNPCBTInsideWallNetXZ(const zWallNet* net, const xVec3& p);
/// Character code A of the leaf records: 0 boy, 1 old man, 2 bird, 3 dog, any other unknown.
ePlayerName zNPCBTCharacterCodeA(uint32_t code);
