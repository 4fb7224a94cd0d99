/*
 * Decides whether an NPC should run, from how near the watchers are and whether the game is
 * paused. `Setup` must come first, since it stores the NPC and the cylinder that the queries read.
 * `CheckLOD` compares the wanted state with the NPC's current flags and returns the difference as
 * action bits. It changes nothing itself, so the caller has to carry the actions out.
 */
#include "Engine/Game/zNPCUpdateLOD.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"

namespace {

/// The cylinder, widened by `scale`, squared where it is compared squared.
struct Reach {
    float radiusSq;
    float up;
    float down;
};

bool Inside(const Reach& reach, const xVec3& watcher, const xVec3* positions, int count) {
    for (int i = 0; i < count; ++i) {
        // `dy` is positive when the watcher is above the NPC, so `up` bounds it directly while
        // `down`, a depth, is negated.
        const float dx = watcher.x - positions[i].x, dy = watcher.y - positions[i].y, dz = watcher.z - positions[i].z;
        if (dx * dx + dz * dz <= reach.radiusSq && dy >= -reach.down && dy <= reach.up) return true;
    }
    return false;
}

} // namespace

void zNPCUpdateLOD::Setup(zNPCBase* npc) {
    npcBase = npc;
    lodCylinder = nullptr;
    const Zozu::NPCAsset* asset = npc->npcAsset;
    const uint32_t kind = asset ? static_cast<uint32_t>(asset->LODType) : eNPCLODType_LODAlwaysUpdate;
    if (kind > eNPCLODType_LODCylinder) {
        // An NPC whose record names no known kind has no cylinder a camera could enter: it stays inactive.
        OSReport("NPC 0x%016llX: unknown level of detail %u; the NPC is never activated\n", static_cast<unsigned long long>(npc->id), kind);
        // The cylinder kind with a null cylinder makes `DoesNPCNeedToBeActive` answer false.
        lodType = eNPCLODType_LODCylinder;
        return;
    }
    lodType = static_cast<eNPCLODType>(kind);
    if (lodType == eNPCLODType_LODCylinder) lodCylinder = &asset->LODCylinder;
}

bool zNPCUpdateLOD::DoesNPCNeedToBeActive(int wasActive) const {
    if (!npcBase || !npcBase->present || (npcBase->baseFlags & kBaseRoomHidden)) return false;
    if (lodType == eNPCLODType_LODAlwaysUpdate) return true;
    if (!lodCylinder) return false;
    // The scale is applied before squaring: a radius of 10 reaches 11.5 for an active NPC, so
    // `radiusSq` is 132.25.
    const float s = wasActive ? kNPCLODHysteresis : 1.0f;
    const float radius = lodCylinder->Radius * s;
    const Reach reach{radius * radius, lodCylinder->HeightUp * s, lodCylinder->HeightDown * s};
    xVec3 positions[kNPCLODPositions];
    int count = npcBase->GetNPCLODPositions(positions);
    if (count > kNPCLODPositions) count = kNPCLODPositions;
    const int viewports = zViewportGetActiveCount();
    for (int v = 0; v < viewports; ++v) {
        const zCam* camera = zViewportGetCamera(v);
        if (camera && Inside(reach, camera->zCamGetMatrix()->pos, positions, count)) return true;
    }
    bool near = false;
    globals.players.ForEach([&](zPlayer* p) { near = near || Inside(reach, p->Position(), positions, count); });
    return near;
}

bool zNPCUpdateLOD::ShouldPause() const {
    if (!zGameIsPaused()) return false;
    if (!globals.runningCinematic) return true;
    // Always wins over never when both are set; the record's flag decides only when neither is.
    if (npcBase->updateInCinematicAlways) return false;
    if (npcBase->updateInCinematicNever) return true;
    return !(npcBase->npcAsset && (npcBase->npcAsset->EnemyFlags & kEnemyUpdatesInCinematics));
}

zNPCLODResult zNPCUpdateLOD::CheckLOD() const {
    const bool a = npcBase->activated, p = npcBase->paused, l = npcBase->alive;
    const bool n = DoesNPCNeedToBeActive(a);
    const bool s = ShouldPause();
    if (n == a && s == p) return zNPCLODResult::Make(n && !s ? kNPCLODModeUpdate : kNPCLODModeSkip, 0);
    // An NPC both inactive and paused is left alone until it can activate, resume and update in
    // one step.
    if (!a && p) {
        if (n && l && !s) return zNPCLODResult::Make(kNPCLODModeApply, kNPCLODActivate | kNPCLODResume | kNPCLODUpdate);
        return zNPCLODResult::Make(kNPCLODModeSkip, 0);
    }
    // Being near is not enough to be activated: the NPC must also be alive. When the game freezes
    // around a live, active NPC, `a` and `r` are both true and only `s` differs from `p`, so the
    // answer is Pause alone.
    const bool r = n && l;
    uint32_t actions = 0;
    if (a != r) actions |= r ? kNPCLODActivate : kNPCLODDeactivate;
    if (s != p) actions |= s ? kNPCLODPause : kNPCLODResume;
    if (r && !s) actions |= kNPCLODUpdate;
    return zNPCLODResult::Make(kNPCLODModeApply, actions);
}
