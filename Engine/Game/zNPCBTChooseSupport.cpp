/*
 * Looks up what the choosing actions work with: positions, the tree's blackboard, move points and
 * the nearest human player. Both position helpers prefer the frame's translation and fall back
 * without one. The closest-player search builds on them, so an NPC without an entity or frame is
 * measured from the origin.
 */
#include "Engine/Game/zNPCBTChooseSupport.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"

xVec3 zNPCBTNPCPosition(const zNPCBTAction& action) {
    const zNPCEntity* entity = action.npcBase ? action.npcBase->npcEntity : nullptr;
    return entity && entity->frame ? entity->frame->mat.pos : xVec3{0, 0, 0};
}

xVec3 zNPCBTPlayerPosition(const zPlayer& player) { return player.frame ? player.frame->mat.pos : player.Position(); }

zBlackboard* zNPCBTBlackboard(const zNPCBTAction& action) { return action.btClient ? &action.btClient->blackboard : nullptr; }

xMovePoint* zNPCBTFindMovePoint(uint64_t uid) {
    if (uid == 0) return nullptr;
    xBase* object = zSceneFindObject(uid);
    // A uid can name any kind of scene object, so the type is checked before the downcast.
    return xBaseIsA(object, kNPCMovePointBaseType) ? static_cast<xMovePoint*>(object) : nullptr;
}

zPlayer* zNPCBTClosestHumanPlayer(const zNPCBTAction& action) {
    const xVec3 at = zNPCBTNPCPosition(action);
    zPlayer* best = nullptr;
    float bestDist2 = 0.0f;
    globals.players.ForEach([&](zPlayer* player) {
        if (player->IsAI()) return;
        const float d2 = xVec3Difference(zNPCBTPlayerPosition(*player), at).length2();
        // `!best` admits the first human at any distance; later ones must be strictly nearer.
        // Squared distances 25, 9, 9 pick the second player.
        if (!best || d2 < bestDist2) {
            best = player;
            bestDist2 = d2;
        }
    });
    return best;
}
