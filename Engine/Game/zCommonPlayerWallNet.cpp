// A character on the navigation wall net: the net follows it, and a character standing well inside
// the net's bounds remembers the place as supported ground.
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNetPosition.h"

zWallNetServices gWallNetServices;

namespace {

// A supported position lies at least this far (squared, horizontally) from the net's bound edges.
constexpr float kWallNetInsideSq = 0.04f;

} // namespace

void zCommonPlayer::FollowOnWallNet(bool setup) {
    const xVec3 at = frame ? frame->mat.pos : Position();
    auto follow = setup ? gWallNetServices.setupPlayerPosition : gWallNetServices.updatePlayerPosition;
    if (follow) follow(&curWallNetPosition, at, this);
}

void zCommonPlayer::KeepWallNetSupport() {
    if ((zPlayerFlags & (kPlayerFlagGroundSupport | kPlayerFlagWalkable)) != (kPlayerFlagGroundSupport | kPlayerFlagWalkable)) return;
    if (globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID)) return;
    const zWallNet* net = curWallNetPosition.curWallNet;
    if (!net || !gWallNetServices.closestBoundEdgeXZ) return;
    const xVec3 at = frame ? frame->mat.pos : Position();
    xVec3 edge{};
    if (!gWallNetServices.closestBoundEdgeXZ(net, at, &edge)) return;
    const float dx = at.x - edge.x, dz = at.z - edge.z;
    if (dx * dx + dz * dz >= kWallNetInsideSq) lastSupportedPos = at;
}
