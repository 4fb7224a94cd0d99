#pragma once
// A game-level player's enemy registries: the enemies engaged with it (attacking it) and those aiming
// at it; and, shared by every player, the enemies alive, those alive that are not dogs, those stunned
// and the current boss. NPCs add and remove themselves; the player's actions and the NPCs ask who is
// closest, whether an attack can be blocked, whether the player may be targeted and whether it is
// near the boss. Every list has 64 slots with holes: an entry takes the first empty slot, a removal
// clears its slot, and nothing moves.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class zNPCBase;
class zVYRNPlayer;

/// What the boss test asks of the AI framework and of the NPC types, which register it there.
struct zVyrnCombatBossServices {
    /// The bounds of the boss's own wall net, registered by the wall nets (zWallNet.h).
    int (*wallNetBoundCount)(const zNPCBase* boss) = nullptr;
    bool (*insideWallNetBound)(const zNPCBase* boss, int bound, const xVec3& point) = nullptr;
    /// The snake's tail spheres, registered by the tail tracker (zTailTracker.h).
    bool (*inRangeOfSnake)(const xVec3& point, float radius) = nullptr;
};

class zVyrnCombat {
public:
    static constexpr uint32_t kSlots = 64;
    /// A stunned enemy is offered only strictly within this distance.
    static constexpr float kStunnedRange = 3.0f;
    /// Animation-state user flag: an attack starts.
    static constexpr uint32_t kAnimUserFlagAttackStart = 0x04000000;

    /// Every count 0, the player targetable, every slot of the player's and the shared lists empty;
    /// the boss stays.
    void Reset();
    /// Drops the NPCs that are no longer alive or activated from the player's two lists.
    void Update(float dt);

    void EnemyAdd(xBase* enemy);
    void EnemyRemove(const xBase* enemy);
    void TargetingEnemyAdd(xBase* enemy);
    void TargetingEnemyRemove(const xBase* enemy);
    static void LiveEnemyAdd(xBase* enemy);
    static void LiveEnemyRemove(const xBase* enemy);
    static void LiveNonDogEnemyAdd(xBase* enemy);
    static void LiveNonDogEnemyRemove(const xBase* enemy);
    /// The stunned list keeps no count; a full one drops the enemy.
    static void StunnedEnemyAdd(xBase* enemy);
    static void StunnedEnemyRemove(const xBase* enemy);
    static void EnemyBossAdd(zNPCBase* npc) { curBossEnemy = npc; }
    /// Only the current boss is cleared.
    static void EnemyBossRemove(const zNPCBase* npc) {
        if (npc == curBossEnemy) curBossEnemy = nullptr;
    }

    /// The closest enemy engaged with the owner, or null.
    zNPCBase* GetClosestEnemy() const;
    /// The closest live (non-dog) enemy strictly within `radius` of the player, or null.
    static zNPCBase* GetClosestLiveEnemy(const zVYRNPlayer* player, float radius);
    static zNPCBase* GetClosestLiveNonDogEnemy(const zVYRNPlayer* player, float radius);
    /// The closest stunned enemy strictly within 3 units of the player, or null.
    static zNPCBase* GetClosestStunnedEnemy(const zVYRNPlayer* player);

    /// An engaged enemy is of a kind ("Alpha", "Beta", "Gamma") that keeps the owner from interacting.
    bool IsNearInteractionBlockingEnemy() const;
    /// Inside the boss's first wall-net bound and none of the others, and closer than `distance` to
    /// the boss or within `snakeDistance` of its tail; `outBossPoint` is where the boss will be in
    /// half a second.
    static bool IsNearEnemyBoss(const zVYRNPlayer* player, float distance, float snakeDistance, xVec3* outBossPoint);
    /// A person steers the owner and an enemy aiming at it starts an attack facing it.
    bool CanIBlockTargetingEnemy() const;
    bool IsTargetingMe(const xBase* enemy) const;
    bool IsAttackingMe(const xBase* enemy) const;
    /// Targetable, holding no plant, and not shielded by the old man's hearing aid.
    bool IsTargetable() const;

    /// An object that goes away leaves this player's lists.
    void Forget(const xBase* object);
    /// An object that goes away leaves the shared lists and, when it is the boss, the boss.
    static void ForgetShared(const xBase* object);
    /// Scene exit: the shared lists, their counts and the boss are emptied.
    static void ClearShared();

    zVYRNPlayer* ownerPlayer = nullptr;
    uint32_t numEnemies = 0;
    uint32_t numTargetingEnemies = 0;
    bool targetable = true;
    xBase* enemyList[kSlots] = {};
    xBase* targetingEnemyList[kSlots] = {};

    static xBase* stunnedEnemyList[kSlots];
    static xBase* liveEnemyList[kSlots];
    static xBase* liveNonDogEnemyList[kSlots];
    static uint32_t numLiveEnemies;
    static uint32_t numLiveNonDogEnemies;
    static zNPCBase* curBossEnemy;
    static zVyrnCombatBossServices bossServices;
};
