// The boy's life: init, scene set-up and reset (the bird as his partner), his events, the canteen,
// the bugle's time and reach, and the bugs he senses.
#include "Engine/Game/zJoryPlayer.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCommonPlayerTuning.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zJoryPlayerActions.h"
#include "Engine/Game/zPlayerAimTarget.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"

#include <algorithm>
#include <cmath>

namespace {

// The query a bug spawner sends whoever hit it.
constexpr uint32_t kEventBugSpawnerQuery = 0x543F7077;
// The HUD's counter of the boy's canteens: his row, the canteen's column.
constexpr int kHudJoryRow = 1;
constexpr int kHudCanteenAbility = 2;
// Timers this near zero have run out.
constexpr float kTimerDone = 0.00001f;
// The bugle reaches 2 units on the ground plane.
constexpr float kBugleRangeSq = 4.0f;
// Below this squared length a direction is left as it is.
constexpr float kDirectionTiny = 1e-10f;
// The device kind of the dangle points, reached for above his head.
constexpr int kJoryDangleType = 2;

// "Change Idle": the mood of his idle.
struct JoryChangeIdleParams : Zozu::EventAny {
    BE<int32_t> idleType;
};
// The event's parameters are read in place through a cast, so the struct must match the four-byte
// payload exactly.
static_assert(sizeof(JoryChangeIdleParams) == 4);

bool JoryTimerDone(float t) { return std::fabs(t) < kTimerDone; }

} // namespace

zJoryPlayer::zJoryPlayer() { eName = PLAYER_JORY; }

// The cast relies on the constructor and Init both setting eName to PLAYER_JORY, so a player found
// under that name must be this class.
zJoryPlayer* zJoryPlayer::GetInstance() { return static_cast<zJoryPlayer*>(GetPlayerByName(nullptr, PLAYER_JORY)); }

bool zJoryPlayer::InstanceIsVisible() {
    const zJoryPlayer* jory = GetInstance();
    return jory && (jory->zPlayerFlags & kPlayerFlagVisible);
}

void zJoryPlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_JORY;
    pWeight = 90.0f;
    zVYRNHumanPlayer::Init(record);
    zCommonPlayerTraceTuning(*this);
    pad = playerInput;
    ropeCutPoint = nullptr;
    // Both calls fill the same table, fists in entries 0 and 1 and net swings in 2 to 5, and must
    // finish before InitCombat receives it.
    zJoryPlayerMeleeAttacks(playerAttackStates);
    zJoryPlayerNetSwingAttacks(playerAttackStates);
    InitCombat(playerAttackStates, kJoryAttackCount);
    combatComponent.maximumHitPoints = 4.0f;
    // Needs the new maximum from the line above. He starts with 4 points unless the flag asks for
    // his present health to be kept.
    if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) combatComponent.currentHitPoints = combatComponent.maximumHitPoints;
    // The lean angles are radians: about 5 degrees at the least and 40 at the most.
    LEAN_MIN_ANGLE = 0.0872665f;
    LEAN_MAX_ANGLE = 0.6981317f;
    LEAN_SMOOTH_CONSTANT = 20.0f;
    LEAN_SMOOTH_MINRATE = 1.0f;
    LEAN_MOVE_MAXDEFLECT = 0.5f;
    joryRope = nullptr;
    spawnPtSparkle = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("PLYJ_UID_Sparkle_VFX")));
    MakeAimTarget();
    actionManager.Setup();
}

void zJoryPlayer::MakeAimTarget() { target = zPlayerMakeAimTarget(*this, 0); }

void zJoryPlayer::SceneSetup() {
    zVYRNHumanPlayer::SceneSetup();
    LinkPartner(PLAYER_QUIB);
    // On the dirigible he changes into the action-scene model and the head and jaw set-up is
    // skipped.
    if (zSceneIsDirigible()) {
        GoToActionJory();
        return;
    }
    SetupHeadAndJaw();
}

void zJoryPlayer::Reset() {
    zVYRNHumanPlayer::Reset();
    // Brings the physics proxy to the place the frame holds after the base reset; left alone, it
    // would still stand at his old position.
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
    shootFilterList[0] = pPhantomObject;
    if (target && pPhantomObject) target->havokWorld = pPhantomObject->world();
    // Cleared before linking, so a partner from before the reset cannot linger if the link finds
    // none. The second filter entry is read after the link for the same reason.
    summon = nullptr;
    isSummon = false;
    LinkPartner(PLAYER_QUIB);
    shootFilterList[1] = summon ? summon->pPhantomObject : nullptr;
    ropeCutPoint = nullptr;
    joryRope = nullptr;
    ledgeShimmy = nullptr;
    bugleOn = false;
    ShowBackpackModel();
    canteenTimer = 0.0f;
    netCooldownTimer = 0.0f;
    xBase* found = zSceneFindEntity("Backpack_Platform_reference");
    // An entity of that name but another type counts as no backpack, which keeps the cast valid.
    backpack = xBaseIsA(found, kSimpleObjTypeIndex) ? static_cast<zEntSimpleObj*>(found) : nullptr;
    CheckBackpack();
    if (!backpack) return;
    // Makes the next backpack update place it on his back afresh instead of following on from its
    // old position.
    backpackTeleported = true;
    xEntShow(backpack);
}

void zJoryPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    // Function statics, so each name is turned into its id once, at the first event handled.
    static const uint32_t kEventBugSpawnByJory = xWMLTypesEventID("Bug Spawn by Jory");
    static const uint32_t kEventChangeIdle = xWMLTypesEventID("Change Idle");
    static const uint32_t kEventSetPlayerPosition = xWMLTypesEventID("Set Player Position");
    if (event == kEventBugSpawnerQuery) {
        // The spawner names itself by its id; the query is answered and goes no further.
        if (!zEntEventParamsMissing("zJoryPlayer", this, event, params))
            if (xBase* spawner = zSceneFindObject(static_cast<const Zozu::EventActionEnt*>(params)->id.Get()))
                zEntEventInternal(this, 0, spawner, kEventBugSpawnByJory, nullptr, FE_NO);
        return;
    }
    if (event == kEventChangeIdle && !zEntEventParamsMissing("zJoryPlayer", this, event, params)) {
        const int mood = static_cast<const JoryChangeIdleParams*>(params)->idleType.Get();
        // An unknown mood is dropped before it is cast to the enum, and an idle that is still
        // pending is left untouched. The event goes on to the base handler in either case.
        if (zJoryPlayerIdle::MoodKnown(mood))
            if (zPlayerAction* idle = actionManager.GetAction(zCommonActionID::Idle); idle && !idle->IsPending())
                static_cast<zJoryPlayerIdle*>(idle)->SelectMood(static_cast<zPlayerIdleVYRN::IdleType>(mood));
    }
    ShowOrHideBackpack(event);
    zVYRNHumanPlayer::HandleEvent(from, event, params);
    // Set only after the base class has handled the event, so the backpack's next update catches
    // up with the move.
    if (event == kEventSetPlayerPosition) backpackTeleported = true;
}

void zJoryPlayer::DefaultUpdate(float dt) {
    zVYRNHumanPlayer::DefaultUpdate(dt);
    UpdateCanteen(dt);
    if (bugleOn) {
        bugleTimer += dt;
        // The sound ends on the first update that takes the timer past 5 seconds, not at exactly
        // 5. The timer is not cleared here.
        if (bugleTimer > zJoryPlayerNS::kBugleSeconds) bugleOn = false;
    }
    CheckForBugs(dt);
}

void zJoryPlayer::UpdateCanteen(float dt) {
    // While the canteen rests, the button is not read at all, even on the update that brings the
    // timer to zero. With steps of 0.5 a rest of 2 seconds uses up four updates, and the fifth can
    // accept a press.
    if (!JoryTimerDone(canteenTimer)) {
        canteenTimer = std::max(canteenTimer - dt, 0.0f);
        return;
    }
    const uint32_t action = actionManager.GetCurrentActionID();
    // From the idle the canteen is an action of its own.
    if (IsDead() || action == zCommonActionID::Idle || action == zJoryPlayerNS::kCanteenAction) return;
    if (!playerInput || !playerInput->Pressed(zPlayerInputNS::GAMEACTION_SPECIAL_MISC, false, true)) return;
    // With the cheat on, neither the stock nor the use count changes, so such drinks do not count
    // toward the achievement.
    if (gGameCheats.vyrnUnlimitedSpecialAbility) {
        zPlayerHudShowAbilities();
    } else {
        if (inventory.numCanteen < 1) return;
        --inventory.numCanteen;
        zPlayerHudSetSpecialAbility(kHudJoryRow, kHudCanteenAbility, inventory.numCanteen);
        // Tests for equality after counting, so the award is asked for on the third use and not
        // again on the fourth.
        if (++inventory.numUseCanteen == zJoryPlayerNS::kCanteenUsesForAchievement) gAchievementsMgr.Award(eAchievementType_15);
    }
    zVyrnWiimoteSoundHelper::GetInstance()->Play(eBottledWater, this);
    DrinkFromCanteen();
}

void zJoryPlayer::DrinkFromCanteen() {
    SetCurrentHitPoints(GetMaximumHitPoints());
    PlayCanteenFX();
    // The lookup gives null when the old man is not in the party, and his effect is then skipped.
    if (auto* osric = static_cast<zOsricPlayer*>(GetPlayerByName(this, PLAYER_OSRIC))) osric->PlayCanteenFX();
    canteenTimer = zJoryPlayerNS::kCanteenRestSeconds;
}

// A sighting refills the hold to 1 second; without one it runs down and nearBugs stays set until
// it is spent. With steps of 0.25, bugs stay sensed for three updates after the last sighting and
// are dropped on the fourth. The result is true only for a fresh sighting, so callers that want
// the held state must read nearBugs.
bool zJoryPlayer::CheckForBugs(float dt) {
    if (zVYRNHumanPlayer::CheckForBugs(dt)) {
        netCooldownTimer = zJoryPlayerNS::kNearBugsHoldSeconds;
        return true;
    }
    netCooldownTimer = std::max(netCooldownTimer - dt, 0.0f);
    const bool held = !JoryTimerDone(netCooldownTimer);
    nearBugs = held;
    nearestBugHeight = held ? zJoryPlayerNS::kHeldBugHeight : 0.0f;
    return false;
}

xVec3 zJoryPlayer::GetInteractionTestPos(int type) {
    const xVec3 at = zVYRNHumanPlayer::GetInteractionTestPos(type);
    if (type != kJoryDangleType || !frame) return at;
    // Adds his own up vector rather than world up, so the test point tilts with him.
    return xVec3Sum(at, frame->mat.up);
}

bool zJoryPlayer::InBugleRangeXZ(const xEnt* entity) const {
    return entity && entity->frame && InBugleReach(entity->frame->mat.pos, false);
}

bool zJoryPlayer::InBugleRangeXZ(const xVec3* point) const { return point && InBugleReach(*point, true); }

bool zJoryPlayer::InBugleReach(const xVec3& target, bool groundOnly) const {
    if (!bugleOn || !frame) return false;
    xVec3 d = xVec3Sum(target, xVec3Scaled(frame->mat.pos, -1.0f));
    // Compares squared lengths and leaves height out: a target exactly 2 units away on the ground
    // plane is already out of reach.
    if (d.x * d.x + d.z * d.z >= kBugleRangeSq) return false;
    // Height is dropped before the direction is scaled to length 1, so it matters for entities
    // only. Something 1 unit ahead and 2 up scores 1 / sqrt(5), about 0.45, and fails the facing
    // limit as an entity, but scores 1 and passes as a point.
    if (groundOnly) d.y = 0.0f;
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Avoids dividing by almost zero. A target practically at his own position keeps its tiny
    // vector, scores near 0 and counts as out of reach.
    if (lengthSq >= kDirectionTiny) d = xVec3Scaled(d, 1.0f / std::sqrt(lengthSq));
    // cos(45) of 45 radians, about 0.5253: he reaches about 58 degrees either side of his facing.
    static const float kFacingLimit = std::cos(45.0f);
    return frame->mat.at.x * d.x + frame->mat.at.z * d.z > kFacingLimit;
}

// Both ends of the range belong to it. The null test comes first, so between actions the answer is
// no.
bool zJoryPlayer::InCurrentAction(uint32_t first, uint32_t last) {
    if (!actionManager.currentAction) return false;
    const uint32_t id = actionManager.GetCurrentActionID();
    return id >= first && id <= last;
}

// The two ranges adjoin without overlapping: 0x3B is the last bugle action and 0x3C the first net
// action. The canteen's 0x44 lies just past both.
bool zJoryPlayer::IsInBugleAction() { return InCurrentAction(zJoryPlayerNS::kFirstBugleAction, zJoryPlayerNS::kLastBugleAction); }
bool zJoryPlayer::IsInBugNetAction() { return InCurrentAction(zJoryPlayerNS::kFirstBugNetAction, zJoryPlayerNS::kLastBugNetAction); }

uint32_t zJoryPlayer::GetBehaviorSetRefHash() const { return xStrHash("Jory_set_ref"); }
