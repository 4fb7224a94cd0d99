/*
 * Builds the ground movement part of the animation table and the tests that move the player
 * through it. Each action adds its states, then its ways out, naming the target actions by id so
 * that each target supplies its own entry test. The tests read the player's speed, the run's stick
 * timer and the slip mark. Exits come in two kinds: standard ones, which the target's test may
 * take while the state plays, and default ones, which wait for its end.
 */
#include "Engine/Game/zCommonPlayerActionLocomotion.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr uint32_t kSkidStopUserFlags = 0x409;
constexpr uint32_t kWalkStartUserFlags = 0x402;
constexpr uint32_t kWalkUserFlags = 0x412;
constexpr uint32_t kRunUserFlags = 0x413;
constexpr uint32_t kRunFastUserFlags = 0x415;
constexpr uint32_t kSlipUserFlags = 0x412;
// A walk that turns into a run takes over the walk's time, without blend.
constexpr uint16_t kWalkToRunPriority = 1100;
constexpr float kWalkStartBlend = 0.05f;
constexpr float kRunToWalkBlend = 0.4f;
constexpr uint16_t kSlipPriority = 1100;

// A state of the locomotion actions: speed 1, a random pick among its files on entry.
void LocomotionState(zPlayerAction* action, xAnimTable* table, const char* name, int count, uint32_t endMode, uint32_t userFlags) {
    // Only the skid stop asks for more than one file. Both branches pass the same
    // xAnimDefaultBeforeEnter hook, so single and multiple states are entered alike.
    if (count == 1)
        action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr,
                         nullptr, 0);
    else
        action->NewStateMany(table, name, count, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr,
                             nullptr, nullptr, 0);
}

// The death of a moving player: straight into the defeated action's moving state.
void LocomotionDeathExit(xAnimTable* table, const char* source) {
    // This goes to the moving defeat state directly instead of through the defeated action's own
    // entry. The actions that call it therefore leave Defeated out of their standard lists; the
    // skid stop does not call it and lists Defeated there.
    zPlayerAction::AddActionTransition(table, source, kDefeatedMoveState, zCommonPlayerAction::anDeathCheck, nullptr, nullptr,
                                       kActionStandardPriority, 0.0f, 0, 0);
}

// A walk that reaches running speed runs on from the walk's time.
void LocomotionWalkToRun(xAnimTable* table) {
    // The walk also has a standard exit into Run, which would blend. The higher priority of 1100
    // lets this one win when both hold, so a walk 0.4 s into its cycle goes on as a run at 0.4 s
    // and the feet stay in step.
    zPlayerAction::AddActionTransition(table, "Walk01", "Run01", zCommonPlayerAction::anRunCheck, nullptr, nullptr, kWalkToRunPriority, 0.0f,
                                       AnimTran_TimeKeep, 0);
}

void LocomotionDefaultTo(zPlayerActionManager* manager, xAnimTable* table, const char* source, std::initializer_list<uint32_t> ids) {
    // AnimTran_Default makes these exits wait until the source state has played out. The target's
    // entry test still applies, so with several ids the one that fits the player's speed is taken.
    for (uint32_t id : ids)
        manager->AddTransitionsTo(id, table, source, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0,
                                  zPlayerAction::DefaultAction);
}

} // namespace

void zPlayerSkidStop::AddStates(xAnimTable* table) { LocomotionState(this, table, "SkidStop01", 2, AnimState_EndTransition, kSkidStopUserFlags); }

void zPlayerSkidStop::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    // Idle waits for the skid to play out, while the standard exits in the next call may break it
    // off as soon as their tests hold.
    LocomotionDefaultTo(manager, table, "SkidStop#", {Idle});
    zCommonPlayerActionsStandardTransitions(manager, table, "SkidStop#", {Walk, Run, Slip, Triggered, HitLaunch, Defeated, MGWin, MGLose, Dash});
}

uint32_t zPlayerWalkStart::anStartWalkCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    // This holds on the one frame in which the player sets off: a last speed of 0 with a speed of
    // 1 passes, and a frame later 1 with 1 fails. A player already moving goes into the walk or
    // run by their own tests.
    return a && a->IsEnabled() && a->Player()->lastSpeed == 0 && a->Player()->speed >= 1;
}

void zPlayerWalkStart::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The caller's blend time is left unnamed in the signature because kWalkStartBlend takes its
    // place.
    AddActionTransition(table, fromState, "StartWalk01", anStartWalkCheck, check, callback, priority, kWalkStartBlend, flags, userFlags);
}

void zPlayerWalkStart::AddStates(xAnimTable* table) {
    LocomotionState(this, table, "StartWalk01", 1, AnimState_EndTransition, kWalkStartUserFlags);
}

void zPlayerWalkStart::AddStartExits(xAnimTable* table) {
    using namespace zCommonActionID;
    // Exits are added in a chosen order, with the skid stop ahead of the defaults, so keep that
    // order when adding one.
    zCommonPlayerActionsStandardTransitions(manager, table, "StartWalk#", {SkidStop});
    LocomotionDefaultTo(manager, table, "StartWalk#", {Idle, Walk, Run});
    zCommonPlayerActionsStandardTransitions(manager, table, "StartWalk#", {Slip, Fall, Triggered, HitLaunch, MGWin, MGLose, Dash});
    LocomotionDeathExit(table, "StartWalk#");
    // The first steps may lead back into themselves: a player who stops and sets off again before
    // they are over starts them afresh.
    AddStandardTransitionsFrom(table, "StartWalk#");
}

void zPlayerWalkStart::AddActionTransitions(xAnimTable* table) {
    AddStartExits(table);
    // From the walk's own state, so its place after the exits above changes no source's order.
    LocomotionWalkToRun(table);
}

void zPlayerWalkStart::Update(float dt) {
    zCommonPlayerAction::Update(dt);
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    // This must come after the base update, so that a playback speed set there does not last. A
    // player without a model, or with nothing playing, is left alone.
    if (play && play->NumSingle > 0) play->Single[0].CurrentSpeed = 1.0f;
}

void zPlayerWalk::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Walk01", anWalkCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerWalk::AddStates(xAnimTable* table) { LocomotionState(this, table, "Walk01", 1, AnimState_EndLoop, kWalkUserFlags); }

void zPlayerWalk::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Walk*", {Idle, SkidStop, Run, Slip, Fall, Triggered, HitLaunch, MGWin, MGLose, Dash});
    LocomotionDeathExit(table, "Walk*");
    // The first steps add this same change too; it always leaves from "Walk01", whichever action
    // adds it.
    LocomotionWalkToRun(table);
}

uint32_t zPlayerRun::anFastRunCheck(xAnimTransition*, xAnimSingle*, void*) { return false; }

uint32_t zPlayerRun::anSlowRunCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    // The id is compared before the cast because runTimer exists only in zPlayerRun. Letting go of
    // the stick sets the timer to 0, so a fast cycle would end on the next test rather than after
    // a delay.
    return a && a->GetID() == zCommonActionID::Run && static_cast<zPlayerRun*>(a)->runTimer < kFastRunHold;
}

void zPlayerRun::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                    uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Run01", anRunCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerRun::AddStates(xAnimTable* table) {
    LocomotionState(this, table, "Run01", 1, AnimState_EndLoop, kRunUserFlags);
    LocomotionState(this, table, "RunFastStart01", 1, AnimState_EndTransition, kRunUserFlags);
    LocomotionState(this, table, "RunFastCycle01", 1, AnimState_EndLoop, kRunFastUserFlags);
    LocomotionState(this, table, "RunFastEnd01", 1, AnimState_EndTransition, kRunFastUserFlags);
}

void zPlayerRun::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, uint32_t flags) {
        xAnimTableNewTransition(table, from, to, check, nullptr, nullptr, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kActionStandardBlend, nullptr);
    };
    // The four steps form a ring: run, start, cycle, end and back to the run. Steps with a check
    // pass flags 0 and can leave in mid-loop; those without one use AnimTran_Default and wait for
    // their state to finish.
    add("Run#", "RunFastStart01", anFastRunCheck, 0);
    add("RunFastStart01", "RunFastCycle01", nullptr, AnimTran_Default);
    add("RunFastCycle01", "RunFastEnd01", anSlowRunCheck, 0);
    add("RunFastEnd01", "Run01", nullptr, AnimTran_Default);
}

void zPlayerRun::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    // Idle and Fall are asked for with SpecialAction1 and Walk with a longer blend, which the
    // standard helper's arguments cannot express, so these three are added one by one between its
    // calls.
    manager->AddTransitionsTo(Idle, table, "Run*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, SpecialAction1);
    zCommonPlayerActionsStandardTransitions(manager, table, "Run*", {SkidStop});
    manager->AddTransitionsTo(Walk, table, "Run*", nullptr, nullptr, kActionStandardPriority, kRunToWalkBlend, 0, 0, DefaultAction);
    zCommonPlayerActionsStandardTransitions(manager, table, "Run*", {Slip, Triggered, HitLaunch, Dash, MGWin, MGLose});
    manager->AddTransitionsTo(Fall, table, "Run*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, SpecialAction1);
    LocomotionDeathExit(table, "Run*");
}

void zPlayerRun::Update(float dt) {
    const xVec2 stick = player->playerInput ? player->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    // The larger axis counts, not the stick's length: (0.7, 0.7) is about 0.99 long, yet its
    // larger axis is 0.7 and the timer restarts. A single update below 0.95 loses all the time
    // gathered, and so does missing input.
    if (std::fmax(std::fabs(stick.x), std::fabs(stick.y)) >= kFullDeflection) runTimer += dt;
    else runTimer = 0.0f;
    zCommonPlayerAction::Update(dt);
}

uint32_t zPlayerSlip::anSlipCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled() || a->Player()->speed <= 0) return false;
    const zCommonPlayerAction* slip = a->CommonAction(zCommonActionID::Slip);
    // The slip action is looked up by id and asked through the base class; if there is none, the
    // test fails.
    return slip && slip->IsSlipping();
}

void zPlayerSlip::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Slip01", anSlipCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerSlip::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    // Passing 1100 in place of the standard priority is what puts a slip ahead of the other exits
    // of the same state.
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kSlipPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zPlayerSlip::AddStates(xAnimTable* table) { LocomotionState(this, table, "Slip01", 1, AnimState_EndLoop, kSlipUserFlags); }

void zPlayerSlip::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Slip#", {Idle, Walk, Run, Fall, Triggered, HitLaunch, MGWin, MGLose});
    LocomotionDeathExit(table, "Slip#");
}

void zPlayerSlip::ApplyGust(const xVec3& wind) {
    // Only the sideways parts of the wind reach the frame's movement, and no ground test is made,
    // unlike for the idle player.
    if (!player->frame) return;
    player->frame->dpos.x += wind.x;
    player->frame->dpos.z += wind.z;
}
