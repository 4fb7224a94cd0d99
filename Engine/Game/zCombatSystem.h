#pragma once
// The combat system: the entities whose combat components run this frame, the delivery of damage to
// every kind of object, and the questions about a hit (its event, the side of the victim it strikes).

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHitParameters.h"

#include <cstdint>

class xBase;
class xEnt;

/// Entities whose combat components run in one frame; later ones are not run.
constexpr int kCombatMaxEntities = 96;
/// Damage deliveries nested deeper than this are not stacked (they are still delivered).
constexpr int kCombatDamageStackSize = 4;

/// Delivers a hit to the target by its kind: a living player takes it through its Damage (another
/// player who dealt it then hears of the hit and the kill, an exploding object of the kill), an NPC
/// entity's NPC takes it, an explosive object hit by an explosion explodes in a chain, anything else
/// is sent the event of the hit's source with its parameters. An NPC attacker hears of the damage dealt.
void zCombatDamage(xBase* target, const zCombatDamageInfo& info);
/// The records being delivered, outermost first (at most kCombatDamageStackSize).
int zCombatDamageDepth();
const zCombatDamageInfo* zCombatDamageStacked(int i);

/// The event an object hit from this source is sent: the spin, hammer and puck attacks, the first
/// turret and the hammer and puck splashes have their own; any other source sends "Hit".
unsigned int zCombatGetEvent(eHitSource source);
/// The side of the target a hit from `attackerPos` strikes, judged in the horizontal plane by the
/// target's axes: from behind BACK, from ahead FRONT (also from the target's own position), else
/// LEFT or RIGHT; GENERAL without a target or its frame.
zHitTarget zCombatGetHitTarget(const xVec3& attackerPos, const xEnt* target);

/// Starts the combat system: nothing listed, the bound update counter at 0.
void zCombatSystemInit();
/// Empties the list before the entities update.
void zCombatSystemFrameStart();
/// Lists an entity whose model plays an animation state, while fewer than 96 are listed.
void zCombatSystemUpdateEntity(xEnt* entity, float dt);
/// Runs the combat component of each listed player or NPC entity, in order.
void zCombatSystemUpdate(float dt);
/// Entities listed this frame.
int zCombatSystemListed();
