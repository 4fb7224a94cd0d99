/*
 * Finds the plane, its steering and its frame from the bound NPC on each call, caching nothing, so
 * a derived action must test each result for null.
 */
#include "Engine/Game/zNPCBiplaneBTAction.h"

#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneBTTarget.h"
#include "Engine/Game/zNPCBiplaneSteering.h"

void zNPCBiplaneBTAction::Begin() {
    if (zNPCBiplane* plane = Plane()) plane->currentActionType = eBiplaneActionOther;
}

// The cast is not checked at run time; a null npcBase stays null.
zNPCBiplane* zNPCBiplaneBTAction::Plane() const { return static_cast<zNPCBiplane*>(npcBase); }

// An enemy plane's type makes its steering a flight steering.
zNPCBiplaneSteering* zNPCBiplaneBTAction::Steering() const {
    return npcBase ? static_cast<zNPCBiplaneSteering*>(npcBase->npcSteering) : nullptr;
}

const xMat4x3* zNPCBiplaneBTAction::Frame() const { return zNPCBiplaneBTFrame(Plane()); }
