/*
 * Hurts players in two ways. The contact action registers a listener with the NPC's body; the
 * physics callback checks that the other proxy belongs to a player and passes it back to the
 * action, which sends a damage event. The range action needs no listener: each update it measures
 * distances to all players and calls their damage method directly, sparing recently hit ones
 * through per-player timers. Whatever the contact action's Begin registers and allocates, its
 * Cleanup must take back.
 */
#include "Engine/Game/zNPCBTDamagePlayerActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "Platform/Physics/PhysicsPhantom.h"

#include <cmath>
#include <new>

// Pins both hashed names to fixed ids, so changing a name string stops the build instead of
// silently changing the type id.
static_assert(zNPCBTDamagePlayerOnContactAction::kTypeID == 0x1C5B3812 && zNPCBTDamagePlayerInRangeAction::kTypeID == 0xD1DD8099);

namespace {

constexpr unsigned int kContactEventDamagePlayer = 0x07C60BE0;
constexpr auto kContactListenerMemType = static_cast<eFactoryMemType>(12);

} // namespace

void PlayerCollisionListener::characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy*, PhysicsKit::PhysicsCharacterProxy* other,
                                                           const PhysicsKit::CdPoint&) {
    // The phantom's user data is read as an xBase, and the type test must pass before the owner is
    // handed on as a player.
    const PhysicsKit::PhysicsPhantom* phantom = other ? other->shapePhantom() : nullptr;
    auto* owner = phantom ? reinterpret_cast<xBase*>(phantom->userData()) : nullptr;
    if (owner && xBaseIsA(owner, kPlayerTypeIndex) && parentAction) parentAction->InflictPlayerDamage(owner);
}

void zNPCBTDamagePlayerOnContactAction::Begin() {
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    // A listener kept from an earlier run is still registered.
    if (!body || collisionListener) return;
    // The block comes from the NPC factory, so Cleanup pairs it with an explicit destructor call
    // and DeallocMem. When no memory is left the pointer stays null, and Cleanup then has nothing
    // to undo.
    void* block = zNPCManager::factory.AllocMem(sizeof(PlayerCollisionListener), kContactListenerMemType);
    if (!block) return;
    collisionListener = new (block) PlayerCollisionListener;
    // Set before registering, because the callback drops contacts while the parent is null.
    collisionListener->parentAction = this;
    body->RegisterCollisionListener(collisionListener);
}

void zNPCBTDamagePlayerOnContactAction::Cleanup() {
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (!body || !collisionListener) return;
    // Both the body's slots and the proxy must let go of the listener before it is destroyed, or a
    // later contact would call into freed memory.
    for (zNPCCollisionListener*& slot : body->collisionListeners) {
        if (slot != collisionListener) continue;
        slot->npc = nullptr;
        slot = nullptr;
    }
    if (PhysicsKit::PhysicsCharacterProxy* proxy = body->GetCharacterProxy()) proxy->removeListener(collisionListener);
    collisionListener->~PlayerCollisionListener();
    zNPCManager::factory.DeallocMem(collisionListener);
    collisionListener = nullptr;
}

void zNPCBTDamagePlayerOnContactAction::InflictPlayerDamage(xBase* player) {
    const auto* rec = static_cast<const Zozu::Action_NPC_DamagePlayerOnContact*>(actionAsset);
    if (!rec || !player) return;
    Zozu::EventActionDamagePlayer params{};
    params.param0 = rec->damage;
    params.param1 = rec->SourceType;
    params.param2 = 0;
    zEntEvent(npcBase ? npcBase->npcEntity : nullptr, 0, player, kContactEventDamagePlayer, &params, FE_NO);
}

// Cleared timers let a new run hurt a player at once, whatever the previous run left behind.
void zNPCBTDamagePlayerInRangeAction::Begin() {
    for (float& t : damageTimers) t = 0.0f;
}

eTaskState zNPCBTDamagePlayerInRangeAction::Update(float dt) {
    const auto* rec = static_cast<const Zozu::Action_NPC_DamagePlayerInRange*>(actionAsset);
    if (!rec || !npcBase) return eTaskState_Fail;
    // A timer stops counting once it is zero or below. After a hit at 0.2, updates of 0.15 s give
    // 0.05 and then -0.1, so the player can be hit again on the second update.
    for (float& t : damageTimers)
        if (t > 0.0f) t -= dt;
    const int children = npcBase->GetNumberOfChildren();
    if (children == 0) {
        CheckNPCEntityAgainstPlayers(npcBase->npcEntity);
    } else {
        // The children share one set of timers, so a player hit by one child is spared by the
        // others until the cooldown ends.
        for (int i = 0; i < children; ++i) {
            if (zNPCEntity* child = npcBase->GetChild(i)) CheckNPCEntityAgainstPlayers(child);
        }
    }
    // The once option ends the action after a single pass, whether or not anyone was hit.
    return rec->options & Zozu::kDamageInRangeOnce ? eTaskState_Complete : eTaskState_Running;
}

bool zNPCBTDamagePlayerInRangeAction::CheckNPCEntityAgainstPlayers(zNPCEntity* entity) {
    const auto* rec = static_cast<const Zozu::Action_NPC_DamagePlayerInRange*>(actionAsset);
    const xVec3* at = entity ? entity->GetPosition() : nullptr;
    if (!rec || !at) return false;
    const float range = rec->range;
    bool damaged = false;
    globals.players.ForEach([&](zPlayer* player) {
        const int i = player->playerIndex;
        // The player index selects the timer, so players outside the four slots are skipped before
        // the array is read.
        if (i < 0 || i >= kPlayerSlots || damageTimers[i] > 0.0f) return;
        const xVec3 to = xVec3Difference(zNPCBTPlayerPosition(*player), *at);
        // Squares are compared to avoid a root, height counts, and the edge is excluded: with
        // range 3, an offset of (0,0,3) gives 9 >= 9 and does no damage.
        if (to.length2() >= range * range) return;
        // The knockback points from the entity to the player, flattened to the ground and scaled
        // to length 1: (3,1,4) becomes (0.6,0,0.8). A player almost straight above or below keeps
        // the tiny vector, which avoids dividing by zero.
        xVec3 knockback{to.x, 0.0f, to.z};
        const float len2 = knockback.length2();
        if (len2 >= 1e-10f) knockback = xVec3Scaled(knockback, 1.0f / std::sqrt(len2));
        zCombatDamageInfo info;
        info.flags = 0;
        // The NPC itself is named as the source even when the distance was measured from one of
        // its children.
        info.from = npcBase;
        info.damage = rec->damage;
        info.source = static_cast<eHitSource>(static_cast<uint32_t>(rec->SourceType));
        info.target = zHT_GENERAL;
        info.knockback = knockback;
        player->Damage(info);
        damageTimers[i] = kDamageCooldown;
        damaged = true;
    });
    return damaged;
}
