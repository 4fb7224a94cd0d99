/*
 * Carries a hit on an NPC from contact to lost hit points. The collision listener passes a
 * touching projectile its contact details, while HandleNPCDamage looks up the reaction, lowers the
 * hit points, pushes the steering and fills the caller's report. Parameters must be set before the
 * component has an owner; AllAttached then sets up the base combat from them. Detached drops them,
 * so they must be supplied again before the next attachment.
 */
#include "Engine/Game/zNPCCombat.h"

#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"

#include <algorithm>

namespace {

constexpr float kHitPointsWithoutParameters = 1.0f;

// The remaining hit points come from the caller, so an instant death reports 0 while damageHP
// still holds the hit's own figure. A null out is allowed, and npcEntity stays null when the
// struck entity is not an NPC entity.
void Describe(xEnt* npcEnt, const zCombatDamageInfo& damage, eNPCHitReaction reaction, float remaining, zNPCGetsDamageInfo* out) {
    if (!out) return;
    out->flags = zNPCKnockbackFlags(damage.knockback);
    out->from = damage.from;
    out->npcEntity = npcEnt && xBaseIsA(npcEnt, kNPCEntityTypeIndex) ? static_cast<zNPCEntity*>(npcEnt) : nullptr;
    out->damageHP = damage.damage;
    out->remainingHP = remaining;
    out->hitSource = damage.source;
    out->hitTarget = damage.target;
    out->hitReaction = reaction;
    out->knockback = damage.knockback;
}

} // namespace

zCreator<zNPCCombat, 6> gNPCCombatCreator;

void zNPCCombatCollisionListener::objectInteractionCallback(PhysicsKit::PhysicsCharacterProxy*, PhysicsKit::ProxyObjectInteraction& event) {
    // Only a projectile's body answers: the projectile handles what it hit, here the NPC's body.
    zProjectile* projectile = zProjectileHavokOwnerOf(event.body ? reinterpret_cast<xBase*>(event.body->userData()) : nullptr);
    if (!projectile) return;
    xMat4x3 placement;
    xVec3 linear{}, angular{};
    projectile->physicsEntity.GetTransform(&placement, &linear, &angular);
    ProjectileCollisionDetails details;
    details.hitObject = npc ? npc->npcEntity : nullptr;
    details.contactPosition = {event.position.x, event.position.y, event.position.z};
    // The normal is reversed on its way to the projectile: (0, 0, 1) in the event arrives as (0,
    // 0, -1).
    details.contactNormal = {-event.normal.x, -event.normal.y, -event.normal.z};
    details.projectileVelocity = linear;
    projectile->ProcessCollision(details);
}

void zNPCCombat::Attached(const zNPCStatus*) {
    if (owner && owner->npcEntity) owner->npcEntity->RegisterCollisionListener(&combatCollisionListener);
    hitsDisabled = false;
    damageDisabled = false;
}

void zNPCCombat::Detached(zNPCStatus*) {
    zNPCEntity* entity = owner ? owner->npcEntity : nullptr;
    if (entity) {
        // The entity's slots and the proxy both hold a bare pointer to a member of this component,
        // so both must let go of it or they could call a listener that no longer exists. The loop
        // takes each slot by reference in order to clear the slot itself.
        for (zNPCCollisionListener*& slot : entity->collisionListeners)
            if (slot == &combatCollisionListener) slot = nullptr;
        if (PhysicsKit::PhysicsCharacterProxy* proxy = entity->GetCharacterProxy()) proxy->removeListener(&combatCollisionListener);
    }
    combatCollisionListener.npc = nullptr;
    parameters = nullptr;
}

void zNPCCombat::AllAttached() {
    baseCombat.Setup(nullptr);
    zCombatAttack* table = parameters ? parameters->attackTable : nullptr;
    const uint16_t size = parameters ? static_cast<uint16_t>(parameters->attackTableSize) : 0;
    // Without parameters the base combat gets no attacks and 1 hit point, not 0, because IsDead
    // treats 0 as dead.
    const float hitPoints = parameters ? parameters->hitPoints : kHitPointsWithoutParameters;
    baseCombat.Init(nullptr, 0.0f, 0, table, size, hitPoints, 0.0f);
}

void zNPCCombat::PreUpdate(float dt) {
    if (owner && owner->npcEntity) zCombatSystemUpdateEntity(owner->npcEntity, dt);
}

void zNPCCombat::SetParameters(zNPCCombatParams* params) {
    // A call made while attached is silently ignored, which keeps the parameters in step with the
    // attack table already given to baseCombat.
    if (!owner) parameters = params;
}

eNPCHitReaction zNPCCombat::ReactionTo(eHitSource source) const {
    if (!parameters || !parameters->hitReactionTable) return eNPCHitReaction_Unknown;
    for (uint32_t i = 0; i < parameters->hitReactionTableCount; ++i)
        if (parameters->hitReactionTable[i].hitSource == source) return parameters->hitReactionTable[i].hitReaction;
    return eNPCHitReaction_Unknown;
}

bool zNPCCombat::HandleNPCDamage(xEnt* npcEnt, const zCombatDamageInfo& damage, zNPCGetsDamageInfo* out) {
    const eNPCHitReaction reaction = ReactionTo(damage.source);
    switch (reaction) {
    case eNPCHitReaction_Ignore:
    case eNPCHitReaction_Block:
        return false;
    // This case comes before the tests of both disable flags, so neither can stop it, and it
    // returns without pushing the steering.
    case eNPCHitReaction_InstaDeath:
        baseCombat.currentHitPoints = 0.0f;
        Describe(npcEnt, damage, reaction, 0.0f, out);
        return true;
    // A source with no row in the table is taken as ordinary damage.
    case eNPCHitReaction_Unknown:
    case eNPCHitReaction_Damage:
        break;
    }
    if (hitsDisabled) return false;
    // The floor at 0 keeps overkill from going negative: 5 hit points less 8 damage leaves 0, not
    // -3.
    if (!damageDisabled) baseCombat.currentHitPoints = std::max(baseCombat.currentHitPoints - damage.damage, 0.0f);
    // The struck body's owner is preferred; the component's own owner serves when the entity is
    // not an NPC entity.
    zNPCBase* npc = npcEnt && xBaseIsA(npcEnt, kNPCEntityTypeIndex) ? static_cast<zNPCEntity*>(npcEnt)->owner : owner;
    if (npc && npc->npcSteering) {
        // Only the flat part pushes the NPC, so a knockback of (3, 4, 0) moves it by (3, 0, 0),
        // though the report keeps all three components. The push is applied even when damage is
        // disabled.
        const xVec3 push{damage.knockback.x, 0.0f, damage.knockback.z};
        npc->npcSteering->ApplyExternalVelocity(&push);
    }
    Describe(npcEnt, damage, reaction, baseCombat.currentHitPoints, out);
    return true;
}
