/*
 * Declares the walk and run states and the transitions among them and out to other actions, with
 * the checks that the run and the change from walk to run need. The walk has a start, a loop and a
 * stop for each of three grounds: regular, sticky and slippery. The run knows only regular ground
 * and hands over to the walk on the other two. Transitions find states by name or wildcard, so
 * renaming a state, or adding one that begins with "Walk" or "Run", changes which of them apply.
 */
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"

namespace {

// Each loop carries its start state's flags plus 0x10: 0x402 becomes 0x412 for the walk, and 0x403
// becomes 0x413 for the run.
constexpr uint32_t kLocoStartUserFlags = 0x402;
constexpr uint32_t kLocoWalkUserFlags = 0x412;
constexpr uint32_t kLocoStopUserFlags = 0x2000400;
constexpr uint32_t kLocoRunStartUserFlags = 0x403;
constexpr uint32_t kLocoRunUserFlags = 0x413;
constexpr uint32_t kLocoTurnUserFlags = 0x2000000;
// The summon entry wins over the standard ones leaving the same state.
constexpr uint16_t kLocoSummonPriority = 1001;
// For exits without a check, which would otherwise compete on equal terms with the checked exits
// of the same state.
constexpr uint16_t kLocoFallbackPriority = 999;
constexpr float kLocoQuickBlend = 0.1f;
constexpr float kLocoRunToWalkBlend = 4.0f / 30.0f;
// A stop or a slow-down needs the stick flick window to have run this long.
constexpr float kLocoFlickWindow = 0.1f;

// Creating the state through the action ties the two together; the checks below rely on that when
// they get the action back from a playing state with StateAction.
void LocoState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

// A transition among one action's own states: no callback.
void LocoInternal(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check, float blend, uint32_t flags) {
    xAnimTableNewTransition(table, from, to, check, nullptr, nullptr, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, blend, nullptr);
}

// A transition into another action's state, switching to that action.
void LocoExit(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check, xAnimTransitionCB second, float blend,
              uint32_t flags, uint16_t priority = kActionStandardPriority) {
    zPlayerAction::AddActionTransition(table, from, to, check, second, nullptr, priority, blend, flags, 0);
}

// The jump from a stop (through the jump's own entry, which holds its test), the jump on the move,
// and the companion's aimed jump.
void LocoJumps(zPlayerActionManager* manager, xAnimTable* table, const char* from) {
    // The stop and move checks divide the player's jump between two states. The jump's own entry
    // leads only to "JumpCycleIdle01", so the moving jump is added directly and has to name the
    // jump test itself.
    manager->AddTransitionsTo(zCommonActionID::Jump, table, from, zCommonPlayerAction::anStopCheck, nullptr, kActionStandardPriority,
                              kActionStandardBlend, 0, 0, zPlayerAction::DefaultAction);
    LocoExit(table, from, "JumpCycleMoving01", zPlayerJumpVYRN::anVyrnJumpCheck, zCommonPlayerAction::anMoveCheck, kActionStandardBlend, 0);
    manager->AddStandardTransitionsTo(zVYRNActionID::AIJump, table, from);
}

// The melee from a stop; the melee's own entry holds its test.
void LocoMelee(zPlayerActionManager* manager, xAnimTable* table, const char* from) {
    manager->AddTransitionsTo(zVYRNActionID::Melee, table, from, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              zPlayerAction::DefaultAction);
}

} // namespace

// Used by both the walk and the run, each of which passes a wildcard for all its states.
void zVYRNPlayerActionsSummonTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source) {
    manager->AddTransitionsTo(zVYRNActionID::Summon, table, source, nullptr, nullptr, kLocoSummonPriority, kActionStandardBlend,
                              AnimTran_Default, 0, zPlayerAction::DefaultAction);
}

// Together with anWalkToRun2Check this splits one condition by the time spent in the walk loop.
// Past kWalkToRunEarly this one passes; at or before it the other does. They can't both pass, so
// the two transitions from "Walk01" to "Run01" need no difference in priority. Change the
// comparison in one and the other must follow, or a gap or an overlap appears at the limit.
uint32_t zPlayerWalkVYRN::anWalkToRun1Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* walk = single ? StateAction(single->State) : nullptr;
    return walk && walk->IsEnabled() && walk->RunCheck(transition, single) && single->Time > kWalkToRunEarly;
}

uint32_t zPlayerWalkVYRN::anWalkToRun2Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* walk = single ? StateAction(single->State) : nullptr;
    return walk && walk->IsEnabled() && walk->RunCheck(transition, single) && single->Time <= kWalkToRunEarly;
}

void zPlayerWalkVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Entry is into the regular loop, not a start state. On sticky or slippery ground the internal
    // ground transitions then carry the player on to the matching loop.
    AddActionTransition(table, fromState, "Walk01", anWalkCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerWalkVYRN::AddStates(xAnimTable* table) {
    for (const char* name : {"WalkStart01", "WalkStickyStart01", "WalkSlipperyStart01"})
        LocoState(this, table, name, AnimState_EndTransition, kLocoStartUserFlags);
    for (const char* name : {"Walk01", "WalkSticky01", "WalkSlippery01"}) LocoState(this, table, name, AnimState_EndLoop, kLocoWalkUserFlags);
    for (const char* name : {"WalkStop01", "WalkStickyStop01", "WalkSlipperyStop01"})
        LocoState(this, table, name, AnimState_EndTransition, kLocoStopUserFlags);
}

void zPlayerWalkVYRN::AddInternalTransitions(xAnimTable* table) {
    const float b = kActionStandardBlend;
    LocoInternal(table, "WalkStart01", "Walk01", nullptr, 0.0f, AnimTran_Default);
    // Stop and loop lead into each other on every ground, so a stick pushed again during the stop
    // animation resumes the walk without going through idle or a start state.
    LocoInternal(table, "Walk01", "WalkStop01", anStopCheck, kLocoQuickBlend, 0);
    LocoInternal(table, "WalkStop01", "Walk01", anMoveCheck, b, 0);
    LocoInternal(table, "WalkStickyStart01", "WalkSticky01", nullptr, b, AnimTran_Default);
    LocoInternal(table, "WalkSticky01", "WalkStickyStop01", anStopCheck, b, 0);
    LocoInternal(table, "WalkStickyStop01", "WalkSticky01", anMoveCheck, b, 0);
    LocoInternal(table, "WalkSlipperyStart01", "WalkSlippery01", nullptr, 0.0f, AnimTran_Default);
    LocoInternal(table, "WalkSlippery01", "WalkSlipperyStop01", anStopCheck, b, 0);
    LocoInternal(table, "WalkSlipperyStop01", "WalkSlippery01", anMoveCheck, b, 0);
    // The regular states are listed one by one because "Walk*" would also match the sticky and
    // slippery ones. The six transitions from here on cover each change of ground, and each enters
    // the new ground's loop, even when it leaves a start or a stop.
    LocoInternal(table, "WalkStart01 Walk01 WalkStop01", "WalkSticky01", anMoveStickyCheck, b, 0);
    LocoInternal(table, "WalkStart01 Walk01 WalkStop01", "WalkSlippery01", anMoveSlipperyCheck, b, 0);
    LocoInternal(table, "WalkSticky*", "Walk01", anMoveRegularCheck, b, 0);
    LocoInternal(table, "WalkSticky*", "WalkSlippery01", anMoveSlipperyCheck, b, 0);
    LocoInternal(table, "WalkSlippery*", "Walk01", anMoveRegularCheck, b, 0);
    LocoInternal(table, "WalkSlippery*", "WalkSticky01", anMoveStickyCheck, b, 0);
}

void zPlayerWalkVYRN::AddActionTransitions(xAnimTable* table) {
    const float b = kActionStandardBlend;
    LocoExit(table, "WalkStop01", "Idle01", nullptr, nullptr, b, AnimTran_Default);
    LocoExit(table, "Walk01", "Run01", anWalkToRun1Check, nullptr, b, 0);
    // When a stop on special ground runs out, the ground underfoot at that moment picks the idle.
    // If the player has slid from sticky to slippery ground, the second check passes; if neither
    // does, the lower-priority exit to "Idle01" takes over. With equal priority that unchecked
    // exit could win on sticky ground too.
    LocoExit(table, "WalkStickyStop01", "IdleSticky01", anStickyCheck, nullptr, b, AnimTran_Default);
    LocoExit(table, "WalkStickyStop01", "IdleSlippery01", anSlipperyCheck, nullptr, b, AnimTran_Default);
    LocoExit(table, "WalkStickyStop01", "Idle01", nullptr, nullptr, b, AnimTran_Default, kLocoFallbackPriority);
    LocoExit(table, "WalkSlipperyStop01", "IdleSlippery01", anSlipperyCheck, nullptr, b, AnimTran_Default);
    LocoExit(table, "WalkSlipperyStop01", "IdleSticky01", anStickyCheck, nullptr, b, AnimTran_Default);
    LocoExit(table, "WalkSlipperyStop01", "Idle01", nullptr, nullptr, b, AnimTran_Default, kLocoFallbackPriority);
    // The early change to the run has its own blend and enters the run cycle at kRunJoinTime.
    // AddActionTransition has no parameter for that time, so it is set on the returned transition,
    // if there is one.
    if (xAnimTransition* join = zPlayerAction::AddActionTransition(table, "Walk01", "Run01", anWalkToRun2Check, nullptr, nullptr,
                                                                   kActionStandardPriority, kRunJoinBlend, 0, 0))
        join->DestTime = kRunJoinTime;
    LocoJumps(manager, table, "Walk*");

    using namespace zVYRNActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Walk*",
                                            {StepUp, QuibSpringboard, HouseBalloonBounce, HouseFloat, zCommonActionID::Fall});
    // The pattern matches the stop states of all three grounds. From the start and loop states
    // only the moving melee on the next line is offered.
    LocoMelee(manager, table, "Walk*Stop01");
    LocoExit(table, "Walk*", "MeleeMoving", zPlayerMelee::anStartMeleeMovingCheck, nullptr, b, 0);
    zCommonPlayerActionsStandardTransitions(manager, table, "Walk*", {PushPull, zCommonActionID::CustomAnim, Trapped, Plant, CaveWorm, Untie});
    zVYRNPlayerActionsSummonTransitions(manager, table, "Walk*");
    zCommonPlayerActionsStandardTransitions(manager, table, "Walk*",
                                            {Swim, Hidden, Slide, zCommonActionID::Hit, zCommonActionID::HitLaunch, Fainted, Crank,
                                             SinkingSurface, LeverLaunch});
}

// The ID is compared before the cast because the run checks get whatever state is playing; a state
// of another action gives null and the check fails.
zPlayerRunVYRN* zPlayerRunVYRN::RunOf(const xAnimSingle* single) {
    zCommonPlayerAction* action = single ? StateAction(single->State) : nullptr;
    return action && action->GetID() == zCommonActionID::Run ? static_cast<zPlayerRunVYRN*>(action) : nullptr;
}

bool zPlayerRunVYRN::RunToStopCheck(xAnimTransition* transition, xAnimSingle* single) {
    // Losing control stops a person's run at once, ahead of the hidden, half-turn and stick timer
    // conditions. AI players are left out and go through the ordinary test below.
    if (player->controlOff != 0 && !player->IsAI()) return true;
    if (player->hidden || Player()->is180) return false;
    // An open stop check isn't enough by itself: with stickFlickMaxTimer at 0.05 the run goes on,
    // and at 0.12 it stops. Exactly 0.1 doesn't pass.
    return StopCheck(transition, single) && Player()->stickFlickMaxTimer > kLocoFlickWindow;
}

bool zPlayerRunVYRN::Turn180Check(xAnimTransition*, xAnimSingle*) { return Player()->is180; }

uint32_t zPlayerRunVYRN::anRunToStopCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerRunVYRN* run = RunOf(single);
    return run && run->RunToStopCheck(transition, single);
}

uint32_t zPlayerRunVYRN::anTurn180Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerRunVYRN* run = RunOf(single);
    return run && run->Turn180Check(transition, single);
}

uint32_t zPlayerRunVYRN::anRunToWalkCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerRunVYRN* run = RunOf(single);
    // The same hidden and half-turn bars as for stopping, so neither a slow-down nor a stop cuts
    // into a pending turn. Unlike there, controlOff plays no part here.
    if (!run || !run->IsEnabled() || run->player->hidden || run->Player()->is180) return false;
    return run->WalkCheck(transition, single) && run->Player()->stickFlickMaxTimer > kLocoFlickWindow;
}

void zPlayerRunVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                        uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Run01", anRunCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerRunVYRN::AddStates(xAnimTable* table) {
    LocoState(this, table, "RunStart01", AnimState_EndTransition, kLocoRunStartUserFlags);
    LocoState(this, table, "Run01", AnimState_EndLoop, kLocoRunUserFlags);
    LocoState(this, table, "RunStop01", AnimState_EndTransition, kLocoStopUserFlags);
    LocoState(this, table, "Run180Turn01", AnimState_EndTransition, kLocoTurnUserFlags);
}

void zPlayerRunVYRN::AddInternalTransitions(xAnimTable* table) {
    const float b = kActionStandardBlend;
    LocoInternal(table, "RunStart01", "Run01", nullptr, 0.0f, AnimTran_Default);
    LocoInternal(table, "Run01", "RunStop01", anRunToStopCheck, kLocoQuickBlend, 0);
    // Offered only from the start and the loop; a run that is already stopping has to return to
    // "Run01" through anMoveCheck before it can turn.
    LocoInternal(table, "RunStart01 Run01", "Run180Turn01", anTurn180Check, kLocoQuickBlend, 0);
    LocoInternal(table, "Run180Turn01", "Run01", anRunCheck, b, AnimTran_Default);
    // The plain stop check is used because RunToStopCheck refuses while is180 is set, unless a
    // person's control is off.
    LocoInternal(table, "Run180Turn01", "RunStop01", anStopCheck, b, 0);
    LocoInternal(table, "RunStop01", "Run01", anMoveCheck, b, 0);
}

void zPlayerRunVYRN::AddActionTransitions(xAnimTable* table) {
    const float b = kActionStandardBlend;
    LocoExit(table, "RunStop01", "Idle01", nullptr, nullptr, b, AnimTran_Default);
    // A run given up during its start goes straight to idle, without the stop animation that
    // follows the full loop.
    LocoExit(table, "RunStart01", "Idle01", anStopCheck, nullptr, kLocoQuickBlend, 0);
    LocoExit(table, "Run01", "Walk01", anRunToWalkCheck, nullptr, kLocoRunToWalkBlend, 0);
    // There are no sticky or slippery run states, so these two exits cover every run state, the
    // stop and the half turn included.
    LocoExit(table, "Run*", "WalkSticky01", anMoveStickyCheck, nullptr, b, 0);
    // Slippery ground is entered at the stop state; the walk's own anMoveCheck transition leads
    // from there to "WalkSlippery01" if the player is still moving.
    LocoExit(table, "Run*", "WalkSlipperyStop01", anMoveSlipperyCheck, nullptr, b, 0);
    LocoJumps(manager, table, "Run*");
    // The run goes directly to the moving fall with its own check, where the walk uses the fall
    // action's standard entry.
    LocoExit(table, "Run*", "FallMoving01", anVYRNFallCheck, nullptr, b, 0);

    using namespace zVYRNActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Run*", {StepUp});
    // The standing melee is limited to the stop and the half turn; the moving one below is open to
    // every run state and relies on its check.
    LocoMelee(manager, table, "RunStop01 Run180Turn01");
    LocoExit(table, "Run*", "MeleeMoving", zPlayerMelee::anStartMeleeMovingCheck, nullptr, b, 0);
    zCommonPlayerActionsStandardTransitions(manager, table, "Run*",
                                            {HouseFloat, HouseBalloonBounce, PushPull, zCommonActionID::CustomAnim, Trapped, Plant, CaveWorm,
                                             Untie, Hidden});
    zVYRNPlayerActionsSummonTransitions(manager, table, "Run*");
    zCommonPlayerActionsStandardTransitions(manager, table, "Run*",
                                            {Swim, Slide, zCommonActionID::Hit, zCommonActionID::HitLaunch, Fainted, Crank, SinkingSurface,
                                             LeverLaunch});
}

void zPlayerWalkStartVYRN::AddActionTransitions(xAnimTable* table) {
    // The engine-level change from "Walk01" into the run, above the standard priority, would take
    // every such change before the game-level walk's own two (which join the run's cycle early or
    // at its start): the game-level walk start leaves it out.
    AddStartExits(table);
    // This pattern doesn't match the "WalkStart01" family above, which gets push and pull through
    // "Walk*" in the walk's own transitions.
    manager->AddStandardTransitionsTo(zVYRNActionID::PushPull, table, "StartWalk#");
}
