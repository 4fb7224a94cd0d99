// Damage delivery to every kind of object, and the chain explosion of explosive objects.
#include "Engine/Game/zCombatSystem.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zExplosiveObject.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr uint32_t kExplosiveObjectTypeIndex = Util::RTTID_IndexOfName("ExplosiveObject");
// Events about a hit: the victim tells the player who hurt it, and who killed it; an explosion tells
// whom it killed; a player's hit on an NPC entity.
constexpr unsigned int kEventPlayerHitPlayer = 0x3BB155B8;
constexpr unsigned int kEventPlayerKilledPlayer = 0x3250101E;
constexpr unsigned int kEventKilledByExplosion = 0x866F218B;
constexpr unsigned int kEventPlayerHitNPC = 0x784CBB4E;
constexpr unsigned int kEventHit = Util::WmlTypeID("Hit");

// Holds pointers to the callers' own records, not copies, so an entry may be read only while its
// zCombatDamage call is still running.
const zCombatDamageInfo* damage_info_stack[kCombatDamageStackSize];
int damage_info_count = 0;

// The kind an object was made as; every type derived from the NPC type counts as the NPC type.
uint32_t KindOf(const xBase* object) {
    // Without this mapping an NPC with a typeID of its own would match none of the kinds compared
    // in zCombatDamage and would end up in DamageOther.
    return xBaseIsA(object, kNPCTypeIndex) ? kNPCTypeIndex : object->typeID;
}

// Runs before the damage is delivered, so an NPC also hears of a blow that the victim then
// refuses, such as one on a dead player. A target that is not an entity arrives here as a null
// victim and is not reported.
void NoticeAttacker(const zCombatDamageInfo& info, xEnt* victim) {
    if (!info.from || !victim) return;
    const uint32_t kind = KindOf(info.from);
    if (kind == kNPCTypeIndex) {
        auto* npc = static_cast<zNPCBase*>(info.from);
        // The attacker may be the NPC itself or one of its entities. Both ways end in
        // NPCGivesDamage, here with the NPC's npcEntity and below with the entity that struck.
        npc->NPCGivesDamage(npc->npcEntity, victim, info);
    } else if (kind == kNPCEntityTypeIndex) {
        auto* entity = static_cast<zNPCEntity*>(info.from);
        if (entity->owner) entity->owner->NPCGivesDamage(entity, victim, info);
    }
}

void DamagePlayer(zPlayer* victim, const zCombatDamageInfo& info) {
    // The dead are turned away first, so when IsDead holds further down it was this hit that
    // killed. A hit without an attacker is still taken, but there is nobody to tell.
    if (victim->IsDead() || !victim->Damage(info) || !info.from) return;
    xBase* attacker = info.from;
    if (xBaseIsA(attacker, kPlayerTypeIndex) && attacker != victim) {
        zEntEvent(victim, 0, attacker, kEventPlayerHitPlayer, nullptr, FE_NO);
        // Follows the hit event, so the attacker gets both for a killing blow, the hit first.
        if (victim->IsDead()) zEntEvent(victim, 0, attacker, kEventPlayerKilledPlayer, nullptr, FE_NO);
    } else if (xBaseIsA(attacker, kExplosiveObjectTypeIndex) && victim->IsDead()) {
        zEntEvent(attacker, 0, victim, kEventKilledByExplosion, nullptr, FE_NO);
    }
}

void DamageNPCEntity(zNPCEntity* entity, const zCombatDamageInfo& info) {
    // NoticeAttacker has already run by now, so an NPC entity that strikes another is told of the
    // damage although it is dropped here.
    if (info.source == eHitSourceBUG_CATCH || (info.from && xBaseIsA(info.from, kNPCEntityTypeIndex))) return;
    if (entity->owner) entity->owner->GiveNPCDamage(entity, info);
    if (info.from && xBaseIsA(info.from, kPlayerTypeIndex)) zEntEvent(info.from, 0, entity, kEventPlayerHitNPC, nullptr, FE_NO);
}

void DamageExplosive(zExplosiveObject* object, xEnt* victim, const zCombatDamageInfo& info) {
    // An object that is already exploding, or whose chain countdown is still running, is not set
    // off a second time; the blast is then reported by events like other hits.
    if (info.source == eHitSourceEXPLOSION && object->alive && !object->Inert() && !object->exploding && object->chainExplodeDelayTimer <= 0.0f) {
        // Set off by another blast: its neighbours count down when they lie within its own chain radius.
        object->Explode(object->ChainExplodeRadius(), object->ChainExplodeDamage(), zExplosiveObject::ChainReach::OwnRadius);
        return;
    }
    if (!info.from) return;
    // The source's own event goes first and the general "Hit" second, unless they are the same.
    // eHitSourceTURRET1 sends 0x5466E841 and then "Hit", while eHitSourceDOT sends a single "Hit".
    const unsigned int event = zCombatGetEvent(info.source);
    zEntEvent(info.from, 0, victim, event, nullptr, FE_NO);
    if (event != kEventHit) zEntEvent(info.from, 0, victim, kEventHit, nullptr, FE_NO);
}

void DamageOther(xBase* target, const zCombatDamageInfo& info) {
    Zozu::EventActionHit params{};
    params.damage = info.damage;
    params.hitSource = static_cast<uint32_t>(info.source);
    params.knockback[0] = info.knockback.x;
    params.knockback[1] = info.knockback.y;
    params.knockback[2] = info.knockback.z;
    params.SentByDestructable = 0;
    const unsigned int event = zCombatGetEvent(info.source);
    zEntEvent(info.from, 0, target, event, &params, FE_NO);
    if (event != kEventHit) zEntEvent(info.from, 0, target, kEventHit, &params, FE_NO);
}

} // namespace

int zCombatDamageDepth() { return damage_info_count; }

// The depth can exceed what is stored. With six nested deliveries zCombatDamageDepth gives 6, but
// indices 4 and 5 give null, so a caller that loops up to the depth must check the result.
const zCombatDamageInfo* zCombatDamageStacked(int i) {
    return i >= 0 && i < damage_info_count && i < kCombatDamageStackSize ? damage_info_stack[i] : nullptr;
}

void zCombatDamage(xBase* target, const zCombatDamageInfo& info) {
    if (!target) return;
    xEnt* victim = (target->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(target) : nullptr;
    // Stacked before delivery, so code reached through the events can look up the hit. The depth
    // is counted even when the record does not fit, which keeps the decrement at the end balanced.
    if (damage_info_count < kCombatDamageStackSize) damage_info_stack[damage_info_count] = &info;
    ++damage_info_count;
    NoticeAttacker(info, victim);
    // An NPC named directly as the target takes nothing, as damage reaches it through its
    // entities.
    const uint32_t kind = KindOf(target);
    if (kind == kPlayerTypeIndex) DamagePlayer(static_cast<zPlayer*>(target), info);
    else if (kind == kNPCEntityTypeIndex) DamageNPCEntity(static_cast<zNPCEntity*>(target), info);
    else if (kind == kExplosiveObjectTypeIndex) DamageExplosive(static_cast<zExplosiveObject*>(target), victim, info);
    else if (kind != kNPCTypeIndex) DamageOther(target, info);
    // A return added between the increment and this line would leave the depth too high for good.
    --damage_info_count;
}
