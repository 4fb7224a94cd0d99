// A character's health and damage: the immunities, invulnerability after a hit, the reaction the hit
// actions play, knock-back and rumble; health given, regenerated and reset; the shared rumble table.
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BadgePoint.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cassert>
#include <cmath>

// Takes a hit on a character from the first refusals to the health lost and the push given. Damage
// filters the hit, weighs its strength against the invulnerability timer, writes the health, picks
// a reaction by source and hands it to ApplyKnockback, which sets the velocity and, where none is
// set yet, the hit type. hitTimer, hitJuggleCount and currentHitType carry over from one hit to
// the next, so the order of steps in Damage matters. Healing and regeneration stop at IsDead,
// while ResetHealth does not ask. SetupRumbles has to fill the shared tables before Rumble hands
// their entries to the manager.
xRumble::effectAsset zCommonPlayer::rumbleEffectAssets[kPlayerRumbleEffects];
xRumble::effect zCommonPlayer::rumbleEffects[kPlayerRumbleEffects];

namespace {

constexpr uint32_t kHudObjectTypeIndex = Util::RTTID_IndexOfName("HudVyrn");
constexpr uint32_t kNPCEntityTypeIndex = Util::RTTID_IndexOfName("NPC_Entity");
// The defeated action; a player in it is dead whatever its health.
constexpr uint32_t kActionDefeated = 0x0D;
// The action an AI-driven player takes no damage in.
constexpr uint32_t kActionNoAIDamage = 0x20;
// The characters' own swings and dangles in which they take no damage.
constexpr uint32_t kOsricBirdSwing = 0x33, kOsricBoySwing = 0x30, kJoryBirdSwing = 0x31, kJoryDangle = 0x2F;
// Damage below this is light; with damage switched off, a single player takes none of it.
constexpr float kLightDamage = 20.0f;
// Also the level at or below which IsDead counts health as gone, and the tolerance NeedsHealth
// uses.
constexpr float kNoDamage = 0.00001f;
constexpr float kKnockbackSpeed = 10.0f;
// A surface push with a larger y than this counts as straight up; in a unit vector that leaves
// almost no sideways part.
constexpr float kVerticalKnockback = 0.99999f;
// Compared with a squared distance, so it stands for 0.00001 units.
constexpr float kSameSpotSq = 1e-10f;
// Rumble entries: ordinary damage, heavy enemy damage, a hit from another player.
constexpr int kRumbleDamage = 0, kRumbleHeavy = 2, kRumblePlayerHit = 4;

// Reactions a hit asks for.
constexpr int kReactNone = 0, kReactLight = 1, kReactHeavy = 2;

struct SourceReaction {
    eHitSource source;
    int reaction;
    HitType type; ///< stored when none is set yet
    bool always;  ///< stored even over one already set
};

// Searched by source, first match wins. A source with no row, such as eHitSourceENEMY_HEAVY, keeps
// the heavy reaction Damage starts from.
constexpr SourceReaction kSourceReactions[] = {
    {eHitSourceLASER_PLAYER, kReactLight, eHitType_None, false},
    {eHitSourceENEMY_LIGHT, kReactLight, eHitType_None, false},
    {eHitSourceDOT, kReactLight, eHitType_None, false},
    {eHitSourceENEMY_ELECTRIFY, kReactLight, eHitType_Electric, false},
    {eHitSourceDOT_DROWN, kReactLight, eHitType_Drown, false},
    {eHitSourceLASER_ENEMY, kReactNone, eHitType_None, false},
    {eHitSourceHIGH_FALL_TK, kReactNone, eHitType_None, false},
    {eHitSourceDEATHPLANE_DROWN, kReactNone, eHitType_Drown, false},
    {eHitSourceDEATHPLANE_FALL, kReactNone, eHitType_InfiniteFall, true},
    {eHitSourceCAVE_WORM, kReactNone, eHitType_Bite, false},
    {eHitSourceSNARE, kReactNone, eHitType_Bite, false},
    {eHitSourcePLANT, kReactNone, eHitType_Bite, false},
    {eHitSourceSPIN_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceHAMMER_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourcePUCK_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceSPIN_BRAWNOX_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceHAMMER_BRAWNOX_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourcePUCK_BRAWNOX_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceSPIN_POWERUP_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceHAMMER_POWERUP_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourcePUCK_POWERUP_ATTACK, kReactLight, eHitType_Light, false},
    {eHitSourceTURRET1, kReactLight, eHitType_Light, false},
    {eHitSourceSPLASH_HAMMER, kReactLight, eHitType_Light, false},
    {eHitSourceSPLASH_PUCK, kReactLight, eHitType_Light, false},
};

// Heavy enemy hits are left out because Damage gives them an effect of their own.
bool RumblesAsDamage(eHitSource s) {
    switch (s) {
    case eHitSourceDOT:
    case eHitSourceDOT_DROWN:
    case eHitSourceEXPLOSION:
    case eHitSourceENEMY_ELECTRIFY:
    case eHitSourceLASER_ENEMY:
    case eHitSourceKNOCKBACK:
    case eHitSourceENEMY_LIGHT:
    case eHitSourceLASER_PLAYER:
    case eHitSourceEVENT_KILL:
    case eHitSourceDEATHPLANE_FALL:
    case eHitSourceDEATHPLANE_DROWN:
    case eHitSourceGENERAL: return true;
    default: return false;
    }
}

// Hits that keep their full force on a ragdoll.
bool FullOnRagdoll(eHitSource s) {
    // Damage halves a hit from any other source while the context-state flag is set: 30 becomes
    // 15.
    return s == eHitSourceDEATHPLANE || s == eHitSourceDEATHPLANE_DROWN || s == eHitSourceDEATHPLANE_FALL || s == eHitSourceEVENT_KILL;
}

// The stinging NPCs whose hits never hurt an AI-driven player.
bool HarmlessToAI(const xBase* from) {
    // The type test has to come before the cast below, since an xBase of another type has no owner
    // to read.
    if (!from || !xBaseIsA(from, kNPCEntityTypeIndex)) return false;
    const zNPCBase* npc = static_cast<const zNPCEntity*>(from)->owner;
    if (!npc || !npc->npcTemplate || !npc->npcTemplate->templateAsset) return false;
    const uint32_t kind = npc->npcTemplate->templateAsset->UserData;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Wasp"})
        if (kind == xStrHash(name)) return true;
    return false;
}

xVec3 EntityPosition(const xEnt* ent) {
    if (ent->frame) return ent->frame->mat.pos;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

bool FromPlayer(const zCombatDamageInfo& info) { return info.from && xBaseIsA(info.from, kPlayerTypeIndex); }

bool InBiplaneScene() { return globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID); }

} // namespace

void zCommonPlayer::TraceHit(const zCombatDamageInfo& info, float damage) {
    // Damage calls this after writing the health, so hp is what the hit left.
    Host::TracePrint(Host::Trace::Combat, "combat %d hit damage=%g source=%d hp=%g", playerIndex, static_cast<double>(damage),
                     static_cast<int>(info.source), static_cast<double>(GetCurrentHitPoints()));
}

void zCommonPlayer::TraceRefused(const zCombatDamageInfo& info) const {
    Host::TracePrint(Host::Trace::Combat, "combat %d refused source=%d", playerIndex, static_cast<int>(info.source));
}

// Returns true only when the base class accepts the hit and its final damage is not near zero.
// False does not mean nothing happened: a hit reduced to zero can still push, rumble and set the
// hit type.
bool zCommonPlayer::Damage(const zCombatDamageInfo& info) {
    const bool forced = (info.flags & kDamageForced) != 0;
    const bool ai = AIDriven();
    const uint32_t action = actionManager.GetCurrentActionID();
    const auto refuse = [&] {
        TraceRefused(info);
        return false;
    };

    // Comes before the refusals, so a hit from another player is felt even when it is then
    // refused.
    if (FromPlayer(info)) Rumble(kRumblePlayerHit);
    const bool swinging = (eName == PLAYER_OSRIC && (HoldsVine() || action == kOsricBirdSwing || action == kOsricBoySwing)) ||
                          (eName == PLAYER_JORY && (HoldsVine() || action == kJoryBirdSwing || action == kJoryDangle));
    // These refusals also stop forced hits; the forced flag only gets past the damage setting,
    // kCommonNoDamage, the control lock and the invulnerability timer.
    if ((HeldByPlant() && FromPlayer(info)) || swinging || IsDead() || cheatMode) return refuse();
    if (!forced) {
        const bool singlePlayer = globals.player2Port < 0;
        if ((globals.settings.TakeDamage == 0 && info.damage < kLightDamage && singlePlayer) || (uCommonPlayerFlags & kCommonNoDamage))
            return refuse();
    }
    // Stored ahead of the two refusals below, so a hit they turn away still leaves its source
    // here.
    if (info.damage > 0.0f) lastDamageType = info.source;
    if (controlOff != 0 && !ai && !forced) return refuse();
    if (action == kActionNoAIDamage && ai) return refuse();

    const bool hard = (info.flags & kDamageHard) || info.source == eHitSourceKNOCKBACK;
    // Goes false only for a juggle hit on a character with no hit type set. Such a hit keeps its
    // damage inside the invulnerability window, where others are zeroed.
    bool juggleHit = true;
    if (info.source == eHitSourceJUGGLE) {
        hitJuggleCount = 0;
        if (currentHitType == eHitType_None) juggleHit = false;
    }
    if (!(info.flags & kDamageNoRumble)) {
        if (RumblesAsDamage(info.source)) Rumble(kRumbleDamage);
        else if (info.source == eHitSourceENEMY_HEAVY) Rumble(kRumbleHeavy);
    }
    // Sends a forced hit down the fresh-hit branch below, with its damage kept and the timer
    // restarted.
    if (forced) hitTimer = -1.0f;

    float damage = info.damage;
    if (ai && HarmlessToAI(info.from)) damage = 0.0f;
    const bool ragdoll = (zPlayerFlags & kPlayerFlagContextState) != 0;
    if (ragdoll && !FullOnRagdoll(info.source)) damage *= 0.5f;

    // While the timer runs, up to MAX_JUGGLE_COUNT further hits get through to push the character,
    // normally without damage; after that they are refused. A hit after the timer has run out
    // resets the count and opens a new window.
    if (hitTimer > 0.0f) {
        if (hitJuggleCount >= MAX_JUGGLE_COUNT) return refuse();
        if (juggleHit) damage = 0.0f;
        ++hitJuggleCount;
    } else {
        hitJuggleCount = 0;
        hitTimer = globals.settings.DamageInvincibility;
    }

    if (combat) {
        // The adjusted damage is recorded, after any halving or zeroing, not the amount the
        // attacker sent.
        combat->lastHitDamage = damage;
        combat->lastHitSource = info.source;
        combat->lastHitTarget = info.target;
    }
    // Players hitting each other trade badges, not health (except in the dogfights).
    if (!FromPlayer(info) || InBiplaneScene()) {
        const float left = GetCurrentHitPoints() - damage;
        // Health stops at zero: 10 points less a hit of 25 leaves 0.
        SetCurrentHitPoints(left < 0.0f ? 0.0f : left);
    } else if (badgePointAsset) {
        const Zozu::BadgePoint& b = *badgePointAsset;
        inventory.CollectBadge(EntityPosition(this), b.Gold.Get(), b.Silver.Get(), b.Bronze.Get(), b.Health.Get(), b.Probability.Get());
    }

    // Heavy stands for hard hits, for animation states without control and for sources missing
    // from the table.
    int reaction = kReactHeavy;
    if (!hard && !(StateFlags() & kAnimUserNoControl)) {
        for (const SourceReaction& r : kSourceReactions) {
            if (r.source != info.source) continue;
            reaction = r.reaction;
            // An earlier hit type is kept unless the row says always. A type set here also keeps
            // ApplyKnockback from choosing light, front or back.
            if (r.type != eHitType_None && (r.always || currentHitType == eHitType_None)) currentHitType = r.type;
            break;
        }
    }
    if (!(info.flags & kDamageNoPush)) ApplyKnockback(info, hard, reaction);

    extraIdleTimer = 0.0f;
    // The base call stands first so that it runs for zero-damage hits too; with the operands
    // swapped it would be skipped for them.
    const bool taken = zPlayer::Damage(info) && std::fabs(damage) > kNoDamage;
    if (taken) TraceHit(info, damage);
    else TraceRefused(info);
    return taken;
}

// Chooses the push direction, then applies it as an impulse on a ragdoll or as velocity otherwise.
// A hard hit keeps the direction it came with.
void zCommonPlayer::ApplyKnockback(const zCombatDamageInfo& info, bool hard, int reaction) {
    const xVec3 forward = frame ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    damageVec = info.knockback;
    if (!hard && info.source == eHitSourceSURFACE) {
        if (info.knockback.y > kVerticalKnockback) damageVec = xVec3Scaled(forward, -1.0f);
    } else if (!hard && info.source == eHitSourcePLAYER) {
        damageVec = {0.0f, 0.0f, 0.0f};
    } else if (!hard && info.from && (info.from->baseFlags & kBaseIsEntity)) {
        const xVec3 from = EntityPosition(static_cast<const xEnt*>(info.from));
        const xVec3 to = EntityPosition(this);
        xVec3 away{to.x - from.x, to.y - from.y, to.z - from.z};
        const float lengthSq = away.length2();
        // Makes the direction away from the attacker one unit long: an offset of (3, 0, 4) gives
        // (0.6, 0, 0.8). When both stand on the same spot the hit's own knock-back stays, which
        // avoids dividing by zero.
        if (lengthSq >= kSameSpotSq) damageVec = xVec3Scaled(away, 1.0f / std::sqrt(lengthSq));
    }

    if (zPlayerFlags & kPlayerFlagContextState) {
        PhysicsKit::PhysicsBody* body = GetRigidBody();
        if (reaction == kReactHeavy && body) {
            body->activate();
            body->applyLinearImpulse({damageVec.x * pWeight, damageVec.y * pWeight, damageVec.z * pWeight});
        }
        // A ragdoll gets neither velocity nor a hit type here, and only a heavy reaction moves it.
        return;
    }
    if (reaction == kReactNone) return;
    ImpartVelocity(xVec3Scaled(damageVec, kKnockbackSpeed));
    if (currentHitType != eHitType_None) return;
    if (reaction == kReactLight) {
        currentHitType = eHitType_Light;
        return;
    }
    const xVec3 facing = ogModel ? xModelMat(ogModel)->at : forward;
    // A push against the facing means the blow came from in front: facing (0, 0, 1) and push (0,
    // 0, -1) give -1, a front hit. Zero or more gives a back hit.
    currentHitType = xVec3Dot(damageVec, facing) < 0.0f ? eHitType_FrontPlayerHit : eHitType_BackPlayerHit;
}

bool zCommonPlayer::IsDead() { return GetCurrentHitPoints() <= kNoDamage || actionManager.GetCurrentActionID() == kActionDefeated; }

void zCommonPlayer::GiveHealth(float amount, bool fromPickup) {
    if (IsDead()) return;
    const float current = GetCurrentHitPoints(), maximum = GetMaximumHitPoints();
    // Tops up without passing the maximum: 90 plus 20 out of 100 gives 100. A character already
    // full gets the HUD shown instead.
    if (current + amount < maximum) SetCurrentHitPoints(current + amount);
    else if (current < maximum) SetCurrentHitPoints(maximum);
    else zEntEventAllOfType(Zozu::WmlTypeID("Show HUD"), kHudObjectTypeIndex);
    if (fromPickup && !has_picked_up_health && amount > 0.0f) zEntEvent(this, 0, this, Zozu::WmlTypeID("First Health Pickup"), nullptr, FE_NO);
}

// The rate is in points per second: 2 over a dt of 0.5 adds 1. A dead character is not brought
// back this way.
void zCommonPlayer::RegenHealth(float rate, float dt) {
    if (!IsDead()) SetCurrentHitPoints(GetCurrentHitPoints() + rate * dt);
}

void zCommonPlayer::ResetHealth() { SetCurrentHitPoints(GetMaximumHitPoints()); }

bool zCommonPlayer::NeedsHealth() {
    // No maximum, no need (rather than a ratio of nothing).
    const float maximum = GetMaximumHitPoints();
    if (maximum <= 0.0f) return false;
    // Working on the ratio scales the tolerance with the maximum: out of 100 points, a gap of up
    // to about 0.001 counts as full.
    return std::fabs(GetCurrentHitPoints() / maximum - 1.0f) > kNoDamage;
}

// Opens the invulnerability window without a hit and leaves hitJuggleCount as it was.
void zCommonPlayer::ResetInvincibilityTimer() { hitTimer = globals.settings.DamageInvincibility; }

// Reports the setting alone. With it off, Damage still lets through hits of 20 or more, forced
// hits, and any strength of hit when there is a second player.
bool zCommonPlayer::CanTakeDamage() const { return globals.settings.TakeDamage != 0; }

void zCommonPlayer::InitCombat(zCombatAttack* stateTable, uint16_t tableSize) {
    combatComponent.Setup(nullptr);
    combatComponent.Init(nullptr, 0.0f, -1, stateTable, tableSize, 0.0f, 1.0f);
    combatComponent.RefuseRowsBeyondSkeleton(this);
    // Damage skips its last-hit record while this pointer is null, so it is set once the component
    // is ready.
    combat = &combatComponent;
}

void zCommonPlayer::Rumble(int index) {
    assert(index >= 0 && index < kPlayerRumbleEffects);
    if (AIDriven() || !pad) return;
    const xRumble::effectAsset& effect = rumbleEffectAssets[index];
    // The manager receives a pointer into the static table, so the effect outlives the character
    // that started it.
    xRumble::Manager::Get()->Add(static_cast<unsigned int>(viewportIndex), pad, &rumbleEffects[index]);
    Host::TracePrint(Host::Trace::Rumble, "rumble %d effect=%d time=%g intensity=%g", playerIndex, index,
                     static_cast<double>(effect.time.Get()), static_cast<double>(effect.intensity.Get()));
}

void zCommonPlayer::SetupRumbles() {
    struct Row {
        float time, intensity;
        uint8_t type;
        float shakeMagnitude, shakeRotationalMagnitude;
    };
    // Row order is the index passed to Rumble: row 0 is ordinary damage, row 2 the stronger heavy
    // hit, row 4 a hit from another player. Moving a row changes which hit plays it.
    constexpr Row kRows[kPlayerRumbleEffects] = {
        {0.49f, 0.3f, 3, 0.1f, 1.0f}, {1.0f, 0.5f, 3, 0.4f, 2.0f}, {1.0f, 0.7f, 3, 0.8f, 3.0f},
        {0.25f, 0.5f, 3, 0.1f, 1.0f}, {0.25f, 0.3f, 3, 0.1f, 1.0f}, {0.3f, 0.2f, 0, 0.1f, 1.0f},
    };
    for (int i = 0; i < kPlayerRumbleEffects; ++i) {
        const Row& r = kRows[i];
        xRumble::effectAsset& a = rumbleEffectAssets[i];
        a = {};
        a.time = r.time;
        a.intensity = r.intensity;
        a.id = PLAYER_RUMBLE_ID;
        a.type = r.type;
        a.param1 = 0.1f;
        a.shakeMagnitude = r.shakeMagnitude;
        a.shakeCycleMax = 0.1f;
        a.shakeRotationalMagnitude = r.shakeRotationalMagnitude;
        // Links each effect to the asset of the same index; both arrays are static, so the pointer
        // stays valid.
        rumbleEffects[i].pEffectAsset = &a;
    }
}
