/*
 * Answers the questions NPC trees ask about events, hits, players, ranges, floating objects and
 * spawners. Setup copies or converts record fields where a condition keeps its own, and other
 * conditions read the record through `asset` during Evaluate. Most inputs come from blackboard
 * variables, and a missing player, object or component usually means false. Evaluate is not always
 * a pure test: the special-ability condition also writes the player or floating object it found to
 * the blackboard, where other leaves can read it.
 */
#include "Engine/Game/zNPCBTCommonConditions.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTCompare.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCQuickTimeCombat.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"

#include <cmath>
#include <iterator>

namespace {

/// Hit counts from this many on count as defeat.
constexpr int32_t kNPCDefeatHits = 3;
/// Dot products past these put the NPC on a side of the player (XZ axes, then height).
constexpr float kNPCSideAxisDot = 0.7f;
constexpr float kNPCSideHeightDot = 0.8f;

// A null player counts as not human, so callers can pass a variable's value unchecked.
bool IsHuman(const zPlayer* player) { return player && !player->IsAI(); }

// Without a quick-time component no status matches, not even None, so all three counter conditions
// are false.
bool AttackStatusIs(const zNPCBase* npc, eNPCCombatAttackStatus status) {
    return npc->npcQuickTimeCombat && npc->npcQuickTimeCombat->attackStatus == status;
}

float DistanceSquared(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

/// Whether `inRange` holds for the NPC itself (no children) or for its first non-null child that passes.
template <typename InRange>
bool SelfOrAnyChild(zNPCBase* npc, InRange inRange) {
    const int children = npc->GetNumberOfChildren();
    if (children == 0) return npc->npcEntity && inRange(npc->npcEntity);
    for (int i = 0; i < children; ++i) {
        zNPCEntity* child = npc->GetChild(i);
        if (child && inRange(child)) return true;
    }
    return false;
}

} // namespace

bool zNPCBTNeedCombatCleanupCondition::Evaluate() const { return zNPCBTFlagSet(btClient, NPC_VAR_NEED_COMBAT_CLEANUP); }
bool zNPCBTNeedCombatTargetingCleanupCondition::Evaluate() const {
    return zNPCBTFlagSet(btClient, NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP);
}
bool zNPCBTHitCondition::Evaluate() const { return zNPCBTFlagSet(btClient, NPC_VAR_HIT_EVENT_RECEIVED); }
bool zNPCBTEnteredTrapCondition::Evaluate() const { return zNPCBTFlagSet(btClient, NPC_VAR_TRAP_ENTER_EVENT_RECEIVED); }
bool zNPCBTExitedTrapCondition::Evaluate() const { return zNPCBTFlagSet(btClient, NPC_VAR_TRAP_EXIT_EVENT_RECEIVED); }

// A missing hit count is no hit at all: neither defeat nor any comparison holds.
bool zNPCBTDefeatedCondition::Evaluate() const {
    int hits = 0;
    return btClient->blackboard.Read(NPC_VAR_HIT_COUNT, hits) && hits >= kNPCDefeatHits;
}

void zNPCBTHitCountCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    const auto* r = static_cast<const Zozu::Condition_NPC_HitCount*>(record);
    numHits = r->numHits;
    op = r->compOperator;
}

bool zNPCBTHitCountCondition::Evaluate() const {
    int hits = 0;
    return btClient->blackboard.Read(NPC_VAR_HIT_COUNT, hits) && zBTCompare<int32_t>(op, hits, numHits);
}

// The status describes the NPC's attack, so the counter conditions read it the other way round: a
// failed attack is a successful counter.
bool zNPCBTCounterSuccessCondition::Evaluate() const { return AttackStatusIs(npcBase, eNPCCombatAttackStatus_Fail); }
bool zNPCBTCounterFailCondition::Evaluate() const { return AttackStatusIs(npcBase, eNPCCombatAttackStatus_Success); }
bool zNPCBTCounterNoneCondition::Evaluate() const { return AttackStatusIs(npcBase, eNPCCombatAttackStatus_None); }

bool zNPCBTLockedPlayerIsHumanCondition::Evaluate() const { return IsHuman(zNPCBTPlayerVar(btClient, NPC_VAR_LOCKED_PLAYER)); }
bool zNPCBTCurrPlayerIsHumanCondition::Evaluate() const { return IsHuman(zNPCBTPlayerVar(btClient, NPC_VAR_CURRENT_PLAYER)); }

// A record that names no variable (0) means the current player. The conditions that call this
// share that default.
zPlayer* zNPCBTPlayerVariableCondition::RecordPlayer() const {
    const uint32_t id = static_cast<const Zozu::Condition_NPC_PlayerVariable*>(asset)->PlayerVariable;
    return zNPCBTPlayerVar(btClient, id ? id : NPC_VAR_CURRENT_PLAYER);
}

bool zNPCBTPlayerIsHumanCondition::Evaluate() const { return IsHuman(RecordPlayer()); }

// A player without a combat registry is not targetable.
bool zNPCBTPlayerIsTargetableCondition::Evaluate() const {
    zPlayer* player = RecordPlayer();
    const zVyrnCombat* combat = player ? player->EnemyRegistry() : nullptr;
    return combat && combat->IsTargetable();
}

// True as soon as the player's registry counts one enemy; it need not be this NPC.
bool zNPCBTPlayerIsBeingAttackedCondition::Evaluate() const {
    zPlayer* player = RecordPlayer();
    const zVyrnCombat* combat = player ? player->EnemyRegistry() : nullptr;
    return combat && combat->numEnemies != 0;
}

bool zNPCBTIsPlayerValidCondition::Evaluate() const {
    const zPlayer* player = RecordPlayer();
    if (!player) return false;
    const zWallNet* net = zNPCBTWallNet(npcBase);
    // An NPC without a wall net has no boundary, so any existing player is valid.
    return !net || zNPCBTInsideWallNetXZ(net, zNPCBTPlayerPosition(player));
}

void zNPCBTCurrPlayerIsPlayerCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    // The record's character code is turned into a player name once, so Evaluate is left with a
    // plain comparison.
    playerName = zNPCBTCharacterCodeA(static_cast<const Zozu::Condition_NPC_PlayerIsPlayer*>(record)->Player);
}

bool zNPCBTCurrPlayerIsPlayerCondition::Evaluate() const {
    const zPlayer* player = zNPCBTPlayerVar(btClient, NPC_VAR_CURRENT_PLAYER);
    return player && player->eName == playerName;
}

void zNPCBTPlayerIsPlayerCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    playerName = zNPCBTCharacterCodeA(static_cast<const Zozu::Condition_NPC_PlayerIsPlayer*>(record)->Player);
}

bool zNPCBTPlayerIsPlayerCondition::Evaluate() const {
    // Unlike RecordPlayer, this passes the record's variable on as it stands; 0 is not replaced by
    // the current player.
    const zPlayer* player = zNPCBTPlayerVar(btClient, static_cast<const Zozu::Condition_NPC_PlayerIsPlayer*>(asset)->PlayerVariable);
    return player && player->eName == playerName;
}

void zNPCBTCheckPlayerTypeCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    const auto* r = static_cast<const Zozu::Condition_NPC_CheckPlayerType*>(record);
    playerType = r->PlayerType;
    varID = r->PlayerVariable;
}

bool zNPCBTCheckPlayerTypeCondition::Evaluate() const {
    // Character code B orders the characters differently from code A.
    static constexpr ePlayerName kCodeB[] = {PLAYER_OSRIC, PLAYER_JORY, PLAYER_QUIB, PLAYER_BOSK};
    // Checked before the table is indexed, so a type past its end is false. Type 1, for example,
    // stands for PLAYER_JORY.
    if (playerType >= std::size(kCodeB)) return false;
    const zPlayer* player = zNPCBTPlayerVar(btClient, varID);
    return player && player->eName == kCodeB[playerType];
}

bool zNPCBTActiveCondition::Evaluate() const { return npcBase->activated; }
// An NPC without a combat component cannot be dead here and counts as alive.
bool zNPCBTAliveCondition::Evaluate() const { return !npcBase->npcCombat || !npcBase->npcCombat->IsDead(); }
bool zNPCBTIsOnGroundCondition::Evaluate() const { return npcBase->npcEntity && npcBase->npcEntity->floorCollision; }
// Looks at the shared count of live enemies only, not at whether this NPC is the one left.
bool zNPCBTLastLiveEnemyCondition::Evaluate() const { return zVyrnCombat::numLiveEnemies == 1; }

bool zNPCBTMovingCondition::Evaluate() const {
    const xVec3* vel = npcBase->npcEntity ? npcBase->npcEntity->GetVelocity() : nullptr;
    if (!vel) return false;
    const float speed = static_cast<const Zozu::Condition_NPC_Moving*>(asset)->Speed;
    // Comparing squares avoids a root. With Speed 2 the limit is 4: velocity (1, 1, 1) gives 3 and
    // is not moving, (2, 1, 0) gives 5 and is. Vertical speed counts too.
    return vel->x * vel->x + vel->y * vel->y + vel->z * vel->z > speed * speed;
}

void zNPCBTSwarmKilledByPlayerCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    // The word is kept as a signed number, so a stored 0xFFFFFFFF becomes -1.
    checkPlayer = static_cast<int32_t>(static_cast<const Zozu::Condition_NPC_Word*>(record)->Value.Get());
}

bool zNPCBTIsFloatingObjectActiveCondition::Evaluate() const {
    const zVyrnFloatingObject* object = zNPCBTFloatingObjectVar(btClient, NPC_VAR_CURRENT_FLOATING_OBJECT);
    // The variable can still point to an object that is no longer active, so the pointer alone is
    // not enough.
    return object && object->isActive;
}

// Tests the place only: an inactive object inside the net, or any object when there is no net, is
// still valid.
bool zNPCBTIsFloatingObjectValidCondition::Evaluate() const {
    const zVyrnFloatingObject* object = zNPCBTFloatingObjectVar(btClient, NPC_VAR_CURRENT_FLOATING_OBJECT);
    if (!object) return false;
    const zWallNet* net = zNPCBTWallNet(npcBase);
    return !net || zNPCBTInsideWallNetXZ(net, object->rpModel.GetPhysicsPosition());
}

bool zNPCBTDistanceFromFloatingObjectCondition::Evaluate() const {
    const zVyrnFloatingObject* object = zNPCBTFloatingObjectVar(btClient, NPC_VAR_CURRENT_FLOATING_OBJECT);
    if (!object) return false;
    const auto* r = static_cast<const Zozu::Condition_NPC_DistanceFromFloatingObject*>(asset);
    const float distance = r->distance;
    // The client supplies a squared distance, so the record's distance is squared to match: 4 is
    // compared as 16.
    return zBTCompare<float>(r->compOperator, btClient->CalcDistanceSquareFromPos(object->rpModel.GetPhysicsPosition()), distance * distance);
}

void zNPCBTPlayerInVisibleRangeCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    checkInWallNet = static_cast<const Zozu::Condition_NPC_PlayerInRange*>(record)->CheckInWallNet != 0;
}

float zNPCBTPlayerInVisibleRangeCondition::Range() const {
    const zNPCTemplateAsset* kind = npcBase->npcTemplate ? npcBase->npcTemplate->templateAsset : nullptr;
    // A missing template asset gives range 0, which no player can pass because AnyPlayerWithin
    // compares with a strict less-than.
    return kind ? kind->VisibleRange : 0.0f;
}

float zNPCBTPlayerInAttackRangeCondition::Range() const {
    const zNPCTemplateAsset* kind = npcBase->npcTemplate ? npcBase->npcTemplate->templateAsset : nullptr;
    // The record's offset widens or narrows the template's range: AttackRange 5 with Offset 2
    // reaches 7, which is compared as 49.
    return kind ? kind->AttackRange + static_cast<const Zozu::Condition_NPC_PlayerInRange*>(asset)->Offset : 0.0f;
}

bool zNPCBTPlayerInVisibleRangeCondition::Evaluate() const {
    if (!npcBase->npcTemplate) return false;
    return AnyPlayerWithin(Range());
}

// Tests the one player named by the record, or every player when the variable is 0. With
// checkInWallNet set, a player outside the NPC's net fails at any distance; an NPC without a net
// skips that check.
bool zNPCBTPlayerInVisibleRangeCondition::AnyPlayerWithin(float range) const {
    const xVec3 at = zNPCBTPosition(npcBase);
    const zWallNet* net = checkInWallNet ? zNPCBTWallNet(npcBase) : nullptr;
    auto passes = [&](const zPlayer* player) {
        const xVec3 pos = zNPCBTPlayerPosition(player);
        if (net && !zNPCBTInsideWallNetXZ(net, pos)) return false;
        return DistanceSquared(at, pos) < range * range;
    };
    const uint32_t variable = static_cast<const Zozu::Condition_NPC_PlayerInRange*>(asset)->PlayerVariable;
    if (variable != 0) {
        const zPlayer* player = zNPCBTPlayerVar(btClient, variable);
        return player && passes(player);
    }
    bool any = false;
    // Once one player has passed, the short-circuit skips the test for the rest, as the loop
    // itself runs on.
    globals.players.ForEach([&](zPlayer* player) { any = any || passes(player); });
    return any;
}

void zNPCBTIsToLockedPlayerSideCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    side = static_cast<const Zozu::Condition_NPC_Word*>(record)->Value;
}

bool zNPCBTIsToLockedPlayerSideCondition::Evaluate() const {
    const zPlayer* player = zNPCBTPlayerVar(btClient, NPC_VAR_LOCKED_PLAYER);
    // The sides are measured along the axes of the player's frame, so a player without a frame has
    // none.
    if (!player || !player->frame) return false;
    const xVec3 from = zNPCBTPlayerPosition(player), to = zNPCBTPosition(npcBase);
    // Points from the NPC to the player, which is why the signs below look reversed: a negative
    // dot product puts the NPC on the side the axis points to.
    xVec3 d{from.x - to.x, from.y - to.y, from.z - to.z};
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Avoids dividing by zero when both stand on the same spot. The tiny vector then stays
    // unscaled and falls short of every threshold below.
    if (lengthSq >= 1e-10f) {
        const float scale = 1.0f / std::sqrt(lengthSq);
        d = {d.x * scale, d.y * scale, d.z * scale};
    }
    const xMat3x3& axes = player->frame->mat;
    // The direction was normalised in 3-D, so a height difference shrinks these two values. An NPC
    // one unit away along `at` and one unit up gets about -0.707: enough for side 0, while its
    // height value of -0.707 is not enough for side 4.
    const float at = d.x * axes.at.x + d.z * axes.at.z;
    const float right = d.x * axes.right.x + d.z * axes.right.z;
    switch (side) {
    // With the player at the origin, `at` along +Z and the NPC at (0, 0, 5), the dot product is -1
    // and side 0 holds.
    case 0: return at <= -kNPCSideAxisDot;
    case 1: return at >= kNPCSideAxisDot;
    case 2: return right <= -kNPCSideAxisDot;
    case 3: return right >= kNPCSideAxisDot;
    // The height sides use the world's Y, not the player's up axis; a negative value means the NPC
    // is above.
    case 4: return d.y <= -kNPCSideHeightDot;
    case 5: return d.y >= kNPCSideHeightDot;
    default: return false;
    }
}

void zNPCBTSpecialAbilityOnCondition::Setup(const Zozu::ConditionBase* record) {
    zNPCBTCondition::Setup(record);
    type = static_cast<const Zozu::Condition_NPC_Word*>(record)->Value;
}

bool zNPCBTSpecialAbilityOnCondition::Evaluate() const {
    switch (type) {
    case 0: return HearingAid();
    case 1: return Bugle();
    case 2: return BalloonAnimal();
    default: return false;
    }
}

bool zNPCBTSpecialAbilityOnCondition::HearingAid() const {
    zPlayer* player = GetPlayerByName(nullptr, PLAYER_OSRIC);
    if (!player) return false;
    // Written before the state is known, so the variable names this player even when the result is
    // false.
    btClient->blackboard.Write(NPC_VAR_SPECIAL_ABILITY_PLAYER, player);
    return static_cast<const zOsricPlayer*>(player)->hearingAidOn;
}

bool zNPCBTSpecialAbilityOnCondition::Bugle() const {
    zPlayer* player = GetPlayerByName(nullptr, PLAYER_JORY);
    if (!player) return false;
    // As with the hearing aid, the player is stored even if nobody turns out to be in range.
    btClient->blackboard.Write(NPC_VAR_SPECIAL_ABILITY_PLAYER, player);
    const auto* jory = static_cast<const zJoryPlayer*>(player);
    // For an NPC with children, one child in range is enough and the NPC's own entity is not
    // tested.
    return SelfOrAnyChild(npcBase, [&](const xEnt* entity) { return jory->InBugleRangeXZ(entity); });
}

// Picks the nearest active balloon animal from the player's generator, leaving out those beyond
// the NPC's wall net. The variable is written only on success, so a failed search keeps its
// earlier value.
bool zNPCBTSpecialAbilityOnCondition::BalloonAnimal() const {
    const zPlayer* player = GetPlayerByName(nullptr, PLAYER_OSRIC);
    if (!player) return false;
    xBase* generatorBase = static_cast<const zOsricPlayer*>(player)->generator;
    // The generator is held as a plain xBase, so its type is checked before the downcast.
    if (!xBaseIsA(generatorBase, zVyrnFloatingObjectGenerator::kBaseType)) return false;
    auto* generator = static_cast<zVyrnFloatingObjectGenerator*>(generatorBase);
    const xVec3 at = zNPCBTPosition(npcBase);
    const zWallNet* net = zNPCBTWallNet(npcBase);
    zVyrnFloatingObject* best = nullptr;
    float bestDistance = 1e38f;
    for (zVyrnFloatingObject& object : generator->pool) {
        if (!object.isActive || !object.balloonAnimal) continue;
        const xVec3 pos = object.rpModel.GetPhysicsPosition();
        if (net && !zNPCBTInsideWallNetXZ(net, pos)) continue;
        const float distance = DistanceSquared(at, pos);
        // Strictly nearer, so of two equally distant objects the one earlier in the pool is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &object;
        }
    }
    if (!best) return false;
    btClient->blackboard.Write(NPC_VAR_CURRENT_FLOATING_OBJECT, best);
    return true;
}

// Tests range alone: it neither asks whether the hearing aid is on nor writes the blackboard.
bool zNPCBTInHearingAidRangeCondition::Evaluate() const {
    const zPlayer* player = GetPlayerByName(nullptr, PLAYER_OSRIC);
    if (!player) return false;
    const auto* osric = static_cast<const zOsricPlayer*>(player);
    return SelfOrAnyChild(npcBase, [&](const xEnt* entity) { return osric->InHearingAidRangeXZ(entity); });
}

bool zNPCBTOffScreenCondition::Evaluate() const {
    int viewport = 0;
    globals.players.ForEach([&](zPlayer* player) {
        // Each human visited overwrites the index, so the last one's viewport is used; with no
        // human it stays 0.
        if (!player->IsAI()) viewport = player->viewportIndex;
    });
    xVec2 screen{};
    // The projected position is discarded; only whether the projection succeeded matters.
    return !zViewportWorldToScreen(viewport, zNPCBTPosition(npcBase), screen);
}

bool zNPCBT_GenericSpawner_NonstopSpawn_Condition::Evaluate() const {
    const zNPCGenericSpawner* spawner = zNPCGenericSpawnerOf(npcBase);
    // An NPC for which no generic spawner is found answers false, here and in the next condition.
    return spawner && spawner->doNonstopSpawn;
}

bool zNPCBT_GenericSpawner_CanSpawn_Condition::Evaluate() const {
    const zNPCGenericSpawner* spawner = zNPCGenericSpawnerOf(npcBase);
    return spawner && spawner->spawningEnabled;
}
