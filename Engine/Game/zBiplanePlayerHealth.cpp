// The biplane's hit points: kept per plane, shown on the HUD, lost to hits (with smoke and fire that
// grow as the plane weakens, and the reaction the hit asks for) and won back by repairs.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zScene.h"
#include "Platform/Physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace {

// Hit points are floats, so being at full health is tested with this tolerance instead of
// equality.
constexpr float kPlaneHitPointsSame = 0.00001f;
constexpr float kPlaneVerticalKnockback = 0.99999f;
constexpr float kPlaneSameSpotSq = 1e-10f;
// The push a light hit gives, per unit of direction: a laser's far less.
constexpr float kPlaneLightPush = 10.0f;
constexpr float kPlaneLaserPush = 0.3f;
// The framework's knock-back speed, along the ground; it gives no upward part.
constexpr float kPlaneKnockbackSpeed = 10.0f;
// The rumble of ordinary damage.
constexpr int kPlaneRumbleDamage = 0;

// Sources not listed here never rumble; kDamageNoRumble silences the listed ones as well.
bool PlaneHitRumbles(eHitSource s) {
    switch (s) {
    case eHitSourceDOT:
    case eHitSourceDOT_DROWN:
    case eHitSourceEXPLOSION:
    case eHitSourceDART_GUN:
    case eHitSourceDEATHPLANE:
    case eHitSourceEVENT_KILL: return true;
    default: return false;
    }
}

// True also guarantees that the pointer may be cast to zBiplanePlayer, which Damage relies on for
// the team check. Null gives false.
bool PlaneFromBiplane(const xBase* from) {
    return from && xBaseIsA(from, kPlayerTypeIndex) && static_cast<const zPlayer*>(from)->eName == PLAYER_BIPLANE;
}

// A quarter of the maximum, in whole points: the heavy damage mark; twice it the medium one.
float PlaneDamageQuarter(float maximum) { return std::trunc(maximum * 0.25f); }

// Prefers the frame, then the model's matrix; an entity with neither counts as being at the
// origin.
xVec3 PlanePositionOf(const xEnt* ent) {
    if (ent->frame) return ent->frame->mat.pos;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

} // namespace

void zBiplanePlayer::SetCurrentHitPoints(float hp) {
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    currentHP = std::clamp(hp, 0.0f, std::max(maxHP, 0.0f));
    // A sliver of health shows as one whole point.
    zPlayerHudSetCurrentHealth(currentHP > 0.0f && currentHP < 1.0f ? 1.0f : currentHP);
}

// A lower maximum cuts the current points down to it; a higher one does not heal. The HUD takes
// whole points, so 12.7 shows as 12.
void zBiplanePlayer::SetMaximumHitPoints(float hp) {
    maxHP = hp;
    currentHP = std::min(currentHP, maxHP);
    zPlayerHudSetMaxHealth(static_cast<int16_t>(maxHP));
}

void zBiplanePlayer::ReturnDamageEffects() {
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(smokeSpawnPt);
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fireSpawnPt);
    // Cleared so that the next call does not return the same points to the pool twice.
    smokeSpawnPt = fireSpawnPt = nullptr;
}

void zBiplanePlayer::StartDamageEffects(FX::zFXSpawn* smoke, FX::zFXSpawn* fire) {
    // The old pair goes back first, so a plane holds at most one smoke and one fire. A null script
    // or an empty pool leaves that pointer null.
    ReturnDamageEffects();
    const auto start = [this](FX::zFXSpawn* script, const char* label) -> FX::zFXSpawn* {
        if (!script) return nullptr;
        FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label);
        if (point) point->Init(script, this, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
        return point;
    };
    smokeSpawnPt = start(smoke, "Biplane_DamageSmoke");
    fireSpawnPt = start(fire, "Biplane_DamageFire");
}

// Order matters: refusals, then the attacker's record, hit points, reaction and last the
// framework's own handling. The result is true only if the framework accepts the hit and the
// damage is not practically zero.
bool zBiplanePlayer::Damage(const zCombatDamageInfo& info) {
    const auto refuse = [&] {
        TraceRefused(info);
        return false;
    };
    // These conditions stop even a forced hit; kDamageForced only gets past the control-off check
    // further down.
    if (IsDead() || cheatMode || globals.settings.TakeDamage == 0 || (uCommonPlayerFlags & kCommonNoDamage) || invincibleTimer > 0.0f)
        return refuse();
    const bool forced = (info.flags & kDamageForced) != 0;
    // Recorded before the remaining refusals, so a team mate's harmless shot still changes it.
    if (info.damage > 0.0f) lastDamageType = info.source;
    if (controlOffTimer > 0.0f && controlOnEvent == 0 && !forced) return refuse();
    // A gun shot of a team mate in a team match does no harm.
    if (info.source == eHitSourceDART_GUN && PlaneFromBiplane(info.from) && zSceneIsTeamMatch() &&
        static_cast<const zBiplanePlayer*>(info.from)->teamNumber == teamNumber)
        return refuse();
    if (PlaneHitRumbles(info.source) && !(info.flags & kDamageNoRumble)) Rumble(kPlaneRumbleDamage);
    if (info.source == eHitSourceDART_GUN && PlaneFromBiplane(info.from)) {
        lastAttacker = static_cast<zPlayer*>(info.from);
        lastHitTime = 0.0f;
    } else {
        // These sources are numbered by player, so the difference is the player's index: two past
        // eHitSourceBIPLANE_PLAYER1 gives playerArray[2]. Sources outside the four leave
        // lastAttacker alone.
        const int attacker = static_cast<int>(info.source) - static_cast<int>(eHitSourceBIPLANE_PLAYER1);
        if (attacker >= 0 && attacker < 4 && attacker < globals.players.numPlayers && globals.players.playerArray[attacker]) {
            lastAttacker = globals.players.playerArray[attacker];
            lastHitTime = 0.0f;
        }
        if (lastAttacker && lastAttacker->eName == PLAYER_BIPLANE) static_cast<zBiplanePlayer*>(lastAttacker)->PlayDialog(eBDG_TargetLock);
    }
    if (forced) hitTimer = -1.0f;
    if (combat) {
        combat->lastHitDamage = info.damage;
        combat->lastHitSource = info.source;
        combat->lastHitTarget = info.target;
    }
    TakeHitPoints(info);
    // A forced hit on a plane without control costs hit points but gives no push and no hit type.
    if (!(controlOffTimer > 0.0f) && !(info.flags & kDamageNoPush)) ReactToHit(info);
    extraIdleTimer = 0.0f;
    // The framework's call must stay first in this condition, or a hit without damage would skip
    // it.
    const bool taken = zPlayer::Damage(info) && std::fabs(info.damage) > kPlaneHitPointsSame;
    if (taken) TraceHit(info, info.damage);
    else TraceRefused(info);
    return taken;
}

// Effects change only when a mark is crossed, so repeated hits between marks do not restart them.
// With a maximum of 100, 60 to 45 starts the medium pair, 45 to 30 nothing and 30 to 20 the heavy
// one. The heavy mark is tested first, so 60 to 10 goes straight to heavy.
void zBiplanePlayer::TakeHitPoints(const zCombatDamageInfo& info) {
    const float current = currentHP;
    const float left = current - info.damage;
    const float q = PlaneDamageQuarter(maxHP);
    if (left <= q && q < current) StartDamageEffects(heavySmokeFXScript, heavyFireFXScript);
    else if (left <= 2.0f * q && 2.0f * q < current) StartDamageEffects(mediumSmokeFXScript, mediumFireFXScript);
    else if (std::fabs(current - maxHP) < kPlaneHitPointsSame && std::fabs(left - maxHP) >= kPlaneHitPointsSame)
        StartDamageEffects(lightSmokeFXScript, lightFireFXScript);
    SetCurrentHitPoints(std::max(left, 0.0f));
}

// Sets the hit type that describes the blow, stores its direction in damageVec and pushes the
// plane.
void zBiplanePlayer::ReactToHit(const zCombatDamageInfo& info) {
    const bool knockback = (info.flags & kDamageHard) || info.source == eHitSourceKNOCKBACK;
    const xVec3 forward = frame ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    bool light = false;
    switch (info.source) {
    case eHitSourceENEMY_LIGHT:
    case eHitSourceDOT: light = true; break;
    case eHitSourceDOT_DROWN:
        light = true;
        currentHitType = eHitType_Drown;
        break;
    // Both death planes end here: they set only the hit type, with no push and no change to
    // damageVec.
    case eHitSourceDEATHPLANE_DROWN: currentHitType = eHitType_Drown; return;
    case eHitSourceDEATHPLANE_FALL: currentHitType = eHitType_InfiniteFall; return;
    default: break;
    }
    // The push: a surface's own direction (straight up means backward), away from the attacker, or
    // the hit's knock-back.
    xVec3 direction = info.knockback;
    // A real knock-back keeps the direction it came with, as does a hit without an attacking
    // entity.
    if (!knockback && info.source == eHitSourceSURFACE) {
        if (info.knockback.y > kPlaneVerticalKnockback) direction = xVec3Scaled(forward, -1.0f);
    } else if (!knockback && info.from && (info.from->baseFlags & kBaseIsEntity)) {
        const xVec3 from = PlanePositionOf(static_cast<const xEnt*>(info.from));
        const xVec3 to = PlanePositionOf(this);
        const xVec3 away{to.x - from.x, to.y - from.y, to.z - from.z};
        const float lengthSq = away.length2();
        // Two entities at the same spot have no direction between them; the hit's own is kept and
        // a division by zero avoided.
        if (lengthSq >= kPlaneSameSpotSq) direction = xVec3Scaled(away, 1.0f / std::sqrt(lengthSq));
    }
    damageVec = direction;
    if (light) {
        // Fills in only an empty type, so the drowning type set above survives.
        if (currentHitType == eHitType_None) currentHitType = eHitType_Light;
        ImpartVelocity(xVec3Scaled(direction, info.source == eHitSourceLASER_PLAYER ? kPlaneLaserPush : kPlaneLightPush));
    } else {
        if (PhysicsKit::PhysicsBody* body = (zPlayerFlags & kPlayerFlagContextState) ? GetRigidBody() : nullptr; body && knockback) {
            body->activate();
            body->applyLinearImpulse({direction.x * pWeight, direction.y * pWeight, direction.z * pWeight});
        }
        // A push against the nose means a blow from ahead. Facing (0, 0, 1) with the attacker in
        // front, away is (0, 0, -1) and the product -1, so it is a front hit; a blow exactly from
        // the side counts as one from behind.
        currentHitType = xVec3Dot(direction, forward) < 0.0f ? eHitType_FrontPlayerHit : eHitType_BackPlayerHit;
        if (knockback) {
            ImpartVelocity(info.knockback);
        } else {
            // Along the frame's movement, or backward, at the framework's knock-back speed.
            xVec3 along = frame ? frame->vel : xVec3{0.0f, 0.0f, 0.0f};
            // Climb and dive are dropped, so the push follows the plane's course over the ground.
            // The attacker's direction decides only the hit type and damageVec here.
            along.y = 0.0f;
            const float lengthSq = along.length2();
            along = lengthSq >= kPlaneSameSpotSq ? xVec3Scaled(along, 1.0f / std::sqrt(lengthSq)) : xVec3Scaled(forward, -1.0f);
            ImpartVelocity(xVec3Scaled(along, kPlaneKnockbackSpeed));
        }
    }
    invincibleTimer = 0.0f;
}

// Gives back a share of the maximum in whole points: 0.25 of 50 adds 12. Effects step down as
// marks are passed upward. With a maximum of 100, 20 to 45 brings the medium pair, while 20 to 70
// goes straight to the light one because the higher mark is tested first.
void zBiplanePlayer::Repair(float fraction) {
    const float current = currentHP;
    const float mended = current + std::trunc(maxHP * fraction);
    const float q = PlaneDamageQuarter(maxHP);
    // Compares the sum before it is clamped; afterwards it could never exceed the maximum.
    if (mended > maxHP) ReturnDamageEffects();
    else if (mended > 2.0f * q && current <= 2.0f * q) StartDamageEffects(lightSmokeFXScript, lightFireFXScript);
    else if (mended > q && current <= q) StartDamageEffects(mediumSmokeFXScript, mediumFireFXScript);
    SetCurrentHitPoints(mended);
    PlayDialog(eBDG_RepairKit);
}
