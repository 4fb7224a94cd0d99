/*
 * Implements actions that reach their plane through the base class's accessors. The escape hands
 * its own control to the steering in Begin, steps it in Update and withdraws it in End, while the
 * other two do their work within Update. Target selection writes its choice through btClient, or
 * keeps running to search again on the next update.
 */
#include "Engine/Game/zNPCBiplaneBTActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneBTTarget.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Schema/NPCBiplaneRecords.h"

#include <cmath>

static_assert(zNPCBiplaneBTChaseSpecialWeaponAction::kTypeID == 0xBBC0A65C && zNPCBiplaneBTSetAttackedAction::kTypeID == 0x3D0E6C68 &&
              zNPCBiplaneBTSelectTargetAction::kTypeID == 0x9ED696F6 && zNPCBiplaneBTSpecialMoveAction::kTypeID == 0x22006DD5);

namespace {

constexpr float kBiplaneChaseTinySq = 1e-7f;

} // namespace

// ---- chase special weapon

void zNPCBiplaneBTChaseSpecialWeaponAction::Setup(const Zozu::ActionBase*) { specialControl.finishingMove = false; }

void zNPCBiplaneBTChaseSpecialWeaponAction::Begin() {
    // Cleared first, so that an early return below makes Update fail instead of steering with
    // values from an earlier run.
    started = false;
    const zBiplanePlayer* p = zNPCBiplaneBTPrimaryBiplane();
    zNPCBiplaneSteering* steering = Steering();
    if (!p || !p->frame || !steering) return;
    const xMat4x3& m = p->frame->mat;
    // The way out is the reverse of the player's heading, flattened to x and z. A heading of (0.6,
    // 0.8, 0) gives (-0.6, 0), which is scaled to (-1, 0). When the heading is almost vertical the
    // flat part is too short to normalise and stays as it is.
    finalDir = {-m.at.x, -m.at.z};
    const float dir2 = finalDir.x * finalDir.x + finalDir.y * finalDir.y;
    if (dir2 >= kBiplaneChaseTinySq) {
        const float scale = 1.0f / std::sqrt(dir2);
        finalDir = {finalDir.x * scale, finalDir.y * scale};
    }
    specialControl.finalDirection = finalDir;
    specialControl.weaponPos = {m.pos.x, m.pos.z};
    chaseUp = specialControl.chaseUp = p->swFiredType == SW_BALLOON;
    steering->SetControl(&specialControl);
    started = true;
}

eTaskState zNPCBiplaneBTChaseSpecialWeaponAction::Update(float dt) {
    zNPCBiplaneSteering* steering = Steering();
    if (!started || !steering) return eTaskState_Fail;
    steering->ApplySteering(dt);
    return specialControl.finished ? eTaskState_Complete : eTaskState_Running;
}

void zNPCBiplaneBTChaseSpecialWeaponAction::End() {
    if (zNPCBiplaneSteering* steering = Steering()) steering->RemoveControl(&specialControl);
}

// The steering was given the address of a member, so cleanup withdraws the control as well.
void zNPCBiplaneBTChaseSpecialWeaponAction::Cleanup() { End(); }

// ---- set attacked

void zNPCBiplaneBTSetAttackedAction::Setup(const Zozu::ActionBase* record) {
    // A null record gives false; a nonzero Value gives true.
    newValue = record && static_cast<const Zozu::Action_NPC_Biplane_SetAttacked*>(record)->Value != 0;
}

eTaskState zNPCBiplaneBTSetAttackedAction::Update(float) {
    if (zNPCBiplane* plane = Plane()) plane->attacked = newValue;
    return eTaskState_Complete;
}

// ---- select target

eTaskState zNPCBiplaneBTSelectTargetAction::Update(float) {
    const zNPCBiplane* plane = Plane();
    const xMat4x3* frame = Frame();
    if (!plane || !frame) return eTaskState_Running;
    xBase* enemies[kBiplaneMaxEnemies] = {};
    const int count = plane->GetEnemies(enemies);
    xBase* choice = nullptr;
    float best = kSearchRadius * kSearchRadius;
    for (int i = 0; i < count && i < kBiplaneMaxEnemies; ++i) {
        const xEnt* enemy = zNPCBiplaneBTFramedEntity(enemies[i]);
        if (!enemy) continue;
        const xVec3 d = xVec3Difference(enemy->frame->mat.pos, frame->pos);
        const float d2 = xVec3Dot(d, d);
        // The cheap distance test comes first, so line of sight is tested only for an enemy nearer
        // than the best so far. An enemy at exactly 1000 units is refused, and of two at equal
        // distance the earlier one stays.
        if (d2 < best && plane->IsPositionVisible(enemy->frame->mat.pos)) {
            best = d2;
            choice = enemies[i];
        }
    }
    if (!choice) return eTaskState_Running;
    zNPCBiplaneBTWriteTarget(btClient, choice);
    return eTaskState_Complete;
}
