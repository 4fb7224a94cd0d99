/*
 * Gives the NPC conditions and actions their shared lookups: positions, blackboard values and
 * wall-net containment. Position queries prefer a live frame and fall back to a stored place,
 * while blackboard reads start from zero or null so that a failed read looks like an unset
 * variable. Containment runs one crossing test per bound, treating bound 0 as the outline and
 * later bounds as holes.
 */
#include "Engine/Game/zNPCBTConditionSupport.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Game/zWallNet.h"

xVec3 zNPCBTPosition(const zNPCBase* npc) {
    if (npc->npcEntity && npc->npcEntity->GetPosition()) return *npc->npcEntity->GetPosition();
    xVec3 at{};
    npc->GetPosition(&at);
    return at;
}

xVec3 zNPCBTPlayerPosition(const zPlayer* player) {
    return player->frame ? player->frame->mat.pos : player->Position();
}

bool zNPCBTFlagSet(const zBTClient* client, uint32_t id) {
    int value = 0;
    return client->blackboard.Read(id, value) && value == 1;
}

zPlayer* zNPCBTPlayerVar(const zBTClient* client, uint32_t id) {
    zPlayer* player = nullptr;
    client->blackboard.Read(id, player);
    return player;
}

zVyrnFloatingObject* zNPCBTFloatingObjectVar(const zBTClient* client, uint32_t id) {
    zVyrnFloatingObject* object = nullptr;
    client->blackboard.Read(id, object);
    return object;
}

zWallNet* zNPCBTWallNet(const zNPCBase* npc) { return npc->npcSteering ? npc->npcSteering->wallNet : nullptr; }

namespace {

bool InsideBoundXZ(const zWallNet* net, int bound, const xVec3& p) {
    const zWallNetBound& b = net->Bound(bound);
    // A bound reaching past the vertex array contains nothing: as bound 0 it makes the whole net
    // reject the point, as a later bound it cuts no hole.
    if (b.firstVertex + b.verticesNum > net->NumVertices()) return false;
    bool inside = false;
    xVec3 prev = net->Vertex(b.firstVertex + b.verticesNum - 1);
    for (int i = 0; i < b.verticesNum; ++i) {
        const xVec3 v = net->Vertex(b.firstVertex + i);
        // Each edge owns its lower z but not its upper, so a vertex shared by two rising edges
        // counts once, and a level edge never reaches the division. With v (0,0), prev (4,2) in XZ
        // and p.z 1, the crossing is at x 2: p.x 1 toggles, p.x 3 does not.
        if (((v.z <= p.z && p.z < prev.z) || (prev.z <= p.z && p.z < v.z)) &&
            p.x <= v.x + (prev.x - v.x) * (p.z - v.z) / (prev.z - v.z))
            inside = !inside;
        prev = v;
    }
    return inside;
}

} // namespace

bool zNPCBTInsideWallNetXZ(const zWallNet* net, const xVec3& p) {
    const int bounds = net->NumBounds();
    if (bounds == 0 || !InsideBoundXZ(net, 0, p)) return false;
    for (int i = 1; i < bounds; ++i)
        if (InsideBoundXZ(net, i, p)) return false;
    return true;
}

ePlayerName zNPCBTCharacterCodeA(uint32_t code) {
    switch (code) {
    case 0: return PLAYER_JORY;
    case 1: return PLAYER_OSRIC;
    case 2: return PLAYER_QUIB;
    case 3: return PLAYER_BOSK;
    default: return PLAYER_UNKNOWN;
    }
}
