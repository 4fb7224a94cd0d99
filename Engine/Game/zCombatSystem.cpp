// Damage delivery to players. The attack sweeps of the combat components wait for the fighting
// work: no fight runs, so there is nothing to start or step.
#include "Engine/Game/zCombatSystem.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr uint32_t kExplosiveObjectTypeIndex = Util::RTTID_IndexOfName("ExplosiveObject");
// Events a victim sends about a hit that took health.
constexpr unsigned int kEventPlayerHitPlayer = 0x3BB155B8;
constexpr unsigned int kEventPlayerKilledPlayer = 0x3250101E;
constexpr unsigned int kEventKilledByExplosion = 0x866F218B;

void DamagePlayer(zPlayer* victim, const zCombatDamageInfo& info) {
    if (victim->IsDead() || !victim->Damage(info) || !info.from) return;
    xBase* attacker = info.from;
    if (attacker->baseType == kPlayerTypeIndex && attacker != victim) {
        zEntEvent(victim, 0, attacker, kEventPlayerHitPlayer, nullptr, FE_NO);
        if (victim->IsDead()) zEntEvent(victim, 0, attacker, kEventPlayerKilledPlayer, nullptr, FE_NO);
    } else if (attacker->baseType == kExplosiveObjectTypeIndex && victim->IsDead()) {
        zEntEvent(attacker, 0, victim, kEventKilledByExplosion, nullptr, FE_NO);
    }
}

} // namespace

void zCombatSystemInit() {}
void zCombatSystemUpdate(float) {}

void zCombatDamage(xBase* target, const zCombatDamageInfo& info) {
    if (target && target->baseType == kPlayerTypeIndex) DamagePlayer(static_cast<zPlayer*>(target), info);
}
