// The biplane's events: the engine sound, hits, bounces and kills, collectibles, requests to the
// flight model (autopilot turns, special moves, weapon chases, the camera), and its pilot's lines.
// An event that needs its parameter record and comes without one changes nothing.
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EventAny.h"

#include <cmath>

namespace {

// The ids in this group are compared as plain numbers; HandleEvent looks up its other events by
// name.
constexpr unsigned int kBiplaneEventClearStartPosition = 0xEE555197;
constexpr unsigned int kBiplaneEventHit = 0xB1BA1C35;
constexpr unsigned int kBiplaneEventPlainHide = 0xAE72E9E5;
constexpr unsigned int kBiplaneEventKilledBy = 0x3250101E;
constexpr unsigned int kBiplaneEventWeaponChase = 0x3E69D3F7;
constexpr unsigned int kBiplaneEventPlayLine = 0x3835F5B0;
// The engine's throttle while cruising.
constexpr float kBiplaneEngineCruise = 0.45f;
// A chase's final heading shorter than this is left as given.
constexpr float kBiplaneChaseDirectionTinySq = 1e-7f;
// The collectibles' kinds.
constexpr int kBiplaneCollectTennisBall = 3, kBiplaneCollectBalloon = 4, kBiplaneCollectSmallRepair = 5, kBiplaneCollectBigRepair = 6;
// Repair takes these as fractions of the maximum hit points: with a maximum of 10, the small kit
// asks for 2.5 and the big one for 5.
constexpr float kBiplaneSmallRepair = 0.25f, kBiplaneBigRepair = 0.5f;

// The order must follow eBiplaneDialogGroup, because FindDialogGroups stores each group at its
// name's index and PlayDialog reads it back by enum value. Swapping two names here would swap the
// lines the pilots speak.
const char* const kBiplaneDialogGroupNames[eBDG_Count] = {
    "A_SKMX_Balloon_Release_GROUP_reference", "A_SKMX_Biplane_Maneuver_GROUP_reference", "A_SKMX_Dart_Ability_GROUP_reference",
    "A_SKMX_Mine_Release_GROUP_reference",    "A_SKMX_Turret_Release_GROUP_reference",   "A_SKMX_Repair_Kit_GROUP_reference",
    "A_SKMX_Target_Lock_GROUP_reference",     "A_SKMX_Tennis_Ball_GROUP_reference",      "A_SKMX_Victory_GROUP_reference",
};

// True tells the caller to return before it touches the record.
bool PlaneParamsMissing(const zBiplanePlayer* plane, unsigned int event, const Zozu::EventAny* params) {
    return zEntEventParamsMissing("biplane", plane, event, params);
}

// Dereferences the record unchecked, so callers run PlaneParamsMissing first.
xVec3 PlaneVector(const Zozu::EventAny* params) {
    const auto* v = static_cast<const Zozu::EventActionVec3*>(params);
    return {v->x, v->y, v->z};
}

} // namespace

// Fills the table that PlayDialog reads. Until this has run the slots are null and pilots stay
// silent.
void zBiplanePlayer::FindDialogGroups() {
    for (int g = 0; g < eBDG_Count; ++g) dialogGroups[g] = zSceneFindEntity(kBiplaneDialogGroupNames[g]);
}

// A group holds one item per pilot, in the order of eBiplaneDialogCharacter, so the pilot's value
// is the item index: eBDC_Bosk (3) plays the fourth item.
void zBiplanePlayer::PlayDialog(eBiplaneDialogGroup group) {
    xBase* found = group >= 0 && group < eBDG_Count ? dialogGroups[group] : nullptr;
    if (!found) return;
    auto* items = static_cast<xGroup*>(found);
    // A group may hold fewer items than there are pilots. With three items, pilots 3 and above say
    // nothing.
    if (dialogCharacterType >= xGroupGetCount(items)) return;
    xBase* line = xGroupGetItemPtr(items, static_cast<unsigned int>(dialogCharacterType));
    if (!line) return;
    zEntEvent(this, 0, line, kBiplaneEventPlayLine, nullptr, FE_NO);
    lastPlayingDialog = line;
}

// The named ids are looked up once, on the first call. Events the plane fully handles end here;
// the start position, hide and death events are also passed to a base class, as is any event not
// recognised.
void zBiplanePlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    static const uint32_t kEventSetPlayerPosition = xWMLTypesEventID("Set Player Position");
    static const uint32_t kEventEngineSoundPlay = xWMLTypesEventID("Biplane Engine Sound Play");
    static const uint32_t kEventEngineSoundStop = xWMLTypesEventID("Biplane Engine Sound Stop");
    static const uint32_t kEventPlayerDeath = xWMLTypesEventID("PlayerDeath");
    static const uint32_t kEventGetCollectible = xWMLTypesEventID("Biplane Get Collectible");
    static const uint32_t kEventTurnTowards = xWMLTypesEventID("Biplane Turn Towards");
    static const uint32_t kEventAttachCamera = xWMLTypesEventID("Biplane Attach Camera");
    static const uint32_t kEventKill = xWMLTypesEventID("Kill");
    static const uint32_t kEventSpecialMove = xWMLTypesEventID("Biplane Special Move");

    if (event == kBiplaneEventClearStartPosition) {
        newStartPosID = 0;
        // Goes straight to zCommonPlayer, bypassing zVYRNPlayer's handler, unlike the other
        // forwarded events.
        zCommonPlayer::HandleEvent(from, event, params);
    } else if (event == kEventSetPlayerPosition) {
        // Without a record the earlier id stays, but the base class still receives the event.
        if (params) newStartPosID = static_cast<const Zozu::EventActionSetPlayerPosition*>(params)->id;
        zVYRNPlayer::HandleEvent(from, event, params);
    } else if (event == kEventEngineSoundPlay) {
        engineSound.Play(kBiplaneEngineCruise);
    } else if (event == kEventEngineSoundStop) {
        engineSound.Stop();
    } else if (event == kBiplaneEventHit) {
        if (PlaneParamsMissing(this, event, params)) return;
        const auto* hit = static_cast<const Zozu::EventActionBiplaneHit*>(params);
        zCombatDamageInfo info;
        // Only this path names the sender as the source of the damage; bounces and kills leave it
        // unset.
        info.from = from;
        info.damage = hit->damage;
        info.source = static_cast<eHitSource>(static_cast<int32_t>(hit->source));
        Damage(info);
    } else if (event == kBiplaneEventPlainHide) {
        HidePlaneBody();
        zVYRNPlayer::HandleEvent(from, event, params);
    } else if (event == kEventPlayerDeath) {
        if (globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID)) inventory.EverDieInLevel = true;
        if (lastAttacker) {
            Zozu::EventActionEnt killer{};
            killer.id = lastAttacker->id;
            zEntEvent(this, 0, lastAttacker, kBiplaneEventKilledBy, &killer, FE_NO);
            // The victory line belongs to the attacker's pilot. The eName test must come first,
            // since lastAttacker may be a player of another kind and the cast does not check.
            if (lastAttacker->eName == PLAYER_BIPLANE) static_cast<zBiplanePlayer*>(lastAttacker)->PlayDialog(eBDG_Victory);
        }
        zVYRNPlayer::HandleEvent(from, event, params);
    } else if (event == kEventGetCollectible) {
        // The collectible's kind is the first byte of the record.
        if (!PlaneParamsMissing(this, event, params)) GetCollectible(*reinterpret_cast<const uint8_t*>(params));
    } else if (event == kEventTurnTowards) {
        if (PlaneParamsMissing(this, event, params)) return;
        turnToDest = PlaneVector(params);
        // While this is set, StartSpecialMove refuses new moves.
        turningTowards = true;
    } else if (event == kEventBiplaneBounce) {
        if (PlaneParamsMissing(this, event, params)) return;
        // The collision listener sends this normal at unit length, pointing from the surface
        // towards the plane.
        bounceNormal = PlaneVector(params);
        bouncing = true;
        zCombatDamageInfo info;
        info.damage = 1.0f;
        info.source = eHitSourceDEATHPLANE;
        Damage(info);
    } else if (event == kEventAttachCamera) {
        switchCam = true;
    } else if (event == kEventKill) {
        // The listener can send several kills for one crash, for example from two contacts in a
        // step; this latch lets only the first deal damage.
        if (instantDeath) return;
        instantDeath = true;
        zCombatDamageInfo info;
        // The full maximum, not the current value, so the hit covers whatever is left.
        info.damage = maxHP;
        info.source = eHitSourceDEATHPLANE;
        Damage(info);
    } else if (event == kEventSpecialMove) {
        StartSpecialMove(params);
    } else if (event == kBiplaneEventWeaponChase) {
        if (!PlaneParamsMissing(this, event, params)) StartWeaponChase(from, params);
    } else {
        zVYRNPlayer::HandleEvent(from, event, params);
    }
}

// Kinds other than these four do nothing.
void zBiplanePlayer::GetCollectible(int kind) {
    if (kind == kBiplaneCollectTennisBall) GiveCollectibleWeapon(SW_TENNIS_BALL, tennisImage);
    else if (kind == kBiplaneCollectBalloon) GiveCollectibleWeapon(SW_BALLOON, squirrelImage);
    else if (kind == kBiplaneCollectSmallRepair) Repair(kBiplaneSmallRepair);
    else if (kind == kBiplaneCollectBigRepair) Repair(kBiplaneBigRepair);
}

void zBiplanePlayer::StartSpecialMove(const Zozu::EventAny* params) {
    zCamBiplaneGlide& flight = flyingCam;
    // A request made while the flight model is busy is dropped, not queued. This test precedes the
    // parameter check, so a busy plane ignores the event whatever it carries.
    if (flight.perfSpecialMove || flight.camFinishingSM || flight.chasingSpecWeap || turningTowards) return;
    if (PlaneParamsMissing(this, xWMLTypesEventID("Biplane Special Move"), params)) return;
    const Zozu::zBiplaneCurveAsset* move = zBiplaneCurveFind(static_cast<const Zozu::EventActionEnt*>(params)->id.Get());
    // An id with no curve starts nothing, and the pilot's manoeuvre line stays unspoken.
    if (!move) return;
    flight.StartCurve(move);
    PlayDialog(eBDG_Maneuver);
}

// Needs a non-null record, which HandleEvent has checked.
void zBiplanePlayer::StartWeaponChase(xBase* from, const Zozu::EventAny* params) {
    const auto* chase = static_cast<const Zozu::EventActionBiplaneChase*>(params);
    // A sender that is not a player clears the previous attacker, so a later death is not credited
    // to them.
    lastAttacker = from && xBaseIsA(from, kPlayerTypeIndex) ? static_cast<zPlayer*>(from) : nullptr;
    lastHitTime = 0.0f;
    zCamBiplaneGlide& flight = flyingCam;
    flight.currentSWType = chase->weapon;
    // The chase takes over from a special move in progress, and chasingSpecWeap then blocks new
    // ones.
    flight.perfSpecialMove = flight.camFinishingSM = false;
    flight.chasingSpecWeap = true;
    flight.swStage2 = false;
    // The goal is horizontal: the vector's y holds world z, as it does in the direction below.
    flight.swGoalPos = {chase->goalX, chase->goalZ};
    xVec2 direction{chase->finalX, chase->finalZ};
    const float lengthSq = direction.x * direction.x + direction.y * direction.y;
    // Scales the heading to unit length, so (3, 4) becomes (0.6, 0.8). The test keeps a zero
    // heading from dividing by zero.
    if (lengthSq >= kBiplaneChaseDirectionTinySq) {
        const float length = std::sqrt(lengthSq);
        direction = {direction.x / length, direction.y / length};
    }
    flight.swFinalDirection = direction;
}
