/*
 * Keeps the enemy lists behind a player's fighting and answers questions about them. Two lists and
 * their counts belong to one player object; three more, with the boss, are static and common to
 * all players. Apart from the wholesale clearing in Reset and ClearShared, entries come and go
 * through ListAdd and ListRemove, which keep each count equal to the filled slots. Queries walk
 * all 64 slots, since holes may lie anywhere. The lists hold plain pointers they do not own, so a
 * departing object has to go through Forget for each player and through ForgetShared.
 */
#include "Engine/Game/zVyrnCombat.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

xBase* zVyrnCombat::stunnedEnemyList[kSlots] = {};
xBase* zVyrnCombat::liveEnemyList[kSlots] = {};
xBase* zVyrnCombat::liveNonDogEnemyList[kSlots] = {};
uint32_t zVyrnCombat::numLiveEnemies = 0;
uint32_t zVyrnCombat::numLiveNonDogEnemies = 0;
zNPCBase* zVyrnCombat::curBossEnemy = nullptr;
zVyrnCombatBossServices zVyrnCombat::bossServices;

namespace {

// Passed to Closest as an already squared limit. It is close to the top of the float range, so
// squaring it like the radii would overflow.
constexpr float kFarAway = 1e38f;
// Seconds ahead the boss point is taken.
constexpr float kBossLead = 0.5f;
// Below this length an offset is not divided by its length, which could be zero.
constexpr float kNoDirection = 0.00001f;

// Adds to a counted list: not when full (a null count: never counted, so full only without a hole)
// nor when listed; the first hole takes it.
void ListAdd(xBase* (&list)[zVyrnCombat::kSlots], uint32_t* count, xBase* object) {
    // The early exit trusts the count to match the filled slots; a count left too high would
    // refuse enemies while holes remain.
    if (!object || (count && *count >= zVyrnCombat::kSlots)) return;
    // The whole list is searched before a slot is taken. With the object in slot 5 and a hole at
    // slot 2, one combined pass would store it twice.
    for (xBase* listed : list)
        if (listed == object) return;
    for (xBase*& slot : list) {
        if (slot) continue;
        slot = object;
        if (count) ++*count;
        return;
    }
}

// Clears the first match only, which is enough because ListAdd keeps entries unique. An object
// that is not listed leaves the count alone.
void ListRemove(xBase* (&list)[zVyrnCombat::kSlots], uint32_t* count, const xBase* object) {
    if (!object) return;
    for (xBase*& slot : list) {
        if (slot != object) continue;
        slot = nullptr;
        if (count && *count > 0) --*count;
        return;
    }
}

bool InList(xBase* const (&list)[zVyrnCombat::kSlots], const xBase* object) {
    if (!object) return false;
    for (const xBase* listed : list)
        if (listed == object) return true;
    return false;
}

zNPCBase* AsNPC(xBase* object) { return zNPCBaseOf(object); }

xVec3 NPCPosition(const zNPCBase* npc) {
    xVec3 at{};
    npc->GetPosition(&at);
    return at;
}

// Dereferences the player at once, so callers test it for null first.
xVec3 FramePositionOf(const zVYRNPlayer* player) { return player->frame ? player->frame->mat.pos : player->Position(); }

// The listed NPC closest to the point strictly within sqrt(bestSq); the first slot wins a tie.
zNPCBase* Closest(xBase* const (&list)[zVyrnCombat::kSlots], const xVec3& point, float bestSq) {
    zNPCBase* best = nullptr;
    for (xBase* object : list) {
        zNPCBase* npc = AsNPC(object);
        if (!npc) continue;
        // Distances stay squared, so no root is taken. For a radius of 3 the limit is 9: an NPC
        // offset by (2, 0, 2) gives 8 and qualifies, while one exactly 3 away does not.
        const float d = xVec3Difference(NPCPosition(npc), point).length2();
        if (d < bestSq) {
            bestSq = d;
            best = npc;
        }
    }
    return best;
}

// The entity that plays an enemy's attacks: an NPC's entity, or the enemy itself when it is one.
const xEnt* EntityOf(xBase* enemy) {
    if (zNPCBase* npc = AsNPC(enemy)) return npc->npcEntity;
    // The downcast is valid only for objects whose flags mark them as entities; other enemies
    // yield null, which the caller has to skip.
    return enemy && (enemy->baseFlags & kBaseIsEntity) ? static_cast<const xEnt*>(enemy) : nullptr;
}

} // namespace

// The shared lists are static, so a reset through one player's object empties them for the other
// players too.
void zVyrnCombat::Reset() {
    numEnemies = numTargetingEnemies = numLiveEnemies = numLiveNonDogEnemies = 0;
    targetable = true;
    for (uint32_t i = 0; i < kSlots; ++i)
        enemyList[i] = targetingEnemyList[i] = stunnedEnemyList[i] = liveEnemyList[i] = liveNonDogEnemyList[i] = nullptr;
}

void zVyrnCombat::Update(float) {
    for (xBase* (*list)[kSlots] : {&enemyList, &targetingEnemyList}) {
        // The list's address tells which of the two counts goes with it.
        uint32_t* count = list == &enemyList ? &numEnemies : &numTargetingEnemies;
        for (xBase* object : *list) {
            const zNPCBase* npc = AsNPC(object);
            // Removing during the walk is sound because a removal only nulls the slot and shifts
            // nothing. Entries that are not NPCs stay until they are removed explicitly.
            if (npc && (!npc->alive || !npc->activated)) ListRemove(*list, count, object);
        }
    }
}

void zVyrnCombat::EnemyAdd(xBase* enemy) { ListAdd(enemyList, &numEnemies, enemy); }
void zVyrnCombat::EnemyRemove(const xBase* enemy) { ListRemove(enemyList, &numEnemies, enemy); }
void zVyrnCombat::TargetingEnemyAdd(xBase* enemy) { ListAdd(targetingEnemyList, &numTargetingEnemies, enemy); }
void zVyrnCombat::TargetingEnemyRemove(const xBase* enemy) { ListRemove(targetingEnemyList, &numTargetingEnemies, enemy); }
void zVyrnCombat::LiveEnemyAdd(xBase* enemy) { ListAdd(liveEnemyList, &numLiveEnemies, enemy); }
void zVyrnCombat::LiveEnemyRemove(const xBase* enemy) { ListRemove(liveEnemyList, &numLiveEnemies, enemy); }
void zVyrnCombat::LiveNonDogEnemyAdd(xBase* enemy) { ListAdd(liveNonDogEnemyList, &numLiveNonDogEnemies, enemy); }
void zVyrnCombat::LiveNonDogEnemyRemove(const xBase* enemy) { ListRemove(liveNonDogEnemyList, &numLiveNonDogEnemies, enemy); }
// With a null count, a full list is noticed only when the search for a hole ends without one.
void zVyrnCombat::StunnedEnemyAdd(xBase* enemy) { ListAdd(stunnedEnemyList, nullptr, enemy); }
void zVyrnCombat::StunnedEnemyRemove(const xBase* enemy) { ListRemove(stunnedEnemyList, nullptr, enemy); }

zNPCBase* zVyrnCombat::GetClosestEnemy() const {
    return ownerPlayer ? Closest(enemyList, FramePositionOf(ownerPlayer), kFarAway) : nullptr;
}

zNPCBase* zVyrnCombat::GetClosestLiveEnemy(const zVYRNPlayer* player, float radius) {
    return player ? Closest(liveEnemyList, FramePositionOf(player), radius * radius) : nullptr;
}

zNPCBase* zVyrnCombat::GetClosestLiveNonDogEnemy(const zVYRNPlayer* player, float radius) {
    return player ? Closest(liveNonDogEnemyList, FramePositionOf(player), radius * radius) : nullptr;
}

zNPCBase* zVyrnCombat::GetClosestStunnedEnemy(const zVYRNPlayer* player) {
    return player ? Closest(stunnedEnemyList, FramePositionOf(player), kStunnedRange * kStunnedRange) : nullptr;
}

bool zVyrnCombat::IsNearInteractionBlockingEnemy() const {
    // The names are hashed once, on the first call, and then compared with the kind's UserData.
    static const uint32_t kBlockingKinds[] = {xStrHash("Alpha"), xStrHash("Beta"), xStrHash("Gamma")};
    for (xBase* object : enemyList) {
        const zNPCBase* npc = AsNPC(object);
        const zNPCTemplateAsset* kind = npc && npc->npcTemplate ? npc->npcTemplate->templateAsset : nullptr;
        if (!kind) continue;
        for (uint32_t blocking : kBlockingKinds)
            if (kind->UserData == blocking) return true;
    }
    return false;
}

bool zVyrnCombat::IsNearEnemyBoss(const zVYRNPlayer* player, float distance, float snakeDistance, xVec3* outBossPoint) {
    const zNPCBase* boss = curBossEnemy;
    if (!boss || !player) return false;
    // Without the wall-net services, or with no bounds, the answer is false whatever the distance.
    const int bounds = bossServices.wallNetBoundCount ? bossServices.wallNetBoundCount(boss) : 0;
    if (bounds <= 0 || !bossServices.insideWallNetBound) return false;
    const xVec3 at = FramePositionOf(player);
    if (!bossServices.insideWallNetBound(boss, 0, at)) return false;
    // Bound 0 must hold the player, and each further bound cuts an area out of it.
    for (int i = 1; i < bounds; ++i)
        if (bossServices.insideWallNetBound(boss, i, at)) return false;
    const xVec3 bossAt = NPCPosition(boss);
    const xEnt* body = boss->npcEntity;
    const xVec3 velocity = body && body->frame ? body->frame->vel : xVec3{0.0f, 0.0f, 0.0f};
    // Written once the bounds have passed but before the range tests, so it can be filled in even
    // when the result is false. A boss moving at 4 units a second is placed 2 units ahead.
    if (outBossPoint) *outBossPoint = xVec3Sum(bossAt, xVec3Scaled(velocity, kBossLead));
    // The range is measured to where the boss is now, not to the predicted point.
    if (xVec3Difference(at, bossAt).length2() < distance * distance) return true;
    return bossServices.inRangeOfSnake && bossServices.inRangeOfSnake(at, snakeDistance);
}

bool zVyrnCombat::CanIBlockTargetingEnemy() const {
    if (numTargetingEnemies == 0 || !ownerPlayer || ownerPlayer->IsAI()) return false;
    const xMat4x3* model = ownerPlayer->GetMat();
    const xVec3 owner = model ? model->pos : FramePositionOf(ownerPlayer);
    for (xBase* enemy : targetingEnemyList) {
        const xEnt* ent = EntityOf(enemy);
        if (!ent || !ent->frame || !(xEntGetAnimFlags(ent) & kAnimUserFlagAttackStart)) continue;
        const xVec3 forward = ent->frame->mat.at;
        xVec3 d = xVec3Difference(owner, ent->frame->mat.pos);
        const float length = d.length();
        // An enemy standing on the owner gives no usable direction. Its own forward is used
        // instead, which makes the product below zero or more, so it counts as facing.
        d = length < kNoDirection ? forward : xVec3Scaled(d, 1.0f / length);
        // Height is ignored, and the front half-plane counts, edge included. With forward (0, 0,
        // 1), an owner straight to the side gives 0 and passes; one directly behind gives -1 and
        // fails.
        if (forward.x * d.x + forward.z * d.z >= 0.0f) return true;
    }
    return false;
}

bool zVyrnCombat::IsTargetingMe(const xBase* enemy) const { return InList(targetingEnemyList, enemy); }
bool zVyrnCombat::IsAttackingMe(const xBase* enemy) const { return InList(enemyList, enemy); }

bool zVyrnCombat::IsTargetable() const {
    // With the flag off or no owner, the flag alone decides.
    if (!targetable || !ownerPlayer) return targetable;
    const zOsricPlayer* oldMan = zOsricPlayer::GetInstance();
    return !ownerPlayer->holdingPlant && !(oldMan && oldMan->hearingAidOn && oldMan->InHearingAidRangeXZ(ownerPlayer));
}

void zVyrnCombat::Forget(const xBase* object) {
    ListRemove(enemyList, &numEnemies, object);
    ListRemove(targetingEnemyList, &numTargetingEnemies, object);
}

void zVyrnCombat::ForgetShared(const xBase* object) {
    ListRemove(liveEnemyList, &numLiveEnemies, object);
    ListRemove(liveNonDogEnemyList, &numLiveNonDogEnemies, object);
    ListRemove(stunnedEnemyList, nullptr, object);
    if (object && object == curBossEnemy) curBossEnemy = nullptr;
}

// Unlike Reset it needs no player object: it leaves the players' own lists alone and also drops
// the boss.
void zVyrnCombat::ClearShared() {
    numLiveEnemies = numLiveNonDogEnemies = 0;
    for (uint32_t i = 0; i < kSlots; ++i) stunnedEnemyList[i] = liveEnemyList[i] = liveNonDogEnemyList[i] = nullptr;
    curBossEnemy = nullptr;
}
