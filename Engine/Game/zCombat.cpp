/*
 * Drives an entity's attacks from the first layer of its animation. PostUpdate is the frame step:
 * it refreshes the bound spheres, checks the rumble, lets FollowState arm, keep or clear the
 * running attack, then moves the hit spheres and tests the hit and effect windows. These steps
 * share runningAttack and runningAttackTimer, so their order matters: the rumble needs last
 * frame's timer, the windows this frame's. Setup and Init come before the first PostUpdate.
 */
#include "Engine/Game/zCombat.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zPlayerInputPadMgr.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>

namespace {

// Animation-state user flags of attacking states.
constexpr uint32_t kStateAttackStarts = 0x04000000;
constexpr uint32_t kStateAttackContinues = 0x08000000;

const xAnimSingle* FirstLayer(const xEnt* owner) {
    const xAnimPlay* play = owner->ogModel ? owner->ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 && play->Single ? &play->Single[0] : nullptr;
}

bool RowFits(const zCombatAttack& row, uint16_t bones) {
    for (const hitBoneInfo& b : row.hitBones)
        if (b.bone != kNoHitBone && b.bone >= bones) return false;
    return true;
}

} // namespace

void zCombat::Setup(const xHierarchyBoundInitData* initData) {
    bounds = xHierarchyBound{};
    if (initData) xHierarchyBoundSetup(&bounds, initData, 0, nullptr);
}

void zCombat::Init(const xHierarchyBoundInitData* initData, float radius, int8_t masterBone, zCombatAttack* table, uint16_t tableSize,
                   float hitPoints, float boundParam) {
    if (initData && bounds.nodes) xHierarchyBoundInit(&bounds, initData, radius, masterBone, boundParam);
    else bounds = xHierarchyBound{};
    stateTable = table;
    stateTableSize = table ? tableSize : 0;
    ownerBoneCount = 0xFFFF;
    currentHitPoints = maximumHitPoints = hitPoints;
    // Null differs from the next state played, so the next PostUpdate looks up its attack afresh.
    animationState = nullptr;
    runningAttack = nullptr;
    forceReset = false;
}

// Leaves the rows as they are and only records the bone count, against which FindRow tests each
// candidate.
void zCombat::RefuseRowsBeyondSkeleton(const xEnt* owner) {
    const xAnimPlay* play = owner->ogModel ? owner->ogModel->Anim : nullptr;
    ownerBoneCount = play ? play->BoneCount : 0;
    for (int i = 0; i < stateTableSize; ++i) {
        const zCombatAttack& row = stateTable[i];
        for (const hitBoneInfo& b : row.hitBones) {
            if (b.bone == kNoHitBone || b.bone < ownerBoneCount) continue;
            OSReport("zCombat 0x%016llX: attack %d (state 0x%08X) swings bone %u, the skeleton has %u bones; refused\n",
                     static_cast<unsigned long long>(owner->id), i, row.state, b.bone, ownerBoneCount);
            break;
        }
    }
    // The running attack is already past FindRow's test, so it is dropped here before
    // PlaceHitSpheres asks the new model for a bone it lacks.
    if (runningAttack && !RowFits(*runningAttack, ownerBoneCount)) runningAttack = nullptr;
}

zCombatAttack* zCombat::FindRow(uint32_t state) const {
    // A refused row is passed over, so an earlier one for the same state can still be used.
    for (int i = stateTableSize - 1; i >= 0; --i)
        if (stateTable[i].state == state && RowFits(stateTable[i], ownerBoneCount)) return &stateTable[i];
    return nullptr;
}

void zCombat::ClearAttack(float animTime) {
    hitObjectCount = 0;
    hitEnv = hitObject = runningEffect = runningBlur = forceReset = false;
    lastNPCDamaged = nullptr;
    runningAttackTimer = animTime;
    runningAttack = nullptr;
}

void zCombat::Arm(uint32_t state, float animTime) {
    ClearAttack(animTime);
    runningAttack = FindRow(state);
    if (runningAttack) currentDamage = runningAttack->damage;
}

bool zCombat::FollowState(const xAnimState* state, float animTime, float dtScaled) {
    const uint32_t flags = state->UserFlags;
    if (state != animationState || forceReset) {
        animationState = state;
        if (flags & kStateAttackContinues) {
            // The swing goes on into this state: its hit list stays.
            const bool first = runningAttack == nullptr;
            zCombatAttack* row = FindRow(state->ID);
            if (runningAttack && !row) {
                // The new state has no row of its own, so the old attack runs on. Its timer adds
                // up frame steps instead of taking the new state's time: 0.80 plus 0.05 gives
                // 0.85.
                runningAttackTimer += dtScaled;
            } else {
                runningAttackTimer = animTime;
                runningAttack = row;
                if (row) currentDamage = row->damage;
            }
            return first;
        }
        if (flags & kStateAttackStarts) Arm(state->ID, animTime);
        else ClearAttack(animTime);
        return true;
    }
    // A carried attack keeps adding steps in later frames too; comparing animTime with its timer
    // below could pass for a loop.
    if ((flags & kStateAttackContinues) && runningAttack && runningAttack->state != state->ID) {
        runningAttackTimer += dtScaled;
        return false;
    }
    bool first = false;
    if (animTime < runningAttackTimer) {
        // The animation looped.
        if (runningAttack && (runningAttack->flags & kAttackClearOnLoop)) {
            // Another row can be running here after a chain, and the loop then goes back to the
            // state's own row. Otherwise only the hit list is emptied, so each loop can hit again.
            if (runningAttack->state != state->ID) {
                Arm(state->ID, animTime);
                first = true;
            } else {
                hitObjectCount = 0;
                hitEnv = hitObject = false;
                lastNPCDamaged = nullptr;
            }
        }
    } else if (runningAttack && runningAttack->chainStateID != 0 &&
               animTime > std::max({runningAttack->attackEnd, runningAttack->effectEnd, runningAttack->rumbleEffect.startTime})) {
        // Chains only once the hit window's end, the effect window's end and the rumble start are
        // all past: with 0.4, 0.6 and 0.5, in the first frame beyond 0.6. Arm empties the hit
        // list, so the next row can hit the same objects again.
        Arm(runningAttack->chainStateID, animTime);
        first = true;
    }
    runningAttackTimer = animTime;
    return first;
}

void zCombat::UpdateBoneSpheres(xEnt* owner) {
    const World::xOGModel* model = owner->ogModel;
    for (int i = 0; i < bounds.count && bounds.nodes; ++i) bounds.nodes[i].sphere.center = xModelGetBoneLocationNoScale(model, bounds.nodes[i].bone);
    xSphere body;
    if (bounds.masterBone >= 0) bounds.master.center = xModelGetBoneLocationNoScale(model, bounds.masterBone);
    else if (owner->physicsObject.GetBoundingSphere(&body)) bounds.master.center = body.center;
    else bounds.master.center = xModelMat(model)->pos;
}

void zCombat::StartRumble(float dtScaled) const {
    if (!runningAttack || runningAttack->rumbleEffect.emitterID == 0) return;
    const float start = runningAttack->rumbleEffect.startTime;
    // The start time falls within a single step: with the timer at 0.30, a step of 0.05 and a
    // start of 0.33 it fires now, and not next frame from 0.35.
    if (!(runningAttackTimer < start && start <= runningAttackTimer + dtScaled)) return;
    if (xRumble::emitterBase* emitter = xRumble::FindEmitter(runningAttack->rumbleEffect.emitterID))
        xRumble::Manager::Get()->Add(0u, zPlayerInputNS::GetPadAtGamePort(0), emitter);
}

void zCombat::PlaceHitSpheres(xEnt* owner, bool first) {
    for (int i = 0; i < kAttackHitBones; ++i) {
        const hitBoneInfo& b = runningAttack->hitBones[i];
        if (b.bone == kNoHitBone) continue;
        sphereInfo& s = location[i];
        s.previousSphere = s.sphere;
        s.sphere.r = runningAttack->attackRadius;
        xMat4x3 bone;
        xModelGetBoneMatNoScale(&bone, owner->ogModel, b.bone);
        xMat4x3ToWorld(&s.sphere.center, &bone, &b.boneOffset);
        // No sweep on an attack's first frame: it starts where the bone is.
        if (first) s.previousSphere = s.sphere;
    }
}

bool zCombat::InHitWindow() const {
    const zCombatAttack& a = *runningAttack;
    // An end not after the start means no end: 0.2 and 0 hit from 0.2 on. Negative damage turns
    // the sweep off, zero does not.
    return runningAttackTimer >= a.attackStart && (a.attackEnd <= a.attackStart || runningAttackTimer <= a.attackEnd) && a.damage >= 0.0f;
}

bool zCombat::InEffectWindow() const {
    const zCombatAttack& a = *runningAttack;
    // Unlike in the hit window, equal start and end mean no effect at all; an end before the start
    // still means no end.
    return a.effectStart != a.effectEnd && runningAttackTimer >= a.effectStart && (a.effectEnd <= a.effectStart || runningAttackTimer <= a.effectEnd);
}

void zCombat::PostUpdate(xEnt* owner, float dt) {
    const xAnimSingle* single = FirstLayer(owner);
    if (!single || !single->State) return;
    UpdateBoneSpheres(owner);
    hitting = false;
    // The attack windows are in animation time, so a speed of 2 turns a frame of 0.02 into 0.04.
    const float dtScaled = dt * single->CurrentSpeed;
    StartRumble(dtScaled);
    const bool first = FollowState(single->State, single->Time, dtScaled);
    if (!runningAttack) {
        runningEffect = false;
        return;
    }
    PlaceHitSpheres(owner, first);
    if (InHitWindow()) CheckForHit(owner);
    runningEffect = runningAttack && InEffectWindow();
}
