/*
 * Runs two button items that share one claim pattern. The entry test takes an item from the
 * inventory as its last step, Begin settles that claim once the transition is taken, and Timestep
 * or Reset gives back a claim that was never settled. The helium tank adds a recharge timer, which
 * its entry test reads and Begin restarts.
 */
#include "Engine/Game/zOsricPlayerActionGadgets.h"

#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"

#include <algorithm>

namespace {

// The bone the tank is held by; the release point lies ahead of it and above.
constexpr int kHeliumTankBone = 32;
constexpr float kReleaseAhead = 2.0f;
constexpr float kReleaseUp = 1.0f;
// Told to the old man himself at each use of the tank, for the scene's links to him.
constexpr uint32_t kEventHeliumTankUsed = 0x9094D560;

// A player without an input object counts as not pressing.
bool OsricPressed(zPlayer* p, zPlayerInputNS::Action action) { return p->playerInput && p->playerInput->Pressed(action, false, true); }

// Both items belong to his table alone.
zOsricPlayer* OsricOf(zPlayerAction* action) { return static_cast<zOsricPlayer*>(action->player); }

void OsricGadgetState(zPlayerAction* action, xAnimTable* table, const char* name) {
    action->NewState(table, name, AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr,
                     nullptr, 0);
}

} // namespace

// The hearing aid.

void zOsricPlayerHearingAid::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "HearingAidIn", anHearingAidCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zOsricPlayerHearingAid::GetID() { return zOsricActionID::HearingAid; }

void zOsricPlayerHearingAid::AddStates(xAnimTable* table) { OsricGadgetState(this, table, "HearingAidIn"); }

void zOsricPlayerHearingAid::AddActionTransitions(xAnimTable* table) {
    manager->AddTransitionsTo(zCommonActionID::Idle, table, "HearingAidIn", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                              AnimTran_Default, 0, DefaultAction);
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "HearingAidIn");
    manager->AddStandardTransitionsTo(zCommonActionID::Hit, table, "HearingAidIn");
}

void zOsricPlayerHearingAid::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zOsricPlayerHearingAid::Begin() {
    // The claim must be settled here, before the next Timestep, which would otherwise hand the
    // battery back while the aid still switched on.
    battery.Settle();
    zOsricPlayer* osric = OsricOf(this);
    osric->speed = 0;
    osric->SetHearingAidOn(true);
}

void zOsricPlayerHearingAid::Timestep(float) { battery.Undo(); }

void zOsricPlayerHearingAid::Reset() { battery.Undo(); }

uint32_t zOsricPlayerHearingAid::anHearingAidCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* aid = zVYRNHumanDestination<zOsricPlayerHearingAid>(transition, zOsricActionID::HearingAid);
    // Taking the battery changes the inventory, so it comes after the other tests: a press while
    // the aid is already on costs nothing. The caller's own test can still refuse the transition,
    // which is why an undo exists.
    if (!aid || !aid->IsEnabled() || !OsricPressed(aid->player, zPlayerInputNS::GAMEACTION_SPECIAL_SOUND)) return false;
    if (OsricOf(aid)->hearingAidOn) return false;
    return aid->battery.Take();
}

// The helium tank.

void zOsricPlayerHeliumTank::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "HeliumTank", anHeliumTankCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zOsricPlayerHeliumTank::GetID() { return zOsricActionID::HeliumTank; }

void zOsricPlayerHeliumTank::AddStates(xAnimTable* table) { OsricGadgetState(this, table, "HeliumTank"); }

void zOsricPlayerHeliumTank::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "HeliumTank", "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default,
                        0);
    manager->AddStandardTransitionsTo(zCommonActionID::Hit, table, "HeliumTank");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "HeliumTank");
}

// Clearing the timer lets the tank be used at once after a reset, even if a recharge was running.
void zOsricPlayerHeliumTank::Reset() {
    tank.Undo();
    rechargeTimer = 0.0f;
}

void zOsricPlayerHeliumTank::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zOsricPlayerHeliumTank::Begin() {
    tank.Settle();
    zOsricPlayer* osric = OsricOf(this);
    osric->speed = 0;
    xMat4x3 hand;
    xModelGetBoneMatNoScale(&hand, osric->ogModel, kHeliumTankBone);
    // The direction comes from his body, not from the hand bone, so the animated turn of the hand
    // does not change where the object faces.
    const xVec3 direction = osric->frame->mat.at;
    // The step ahead follows the bone's own axis, while the lift below follows world y. With the
    // hand at (0, 1, 0) and its axis along +z, the release point is (0, 2, 2).
    xMat4x3MoveLocalAt(&hand, kReleaseAhead);
    const xVec3 point = xVec3Sum(hand.pos, {0.0f, kReleaseUp, 0.0f});
    // The entry test refuses the tank in a scene without a generator.
    if (osric->generator) zVyrnFloatingObjectGeneratorActivateNextAvailable(osric->generator, point, direction);
    rechargeTimer = kRechargeTime;
    // He is both sender and receiver of this event.
    zEntEvent(osric, 0, osric, kEventHeliumTankUsed, nullptr, FE_NO);
}

// The timer is held at 0, which the entry test accepts as ready. With steps of 0.5 it runs 2.0,
// 1.5, 1.0, 0.5, 0, so the fourth step frees the tank.
void zOsricPlayerHeliumTank::Timestep(float dt) {
    tank.Undo();
    rechargeTimer = std::max(rechargeTimer - dt, 0.0f);
}

// The recharge and generator tests come before the take, so a press refused by either leaves the
// tank count alone.
uint32_t zOsricPlayerHeliumTank::anHeliumTankCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* helium = zVYRNHumanDestination<zOsricPlayerHeliumTank>(transition, zOsricActionID::HeliumTank);
    if (!helium || !helium->IsEnabled() || helium->rechargeTimer > 0.0f) return false;
    if (!OsricPressed(helium->player, zPlayerInputNS::GAMEACTION_SPECIAL_MISC)) return false;
    // A scene without the generator has nothing to release: the tank stays in the inventory.
    if (!OsricOf(helium)->generator) return false;
    return helium->tank.Take();
}
