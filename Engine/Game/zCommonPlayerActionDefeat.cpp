/*
 * Carries a player whose life has ended to the reset of the scene at its checkpoint. The static
 * checks, wired into the animation table as transition tests, decide when either action is
 * entered. Begin then does what belongs to the entry once, and Update waits for its sign to
 * restart: the end of the playing animation for a defeat, the running timer for a fatal fall. The
 * hit type stored on the player is shared with the code that sets it, and picks between the ways
 * in.
 */
#include "Engine/Game/zCommonPlayerActionDefeat.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundModule.h"

namespace {

constexpr uint32_t kDefeatUserFlags = 0x20;
// Marks a defeated player: a raise of its maximum health leaves its current health as it is.
constexpr uint32_t kDefeatPlayerFlag = 0x8000;
// AddStates creates its states from this list alone, so a state that AddTransitionsFrom enters by
// name has to appear here too.
constexpr const char* kDefeatStates[] = {"DefeatedBeginStand01", kDefeatedMoveState, "DefeatedBeginLandBack01", "DefeatedBeginLandFront01",
                                         "DefeatedBeginLiquid01"};

// The level restarts from its last checkpoint.
void DefeatRestartScene() {
    if (globals.sceneCur) zCheckpoint::SceneReset(globals.sceneCur);
}

} // namespace

uint32_t zPlayerDefeated::anDrownCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    // A drowning hit is not enough by itself: a player that survives one fails IsDead and stays
    // out of the liquid defeat.
    return a && a->IsEnabled() && a->player->IsDead() && a->Player()->currentHitType == eHitType_Drown;
}

void zPlayerDefeated::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "DefeatedBeginStand01", anDeathCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, "DefeatedBeginLiquid01", anDrownCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerDefeated::AddStates(xAnimTable* table) {
    for (const char* name : kDefeatStates)
        NewState(table, name, AnimState_EndStop, kDefeatUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerDefeated::Begin() {
    GlobalGetSoundModule()->SoundCategoryStopAllEvents("dialog");
    ++player->playStats.timesDefeated;
    player->zPlayerFlags |= kDefeatPlayerFlag;
}

void zPlayerDefeated::Update(float dt) {
    player->DefaultUpdate(dt);
    // The defeat states stop on their last frame: the animation has played out once its time is there.
    const xAnimSingle* single = PlayingSingle();
    // Without a playing state or a file there is no duration to compare with, so no restart is
    // asked for in that update.
    const xAnimFile* file = single && single->State ? single->State->Data : nullptr;
    // Nothing records that the restart was requested, so the request repeats each update while
    // this action keeps running on a finished animation.
    if (file && single->Time >= file->Duration) DefeatRestartScene();
}

// A drowning hit left in place would still count for anDrownCheck at the player's next death,
// whatever caused that one.
void zPlayerDefeated::End() { Player()->currentHitType = eHitType_None; }

uint32_t zPlayerFallToDeath::anStartCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled()) return false;
    // The hit type is looked at before the position, so an endless-drop hit starts the fall even
    // for a player without a frame.
    if (a->Player()->currentHitType == eHitType_InfiniteFall) return true;
    const zPlayer* p = a->player;
    // With the last floor at height 50 the limit is 50 - 200 = -150: a player at -150 or lower is
    // lost, one at -149 is not.
    return p->frame && p->floor_pos.y - kLostDrop >= p->frame->mat.pos.y;
}

void zPlayerFallToDeath::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "DeathFallFalling01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerFallToDeath::AddStates(xAnimTable* table) {
    auto state = [&](const char* name, uint32_t end) {
        NewState(table, name, end, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    // The falling state loops because the depth of the drop is unknown, and the impact cycle loops
    // to fill the time left until the restart.
    state("DeathFallFalling01", AnimState_EndLoop);
    state("DeathFallImpact01", AnimState_EndTransition);
    state("DeathFallImpactCycle01", AnimState_EndLoop);
}

void zPlayerFallToDeath::AddInternalTransitions(xAnimTable* table) {
    // This step waits for the landing test; the next has no test and follows once the impact
    // animation has ended.
    xAnimTableNewTransition(table, "DeathFallFalling01", "DeathFallImpact01", nullptr, anLandCheck, nullptr, 0, 0, 0.0f, 0.0f,
                            kActionStandardPriority, 0, kActionStandardBlend, nullptr);
    xAnimTableNewTransition(table, "DeathFallImpact01", "DeathFallImpactCycle01", nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f,
                            kActionStandardPriority, 0, 0.0f, nullptr);
}

void zPlayerFallToDeath::Begin() {
    zPlayer::KillAllPlayers(eHitSourceGENERAL);
    // The timer is a member and keeps its value between falls; without this a second fall would
    // start with the old time and restart the scene at once.
    timer = 0.0f;
}

void zPlayerFallToDeath::Update(float dt) {
    // Time counts from Begin, not from the impact, so a player that lands after 2 seconds lies
    // there for about 3 more.
    timer += dt;
    // Asked again every frame until the restart has replaced this action.
    if (timer >= kRestartDelay) DefeatRestartScene();
    player->DefaultUpdate(dt);
}
