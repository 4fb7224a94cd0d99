/*
 * Runs the old man's half of a shared lift as five animation states, and answers questions about
 * it from the flags of his current state. He braces, then waits in a looping idle, where two
 * checks compete: one reads his own stick or swing and sends him up alone, the other reads
 * grabbed, which is set from the boy's side. The flags sit in the same rows that build the states,
 * so a change there also changes what CanStartCombo and IsPullingUp report.
 */
#include "Engine/Game/zOsricPlayerLedgeHoist.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionPushPull.h"

namespace {

// What differs between the states is in these rows; AddStates passes the same remaining arguments
// for each of them.
struct HoistStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
// The idle's 0x400 lets the head tracker bend his neck while he waits.
constexpr HoistStateRow kHoistStates[] = {
    {"HoistIn01", AnimState_EndTransition, 0},
    {"HoistIdle01", AnimState_EndLoop, zOsricPlayerLedgeHoist::kComboWindow | 0x400},
    {"HoistUp01", AnimState_EndTransition, 0},
    {"HoistGrabbedIn01", AnimState_EndTransition, 0},
    {"HoistGrabbedUp01", AnimState_EndTransition, zOsricPlayerLedgeHoist::kPullingUp},
};

// Both checks sit on transitions between two hoist states, so the destination's action is the
// hoist itself. The id is compared first because the cast tests nothing; a null result makes
// either check answer no.
zOsricPlayerLedgeHoist* HoistAction(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zOsricActionID::LedgeHoist ? static_cast<zOsricPlayerLedgeHoist*>(a) : nullptr;
}

uint32_t HoistStateFlags(const zPlayer* p) {
    const xAnimState* state = p ? p->CurrentAnimState() : nullptr;
    return state ? state->UserFlags : 0;
}

} // namespace

void zOsricPlayerLedgeHoist::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "HoistIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zOsricPlayerLedgeHoist::GetID() { return zOsricActionID::LedgeHoist; }

// The partner's id is ignored. In HoistIdle01 the flags are 0x4400, and the mask 0x4000 leaves
// them nonzero; HoistIn01 has none, so the answer is still no while he braces.
bool zOsricPlayerLedgeHoist::CanStartCombo(uint32_t) const { return (HoistStateFlags(player) & kComboWindow) != 0; }

// A climb alone does not count: HoistUp01 carries no flags.
bool zOsricPlayerLedgeHoist::IsPullingUp() const { return (HoistStateFlags(player) & kPullingUp) != 0; }

void zOsricPlayerLedgeHoist::AddStates(xAnimTable* table) {
    for (const HoistStateRow& row : kHoistStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zInteractionBeforeEnter, nullptr, nullptr,
                 nullptr, 0);
}

void zOsricPlayerLedgeHoist::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "HoistIn01", "HoistIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "HoistGrabbedIn01", "HoistGrabbedUp01", nullptr, nullptr, AnimTran_Default);
    // Added first, the climb alone stays first: a grab and a push in one frame climb alone.
    zPlayerActionNewInternalExitTransition(table, "HoistIdle01", "HoistUp01", anPullUpCheck, nullptr, 0);
    zPlayerActionNewInternalExitTransition(table, "HoistIdle01", "HoistGrabbedIn01", anGrabbedCheck, nullptr, 0);
}

void zOsricPlayerLedgeHoist::AddActionTransitions(xAnimTable* table) {
    for (const char* up : {"HoistUp01", "HoistGrabbedUp01"})
        AddActionTransition(table, up, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
    // The wildcard reaches a state by its name, so a new state must also start with "Hoist" to be
    // open to hits.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch}) manager->AddStandardTransitionsTo(id, table, "Hoist*");
}

void zOsricPlayerLedgeHoist::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zOsricPlayerLedgeHoist::Begin() {
    zVYRNPlayerInterAction::Begin();
    // The same action object serves every hoist. A grab left over from the last one would send him
    // into HoistGrabbedIn01 with nobody on the cane.
    grabbed = false;
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
}

int zOsricPlayerLedgeHoist::GetType() { return zOsricLedgeHoist::kInteractionType; }

uint32_t zOsricPlayerLedgeHoist::anPullUpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zOsricPlayerLedgeHoist* action = HoistAction(transition);
    zPlayer* p = action ? action->player : nullptr;
    zPlayerInput* input = p ? p->playerInput : nullptr;
    if (!input) return 0;
    // The length counts, not either axis: a stick at (0.3, 0.3) gives 0.18 against 0.16 and
    // passes.
    const xVec2 stick = input->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME);
    // Squared against the square of the same float, so a stick at exactly 0.4 stays below.
    const bool pushed = stick.x * stick.x + stick.y * stick.y > kClimbStick * kClimbStick;
    if (!pushed && !input->GetSwing(Zozu::ePad_Primary, Zozu::ePadSwing_Up, kClimbSwing)) return 0;
    // Reached only when the climb is granted, so the prompt stays up while he waits.
    zPlayerHudSetContextAction(p->eName, Zozu::eContextActionID_None);
    return 1;
}

uint32_t zOsricPlayerLedgeHoist::anGrabbedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zOsricPlayerLedgeHoist* action = HoistAction(transition);
    return action && action->grabbed;
}
