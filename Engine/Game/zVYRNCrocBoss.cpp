/*
 * Runs the croc boss through behaviour nodes that pass their results on through the NPC's
 * blackboard. One search for the closest player in the water serves both the attack range test and
 * the choice of destination. Contacts reach the knock-out action through a listener it owns from
 * Begin to Cleanup, and end as damage to a player or as the knocked-out AI mode. The drift point
 * must be on the blackboard before the drift's first update, which reads it once. The brain and
 * the bite share one static flag, so a player's death is announced once until a brain begins
 * again.
 */
#include "Engine/Game/zVYRNCrocBoss.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cmath>
#include <limits>
#include <new>

// Pins the ids computed from the name strings in the header: an edit that changes one of them
// stops the build here.
static_assert(zNPCCrocBTBrainAction::kTypeID == 0x39113D69 && zNPCBTCrocPlayerInAttackRangeCondition::kTypeID == 0xBB6AC710 &&
              zNPCCrocBTWriteTargetPositionAction::kTypeID == 0x8226E072 &&
              zNPCBTCrocBossKnockOutOnContactBspAction::kTypeID == 0xAD1C8B39 && zNPCCrocBTWriteKODriftPoint::kTypeID == 0x0E7CBC10 &&
              zNPCCrocBTKODrift::kTypeID == 0x1BAF7073);

namespace {

// Lies inside the depth band, so one reset is enough to end the condition that caused it.
constexpr float kCrocResetY = -1.29381f;
constexpr float kCrocResetXZScale = 0.75f;
constexpr float kCrocRippleAhead = 0.8f;
constexpr float kCrocRippleHeight = 0.093f;
constexpr float kCrocTargetOvershoot = 5.0f;
// Compared with the upright part of a unit normal: 0.8 is the cosine of about 37 degrees, so
// surfaces tilted more than that from level count as walls.
constexpr float kCrocWallYThresh = 0.8f;
constexpr float kCrocKnockbackDist = 1.375f;
// Facing against wall normal: -1 is straight into the wall, and -0.7 allows about 45 degrees to
// either side when both are level.
constexpr float kCrocHeadOnCos = -0.7f;
constexpr float kCrocLungeStart = 0.566f;
constexpr float kCrocLungeEnd = 0.866f;
constexpr xVec3 kCrocDriftReference{1.0f, 0.0f, 7.0f};
constexpr float kCrocBiteLethal = 100.0f;
constexpr float kCrocBiteLight = 1.0f;
constexpr float kCrocHalfPi = 1.57079632679f;
constexpr unsigned int kCrocEventPlayerHit = 0x07C60BE0;
constexpr unsigned int kCrocEventAtePlayerInWater = 0x5FFFA73B;
constexpr unsigned int kCrocEventDestroy = 0x8662F06A;
constexpr uint32_t kCrocNPCEntityBaseType = 48;
constexpr uint32_t kCrocPlayerBaseType = 72;
constexpr uint32_t kCrocSimpleObjectBaseType = 77;
constexpr eFactoryMemType kCrocListenerMemType = static_cast<eFactoryMemType>(12);

// Moves the croc by its physics proxy and leaves its frame alone. Without an entity or a proxy the
// call does nothing.
void CrocPlaceProxy(zNPCBase* npc, const xVec3& at) {
    PhysicsKit::PhysicsCharacterProxy* proxy = npc->npcEntity ? npc->npcEntity->GetCharacterProxy() : nullptr;
    if (proxy) proxy->setPosition(PhysicsKit::Vec3{at.x, at.y, at.z});
}

// Starts from 0, so without a blackboard a flag reads as clear and the callers need no test of
// their own.
int CrocIntVar(const zBlackboard* bb, uint32_t id) {
    int value = 0;
    if (bb) bb->Read(id, value);
    return value;
}

// The cast is right only while the user data of a physics object holds an xBase address. The
// result is null when there is no collidable, owner or user data.
xBase* CrocOwnerOf(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable ? collidable->owner() : nullptr;
    return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr;
}

// Squared, which saves the root; callers must compare it with squared distances.
float CrocDist2(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return xVec3Dot(d, d);
}

} // namespace

bool zNPCCrocBTBrainAction::playerDead = false;

zPlayer* zCrocGetClosestPlayerInWater(const zNPCBase* npc, bool zOnly) {
    const zWallNet* net = zNPCBTWallNet(npc);
    if (!net) return nullptr;
    const xVec3 croc = zNPCBTPosition(npc);
    zPlayer* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    globals.players.ForEach([&](zPlayer* player) {
        const xVec3 p = zNPCBTPlayerPosition(player);
        if (p.y > 0.0f || !zNPCBTInsideWallNetXZ(net, p)) return;
        const float dz = p.z - croc.z;
        // Both measures are squared, so they order players as true distances would. With the croc
        // at the origin and players level with it at x 10, z 1 and at x 0, z 3, the z measure
        // picks the first (1 against 9) and the full one the second (101 against 9).
        const float d = zOnly ? dz * dz : CrocDist2(p, croc);
        // The strict test keeps the earlier player of the list on a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = player;
        }
    });
    return best;
}

void zNPCCrocBTBrainAction::Begin() {
    fxAssetCrocRipple = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("WaterSurfaceRippleCrocRef")));
    // The timer starts full, so the first ripple comes after a period has passed and not at once.
    ripplePeriod = timeUntilNextRipple = kCrocRipplePeriod;
    playerDead = false;
}

eTaskState zNPCCrocBTBrainAction::Update(float dt) {
    const xVec3 p = zNPCBTPosition(npcBase);
    // Pulls the croc a quarter of the way toward the world's vertical axis as it restores the
    // depth: from (8, -3.2, 4) it goes to (6, -1.29381, 3).
    if (p.y < kCrocDepthLow || p.y > kCrocDepthHigh) CrocPlaceProxy(npcBase, {kCrocResetXZScale * p.x, kCrocResetY, kCrocResetXZScale * p.z});
    timeUntilNextRipple -= dt;
    if (timeUntilNextRipple < 0.0f) {
        // Restarts from the full period and drops the overrun, so an update plays at most one
        // ripple. At 0.1 s per update the timer passes zero on the third, which makes the real
        // spacing 0.3 s.
        timeUntilNextRipple = ripplePeriod;
        const zNPCEntity* entity = npcBase->npcEntity;
        const xEntFrame* frame = entity ? entity->frame : nullptr;
        FX::zFXSpawn* spawn = fxAssetCrocRipple && frame ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_PlayFX") : nullptr;
        if (spawn) {
            const xVec3& a = frame->mat.at;
            // The height ignores the croc's depth: it is measured from the water surface at 0, and
            // only the tilt of the facing raises or lowers it.
            const xVec3 at{p.x + kCrocRippleAhead * a.x, kCrocRippleHeight + kCrocRippleAhead * a.y, p.z + kCrocRippleAhead * a.z};
            spawn->Init(fxAssetCrocRipple, nullptr, nullptr, -1, nullptr, nullptr, &at, &frame->mat, true);
        }
    }
    return eTaskState_Running;
}

bool zNPCBTCrocPlayerInAttackRangeCondition::Evaluate() const {
    const zNPCTemplateAsset* kind = npcBase->npcTemplate ? npcBase->npcTemplate->templateAsset : nullptr;
    const zPlayer* player = zCrocGetClosestPlayerInWater(npcBase, false);
    if (!player) return false;
    // Without a template the range is 0, and as no squared distance is below 0 the condition is
    // then false.
    const float r = kind ? kind->AttackRange : 0.0f;
    return CrocDist2(zNPCBTPlayerPosition(player), zNPCBTPosition(npcBase)) < r * r;
}

eTaskState zNPCCrocBTWriteTargetPositionAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    // CrocIntVar accepts a missing blackboard, which is why the null test can wait until after the
    // search.
    const bool submerged = CrocIntVar(bb, NPC_VAR_CROC_SUBMERGE_FLAG) != 0;
    const zPlayer* player = zCrocGetClosestPlayerInWater(npcBase, submerged);
    if (!player || !bb) return eTaskState_Fail;
    const xVec3 p = zNPCBTPlayerPosition(player);
    const xVec3 croc = zNPCBTPosition(npcBase);
    xVec3 d{p.x - croc.x, 0.0f, p.z - croc.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // A player straight above or below gives no level direction, so +x stands in and the division
    // by zero is avoided. Otherwise, for a croc at (0, -1, 0) and a player at (3, 0, 4), the
    // direction is (0.6, 0, 0.8) and the destination (6, 0, 8), at the player's height.
    d = length < 0.00001f ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(d, 1.0f / length);
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, xVec3Sum(p, xVec3Scaled(d, kCrocTargetOvershoot))) ? eTaskState_Complete
                                                                                                           : eTaskState_Fail;
}

// If the allocation fails, the action still runs but hears no contacts, and Cleanup finds nothing
// to undo.
void zNPCBTCrocBossKnockOutOnContactBspAction::Begin() {
    void* block = zNPCManager::factory.AllocMem(sizeof(BspCollisionListener), kCrocListenerMemType);
    if (!block) return;
    collisionListener = new (block) BspCollisionListener();
    // Set before the listener is registered, because the callback ignores contacts while it has no
    // parent.
    collisionListener->parentAction = this;
    if (npcBase->npcEntity) npcBase->npcEntity->RegisterCollisionListener(collisionListener);
}

void zNPCBTCrocBossKnockOutOnContactBspAction::Cleanup() {
    if (!collisionListener) return;
    if (zNPCEntity* entity = npcBase->npcEntity) {
        // The listener must leave both the entity's slots and the proxy before its memory is given
        // back, or either could call into freed memory. The loop takes each slot by reference so
        // that the null lands in the array itself.
        for (zNPCCollisionListener*& slot : entity->collisionListeners)
            if (slot == collisionListener) slot = nullptr;
        if (PhysicsKit::PhysicsCharacterProxy* proxy = entity->GetCharacterProxy()) proxy->removeListener(collisionListener);
    }
    collisionListener->npc = nullptr;
    // The memory came from the NPC factory by placement new, so the destructor is called by hand
    // and the block returned to that factory; a plain delete would be wrong.
    collisionListener->~BspCollisionListener();
    zNPCManager::factory.DeallocMem(collisionListener);
    collisionListener = nullptr;
}

void zNPCBTCrocBossKnockOutOnContactBspAction::PlayerContact(zPlayer* player) {
    const int knockOut = CrocIntVar(zNPCBTBlackboard(*this), NPC_VAR_CROC_KNOCK_OUT_AVAILABLE);
    const xEntFrame* frame = npcBase->npcEntity ? npcBase->npcEntity->frame : nullptr;
    const xVec3 right = frame ? frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
    const xVec3 toPlayer = xVec3Difference(zNPCBTPlayerPosition(player), zNPCBTPosition(npcBase));
    zCombatDamageInfo info;
    info.damage = knockOut != 0 ? kCrocBiteLethal : kCrocBiteLight;
    info.source = eHitSourceENEMY_LIGHT;
    info.target = zHT_GENERAL;
    // Pushes the player sideways, to whichever side of the croc he is on: 0.5 along the right axis
    // gives 1.375 along it, and -0.5 gives 1.375 the other way. Dead centre goes to the left.
    info.knockback = xVec3Scaled(right, xVec3Dot(toPlayer, right) > 0.0f ? kCrocKnockbackDist : -kCrocKnockbackDist);
    zCombatDamage(player, info);
    Zozu::EventActionDamagePlayer hit{};
    hit.param0 = 0.0f;
    hit.param1 = static_cast<uint32_t>(eHitSourceENEMY_LIGHT);
    hit.param2 = 0;
    zEntEvent(npcBase->npcEntity, 0, player, kCrocEventPlayerHit, &hit, FE_NO);
    // Asked after the damage has been dealt, so that the bite that kills is the one announced.
    if (player->IsDead() && !zNPCCrocBTBrainAction::playerDead) {
        zEntEvent(nullptr, 0, player, kCrocEventAtePlayerInWater, nullptr, FE_NO);
        zNPCCrocBTBrainAction::playerDead = true;
    }
}

void zNPCBTCrocBossKnockOutOnContactBspAction::OtherContact(xBase* other, const xVec3& n) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb) return;
    // With a knock-out available any wall contact is enough; the animation and angle tests below
    // are for when it is not.
    if (CrocIntVar(bb, NPC_VAR_CROC_KNOCK_OUT_AVAILABLE) != 0) {
        bb->Write<int>(NPC_VAR_CROC_AI_MODE, kCrocAIModeKnockedOut);
        return;
    }
    const zNPCEntity* entity = npcBase->npcEntity;
    const xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    if (!play || play->NumSingle <= 0 || !play->Single || !entity->frame) return;
    const float time = play->Single[0].Time;
    const xVec3& a = entity->frame->mat.at;
    // The contact must fall inside the lunge, ends included, and be nearly head-on. Facing (0, 0,
    // 1), a normal of (0, 0, -1) gives -1 and passes, while (0.8, 0, -0.6) gives -0.6 and is
    // ignored.
    if (time < kCrocLungeStart || time > kCrocLungeEnd || !(a.x * n.x + a.z * n.z < kCrocHeadOnCos)) return;
    // The type test must come first, since it is what makes the cast valid. Breaking the object
    // does not spare the croc, which is knocked out either way.
    if (xBaseIsA(other, kCrocSimpleObjectBaseType) && static_cast<zEntSimpleObj*>(other)->destructible) {
        Zozu::EventActionOneByte destroy{};
        zEntEvent(npcBase->npcEntity, 0, other, kCrocEventDestroy, &destroy, FE_NO);
    }
    bb->Write<int>(NPC_VAR_CROC_AI_MODE, kCrocAIModeKnockedOut);
}

void BspCollisionListener::contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint& point) {
    if (!parentAction) return;
    xBase* first = CrocOwnerOf(point.collidableA);
    xBase* second = CrocOwnerOf(point.collidableB);
    if (!xBaseIsA(first, kCrocNPCEntityBaseType) || !second) return;
    const xVec3 n{point.normal.x, point.normal.y, point.normal.z};
    // Players are sorted out before the slope is looked at, so a bite counts at any contact angle,
    // while floors and ceilings are dropped for everything else.
    if (xBaseIsA(second, kCrocPlayerBaseType)) parentAction->PlayerContact(static_cast<zPlayer*>(second));
    else if (std::fabs(n.y) < kCrocWallYThresh) parentAction->OtherContact(second, n);
}

eTaskState zNPCCrocBTWriteKODriftPoint::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb) return eTaskState_Fail;
    uint64_t overrideUid = 0;
    bb->Read(NPC_VAR_CROC_DRIFT_OVERRIDE, overrideUid);
    xVec3 drift{};
    // A uid of 0 means no override, and the point is then worked out from the stored distance.
    if (overrideUid == 0) {
        float distance = 0.0f;
        if (!bb->Read(NPC_VAR_CROC_DRIFT_DIST, distance)) return eTaskState_Fail;
        const xVec3 croc = zNPCBTPosition(npcBase);
        const xVec3 d = xVec3Difference(kCrocDriftReference, croc);
        const float length = std::sqrt(xVec3Dot(d, d));
        // A croc already at the reference point gets a zero direction and stays put. From (1, 0,
        // 2) the direction is +z, so a distance of 2 gives (1, 0, 4); the distance is not limited,
        // and 8 would pass the reference to (1, 0, 10).
        const xVec3 unit = length > 0.0f ? xVec3Scaled(d, 1.0f / length) : xVec3{0.0f, 0.0f, 0.0f};
        drift = xVec3Sum(croc, xVec3Scaled(unit, distance));
    } else {
        // Only a move point has a place to drift to; anything else the uid names is refused.
        const xMovePoint* point = zNPCBTFindMovePoint(overrideUid);
        if (!point) return eTaskState_Fail;
        drift = point->pos;
    }
    return bb->Write<xVec3>(NPC_VAR_CROC_DRIFT_POS, drift) ? eTaskState_Complete : eTaskState_Fail;
}

void zNPCCrocBTKODrift::Begin() {
    timeSinceStarted = 0.0f;
    startPos = zNPCBTPosition(npcBase);
}

eTaskState zNPCCrocBTKODrift::Update(float dt) {
    // Zero time marks the first update. The end point and duration are read here and not in Begin,
    // and later changes on the blackboard do not bend a drift under way.
    if (timeSinceStarted == 0.0f) {
        const zBlackboard* bb = zNPCBTBlackboard(*this);
        if (!bb || !bb->Read(NPC_VAR_CROC_DRIFT_POS, endPos) || !bb->Read(NPC_VAR_CROC_DRIFT_DURATION, duration)) return eTaskState_Fail;
    }
    timeSinceStarted += dt;
    // A drift of no duration is over at once.
    const float f = duration > 0.0f ? std::fmin(timeSinceStarted / duration, 1.0f) : 1.0f;
    // A quarter sine wave starts fast and slows to a stop: halfway through the time, s is about
    // 0.707, so 71 percent of the way is done. The exact 1 at the end puts the croc right on the
    // end point.
    const float s = f >= 1.0f ? 1.0f : std::sin(f * kCrocHalfPi);
    CrocPlaceProxy(npcBase, xVec3Sum(xVec3Scaled(startPos, 1.0f - s), xVec3Scaled(endPos, s)));
    return f < 1.0f ? eTaskState_Running : eTaskState_Complete;
}
