#pragma once
// An NPC's combat component: its hit points and attacks, how it takes each hit (its kind's reaction
// table), the knockback it takes and the projectiles its body touches.

#include "Engine/Game/zCombat.h"
#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Game/zNPCCombatInfo.h"
#include "Engine/Game/zNPCComponent.h"

struct zCombatDamageInfo;
struct zNPCCombatParams;

/// Hands the projectiles the NPC's body touches their hit.
class zNPCCombatCollisionListener : public zNPCCollisionListener {
public:
    void objectInteractionCallback(PhysicsKit::PhysicsCharacterProxy* proxy, PhysicsKit::ProxyObjectInteraction& interaction) override;
};

/// An NPC's fighting state.
class zNPCCombat : public zNPCComponent {
public:
    void Attached(const zNPCStatus* status) override;
    void Detached(zNPCStatus* status) override;
    void AllAttached() override;
    void PreUpdate(float dt) override;

    /// Takes effect only while detached.
    void SetParameters(zNPCCombatParams* params);
    bool IsDead() const { return baseCombat.currentHitPoints <= 0.0f; }
    /// Takes a hit as the reaction table says; false when it is refused (blocked, ignored, or hits
    /// are disabled). `out` describes an accepted hit.
    bool HandleNPCDamage(xEnt* npcEnt, const zCombatDamageInfo& damage, zNPCGetsDamageInfo* out);
    /// The reaction to a hit of `source`: the table's first row for it, else Unknown.
    eNPCHitReaction ReactionTo(eHitSource source) const;

    zCombat baseCombat;
    zNPCCombatParams* parameters = nullptr; ///< null while detached
    zNPCCombatCollisionListener combatCollisionListener;
    bool hitsDisabled = false;   ///< every hit is refused (an instant death still kills)
    bool damageDisabled = false; ///< hits are taken but cost no hit points
};

/// The NPC kinds' maker of combat components (factory memory type 6).
extern zCreator<zNPCCombat, 6> gNPCCombatCreator;
