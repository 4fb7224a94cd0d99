/*
 * Builds the bird's part of the animation graph: its action classes add states and transitions to
 * an xAnimTable, and check functions later decide when those transitions fire. The idle, walk,
 * run, jump and fall overrides call their base class first, then add the bird's own exits by
 * state-name pattern. Dismissal hangs on the player's unsummoning flag, which is only read here:
 * it switches a run to "RunUnsummon" and lets ground states enter the walk-off. Begin and Reset
 * bracket that walk-off through animationPlayed, so it plays once per reset.
 */
#include "Engine/Game/zQuibPlayerActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zVYRNAnimalPlayer.h"

namespace {

// "RunUnsummon" moves like a run (speed class 5) with the run's flags.
constexpr uint32_t kQuibRunUnsummonUserFlags = 0x15;
constexpr float kQuibRunUnsummonBlend = 0.1f;
// The reach up to a dangle point from the AI's jump wins over the jump's own exits, at once.
constexpr uint16_t kQuibAIJumpDanglePriority = kActionStandardPriority + 1;

// The target action supplies the check and the entry state through its own AddTransitionsFrom, so
// a caller names only the action and the source pattern.
void QuibEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) manager->AddStandardTransitionsTo(id, table, source);
}

void QuibGroundEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source) {
    QuibEntries(manager, table, source, {zQuibActionID::Springboard, zQuibActionID::Unsummon});
}

// Links two states of one action at standard priority with no callback. A null check leaves the
// link to its flags, as in the walk-off chain.
void QuibInternal(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check, float blend, uint32_t flags) {
    xAnimTableNewTransition(table, from, to, check, nullptr, nullptr, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, blend, nullptr);
}

void QuibState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags, xAnimStateCB beforeEnter) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr, nullptr, 0);
}

// A null action or an action without a player counts as not dismissed. The cast is unchecked, so
// call this only for actions in an animal's table.
bool QuibDismissed(const zVYRNPlayerAction* action) {
    // Only the animals' tables hold these actions.
    const auto* animal = action ? static_cast<const zVYRNAnimalPlayer*>(action->Player()) : nullptr;
    return animal && animal->unsummoning;
}

} // namespace

void zQuibPlayerIdle::AddActionTransitions(xAnimTable* table) {
    zPlayerIdleVYRN::AddActionTransitions(table);
    QuibGroundEntries(manager, table, "Idle*");
}

void zQuibPlayerWalk::AddActionTransitions(xAnimTable* table) {
    zPlayerWalkVYRN::AddActionTransitions(table);
    QuibGroundEntries(manager, table, "Walk*");
}

void zQuibPlayerRun::AddStates(xAnimTable* table) {
    zPlayerRunVYRN::AddStates(table);
    QuibState(this, table, "RunUnsummon", AnimState_EndLoop, kQuibRunUnsummonUserFlags, nullptr);
}

// "RunUnsummon" is entered only from "Run01". The two exits added here, stopping and turning
// round, do not ask whether the bird is still dismissed.
void zQuibPlayerRun::AddInternalTransitions(xAnimTable* table) {
    zPlayerRunVYRN::AddInternalTransitions(table);
    QuibInternal(table, "Run01", "RunUnsummon", anUnsummonCheck, kQuibRunUnsummonBlend, 0);
    QuibInternal(table, "RunUnsummon", "RunStop01", anRunToStopCheck, kQuibRunUnsummonBlend, 0);
    QuibInternal(table, "RunUnsummon", "Run180Turn01", anTurn180Check, kQuibRunUnsummonBlend, 0);
}

void zQuibPlayerRun::AddActionTransitions(xAnimTable* table) {
    zPlayerRunVYRN::AddActionTransitions(table);
    QuibGroundEntries(manager, table, "Run*");
}

// Both states belong to the run, so the action comes from the playing single, not from the
// transition's destination.
uint32_t zQuibPlayerRun::anUnsummonCheck(xAnimTransition*, xAnimSingle* single, void*) {
    return QuibDismissed(zVYRNPlayerAction::SourceVYRNAction(single));
}

void zQuibPlayerJump::AddActionTransitions(xAnimTable* table) {
    zPlayerJumpVYRN::AddActionTransitions(table);
    QuibEntries(manager, table, "Jump*", {zQuibActionID::Dangle});
}

float zQuibPlayerJump::GetY(float t) const { return y + kQuibRise * t + kQuibPull * t * t; }

void zQuibPlayerAIJump::AddActionTransitions(xAnimTable* table) {
    zPlayerAIJump::AddActionTransitions(table);
    manager->AddTransitionsTo(zQuibActionID::Dangle, table, "AIJump*", nullptr, nullptr, kQuibAIJumpDanglePriority, 0.0f, 0, 0,
                              zPlayerAction::DefaultAction);
}

void zQuibPlayerFall::AddActionTransitions(xAnimTable* table) {
    zPlayerFallVYRN::AddActionTransitions(table);
    QuibEntries(manager, table, "Fall*", {zQuibActionID::Dangle});
}

// The walk-off's own test takes the first check slot and the caller's check the second;
// ActionChange stands in when no callback is given.
void zQuibPlayerUnsummon::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "UnsummonIn", anUnsummonCheck, check, callback ? callback : ActionChange, priority, blendTime,
                        flags, userFlags);
}

uint32_t zQuibPlayerUnsummon::GetID() { return zQuibActionID::Unsummon; }

void zQuibPlayerUnsummon::AddStates(xAnimTable* table) {
    for (const char* name : {"UnsummonIn", "UnsummonIdle", "UnsummonOut"})
        QuibState(this, table, name, AnimState_EndTransition, 0, xAnimDefaultBeforeEnter);
}

// Neither link tests unsummoning, so a walk-off that has begun runs on to "UnsummonOut" even if
// the flag clears.
void zQuibPlayerUnsummon::AddInternalTransitions(xAnimTable* table) {
    QuibInternal(table, "UnsummonIn", "UnsummonIdle", nullptr, kActionStandardBlend, AnimTran_Default);
    QuibInternal(table, "UnsummonIdle", "UnsummonOut", nullptr, kActionStandardBlend, AnimTran_Default);
}

void zQuibPlayerUnsummon::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run}) manager->AddDefaultTransitionsTo(id, table, "UnsummonOut");
}

void zQuibPlayerUnsummon::Move(xScene* scene, float dt, xEntFrame* frame) {
    if (zVYRNPlayer* bird = Player()) bird->HandleMovement(scene, dt, frame);
}

// The transition leads into this action, so the destination is the walk-off itself. Without the
// animationPlayed test, a bird still dismissed would leave "UnsummonOut" for idle and start the
// walk-off again.
uint32_t zQuibPlayerUnsummon::anUnsummonCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* action = static_cast<zQuibPlayerUnsummon*>(DestinationVYRNAction(transition));
    return action && action->IsEnabled() && !action->animationPlayed && QuibDismissed(action);
}
