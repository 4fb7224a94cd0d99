/*
 * Fills the animation table with the ways out of the boy's ground and air movement. Each
 * AddActionTransitions runs the humans' version first and then adds his own entries, selected by
 * wildcard names such as "Walk*", so the states must bear those prefixes. Ground states lead to
 * his rope, ledge, bugle and net actions, air states to the dangle, cane-up and bird swing. The
 * run also registers its own states, and its callback picks the animation file each time "Run01"
 * is entered. The bugle and net actions share the list of device actions kept here.
 */
#include "Engine/Game/zJoryPlayerActionLocomotion.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerActionNet.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <initializer_list>

namespace {

// "Run01" carries the start's 0x403 plus the bit 0x10, which makes 0x413. The net's run start and
// run loop use the same two values.
constexpr uint32_t kJoryRunStartUserFlags = 0x403;
constexpr uint32_t kJoryRunUserFlags = 0x413;
constexpr uint32_t kJoryRunStopUserFlags = 0x2000400;
constexpr uint32_t kJoryRunTurnUserFlags = 0x2000000;
// The device kind of the dangle points.
constexpr int kJoryDanglePointType = 2;

// The device and partner actions he may start at once from a bugle or bug-net state, in the order
// their entries are tried.
constexpr uint32_t kJoryInteractionIds[] = {
    zVYRNActionID::Trapped,    zVYRNActionID::Untie,    zVYRNActionID::QuibSpringboard,  zVYRNActionID::HouseBalloonBounce,
    zVYRNActionID::HouseFloat, zVYRNActionID::Plant,    zVYRNActionID::CaveWorm,         zVYRNActionID::Swim,
    zVYRNActionID::Slide,      zVYRNActionID::PushPull, zVYRNActionID::Crank,            zVYRNActionID::LeverLaunch,
    zVYRNActionID::StepUp,     zVYRNHumanActionID::VineSwing, zVYRNHumanActionID::SpiderAttached,
    zJoryActionID::CaneUp,     zJoryActionID::RopeCut,  zJoryActionID::JoryRope,         zJoryActionID::LedgeShimmy,
};

// His own actions entered from the source on their own tests, at the standard priority.
void JoryOwnEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, std::initializer_list<uint32_t> ids) {
    // No check or callback is handed over, so an entry rests on the tests the destination action
    // adds in its own AddTransitionsFrom, as NetIn does with anNetCheck.
    for (uint32_t id : ids)
        manager->AddTransitionsTo(id, table, source, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  zPlayerAction::DefaultAction);
}

// Into a bug-net state when he may take the net out.
void JoryNetEntry(xAnimTable* table, const char* source, const char* dest) {
    // Names the destination state directly because NetIn's AddTransitionsFrom leads only to
    // "NetIn"; a moving source has to enter "NetInRun" instead.
    zPlayerAction::AddActionTransition(table, source, dest, zJoryPlayerNetIn::anNetCheck, nullptr, zPlayerAction::ActionChange,
                                       kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void JoryRunState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags, xAnimStateCB beforeEnter) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr, nullptr, 0);
}

using namespace zJoryActionID;

} // namespace

void zJoryPlayerInteractionTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* from, xAnimTransitionCB check,
                                       xAnimTransitionCB callback, uint16_t priority, float blend, uint32_t flags, uint32_t userFlags) {
    // An id added to the list reaches every source that calls this, the net states included, with
    // the caller's check, callback and blend unchanged.
    for (uint32_t id : kJoryInteractionIds)
        manager->AddTransitionsTo(id, table, from, check, callback, priority, blend, flags, userFlags, zPlayerAction::DefaultAction);
}

void zJoryPlayerWalk::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Walk::AddActionTransitions(table);
    JoryOwnEntries(manager, table, "Walk*", {RopeCut, JoryRope, LedgeShimmy, BugleIn});
    JoryNetEntry(table, "Walk*", "NetInRun");
}

// The humans' AddStates is not called, so a state left out here is not registered by this method.
// Only "Run01" gets a before-enter callback.
void zJoryPlayerRun::AddStates(xAnimTable* table) {
    JoryRunState(this, table, "RunStart01", AnimState_EndTransition, kJoryRunStartUserFlags, nullptr);
    JoryRunState(this, table, "Run01", AnimState_EndLoop, kJoryRunUserFlags, zJoryPlayerRunBeforeEnter);
    JoryRunState(this, table, "RunStop01", AnimState_EndTransition, kJoryRunStopUserFlags, nullptr);
    JoryRunState(this, table, "Run180Turn01", AnimState_EndTransition, kJoryRunTurnUserFlags, nullptr);
}

void zJoryPlayerRun::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Run::AddActionTransitions(table);
    JoryOwnEntries(manager, table, "Run*", {RopeCut, JoryRope, LedgeShimmy, BugleIn});
    JoryNetEntry(table, "Run*", "NetInRun");
}

// Runs on each entry and rewrites the state's Data whenever it has files, so a panic file chosen
// last time does not linger once he is calm.
void zJoryPlayerRunBeforeEnter(xAnimPlay*, xAnimState* state, void*) {
    static const uint32_t kPanic = xStrHash("Panic");
    static const uint32_t kNormal = xStrHash("Normal");
    xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    // With no file to choose from, the state keeps the Data it already has.
    if (!files || files->Count == 0) return;
    // The state's owner tells who runs: the object the layer plays for need not be the boy.
    const zVYRNPlayerAction* run = zVYRNPlayerAction::StateVYRNAction(state);
    const zVYRNPlayer* boy = run ? run->Player() : nullptr;
    // Panic needs both the AI at the controls and the panic flag. A player-driven boy, or a state
    // without an owning action, gets "Normal".
    const uint32_t wanted = boy && boy->IsAI() && boy->panic ? kPanic : kNormal;
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    // The first file is set before the search, so a failed search still leaves a playable choice.
    // With files Normal, Panic and a frightened AI boy, Data is first Normal, then i = 1 matches
    // and makes it Panic. With duplicate names the first match wins.
    state->Data = files->Files[0].File;
    for (uint32_t i = 0; i < count; ++i)
        if (files->Files[i].ID == wanted) {
            state->Data = files->Files[i].File;
            return;
        }
}

void zJoryPlayerJump::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Jump::AddActionTransitions(table);
    JoryOwnEntries(manager, table, "Jump*", {Dangle, CaneUp, QuibSwing});
}

void zJoryPlayerAIJump::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_AIJump::AddActionTransitions(table);
    JoryOwnEntries(manager, table, "AIJump*", {Dangle, CaneUp, QuibSwing});
}

void zJoryPlayerFall::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Fall::AddActionTransitions(table);
    JoryOwnEntries(manager, table, "Fall*", {Dangle, CaneUp, QuibSwing});
}

void zJoryPlayerLand::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Land::AddActionTransitions(table);
    manager->AddStandardTransitionsTo(LedgeShimmy, table, "Land*");
    manager->AddStandardTransitionsTo(BugleIn, table, "Land*");
    // A standing landing takes the net out standing and a moving one takes it out on the run, so
    // each landing state needs an entry of its own.
    JoryNetEntry(table, "LandIdle01", "NetIn");
    JoryNetEntry(table, "LandMoving01", "NetInRun");
}

void zJoryPlayerLeverLaunch::AddActionTransitions(xAnimTable* table) {
    zPlayerLeverLaunchVYRN::AddActionTransitions(table);
    // The dangle is entered here on the grab test below, with "DangleIn01" named outright, instead
    // of through the Dangle id as the jump and fall do.
    AddActionTransition(table, "ActionLaunch*", "DangleIn01", anGrabbedCheck, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
}

uint32_t zJoryPlayerLeverLaunch::anGrabbedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* action = zVYRNPlayerAction::DestinationVYRNAction(transition);
    if (!action || !action->IsEnabled()) return false;
    // The type alone is not enough: a dangle point that is his current interaction but not yet
    // active does not pass.
    const zInteractionManager& devices = action->Player()->interactionManager;
    return devices.GetCurrentInteractionType() == kJoryDanglePointType && devices.state == eInteractionStateActive;
}
