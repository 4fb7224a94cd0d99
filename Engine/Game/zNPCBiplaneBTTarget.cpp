/*
 * Finds what an enemy plane's behaviour leaves look at, giving null where a link on the way is
 * absent. A selector leads either to a scene object named in the plane's asset record or to the
 * target kept on the client's blackboard. Nothing is cached here, so each call works the answer
 * out again.
 */
#include "Engine/Game/zNPCBiplaneBTTarget.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/ePlayerName.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"

zPlayer* zNPCBiplaneBTPrimaryPlayer() { return globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr; }

zBiplanePlayer* zNPCBiplaneBTPrimaryBiplane() {
    // The name is tested before the cast, since the first player may be another kind of player.
    zPlayer* player = zNPCBiplaneBTPrimaryPlayer();
    return player && player->eName == PLAYER_BIPLANE ? static_cast<zBiplanePlayer*>(player) : nullptr;
}

xBase* zNPCBiplaneBTCurrentTarget(const zBTClient* client) {
    xBase* target = nullptr;
    if (client) client->blackboard.Read<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, target);
    return target;
}

void zNPCBiplaneBTWriteTarget(zBTClient* client, xBase* target) {
    if (client) client->blackboard.Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, target);
}

xBase* zNPCBiplaneBTSelect(const zNPCBiplane* plane, const zBTClient* client, uint32_t selector) {
    // The asset is reinterpreted without a type check, so the plane must carry a VYRNBiplane
    // record.
    const auto* record = plane ? reinterpret_cast<const Zozu::VYRNBiplane*>(plane->npcAsset) : nullptr;
    switch (selector) {
    case eBiplaneTargetPlayer1: return record ? zSceneFindObject(record->Player1) : nullptr;
    case eBiplaneTargetHouse: return record ? zSceneFindObject(record->House) : nullptr;
    case eBiplaneTargetCurrent: {
        xBase* current = zNPCBiplaneBTCurrentTarget(client);
        return current && (current->baseFlags & kBaseIsEntity) ? current : nullptr;
    }
    default: return nullptr;
    }
}

xEnt* zNPCBiplaneBTFramedEntity(xBase* object) {
    if (!object || !(object->baseFlags & kBaseIsEntity)) return nullptr;
    auto* entity = static_cast<xEnt*>(object);
    return entity->frame ? entity : nullptr;
}

// The result points into the entity's own frame and must not outlive it.
const xMat4x3* zNPCBiplaneBTFrame(const zNPCBiplane* plane) {
    return plane && plane->npcEntity && plane->npcEntity->frame ? &plane->npcEntity->frame->mat : nullptr;
}
