#pragma once
// What the humans ask of the catchable bugs and the bug swarms: whether one can be caught, where a
// bug is, and a swarm's members near a point or ahead, killed for a player.

class xBase;
class zPlayer;
struct xVec3;

/// The bug or swarm NPC is activated and collectible; false for anything that is no NPC.
bool zNPCBug_Catchable(const xBase* bugOrSwarm);
/// Where the bug NPC stands.
xVec3 zNPCBug_Position(const xBase* bug);
/// A live member of the swarm lies within `distance` of the point; false for a non-swarm.
bool zNPCBug_SwarmWithinDistance(const xBase* swarm, const xVec3& point, float distance);
/// The swarm's member nearest in the horizontal cone (and its position); false when none is.
bool zNPCBug_SwarmClosestChildInCone(const xBase* swarm, const xVec3& position, const xVec3& forward, float angle, float reach, float least,
                                     xVec3* childPosition);
/// Kills the swarm's members within `radius` of the point for the killer, squishing them when
/// `squish`; how many died.
int zNPCBug_SwarmKillWithinDistance(xBase* swarm, const xVec3& point, float radius, zPlayer* killer, bool squish);
/// The swarm is one of flying bugs.
bool zNPCBug_SwarmFlying(const xBase* swarm);
