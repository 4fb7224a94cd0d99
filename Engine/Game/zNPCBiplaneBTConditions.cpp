/*
 * Answers yes-or-no questions for an enemy plane's behaviour tree. The tests on the player measure
 * from two frames, the plane's and the primary player's, and give false when either is absent. The
 * tests on the target go through the tree client instead. Evaluate stores nothing; the one test
 * with a memory of its own, the target-changed one, is kept up to date by a blackboard observer
 * that Setup registers and Cleanup removes.
 */
#include "Engine/Game/zNPCBiplaneBTConditions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCBiplaneBTTarget.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCBiplaneRecords.h"

#include <cmath>

// Each id is computed from its type name, so an edited name string stops the build here instead of
// silently changing the id.
static_assert(zNPCBTBiplaneChaseSpecWeapCondition::kTypeID == 0x668D7FFE && zNPCBTBiplaneAvoidPlaneCondition::kTypeID == 0x4411E09B &&
              zNPCBTBiplaneEnemyPlaneVisibleCondition::kTypeID == 0xDF0F594E && zNPCBTBiplaneHouseVisibleCondition::kTypeID == 0x881D264E &&
              zNPCBTBiplaneKeepAvoidingCondition::kTypeID == 0x2EDB1EAE && zNPCBTBiplaneEnemyInSightsCondition::kTypeID == 0x4F39A2DF &&
              zNPCBTBiplanePlayerAttackingCondition::kTypeID == 0xD45F20F9 &&
              zNPCBTBiplanePlayerUnderAttackCondition::kTypeID == 0x403F4973 &&
              zNPCBTBiplaneAnyNPCUnderAttackCondition::kTypeID == 0xCBA9C967 &&
              zNPCBTBiplaneTargetIsPlaneCondition::kTypeID == 0x6A83AA89 && zNPCBTBiplaneTargetIsStaticCondition::kTypeID == 0x005C6D81 &&
              zNPCBTBiplaneTargetChangedCondition::kTypeID == 0x589D3F93);

namespace {

constexpr float kBiplaneAvoidDist = 150.0f;
constexpr float kBiplaneEmergencyDist = 40.0f;
// The avoid test's bound on how far ahead of the player the plane may be.
constexpr double kBiplaneAvoidAheadRatio = 0.71;
// Squared: 300 units, since 300 * 300 = 90000.
constexpr float kBiplaneAttackDist2 = 90000.0f;
constexpr float kBiplaneAttackFacing = 0.7f;
// Cosine of about 29.5 degrees, the half-angle of the gun cone.
constexpr double kBiplaneInSightsCos = 0.87;
// Vectors shorter than 0.00001 units are not normalised, which keeps the division away from a zero
// length.
constexpr float kBiplaneConditionTinySq = 1e-10f;

/// The frame of the primary player and of the plane: both present, or the test has nothing to measure.
struct BiplaneConditionFrames {
    const xMat4x3* plane = nullptr;
    const xMat4x3* player = nullptr;
    zPlayer* p = nullptr;
};

BiplaneConditionFrames BiplaneConditionFramesOf(const zNPCBiplane* plane) {
    BiplaneConditionFrames f;
    f.p = zNPCBiplaneBTPrimaryPlayer();
    f.plane = zNPCBiplaneBTFrame(plane);
    // A player without a frame leaves this null, so callers need only check the two frame pointers
    // before measuring.
    f.player = f.p && f.p->frame ? &f.p->frame->mat : nullptr;
    return f;
}

bool BiplaneAnyPlaneAttacked() {
    for (uint32_t i = 0; zNPCBiplane* other = zNPCBiplaneActiveArray::GetElement(i); ++i)
        if (other->attacked) return true;
    return false;
}

} // namespace

zNPCBiplane* zNPCBTBiplaneBaseCondition::Plane() const { return static_cast<zNPCBiplane*>(npcBase); }

bool zNPCBTBiplaneChaseSpecWeapCondition::Evaluate() const {
    const BiplaneConditionFrames f = BiplaneConditionFramesOf(Plane());
    const zBiplanePlayer* p = zNPCBiplaneBTPrimaryBiplane();
    if (!p || !f.plane || !f.player || !p->firedSpecWeap || p->swFiredType == SW_NONE) return false;
    // Squared lengths are compared to spare a root, and only the sign of the dot product matters,
    // so toPlayer needs no normalising. Zero passes, so a player exactly abeam still counts.
    const xVec3 toPlayer = xVec3Difference(f.player->pos, f.plane->pos);
    const float range = zBiplanePlayerFlyAndShoot::GetSpecWeapsRange();
    return xVec3Dot(toPlayer, toPlayer) <= range * range && xVec3Dot(toPlayer, f.plane->at) >= 0.0f;
}

bool zNPCBTBiplaneAvoidPlaneCondition::Evaluate() const {
    const BiplaneConditionFrames f = BiplaneConditionFramesOf(Plane());
    if (!f.plane || !f.player) return false;
    // Points from the player to the plane, so its dot product with the player's nose is how far
    // ahead of the player the plane is.
    const xVec3 d = xVec3Difference(f.plane->pos, f.player->pos);
    const float d2 = xVec3Dot(d, d);
    if (d2 > kBiplaneAvoidDist * kBiplaneAvoidDist) return false;
    if (d2 < kBiplaneEmergencyDist * kBiplaneEmergencyDist) return true;
    // From 40 to 150 units the limit is 0.71 * 150 = 106.5 units ahead. A plane 120 units to the
    // side has a dot product of 0 and gives true; one 120 units dead ahead gives false.
    return static_cast<double>(xVec3Dot(d, f.player->at)) < kBiplaneAvoidAheadRatio * kBiplaneAvoidDist;
}

bool zNPCBTBiplaneEnemyPlaneVisibleCondition::Evaluate() const {
    const BiplaneConditionFrames f = BiplaneConditionFramesOf(Plane());
    return f.plane && f.player && Plane()->IsPositionVisible(f.player->pos);
}

bool zNPCBTBiplaneHouseVisibleCondition::Evaluate() const { return false; }
bool zNPCBTBiplaneKeepAvoidingCondition::Evaluate() const { return false; }
bool zNPCBTBiplanePlayerUnderAttackCondition::Evaluate() const { return false; }

bool zNPCBTBiplaneEnemyInSightsCondition::Evaluate() const {
    const auto* record = static_cast<const Zozu::Condition_NPC_Biplane_EnemyInSights*>(asset);
    const xMat4x3* frame = zNPCBiplaneBTFrame(Plane());
    if (!record || !frame) return false;
    const xEnt* target = zNPCBiplaneBTFramedEntity(zNPCBiplaneBTSelect(Plane(), btClient, record->TargetSelector));
    if (!target) return false;
    xVec3 to = xVec3Difference(target->frame->mat.pos, frame->pos);
    const float to2 = xVec3Dot(to, to);
    // With the two positions almost equal the vector stays tiny, the dot product stays near 0 and
    // the test fails.
    if (to2 >= kBiplaneConditionTinySq) to = xVec3Scaled(to, 1.0f / std::sqrt(to2));
    return static_cast<double>(xVec3Dot(frame->at, to)) > kBiplaneInSightsCos;
}

bool zNPCBTBiplanePlayerAttackingCondition::Evaluate() const {
    const zNPCBiplane* plane = Plane();
    // One flagged plane anywhere in the active list makes the answer false, and this is settled
    // before any geometry.
    if (!plane || !plane->canAttack || BiplaneAnyPlaneAttacked()) return false;
    const BiplaneConditionFrames f = BiplaneConditionFramesOf(plane);
    const zBiplanePlayer* p = zNPCBiplaneBTPrimaryBiplane();
    if (!p || !p->firing || !f.plane || !f.player) return false;
    const xVec3 fromPlayer = xVec3Difference(f.plane->pos, f.player->pos);
    return xVec3Dot(fromPlayer, fromPlayer) < kBiplaneAttackDist2 && xVec3Dot(f.player->at, fromPlayer) > kBiplaneAttackFacing &&
           plane->IsPositionVisible(f.player->pos);
}

bool zNPCBTBiplaneAnyNPCUnderAttackCondition::Evaluate() const { return BiplaneAnyPlaneAttacked(); }

bool zNPCBTBiplaneTargetIsPlaneCondition::Evaluate() const {
    const xBase* target = zNPCBiplaneBTCurrentTarget(btClient);
    return target && (xBaseIsA(target, kNPCEntityTypeIndex) || xBaseIsA(target, kPlayerTypeIndex));
}

bool zNPCBTBiplaneTargetIsStaticCondition::Evaluate() const {
    const xBase* target = zNPCBiplaneBTCurrentTarget(btClient);
    return xBaseIsA(target, kPlatformTypeIndex);
}

void zNPCBTBiplaneTargetChangedCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTBiplaneBaseCondition::Setup(record);
    if (btClient && btClient->blackboard.Find(NPC_VAR_BIPLANE_CURR_TARGET)) originalTarget = zNPCBiplaneBTCurrentTarget(btClient);
    // Starting equal makes Evaluate false until a write brings in another object.
    newTarget = originalTarget;
    // A second Setup without a Cleanup must not register the same delegate twice.
    if (!btClient || observing) return;
    observer = zDelegateP0<void>::Bind<&zNPCBTBiplaneTargetChangedCondition::ReadNewTarget>(this);
    // The blackboard is given the address of a member, so this condition must stay alive and in
    // place until Cleanup unregisters it.
    btClient->blackboard.RegisterVariableObserver(NPC_VAR_BIPLANE_CURR_TARGET, &observer);
    observing = true;
}

void zNPCBTBiplaneTargetChangedCondition::ReadNewTarget() { newTarget = zNPCBiplaneBTCurrentTarget(btClient); }

void zNPCBTBiplaneTargetChangedCondition::Cleanup() {
    // Makes a repeated Cleanup, or one without a registration, do nothing.
    if (!observing) return;
    if (btClient) btClient->blackboard.UnregisterVariableObserver(NPC_VAR_BIPLANE_CURR_TARGET, &observer);
    observing = false;
}
