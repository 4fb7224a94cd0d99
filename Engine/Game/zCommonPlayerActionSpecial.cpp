/*
 * Holds the actions outside normal movement: a looping cheat state that lasts while the player's
 * cheatMode is on, a dash that uses up a charge, and poses for a won or lost award. Entry tests
 * find their action through the transition's destination state, exit tests through the state now
 * playing. The dash's charge changes in Timestep whether or not the dash is current, and its end
 * test reads the result.
 */
#include "Engine/Game/zCommonPlayerActionSpecial.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zCommonPlayer.h"

#include <algorithm>

namespace {

constexpr uint32_t kCheatUserFlags = 0x2;
constexpr uint32_t kDashUserFlags = 0x405;
constexpr uint32_t kDashCycleUserFlags = 0x415;

zPlayerAction* DestinationOf(const xAnimTransition* transition) {
    // The state's CallbackData is taken to be the action that owns it; a transition without a
    // destination gives null, which the tests turn into a failure.
    return transition && transition->Dest ? static_cast<zPlayerAction*>(transition->Dest->CallbackData) : nullptr;
}

zCommonPlayerAction* SourceOf(const xAnimSingle* single) { return single ? zCommonPlayerAction::StateAction(single->State) : nullptr; }

xAnimState* PlainState(zPlayerAction& action, xAnimTable* table, const char* name, uint32_t end, uint32_t userFlags) {
    return action.NewState(table, name, end, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr,
                           0);
}

} // namespace

uint32_t zPlayerCheat::anCheatBeginCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerAction* a = DestinationOf(transition);
    return a && a->IsEnabled() && a->player->cheatMode;
}

uint32_t zPlayerCheat::anCheatEndCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = SourceOf(single);
    // The destination here is Idle, Walk or Run, so the cheat action has to be found through the
    // playing state instead.
    return a && a->IsEnabled() && !a->player->cheatMode;
}

void zPlayerCheat::AddStates(xAnimTable* table) { PlainState(*this, table, "Cheat01", AnimState_EndLoop, kCheatUserFlags); }

void zPlayerCheat::AddActionTransitions(xAnimTable* table) {
    // The source "*" lets the cheat state cut in from other states, at its own priority and
    // without blend.
    AddActionTransition(table, "*", "Cheat01", anCheatBeginCheck, nullptr, nullptr, kCheatPriority, 0.0f, 0, 0);
    // Leaving takes two tests at once: cheatMode is off, and the target accepts the player, as
    // Idle does one that is standing.
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, "Cheat01", anCheatEndCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zPlayerCheat::Begin() { player->fallingTime = 0.0f; }

// Time spent in the cheat state never counts as falling: it is zeroed on entry, during the state
// and on leaving, so no fall is carried over.
void zPlayerCheat::UpdateFall(float) { player->fallingTime = 0.0f; }

void zPlayerCheat::End() {
    // The complement is computed as an int, hence the cast back to eight bits. Only the two locked
    // forms are cleared; other form bits stay.
    Player()->bodyFormBits &= static_cast<uint8_t>(~(zCommonPlayer::kFormLockedRigidBody | zCommonPlayer::kFormLockedInCharProxy));
    player->fallingTime = 0.0f;
}

uint32_t zCommonPlayerDash::anStartCheck(xAnimTransition*, xAnimSingle*, void*) { return false; }

uint32_t zCommonPlayerDash::anEndCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = SourceOf(single);
    return a && a->GetID() == zCommonActionID::Dash && static_cast<zCommonPlayerDash*>(a)->dashAmount <= 0.0f;
}

void zCommonPlayerDash::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "DashStart01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zCommonPlayerDash::AddStates(xAnimTable* table) {
    PlainState(*this, table, "DashStart01", AnimState_EndTransition, kDashUserFlags);
    PlainState(*this, table, "DashCycle01", AnimState_EndLoop, kDashCycleUserFlags);
    PlainState(*this, table, "DashEnd01", AnimState_EndTransition, kDashUserFlags);
}

void zCommonPlayerDash::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "DashStart01", "DashCycle01", nullptr, nullptr, AnimTran_Default);
    // The cycle loops until the charge is empty, and only then does the closing state play.
    zPlayerActionNewInternalTransition(table, "DashCycle01", "DashEnd01", anEndCheck, nullptr, 0);
}

void zCommonPlayerDash::AddActionTransitions(xAnimTable* table) {
    zCommonPlayerActionsStandardTransitions(manager, table, "Dash*", {zCommonActionID::Triggered, zCommonActionID::MGWin, zCommonActionID::MGLose});
    // The normal exits leave from "DashEnd01" alone, so the start and the cycle are not cut short
    // by them.
    zCommonPlayerActionsNormalTransitions(manager, table, "DashEnd01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zCommonPlayerDash::End() { Player()->gBoostChevron = false; }

void zCommonPlayerDash::Timestep(float dt) {
    // While dashing, a full charge of 1 lasts kDrainSeconds; otherwise it refills by 1 per second,
    // so 0.4 becomes 0.5 after 0.1 s. The clamp at 0 is what the end test waits for, and the clamp
    // at 1 keeps long pauses from storing more than one full dash.
    if (manager->currentAction == this) dashAmount = std::max(dashAmount - dt / kDrainSeconds, 0.0f);
    else dashAmount = std::min(dashAmount + dt, 1.0f);
}

uint32_t zPlayerMGWin::anStartWinCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerAction* a = DestinationOf(transition);
    return a && a->IsEnabled() && a->player->awardState == MGAward_Win;
}

uint32_t zPlayerMGLose::anStartLoseCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerAction* a = DestinationOf(transition);
    return a && a->player->awardState == MGAward_Lose;
}

void zPlayerMGPose::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                                       uint16_t priority, float, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The pose's own check is a member, so the caller's test is named condition here; both are
    // handed on. The caller's blend time is ignored and the pose cuts in at once.
    AddActionTransition(table, fromState, firstState, check, condition, callback, priority, 0.0f, flags, userFlags);
}

void zPlayerMGPose::AddStates(xAnimTable* table) {
    NewState(table, firstState, AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    NewState(table, idleState, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerMGPose::AddInternalTransitions(xAnimTable* table) {
    // The first state plays through once, then the idle state loops.
    zPlayerActionNewInternalTransition(table, firstState, idleState, nullptr, nullptr, AnimTran_Default);
}

// The pose switches slope gravity off with the same flag that the double jump and the ledge use.
void zPlayerMGPose::Begin() { player->zPlayerFlags |= kPlayerFlagNoSlopeGravity; }
