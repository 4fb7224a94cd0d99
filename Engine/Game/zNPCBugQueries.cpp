/*
 * Answers questions about bugs and swarms handed over as plain xBase pointers, so callers need not
 * know the NPC classes. Each query first converts its pointer through zNPCBaseOf or
 * zNPCGenericSwarmOf and falls back to false, 0 or the origin when that gives null. Only the kill
 * query changes the swarm.
 */
#include "Engine/Game/zNPCBugQueries.h"

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zPlayer.h"

namespace {

const zNPCBase* BugNPCOf(const xBase* object) {
    return zNPCBaseOf(object);
}

int LiveMembers(const zNPCGenericSwarm& swarm) {
    int live = 0;
    for (int i = 0; i < swarm.numberOfSwarmers; ++i) live += swarm.IsMemberAlive(i);
    return live;
}

} // namespace

bool zNPCBug_Catchable(const xBase* bugOrSwarm) {
    const zNPCBase* npc = BugNPCOf(bugOrSwarm);
    return npc && npc->activated && npc->collectible;
}

// The origin is also the answer for something that is no NPC, so the result alone cannot tell that
// case from a bug standing at (0, 0, 0).
xVec3 zNPCBug_Position(const xBase* bug) {
    xVec3 at{0.0f, 0.0f, 0.0f};
    if (const zNPCBase* npc = BugNPCOf(bug)) npc->GetPosition(&at);
    return at;
}

bool zNPCBug_SwarmWithinDistance(const xBase* swarm, const xVec3& point, float distance) {
    const zNPCGenericSwarm* s = zNPCGenericSwarmOf(swarm);
    return s && s->IsWithinDistance(point, distance);
}

bool zNPCBug_SwarmClosestChildInCone(const xBase* swarm, const xVec3& position, const xVec3& forward, float angle, float reach, float least,
                                     xVec3* childPosition) {
    const zNPCGenericSwarm* s = zNPCGenericSwarmOf(swarm);
    const zNPCEntity* child = s ? s->GetClosestChildWithinCone(position, forward, angle, reach, least) : nullptr;
    const xVec3* at = child ? child->GetPosition() : nullptr;
    // A child without a position counts as no find, and childPosition is then left untouched.
    if (!at) return false;
    if (childPosition) *childPosition = *at;
    return true;
}

int zNPCBug_SwarmKillWithinDistance(xBase* swarm, const xVec3& point, float radius, zPlayer* killer, bool squish) {
    zNPCGenericSwarm* s = zNPCGenericSwarmOf(swarm);
    if (!s) return 0;
    // The deaths are the drop in living members across the call: 12 before and 9 after gives 3.
    const int before = LiveMembers(*s);
    s->KillWithinDistance(point, radius, killer, squish);
    return before - LiveMembers(*s);
}

bool zNPCBug_SwarmFlying(const xBase* swarm) {
    const zNPCGenericSwarm* s = zNPCGenericSwarmOf(swarm);
    return s && s->flying;
}
