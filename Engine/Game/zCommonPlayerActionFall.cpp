/*
 * Brings a player down from the air to the ground. The fall stores the height it started from, and
 * an internal transition compares that with the current height to change a plain fall into a high
 * one. Which of the two is playing then decides the kind of landing, because the transitions to
 * Land are added separately for each group of fall states. The landing tests sort by the player's
 * speed, and the normal landing states pick their animation file from landHint just before they
 * are entered.
 */
#include "Engine/Game/zCommonPlayerActionFall.h"

#include "Engine/Game/zCommonPlayer.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr uint32_t kFallIdleUserFlags = 0x410;
constexpr uint32_t kFallMovingUserFlags = 0x414;
constexpr uint32_t kFallHighUserFlags = 0x404;
constexpr float kFallHighBlend = 0.2f;
constexpr float kFallStandardBlend = 0.1f;
constexpr uint32_t kLandMovingUserFlags = 0x3;
constexpr float kLandStandardBlend = 0.05f;
// The high landing gives way to moving before its own way out.
constexpr uint16_t kLandHighMovePriority = 1001;

// Takes the action as an argument so that the fall and the landing can both create their states
// through it; only the name, the end mode, the user flags and the before-enter callback differ
// between them.
void FallState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags, xAnimStateCB beforeEnter) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr, nullptr, 0);
}

// The shared landing test, with the speed tier it asks for.
bool LandReady(xAnimTransition* transition, bool running) {
    // This has to come first: the next line uses the destination action directly, which is done
    // only once the landing test has accepted the transition.
    if (!zCommonPlayerAction::anLandCheck(transition, nullptr, nullptr)) return false;
    // Speeds 0 and 1 count as walking, 2 and above as running. At speed 1 the comparison gives
    // false, which equals running only for the walk check, so one landing passes exactly one of
    // the two checks.
    return (zCommonPlayerAction::DestinationAction(transition)->Player()->speed >= 2) == running;
}

} // namespace

uint32_t zPlayerFall::anFallHighCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    // The ID is compared before the cast below, since static_cast does not check that the action
    // really is a fall.
    if (!a || a->GetID() != zCommonActionID::Fall || !a->player->frame) return false;
    // From a start at 30, a player at 18 has dropped exactly 12 and stays in the plain fall; at
    // 17.5 the drop is 12.5 and the fall turns high. A player above its start height gives a
    // negative drop.
    return static_cast<zPlayerFall*>(a)->fallYPos - a->player->frame->mat.pos.y > kHighFallDrop;
}

uint32_t zPlayerFall::anFallHighCB(xAnimTransition*, xAnimSingle*, void*) { return 0; }

void zPlayerFall::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) {
    const char* entry = special == SpecialAction1 ? "FallMoving01" : "FallIdle01";
    AddActionTransition(table, fromState, entry, anFallCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerFall::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kFallStandardBlend, 0, 0, DefaultAction);
}

void zPlayerFall::AddStates(xAnimTable* table) {
    // The fall states loop because a fall lasts until another action takes over, not until its
    // animation ends.
    FallState(this, table, "FallIdle01", AnimState_EndLoop, kFallIdleUserFlags, nullptr);
    FallState(this, table, "FallMoving01", AnimState_EndLoop, kFallMovingUserFlags, nullptr);
    FallState(this, table, "FallHighIdle01", AnimState_EndLoop, kFallHighUserFlags, nullptr);
    FallState(this, table, "FallHighMoving01", AnimState_EndLoop, kFallHighUserFlags, nullptr);
}

void zPlayerFall::AddInternalTransitions(xAnimTable* table) {
    // Each fall keeps its standing or moving kind when it turns high. No pair leads back, so a
    // high fall stays high until the action ends.
    for (const auto& [from, to] : {std::pair{"FallIdle01", "FallHighIdle01"}, std::pair{"FallMoving01", "FallHighMoving01"}})
        xAnimTableNewTransition(table, from, to, anFallHighCheck, nullptr, anFallHighCB, 0, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kFallHighBlend, nullptr);
}

void zPlayerFall::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Fall*", {HitLaunch, MGWin, MGLose, Dash, Defeated});
    // The plain states are listed by name because "Fall*" would match the high ones as well and
    // give them the normal landing. The high ones get SpecialAction1, which AddTransitionsFrom of
    // the landing turns into "LandHighIdle01".
    manager->AddTransitionsTo(Land, table, "FallIdle01 FallMoving01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              DefaultAction);
    manager->AddTransitionsTo(Land, table, "FallHigh*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, SpecialAction1);
}

void zPlayerFall::Begin() {
    // A height passed in through SetFallStartHeight, as zPlayerIdle::End does, lasts only if the
    // fall follows a dash; after another action it is overwritten here.
    if (manager->prevActionID != zCommonActionID::Dash) fallYPos = FrameHeight();
}

uint32_t zPlayerLand::anLandWalkCheck(xAnimTransition* transition, xAnimSingle*, void*) { return LandReady(transition, false); }

uint32_t zPlayerLand::anLandRunCheck(xAnimTransition* transition, xAnimSingle*, void*) { return LandReady(transition, true); }

void zPlayerLand::anLandBeforeEnter(xAnimPlay*, xAnimState* state, void*) {
    zCommonPlayerAction* a = StateAction(state);
    if (!a || a->GetID() != zCommonActionID::Land) return;
    auto* land = static_cast<zPlayerLand*>(a);
    if (const xAnimMultiFile* files = state->MultiFile) {
        const uint32_t hint = land->landHint ? land->landHint : kDefaultHint;
        // Limits the search to kAnimMultiFileMax entries even if the file reports a larger count.
        const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
        // The loop does not stop at a match, so of several files with the same code the last one
        // wins. With no match, state->Data stays what it was.
        for (uint32_t i = 0; i < count; ++i)
            if (files->Files[i].ID == hint) state->Data = files->Files[i].File;
    }
    // Cleared even when the state has no alternative files, so a hint cannot carry over to a later
    // landing.
    land->landHint = 0;
}

void zPlayerLand::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) {
    const bool high = special == SpecialAction1;
    // Both transitions are needed for a high landing although they lead to the same state: each
    // check accepts only one speed tier, and dropping either would leave that tier without a way
    // to land.
    AddActionTransition(table, fromState, high ? "LandHighIdle01" : "LandIdle01", anLandWalkCheck, check, callback, priority, blendTime, flags,
                        userFlags);
    AddActionTransition(table, fromState, high ? "LandHighIdle01" : "LandMoving01", anLandRunCheck, check, callback, priority, blendTime,
                        flags, userFlags);
}

void zPlayerLand::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kLandStandardBlend, 0, 0, DefaultAction);
}

void zPlayerLand::AddStates(xAnimTable* table) {
    FallState(this, table, "LandIdle01", AnimState_EndTransition, kAnimUserFlagIdle, anLandBeforeEnter);
    FallState(this, table, "LandMoving01", AnimState_EndTransition, kLandMovingUserFlags, anLandBeforeEnter);
    // The high landing states have no before-enter callback, so they neither read landHint nor
    // clear it.
    FallState(this, table, "LandHighIdle01", AnimState_EndTransition, kAnimUserFlagIdle, nullptr);
    FallState(this, table, "LandHighOut01", AnimState_EndTransition, kAnimUserFlagIdle, nullptr);
}

void zPlayerLand::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "LandHighIdle01", "LandHighOut01", nullptr, nullptr, AnimTran_Default);
}

void zPlayerLand::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    auto to = [this, table](uint32_t id, const char* source, uint16_t priority, uint32_t flags) {
        manager->AddTransitionsTo(id, table, source, nullptr, nullptr, priority, kActionStandardBlend, flags, 0, DefaultAction);
    };
    // "LandHighIdle01" is left out here: a player that stands still after a high landing passes
    // through "LandHighOut01" before it can idle.
    for (uint32_t id : {Idle, Walk, Run}) to(id, "LandIdle01 LandMoving01 LandHighOut01", kActionStandardPriority, AnimTran_Default);
    to(Run, "LandHighIdle01", kLandHighMovePriority, AnimTran_Default);
    to(Walk, "LandHighIdle01", kLandHighMovePriority, AnimTran_Default);
    // Without AnimTran_Default these do not wait for the end of the animation, so a player that
    // starts to move can cut the way out short.
    to(Run, "LandHighOut01", kLandHighMovePriority, 0);
    to(Walk, "LandHighOut01", kLandHighMovePriority, 0);
    zCommonPlayerActionsStandardTransitions(manager, table, "Land*", {HitLaunch, Defeated, MGWin, MGLose, Dash});
}
