/*
 * Takes a player from a ledge grab through hanging and climbing to the landing on top. Begin
 * switches floor and gravity off, Update brings them back late in the climb, and End does so
 * however the action is left. The player's ledge.state opens the way in; it is cleared when the
 * climb starts and again in End, so that one grab does not lead in twice.
 */
#include "Engine/Game/zCommonPlayerActionLedge.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zEntEvent.h"

namespace {

constexpr uint32_t kLedgeGrabUserFlags = 0x80;
// This is the climb mark 0x4000 together with the bits of the grab, 0x80, and of the landing,
// 0x20. Update finds the climb by the mark; without it floor and gravity would stay off until End.
constexpr uint32_t kLedgeUpUserFlags = 0x40A0;
constexpr uint32_t kLedgeLandUserFlags = 0x20;
// The climb's own mark among the ledge states.
constexpr uint32_t kLedgeClimbMark = 0x4000;
// The share of the climb after which floor and gravity hold the player again.
constexpr float kLedgeClimbFloorShare = 0.85f;
// The grab's steps follow each other ahead of the standard ways out.
constexpr uint16_t kLedgeStepPriority = 1001;
constexpr float kLedgeBlend = 0.1f;
// After a climb the next grab waits this long.
constexpr float kLedgeRegrabDelay = 1.0f;
constexpr uint32_t kLedgeFlagEvent = 0xCE238D9D;

// Floor collision and gravity hold the player (or not, while it hangs).
void LedgeHold(zPlayer* p, bool held) {
    if (held) p->zPlayerFlags = (p->zPlayerFlags | kPlayerFlagFloorReady) & ~kPlayerFlagNoSlopeGravity;
    else p->zPlayerFlags = (p->zPlayerFlags & ~kPlayerFlagFloorReady) | kPlayerFlagNoSlopeGravity;
}

} // namespace

uint32_t zPlayerLedge::anLedgeGrabCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->Player()->ledge.state == LedgeState_Grab;
}

uint32_t zPlayerLedge::anLedgeGrabUpCB(xAnimTransition* transition, xAnimSingle*, void*) {
    if (zCommonPlayerAction* a = DestinationAction(transition)) {
        // From here anLedgeGrabCheck fails, although the action itself goes on through the climb
        // and the landing.
        a->Player()->ledge.state = LedgeState_None;
        a->Player()->ledge.delay = kLedgeRegrabDelay;
    }
    return 0;
}

void zPlayerLedge::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "LedgeGrab01", anLedgeGrabCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerLedge::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kLedgeBlend, 0, 0, DefaultAction);
}

void zPlayerLedge::AddStates(xAnimTable* table) {
    auto state = [&](const char* name, uint32_t userFlags) {
        NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    state("LedgeGrab01", kLedgeGrabUserFlags);
    state("LedgeUp01", kLedgeUpUserFlags);
    state("LedgeLand01", kLedgeLandUserFlags);
}

void zPlayerLedge::AddInternalTransitions(xAnimTable* table) {
    // With no check and AnimTran_Default, the climb follows when the hang has played out.
    xAnimTableNewTransition(table, "LedgeGrab01", "LedgeUp01", nullptr, nullptr, anLedgeGrabUpCB, AnimTran_Default, 0, 0.0f, 0.0f,
                            kLedgeStepPriority, 0, kLedgeBlend, nullptr);
    xAnimTableNewTransition(table, "LedgeUp01", "LedgeLand01", nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kLedgeStepPriority,
                            0, kActionStandardBlend, nullptr);
}

void zPlayerLedge::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    manager->AddStandardTransitionsTo(HitLaunch, table, "Ledge*");
    // Walk and Run are added twice: here their own tests may cut the landing short, and below they
    // are tried again, with Idle, at its end.
    zCommonPlayerActionsStandardTransitions(manager, table, "LedgeLand01", {Walk, Run, MGWin, MGLose});
    for (uint32_t id : {Idle, Walk, Run})
        manager->AddTransitionsTo(id, table, "LedgeLand01", nullptr, nullptr, kActionStandardPriority, kLedgeBlend, AnimTran_Default, 0,
                                  DefaultAction);
}

void zPlayerLedge::Begin() {
    zCommonPlayer* p = Player();
    LedgeHold(p, false);
    // Switching gravity off does not stop motion already under way, so the velocity is cleared
    // too.
    if (p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};
    if (!(p->ledge.flags & kLedgeFlagHeld)) zEntEvent(p, kLedgeFlagEvent, nullptr);
}

void zPlayerLedge::Update(float dt) {
    zCommonPlayerAction::Update(dt);
    const xAnimSingle* single = PlayingSingle();
    // The hang and the landing lack the mark, so only the climb gets here. A climb of 2 s gives
    // floor and gravity back at 1.7 s; doing so again on later updates changes nothing.
    if (single && single->State && (single->State->UserFlags & kLedgeClimbMark) && PlayedShare() >= kLedgeClimbFloorShare)
        LedgeHold(player, true);
}

void zPlayerLedge::UpdateFall(float) { player->fallingTime = 0.0f; }

void zPlayerLedge::End() {
    zCommonPlayer* p = Player();
    p->extraIdleTimer = 0.0f;
    // A hit can end the hang before the climb's callback has run; without this line the grab test
    // would still hold.
    p->ledge.state = LedgeState_None;
    LedgeHold(p, true);
}
