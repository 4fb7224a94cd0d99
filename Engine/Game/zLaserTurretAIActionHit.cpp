/*
 * Resolves one shot within a single Begin call. The locked player comes from the turret's
 * blackboard, a random word is rolled against the turret's accuracy, and only a hit goes on to the
 * damage and then the hit effect. The four walking characters take the damage through a direct
 * call, while the biplane receives it as an event.
 */
#include "Engine/Game/zLaserTurretAIActionHit.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLaserTurretTarget.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Host/Harness.h"

namespace {

void TurretTraceShot(const zLaserTurret* turret, const zPlayer* player, bool hit) {
    Host::TracePrint(Host::Trace::Hazard, "hazard 0x%016llX fire 0x%016llX %s", static_cast<unsigned long long>(turret->id),
                     static_cast<unsigned long long>(player->id), hit ? "hit" : "miss");
}

void TurretDamagePlayer(zLaserTurret* turret, zPlayer* player) {
    const float power = turret->turretAsset->FirePower.Get();
    switch (player->eName) {
    case PLAYER_OSRIC:
    case PLAYER_JORY:
    case PLAYER_BOSK:
    case PLAYER_QUIB: {
        zCombatDamageInfo info;
        info.flags = 0;
        info.from = turret;
        info.damage = power;
        info.source = eHitSourceENEMY_LIGHT;
        info.target = zHT_GENERAL;
        player->Damage(info);
        return;
    }
    case PLAYER_BIPLANE: {
        Zozu::EventActionBiplaneHit params{};
        params.damage = power;
        const int owner = turret->Owner();
        // Owners count from 1, so owner 1 gives eHitSourceBIPLANE_PLAYER1 and owner 2 the value
        // after it; an unowned turret (0) reports eHitSourceEVENT.
        params.source = owner ? static_cast<int32_t>(eHitSourceBIPLANE_PLAYER1) + owner - 1 : static_cast<int32_t>(eHitSourceEVENT);
        zEntEvent(turret, 0, player, zLaserTurret::kEventDamage, &params, FE_NO);
        return;
    }
    default: return;
    }
}

} // namespace

double zLaserTurretHitRoll(uint32_t word) {
    // In double the largest word stays below 100; a float product rounds it up to 100 itself.
    return static_cast<double>(word) * (1.0 / 4294967296.0) * 100.0;
}

void zLaserTurretAIActionHit::Begin() {
    // Cleared before any return, so a miss does not keep the effect of an earlier shot.
    fxAsset = nullptr;
    if (!turret) return;
    zPlayer* player = zLaserTurretLockedPlayer(*turret);
    if (!player) return;
    // The comparison is strict so that an accuracy of 0 never hits, even on a roll of 0. With an
    // accuracy of 25, the word 0x40000000 rolls exactly 25 and misses.
    const bool hit = zLaserTurretHitRoll(xrand_GenRandInt32()) < static_cast<double>(turret->turretAsset->Accuracy.Get());
    TurretTraceShot(turret, player, hit);
    if (!hit) return;
    TurretDamagePlayer(turret, player);
    fxAsset = zFXScriptSpawnPtMgr::FindTemplate(turret->turretAsset->GetHitFX.Get());
    FX::zFXSpawn* point = fxAsset ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_LaserTurret_Hit") : nullptr;
    if (!point) return;
    // The effect follows the player's live position.
    const xMat3x3* orientation = player->frame ? &player->frame->mat : nullptr;
    point->Init(fxAsset, nullptr, nullptr, -1, player->frame ? &player->frame->mat.pos : nullptr, nullptr, nullptr, orientation, true);
}
