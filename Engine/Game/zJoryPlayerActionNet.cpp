/*
 * Builds the part of the boy's animation table in which he carries the bug net: taking it out,
 * standing, running, jumping, falling, landing and putting it away. Most actions have a standing
 * and a moving state, and the stop and move checks choose between them. Entry is governed by
 * anNetCheck and the way back by anNetExitCheck, which read the same two facts, bugs nearby and
 * the number of enemies. An action's AddTransitionsFrom puts its own test before the caller's. The
 * state names tie the tables together, so a renamed state must be changed in every transition and
 * wildcard that uses it.
 */
#include "Engine/Game/zJoryPlayerActionNet.h"

#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerActionLocomotion.h"
#include "Engine/Game/zJoryPlayerActionNetSwing.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

namespace {

using zCA = zCommonPlayerAction;

constexpr uint32_t kNetIdleStateFlags = 0x2000400; // a bug-net state that counts as idle
// The start and loop values equal those of his ordinary run, 0x403 and 0x413.
constexpr uint32_t kNetRunStartFlags = 0x403;
constexpr uint32_t kNetRunFlags = 0x413;
constexpr uint32_t kNetAirFlags = 0x424;
// The net idle's move start and the net run's stop hand over without a blend.
constexpr float kNetNoBlend = 0.0f;

void NetState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr,
                     0);
}

// Takes two checks so that a cause can be paired with a stop or move test. No callback is given,
// the priority is the standard one, and the blend is standard unless the caller passes another.
void NetTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB first, xAnimTransitionCB second, uint32_t flags = 0,
                   float blend = kActionStandardBlend) {
    zPlayerAction::AddActionTransition(table, from, to, first, second, nullptr, kActionStandardPriority, blend, flags, 0);
}

// Into the net jump, standing or moving.
void NetJumps(xAnimTable* table, const char* from) {
    // The jump check is shared and the second check decides the state, so one press leads to
    // "NetJumpIdle" when he stands and "NetJumpMoving" when he moves.
    NetTransition(table, from, "NetJumpIdle", zPlayerJumpVYRN::anVyrnJumpCheck, zCA::anStopCheck);
    NetTransition(table, from, "NetJumpMoving", zPlayerJumpVYRN::anVyrnJumpCheck, zCA::anMoveCheck);
}

// Into the net landing, standing or moving.
void NetLandings(xAnimTable* table, const char* from, uint32_t flags = 0) {
    NetTransition(table, from, "NetLandIdle", zJoryPlayerNetLand::anLandCheck, zCA::anStopCheck, flags);
    NetTransition(table, from, "NetLandMoving", zJoryPlayerNetLand::anLandCheck, zCA::anMoveCheck, flags);
}

// For moves between states of the same action; a change to another action goes through
// NetTransition or the manager.
void NetInternal(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check, uint32_t flags) {
    zPlayerActionNewInternalTransition(table, from, to, check, nullptr, flags);
}

// The ground swings: the left one from the standing source, and from the moving source its run
// variant; the high ones likewise.
void NetGroundSwings(xAnimTable* table, const char* standing, const char* moving) {
    // The source state's name, not a move check, decides between the standing and the run swing,
    // so the caller must pass a matching pair such as "NetIn" and "NetInRun".
    NetTransition(table, standing, "NetSwingLeft", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    NetTransition(table, moving, "NetSwingLeftRun", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    NetTransition(table, standing, "NetSwingHigh", zJoryPlayerNetSwing::anSwingHighCheck, nullptr);
    NetTransition(table, moving, "NetSwingHighRun", zJoryPlayerNetSwing::anSwingHighCheck, nullptr);
}

// The ways out of the net's ground states, in the order they are tried: with the lever launch (taking
// the net out and putting it away) or without it.
constexpr uint32_t kNetInOutExits[] = {zVYRNActionID::Fainted,       zCommonActionID::Hit,           zCommonActionID::HitLaunch,
                                       zVYRNHumanActionID::CombatBlock, zVYRNHumanActionID::CombatTaunt, zVYRNHumanActionID::CombatFinisher,
                                       zVYRNActionID::LeverLaunch,   zJoryActionID::BugleIn,         zVYRNActionID::AIJump};
// LeverLaunch is left out of this list only: zJoryPlayerNetExits still offers it to these states
// among the device actions, after the ids given here.
constexpr uint32_t kNetGroundExits[] = {zVYRNActionID::Fainted,          zCommonActionID::Hit,             zCommonActionID::HitLaunch,
                                        zVYRNActionID::AIJump,           zVYRNHumanActionID::CombatBlock, zVYRNHumanActionID::CombatTaunt,
                                        zVYRNHumanActionID::CombatFinisher, zJoryActionID::BugleIn};
// In the air: the net jump may also swing on the bird.
constexpr uint32_t kNetJumpExits[] = {zVYRNActionID::Fainted, zCommonActionID::Hit, zCommonActionID::HitLaunch, zJoryActionID::QuibSwing};
// The jump's list without QuibSwing, so a net fall gets no entry into that swing from here.
constexpr uint32_t kNetFallExits[] = {zVYRNActionID::Fainted, zCommonActionID::Hit, zCommonActionID::HitLaunch};

} // namespace

void zJoryPlayerNetExits(zPlayerActionManager* manager, xAnimTable* table, const char* states, std::span<const uint32_t> ids) {
    // The given ids are added before the nineteen device actions. The order within each list is
    // the order in which its entries are tried, so moving an id changes which action wins when
    // several could start.
    for (uint32_t id : ids) manager->AddStandardTransitionsTo(id, table, states);
    zJoryPlayerInteractionTransitions(manager, table, states, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

// Taking the net out.

void zJoryPlayerNetIn::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Leads only to the standing state. A moving source needs its own entry to "NetInRun", as his
    // walk, run and moving landing have.
    AddActionTransition(table, fromState, "NetIn", anNetCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetIn::AddStates(xAnimTable* table) {
    // Only the standing half carries the flags that count as idle; the moving half has just the
    // net flag.
    NetState(this, table, "NetIn", AnimState_EndTransition, kNetIdleStateFlags);
    NetState(this, table, "NetInRun", AnimState_EndTransition, kJoryNetStateFlag);
}

void zJoryPlayerNetIn::AddInternalTransitions(xAnimTable* table) {
    // He may start or stop moving while the net comes out. Both directions ask to keep the
    // animation time, so the switch carries on with the draw instead of beginning it again.
    NetInternal(table, "NetIn", "NetInRun", zCA::anMoveCheck, AnimTran_TimeKeep);
    NetInternal(table, "NetInRun", "NetIn", zCA::anStopCheck, AnimTran_TimeKeep);
}

void zJoryPlayerNetIn::AddActionTransitions(xAnimTable* table) {
    // The half he ends in decides what follows: "NetIn" goes on to standing with the net and
    // "NetInRun" to running with it.
    manager->AddDefaultTransitionsTo(zJoryActionID::NetIdle, table, "NetIn");
    manager->AddDefaultTransitionsTo(zJoryActionID::NetRun, table, "NetInRun");
    NetJumps(table, "NetIn*");
    NetGroundSwings(table, "NetIn", "NetInRun");
    zJoryPlayerNetExits(manager, table, "NetIn*", kNetInOutExits);
}

// The speed is cleared whichever of the two states he enters by, "NetInRun" included.
void zJoryPlayerNetIn::Begin() { Player()->speed = 0; }

uint32_t zJoryPlayerNetIn::anNetCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    // A transition into a net state the table does not hold has no action and never passes.
    zVYRNPlayerAction* action = zVYRNPlayerAction::DestinationVYRNAction(transition);
    // The player's name is tested before the cast below, which is valid only for a zJoryPlayer.
    // The order of these tests also keeps a missing action from being read.
    if (!action || !action->IsEnabled() || action->player->eName != PLAYER_JORY) return false;
    const auto* jory = static_cast<const zJoryPlayer*>(action->Player());
    // Both must hold: with bugs near and one enemy in the fight the net stays away, and it may
    // come out once the count is back to 0.
    return jory->nearBugs && jory->vyrnCombat.numEnemies == 0;
}

// Putting it away.

void zJoryPlayerNetOut::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Enters the standing state only, so the running and landing actions name "NetOutRun"
    // themselves when he is moving.
    AddActionTransition(table, fromState, "NetOut", anNetExitCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetOut::AddStates(xAnimTable* table) {
    NetState(this, table, "NetOut", AnimState_EndTransition, kNetIdleStateFlags);
    NetState(this, table, "NetOutRun", AnimState_EndTransition, kJoryNetStateFlag);
}

void zJoryPlayerNetOut::AddInternalTransitions(xAnimTable* table) {
    // The same exchange as in taking the net out: the time is kept while he switches between
    // standing and moving.
    NetInternal(table, "NetOut", "NetOutRun", zCA::anMoveCheck, AnimTran_TimeKeep);
    NetInternal(table, "NetOutRun", "NetOut", zCA::anStopCheck, AnimTran_TimeKeep);
}

void zJoryPlayerNetOut::AddActionTransitions(xAnimTable* table) {
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "NetOut");
    // The moving half has two ways on, with the walk registered before the run; the standing half
    // leads to the idle.
    manager->AddDefaultTransitionsTo(zCommonActionID::Walk, table, "NetOutRun");
    manager->AddDefaultTransitionsTo(zCommonActionID::Run, table, "NetOutRun");
    // A jump from here goes to the ordinary jump states instead of the net's, since he is already
    // putting the net away.
    NetTransition(table, "NetOut*", "JumpCycleIdle01", zPlayerJumpVYRN::anVyrnJumpCheck, zCA::anStopCheck);
    NetTransition(table, "NetOut*", "JumpCycleMoving01", zPlayerJumpVYRN::anVyrnJumpCheck, zCA::anMoveCheck);
    zJoryPlayerNetExits(manager, table, "NetOut*", kNetInOutExits);
}

void zJoryPlayerNetOut::Begin() { Player()->speed = 0; }

// The opposite of anNetCheck only in its last condition. A disabled action or another player fails
// both checks, so neither can be replaced by negating the other.
uint32_t zJoryPlayerNetOut::anNetExitCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* action = zVYRNPlayerAction::DestinationVYRNAction(transition);
    if (!action || !action->IsEnabled() || action->player->eName != PLAYER_JORY) return false;
    const auto* jory = static_cast<const zJoryPlayer*>(action->Player());
    // Either change is enough to put the net away: the bugs gone, or an enemy joining while they
    // are still near. With nearBugs true and numEnemies 2 the bracket is false and the check
    // passes.
    return !(jory->nearBugs && jory->vyrnCombat.numEnemies == 0);
}

// Standing with the net out.

void zJoryPlayerNetIdle::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "NetIdle", zPlayerIdleVYRN::anIdleCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetIdle::AddStates(xAnimTable* table) {
    NetState(this, table, "NetIdle", AnimState_EndLoop, kJoryNetStateFlag);
    // A short lead-in between standing and running. It belongs to the idle action, so the run
    // begins only with the transitions out of it.
    NetState(this, table, "NetIdleMoveStart", AnimState_EndTransition, kJoryNetStateFlag);
}

void zJoryPlayerNetIdle::AddInternalTransitions(xAnimTable* table) { NetInternal(table, "NetIdle", "NetIdleMoveStart", zCA::anMoveCheck, 0); }

void zJoryPlayerNetIdle::AddActionTransitions(xAnimTable* table) {
    zJoryPlayerNetExits(manager, table, "NetIdle*", kNetGroundExits);
    // The lead-in resolves by what he does at its end: if he has stopped he goes to the run's
    // stop, otherwise to its start. With a blend of 0 the next animation takes over at once.
    NetTransition(table, "NetIdleMoveStart", "NetRunStop", zCA::anStopCheck, nullptr, AnimTran_Default, kNetNoBlend);
    NetTransition(table, "NetIdleMoveStart", "NetRunStart", zCA::anMoveCheck, nullptr, AnimTran_Default, kNetNoBlend);
    // These go through the ids, so each brings its own test and its standing entry state, for
    // example "NetOut" with anNetExitCheck and "NetFallIdle" with the fall check.
    for (uint32_t id : {zJoryActionID::NetOut, zJoryActionID::NetFall, zJoryActionID::NetSwing}) manager->AddStandardTransitionsTo(id, table, "NetIdle*");
    NetJumps(table, "NetIdle*");
}

// Running with the net out.

void zJoryPlayerNetRun::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Entry by id goes straight into the loop "NetRun"; "NetRunStart" is reached only by
    // transitions that name it, from the idle's lead-in and the standing landing.
    AddActionTransition(table, fromState, "NetRun", zCA::anMoveCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetRun::AddStates(xAnimTable* table) {
    NetState(this, table, "NetRunStart", AnimState_EndTransition, kNetRunStartFlags);
    NetState(this, table, "NetRun", AnimState_EndLoop, kNetRunFlags);
    // The stop and the about-turn carry the idle flags, though they belong to the run.
    NetState(this, table, "NetRunStop", AnimState_EndTransition, kNetIdleStateFlags);
    NetState(this, table, "NetRun180Turn", AnimState_EndTransition, kNetIdleStateFlags);
}

void zJoryPlayerNetRun::AddInternalTransitions(xAnimTable* table) {
    NetInternal(table, "NetRunStart", "NetRun", nullptr, AnimTran_Default);
    // The source holds two state names separated by a space, so he can break off during the start
    // as well as from the loop.
    NetInternal(table, "NetRun NetRunStart", "NetRunStop", anNetRunToStopCheck, 0);
    // Moving again during the stop returns him to the loop without passing through "NetRunStart".
    NetInternal(table, "NetRunStop", "NetRun", zCA::anMoveCheck, 0);
    NetInternal(table, "NetRun", "NetRun180Turn", anNetTurn180Check, 0);
    // The turn goes back to the loop only when the run check passes.
    NetInternal(table, "NetRun180Turn", "NetRun", zCA::anRunCheck, AnimTran_Default);
}

void zJoryPlayerNetRun::AddActionTransitions(xAnimTable* table) {
    // No check is needed: a stop that was not broken off by moving again ends in standing. It
    // hands over without a blend.
    NetTransition(table, "NetRunStop", "NetIdle", nullptr, nullptr, AnimTran_Default, kNetNoBlend);
    NetJumps(table, "NetRun*");
    // "NetRun*" covers the start, loop, stop and turn. The moving variants are named outright
    // because entry by id would put him into the standing ones, "NetFallIdle" and "NetOut".
    NetTransition(table, "NetRun*", "NetFallMoving", anVYRNFallCheck, nullptr);
    NetTransition(table, "NetRun*", "NetOutRun", zJoryPlayerNetOut::anNetExitCheck, nullptr);
    NetTransition(table, "NetRun*", "NetSwingLeftRun", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    NetTransition(table, "NetRun*", "NetSwingHighRun", zJoryPlayerNetSwing::anSwingHighCheck, nullptr);
    zJoryPlayerNetExits(manager, table, "NetRun*", kNetGroundExits);
}

namespace {

// His own run, whose stop and about-turn tests read only the player.
zPlayerRunVYRN* NetRunnersRun(const xAnimSingle* single) {
    zVYRNPlayerAction* source = zVYRNPlayerAction::SourceVYRNAction(single);
    if (!source || source->GetID() != zJoryActionID::NetRun) return nullptr;
    zPlayerAction* run = source->manager->GetAction(zCommonActionID::Run);
    // The id is compared again before the cast, so a pending action or a different one in the Run
    // slot yields null instead of being treated as a zPlayerRunVYRN.
    return run && !run->IsPending() && run->GetID() == zCommonActionID::Run ? static_cast<zPlayerRunVYRN*>(run) : nullptr;
}

} // namespace

uint32_t zJoryPlayerNetRun::anNetRunToStopCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerRunVYRN* run = NetRunnersRun(single);
    // Without a usable ordinary run the check fails and he simply keeps running; the about-turn
    // check behaves the same way.
    return run && run->RunToStopCheck(transition, single);
}

uint32_t zJoryPlayerNetRun::anNetTurn180Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerRunVYRN* run = NetRunnersRun(single);
    return run && run->Turn180Check(transition, single);
}

// Jumping, falling and landing with the net out.

void zJoryPlayerNetJump::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    // The caller's priority, blend and flags are ignored and the standard ones used, so passing
    // others has no effect. Only the caller's check and callback are kept.
    AddActionTransition(table, fromState, "NetJumpIdle", anVyrnJumpCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zJoryPlayerNetJump::AddStates(xAnimTable* table) {
    NetState(this, table, "NetJumpIdle", AnimState_EndTransition, kNetAirFlags);
    NetState(this, table, "NetJumpMoving", AnimState_EndTransition, kNetAirFlags);
}

void zJoryPlayerNetJump::AddActionTransitions(xAnimTable* table) {
    // When the jump runs out without a landing he goes on into the fall, standing or moving by
    // what he is doing at that moment, not by the jump he started with.
    NetTransition(table, "NetJump*", "NetFallIdle", zCA::anStopCheck, nullptr, AnimTran_Default);
    NetTransition(table, "NetJump*", "NetFallMoving", zCA::anMoveCheck, nullptr, AnimTran_Default);
    NetLandings(table, "NetJump*");
    // In the air the left-swing check leads to the jump swings, matched to the standing or moving
    // jump. The high swing is not offered here.
    NetTransition(table, "NetJumpIdle", "NetSwingJump", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    NetTransition(table, "NetJumpMoving", "NetSwingJumpMoving", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    zJoryPlayerNetExits(manager, table, "NetJump*", kNetJumpExits);
}

void zJoryPlayerNetFall::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Always enters the standing fall; the moving jump and the run name "NetFallMoving"
    // themselves.
    AddActionTransition(table, fromState, "NetFallIdle", anVYRNFallCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetFall::AddStates(xAnimTable* table) {
    // Both fall states loop, as the length of a drop is not known beforehand; a landing, a swing
    // or one of the exits ends them.
    NetState(this, table, "NetFallIdle", AnimState_EndLoop, kNetAirFlags);
    NetState(this, table, "NetFallMoving", AnimState_EndLoop, kNetAirFlags);
}

void zJoryPlayerNetFall::AddActionTransitions(xAnimTable* table) {
    NetLandings(table, "NetFall*");
    NetTransition(table, "NetFallIdle", "NetSwingJump", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    NetTransition(table, "NetFallMoving", "NetSwingJumpMoving", zJoryPlayerNetSwing::anSwingLeftCheck, nullptr);
    zJoryPlayerNetExits(manager, table, "NetFall*", kNetFallExits);
}

void zJoryPlayerNetLand::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "NetLandIdle", anLandCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetLand::AddStates(xAnimTable* table) {
    NetState(this, table, "NetLandIdle", AnimState_EndTransition, kNetIdleStateFlags);
    // A moving landing carries the run start's flags, a standing one the idle flags.
    NetState(this, table, "NetLandMoving", AnimState_EndTransition, kNetRunStartFlags);
}

void zJoryPlayerNetLand::AddActionTransitions(xAnimTable* table) {
    // Each landing has a default way on: standing leads to the net idle and moving to the net run,
    // under the entry tests of those actions.
    manager->AddTransitionsTo(zJoryActionID::NetIdle, table, "NetLandIdle", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0,
                              DefaultAction);
    manager->AddTransitionsTo(zJoryActionID::NetRun, table, "NetLandMoving", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0,
                              DefaultAction);
    // These two cover a change of mind during the landing: moving off from a standing one starts
    // the run, and stopping in a moving one plays the run's stop.
    NetTransition(table, "NetLandIdle", "NetRunStart", zCA::anMoveCheck, nullptr);
    NetTransition(table, "NetLandMoving", "NetRunStop", zCA::anStopCheck, nullptr);
    // Here the stop and move checks choose the variant instead of the landing state, so a standing
    // landing in which he has begun to move leads to "NetOutRun".
    NetTransition(table, "NetLand*", "NetOut", zJoryPlayerNetOut::anNetExitCheck, zCA::anStopCheck);
    NetTransition(table, "NetLand*", "NetOutRun", zJoryPlayerNetOut::anNetExitCheck, zCA::anMoveCheck);
    NetJumps(table, "NetLand*");
    manager->AddStandardTransitionsTo(zJoryActionID::NetFall, table, "NetLand*");
    NetGroundSwings(table, "NetLandIdle", "NetLandMoving");
    zJoryPlayerNetExits(manager, table, "NetLand*", kNetGroundExits);
}

// The one test behind every entry into the net landing, both from NetLandings and through
// AddTransitionsFrom, so a change here affects the net jump and the net fall alike.
uint32_t zJoryPlayerNetLand::anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object) {
    // The net jump refuses a landing until its apex, as the current launch's window says.
    return anVYRNLandCheck(transition, single, object);
}
