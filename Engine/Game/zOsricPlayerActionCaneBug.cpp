/*
 * Plays the cane swings that squash bugs and kills whatever lies near the swing's point while the
 * clip is inside a short time window. The entry tests pick the low or the high swing from the
 * nearest bug's height, and the repeat tests ask the same question again once the clip has run far
 * enough. Each update runs the default work first and then the kill test, which reads the playing
 * state's user flags to choose the window, radius and point. The action has no fields of its own:
 * everything comes from the animation state, its time and the player.
 */
#include "Engine/Game/zOsricPlayerActionCaneBug.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCommonPlayerActionJump.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// Neither low value contains kHighFlag or kNoSteerFlag, so both low states use the low window and
// never block steering.
constexpr uint32_t kCaneBugLowFlags = 0x4000000;
constexpr uint32_t kCaneBugLowMovingFlags = 0x4000003;
// This is kNoSteerFlag (0x2000000) together with kHighFlag (0x4000); the kill test reads one and
// the movement reads the other.
constexpr uint32_t kCaneBugHighFlags = 0x2004000;
// Layer times after which a swing may repeat or give way.
constexpr float kSquishLowAgainTime = 0.7f;
// These times belong to the swing about to start, not to the one playing: from either standing
// swing a high one may follow past 0.57 and a low one past 0.7.
constexpr float kSquishHighAgainTime = 0.57f;
constexpr float kSquishDoneTime = 0.7f;
constexpr float kNoSteerTime = 0.7f;

// Where and when each swing kills.
struct CaneSquash {
    // Start and end are layer times and both count as inside; the radius is measured from the
    // squash point, not from the player.
    float start, end, radius;
};
constexpr CaneSquash kLowSquash = {0.3f, 0.6f, 1.0f};
constexpr CaneSquash kHighSquash = {0.2f, 0.3333f, 1.875f};
constexpr float kLowSquashAhead = 0.5f;
// Straight above him the high swing reaches up to 1.75 + 1.875 = 3.625, and the low one reaches
// 0.5 + 1.0 = 1.5 ahead.
constexpr float kHighSquashUp = 1.75f;

// For entry tests, where the squash is not playing yet and only the transition's destination leads
// to it. The id is compared before the cast, so a transition into another action gives null.
zOsricPlayerCaneBug* CaneBugOf(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zOsricActionID::CaneBug ? static_cast<zOsricPlayerCaneBug*>(a) : nullptr;
}

// The action's own, for tests of its states' transitions (the source is one of its states).
zOsricPlayerCaneBug* CaneBugPlaying(const xAnimSingle* single) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::SourceVYRNAction(single);
    return a && a->GetID() == zOsricActionID::CaneBug ? static_cast<zOsricPlayerCaneBug*>(a) : nullptr;
}

// The nearest bug's height, when the context choice this frame is the squash.
bool BugSquishChosen(const zPlayerAction* a) { return a->manager->contextManager.IsActivity(Zozu::eContextActionID_BugSquish); }
// A height of exactly 1.0 counts as low. BugLow and BugHigh use the same limit with opposite
// comparisons, so they are never both true; keep them in step when changing either.
bool BugLow(const zPlayerAction* a) {
    return BugSquishChosen(a) && static_cast<const zOsricPlayer*>(a->player)->nearestBugHeight <= zOsricPlayerCaneBug::kLowBugHeight;
}
bool BugHigh(const zPlayerAction* a) {
    return BugSquishChosen(a) && static_cast<const zOsricPlayer*>(a->player)->nearestBugHeight > zOsricPlayerCaneBug::kLowBugHeight;
}

// A missing layer reads as time 0, so the repeat and done tests fail, while the steering test in
// Move treats it as the start of the clip.
float LayerTime(const xAnimSingle* single) { return single ? single->Time : 0.0f; }

void CaneBugState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr,
                     0);
}

// A collectible bug NPC caught by the cane.
void SquashBug(zOsricPlayer* osric, xBase* bug) {
    // The event id is looked up once, at the first catch, and kept for later ones.
    static const unsigned int kKillByBugCatch = xWMLTypesEventID("NPC Kill By Bug Catch");
    zEntEvent(osric, 0, bug, kKillByBugCatch, nullptr, FE_NO);
    if (zPlayer* named = GetPlayerByName(nullptr, PLAYER_OSRIC)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eBugSplat, named);
    zPlayer::inventory.CheckAchievement(eAchievementType_39);
}

// The effect is taken from the boy's player object. Without him, his sparkle asset or a free pool
// entry nothing is shown, and the kill that led here still stands.
void SparkleAt(const xVec3& point) {
    const zJoryPlayer* jory = zJoryPlayer::GetInstance();
    if (!jory || !jory->spawnPtSparkle) return;
    if (FX::zFXSpawn* spawn = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("BUG_COLLECTED_SPARKLE"))
        spawn->Init(jory->spawnPtSparkle, nullptr, nullptr, -1, nullptr, nullptr, &point, nullptr, true);
}

} // namespace

// Both entries share the caller's test and priority; their own tests split on the bug's height, so
// at most one can pass for a given height.
void zOsricPlayerCaneBug::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "CaneBugLow", anSquishLowCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, "CaneBugHigh", anSquishHighCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zOsricPlayerCaneBug::GetID() { return zOsricActionID::CaneBug; }

void zOsricPlayerCaneBug::AddStates(xAnimTable* table) {
    CaneBugState(this, table, "CaneBugLow", AnimState_EndTranToSelf, kCaneBugLowFlags);
    CaneBugState(this, table, "CaneBugLowMoving", AnimState_EndTransition, kCaneBugLowMovingFlags);
    CaneBugState(this, table, "CaneBugHigh", AnimState_EndTranToSelf, kCaneBugHighFlags);
}

// The moving swing has no repeat row, so it must first drop back to "CaneBugLow" when he stops.
// The two rows between the low states keep the clip time: a switch at 0.4 carries on at 0.4,
// inside the kill window, instead of starting the swing over.
void zOsricPlayerCaneBug::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
    };
    const Row rows[] = {
        {"CaneBugLow", "CaneBugLow", anSquishLowAgainCheck, 0},
        {"CaneBugLow", "CaneBugHigh", anSquishHighAgainCheck, 0},
        {"CaneBugLow", "CaneBugLowMoving", zCommonPlayerAction::anMoveCheck, AnimTran_TimeKeep},
        {"CaneBugLowMoving", "CaneBugLow", zCommonPlayerAction::anStopCheck, AnimTran_TimeKeep},
        {"CaneBugHigh", "CaneBugLow", anSquishLowAgainCheck, 0},
        {"CaneBugHigh", "CaneBugHigh", anSquishHighAgainCheck, 0},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kActionStandardBlend, nullptr);
}

void zOsricPlayerCaneBug::AddActionTransitions(xAnimTable* table) {
    for (const char* from : {"CaneBugLow", "CaneBugHigh"})
        AddActionTransition(table, from, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
    AddActionTransition(table, "CaneBugLowMoving", "Run01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    // The done test holds these back until past 0.7, later than both kill windows (0.6 and
    // 0.3333), so walking or jumping off cannot cut a swing short before its kills.
    for (uint32_t id : {zCommonActionID::Walk, zCommonActionID::Run, zCommonActionID::Jump})
        manager->AddTransitionsTo(id, table, "CaneBug*", anSquishDoneCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  DefaultAction);
    // No done test is passed for these, so they do not wait for the swing to reach 0.7.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch, static_cast<uint32_t>(zVYRNActionID::HouseBalloonBounce),
                        static_cast<uint32_t>(zVYRNActionID::Plant)})
        manager->AddStandardTransitionsTo(id, table, "CaneBug*");
}

// Call this only after the action's states are in the table; otherwise the lookup finds nothing
// and the entry is silently left out.
void zOsricPlayerCaneBug::AddMovingEntry(xAnimTable* table, const char* fromState) {
    // A table whose id holds no squash has no state to lead into.
    if (!xAnimTableGetState(table, "CaneBugLowMoving")) return;
    AddActionTransition(table, fromState, "CaneBugLowMoving", anSquishLowMovingCheck, nullptr, nullptr, kActionStandardPriority,
                        kActionStandardBlend, 0, 0);
}

void zOsricPlayerCaneBug::Move(xScene* scene, float dt, xEntFrame* frame) {
    auto* osric = static_cast<zOsricPlayer*>(player);
    const xAnimState* state = osric->CurrentAnimState();
    const xAnimSingle* single = osric->ogModel && osric->ogModel->Anim ? &osric->ogModel->Anim->Single[0] : nullptr;
    // Only the high state carries the flag. At time 0.5 the stick is ignored and at 0.71 it steers
    // again; HandleMovement runs in both cases.
    const bool steeringBlocked = state && (state->UserFlags & kNoSteerFlag) && LayerTime(single) <= kNoSteerTime;
    if (!steeringBlocked) zCommonPlayerAirControl(osric, dt);
    osric->HandleMovement(scene, dt, frame);
}

void zOsricPlayerCaneBug::Update(float dt) {
    zVYRNPlayerAction::Update(dt);
    Squash();
}

// Runs on every update, so a bug that comes into reach partway through the window is still caught.
void zOsricPlayerCaneBug::Squash() {
    auto* osric = static_cast<zOsricPlayer*>(player);
    const xAnimState* state = osric->CurrentAnimState();
    const xAnimSingle* single = osric->ogModel && osric->ogModel->Anim ? &osric->ogModel->Anim->Single[0] : nullptr;
    if (!state || !single || !osric->frame) return;
    const bool high = (state->UserFlags & kHighFlag) != 0;
    const CaneSquash& squash = high ? kHighSquash : kLowSquash;
    const float time = LayerTime(single);
    if (time < squash.start || time > squash.end) return;
    const xMat4x3& mat = osric->frame->mat;
    // The high point lies along his up axis and the low one along his facing. Standing at the
    // origin and facing +z, he gets (0, 1.75, 0) or (0, 0, 0.5).
    const xVec3 point = high ? xVec3Sum(mat.pos, xVec3Scaled(mat.up, kHighSquashUp)) : xVec3Sum(mat.pos, xVec3Scaled(mat.at, kLowSquashAhead));
    zScene* scene = globals.sceneCur;
    const zVYRNHumanBugServices& bugs = zVYRNHumanPlayer::bugServices;
    if (!scene) return;
    // The bug services are function pointers that may be unset, so each is tested before use.
    // Without the swarm one, single bugs are still tried below.
    if (bugs.swarmKillWithinDistance)
        zSceneForEachDerived(scene, kBugSwarmBaseType, [&](xBase* swarm) {
            const int killed = bugs.swarmKillWithinDistance(swarm, point, squash.radius, osric, !high);
            // One sparkle per swarm and update, however many members died, and only when the swarm
            // reports that it flies.
            if (killed > 0 && bugs.swarmFlying && bugs.swarmFlying(swarm)) SparkleAt(point);
        });
    if (!bugs.catchable || !bugs.bugPosition) return;
    // Distances are compared squared to spare the root: for the high swing the limit is 3.515625,
    // so a bug 1.8 away (3.24) is caught. No list of caught bugs is kept, so a bug that stays
    // catchable and in reach is caught again on the next update of the window.
    zSceneForEachDerived(scene, kCatchableBugBaseType, [&](xBase* bug) {
        if (bugs.catchable(bug) && xVec3Difference(bugs.bugPosition(bug), point).length2() < squash.radius * squash.radius) SquashBug(osric, bug);
    });
}

uint32_t zOsricPlayerCaneBug::anSquishLowCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zOsricPlayerCaneBug* a = CaneBugOf(transition);
    return a && a->IsEnabled() && BugLow(a);
}

uint32_t zOsricPlayerCaneBug::anSquishHighCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zOsricPlayerCaneBug* a = CaneBugOf(transition);
    return a && a->IsEnabled() && BugHigh(a);
}

// The swing is already playing here, so the action is found through the layer's current state.
// Whether it is still enabled is not asked again.
uint32_t zOsricPlayerCaneBug::anSquishLowAgainCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zOsricPlayerCaneBug* a = CaneBugPlaying(single);
    return a && LayerTime(single) > kSquishLowAgainTime && BugLow(a);
}

uint32_t zOsricPlayerCaneBug::anSquishHighAgainCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zOsricPlayerCaneBug* a = CaneBugPlaying(single);
    return a && LayerTime(single) > kSquishHighAgainTime && BugHigh(a);
}

// The destination is walk, run or jump, so it is this action that must be enabled, while the time
// is that of the swing being left.
uint32_t zOsricPlayerCaneBug::anSquishDoneCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && LayerTime(single) > kSquishDoneTime;
}

uint32_t zOsricPlayerCaneBug::anSquishLowMovingCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zOsricPlayerCaneBug* a = CaneBugOf(transition);
    if (!a || !a->IsEnabled() || !BugLow(a)) return false;
    auto* p = static_cast<zCommonPlayer*>(a->player);
    // The controlOff lock stops a human player only; input owned by the AI passes it.
    const bool aiDriven = p->playerInput && p->playerInput->GetOwnerType() == zPlayerInputNS::OWNER_AI;
    if (p->controlOff != 0 && !aiDriven) return false;
    if (p->speed != 1 && p->speed != 2) return false;
    // A table without a slip action counts as not slipping.
    zPlayerAction* slip = p->actionManager.GetAction(zCommonActionID::Slip);
    const zCommonPlayerAction* slipping = slip ? slip->AsCommonAction() : nullptr;
    return !(slipping && slipping->IsSlipping());
}
