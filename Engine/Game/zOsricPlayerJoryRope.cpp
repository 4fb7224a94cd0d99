/*
 * Lets the old man climb the rope the boy has lowered. A presence check offers the context action,
 * the entry test accepts it, Begin ties him to the rope and End unties him. While he hangs, the
 * rope's pull flags start the pulled-up state, and his height below the ledge pivot decides when
 * he climbs over. The link is osric->joryRope, set in Begin and cleared in End; End, the ledge
 * steps and AbsControl all work through it. The rope also supplies the animation data, fetched
 * before a state is entered.
 */
#include "Engine/Game/zOsricPlayerJoryRope.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerActionHitLaunch.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionHit.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zVYRNContextActionGesture.h"

#include <cmath>

namespace {

// The states in which he hangs on the rope.
constexpr uint32_t kOnRope = 0x4000;
// Two full turns a second, or 12 degrees in a step of 1/60 s.
constexpr float kClimbTurnRate = 12.566371f; // 4π per second
constexpr float kTinyDirection = 0.00001f;
constexpr uint16_t kLaunchPriority = 1101;

struct ClimbStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
// Only the ledge climb lacks the on-rope bit, so AbsControl leaves his facing alone once he goes
// over the edge.
constexpr ClimbStateRow kClimbStates[] = {
    {"Osric_JoryRope_GrabRope01", AnimState_EndTransition, kOnRope},
    {"Osric_JoryRope_HoldRope01", AnimState_EndLoop, kOnRope},
    {"Osric_JoryRope_PulledUp", AnimState_EndTranToSelf, kOnRope},
    {"Osric_JoryRope_LedgeUp01", AnimState_EndTransition, 0},
};
// These are the names of the rows above that carry kOnRope. A new hanging state belongs in both
// tables, or he could neither be pulled nor let go from it.
constexpr const char* kHangingStates[] = {"Osric_JoryRope_GrabRope01", "Osric_JoryRope_HoldRope01", "Osric_JoryRope_PulledUp"};

// The climb of the player whose table holds the transition's destination (the release and the hits
// lead into other actions of his).
zOsricPlayerJoryRope* ClimbOf(const xAnimTransition* transition) {
    const zVYRNPlayerAction* dest = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return dest ? zOsricPlayerJoryRope::Of(dest->player) : nullptr;
}

} // namespace

zOsricPlayerJoryRope* zOsricPlayerJoryRope::Of(zPlayer* osric) {
    if (!osric || osric->eName != PLAYER_OSRIC) return nullptr;
    zPlayerAction* a = osric->actionManager.GetAction(kActionID);
    // Only the old man's table holds the climb at its id, unless a placeholder still does.
    return a && !a->IsPending() ? static_cast<zOsricPlayerJoryRope*>(a) : nullptr;
}

void zOsricPlayerJoryRope::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Osric_JoryRope_GrabRope01", anClimbRope_CheckEnter, check, callback, priority, blendTime, flags,
                        userFlags);
}

zJoryRope* zOsricPlayerJoryRope::BoysRope() const {
    for (int i = 0; i < globals.players.numPlayers; ++i) {
        zPlayer* p = globals.players.playerArray[i];
        // The name test is what makes the cast valid. The search stops at the first boy found, so
        // the result is null when he holds no rope.
        if (p && p != player && p->eName == PLAYER_JORY) return static_cast<zJoryPlayer*>(p)->joryRope;
    }
    return nullptr;
}

void zOsricPlayerJoryRope::ContextCheckForPresence() {
    const zJoryRope* rope = BoysRope();
    if (!rope || !rope->Idle() || !rope->FullyLowered()) return;
    const xVec3 t = player->GetInteractionTestPos(zJoryRope::kInteractionType);
    const float reach = player->IsAI() ? kGrabReach * kGrabReachAIFactor : kGrabReach;
    // Distance is measured in the ground plane only; height has its own test below. Because the
    // comparison is a negated less-than, a distance that is not a number is refused too.
    const float dx = t.x - rope->ropeEnd.x, dz = t.z - rope->ropeEnd.z;
    if (!(dx * dx + dz * dz < reach * reach)) return;
    // He must be strictly between the rope's end and the ledge pivot: with the end at 2 and the
    // pivot at 8, a height of 5 passes while 2 and 8 do not.
    if (!(rope->ropeEnd.y < t.y && t.y < rope->ropeLedgePivotPoint.y)) return;
    zVyrnContextAction* offer = manager->contextManager.GetFreePresence(player);
    if (!offer) return;
    offer->volumeType = eContextVolume_None;
    // The entry test looks for this same id, so without this offer the grab cannot start.
    offer->uniqueActionId = Zozu::eContextActionID_JoryRope;
}

void zOsricPlayerJoryRope::AddStates(xAnimTable* table) {
    for (const ClimbStateRow& row : kClimbStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zOsricJoryRopeBE, nullptr, nullptr, nullptr,
                 0);
}

void zOsricPlayerJoryRope::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "Osric_JoryRope_GrabRope01", "Osric_JoryRope_HoldRope01", nullptr, nullptr, AnimTran_Default);
    // The grab state is left out, so he has to finish catching the rope before he can climb over
    // the ledge.
    for (const char* from : {"Osric_JoryRope_HoldRope01", "Osric_JoryRope_PulledUp"})
        zPlayerActionNewInternalExitTransition(table, from, "Osric_JoryRope_LedgeUp01", anClimbRope_LedgeUpCheck, anClimbedUpCB, 0);
    // The pulled-up state is also one of its own sources, so a fresh pull can restart it before
    // the last one has played out.
    for (const char* from : kHangingStates) zPlayerActionNewInternalExitTransition(table, from, "Osric_JoryRope_PulledUp", anPullCheck, nullptr, 0);
    zPlayerActionNewInternalExitTransition(table, "Osric_JoryRope_PulledUp", "Osric_JoryRope_HoldRope01", nullptr, nullptr, AnimTran_Default);
}

void zOsricPlayerJoryRope::AddActionTransitions(xAnimTable* table) {
    // Letting go is possible only from the hanging states. Fainting and hits below use the
    // wildcard and so also reach him during the ledge climb.
    for (const char* from : kHangingStates)
        AddActionTransition(table, from, "FallIdle01", nullptr, anClimbRope_ReleasedCheck, nullptr, kActionStandardPriority, kActionStandardBlend,
                            0, 0);
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "Osric_JoryRope_LedgeUp01");
    manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Osric_JoryRope*");
    AddActionTransition(table, "Osric_JoryRope*", "HitRope", nullptr, zOsricPlayerHit::anHitNoElectricCheck, nullptr, kActionStandardPriority,
                        kActionStandardBlend, 0, 0);
    // Launches end in the same "HitRope" state as plain hits, but with a priority of their own.
    AddActionTransition(table, "Osric_JoryRope*", "HitRope", nullptr, zPlayerHitLaunch::anLaunchCheck, nullptr, kLaunchPriority,
                        kActionStandardBlend, 0, 0);
}

void zOsricPlayerJoryRope::Begin() {
    zVYRNPlayerComboAction::Begin();
    zOsricPlayer* osric = static_cast<zOsricPlayer*>(player);
    osric->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    // Cleared before he is attached; left over from an earlier climb, it would pass the release
    // test at once and drop him.
    detachFromRope = false;
    osric->joryRope = BoysRope();
    if (osric->joryRope) osric->joryRope->AttachOsric(osric);
    // Stops the motion he arrived with, so it does not carry on while he hangs.
    if (osric->frame) osric->frame->vel = {0.0f, 0.0f, 0.0f};
    osric->speed = 0;
    zPlayer* boy = GetPlayerByName(osric, PLAYER_JORY);
    // The switcher is asked for its old-man-to-boy change only while the AI runs the boy; a boy
    // with a player of his own is left alone.
    if (boy && boy->IsAI()) zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kOldManToBoy);
}

void zOsricPlayerJoryRope::End() {
    zVYRNPlayerComboAction::End();
    player->interactionManager.StopCurrentInteraction();
    zOsricPlayer* osric = static_cast<zOsricPlayer*>(player);
    osric->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    zJoryRope* rope = osric->joryRope;
    // A rope or boy that let go of him has released him already.
    if (rope && !detachFromRope) rope->ReleaseOsric();
    const uint32_t next = manager->nextActionID;
    // The next action tells how the climb ended. Hits, launches and falls send the event even if
    // the rope had already let go of him; climbing over into idle sends none.
    if (rope && (next == zCommonActionID::Hit || next == zCommonActionID::HitLaunch || next == zCommonActionID::Fall))
        zEntEvent(osric, 0, rope, kEventKnockedOff, nullptr, FE_NO);
    osric->joryRope = nullptr;
}

uint32_t zOsricPlayerJoryRope::anClimbRope_CheckEnter(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    zVYRNPlayerComboAction* combo = a ? a->AsComboAction() : nullptr;
    return combo && combo->IsEnabled() && combo->StartComboCheck(transition, single) &&
           combo->manager->contextManager.IsPresence(Zozu::eContextActionID_JoryRope);
}

uint32_t zOsricPlayerJoryRope::anClimbRope_LedgeUpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zOsricPlayerJoryRope* climb = ClimbOf(transition);
    const zJoryRope* rope = climb ? static_cast<const zOsricPlayer*>(climb->player)->joryRope : nullptr;
    const xEntFrame* frame = climb ? climb->player->frame : nullptr;
    // The gap shrinks as he is pulled up and turns negative above the pivot: with the pivot at 8
    // and his origin at 6.5 it is 1.5.
    return rope && frame && rope->ropeLedgePivotPoint.y - frame->mat.pos.y <= kLedgeUpHeight;
}

uint32_t zOsricPlayerJoryRope::anClimbedUpCB(xAnimTransition* transition, xAnimSingle*, void*) {
    const zOsricPlayerJoryRope* climb = ClimbOf(transition);
    if (zJoryRope* rope = climb ? static_cast<const zOsricPlayer*>(climb->player)->joryRope : nullptr) rope->osricLedgeUp = true;
    return 0;
}

uint32_t zOsricPlayerJoryRope::anPullCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zOsricPlayerJoryRope* climb = ClimbOf(transition);
    // A boy gone, or holding no rope, pulls nothing.
    const zJoryRope* rope = climb ? climb->BoysRope() : nullptr;
    // Passes only when a pull begins: off to on starts the state, while on to on does not restart
    // it.
    return rope && rope->isPulling && rope->isPulling != rope->wasPulling;
}

uint32_t zOsricPlayerJoryRope::anClimbRope_ReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zOsricPlayerJoryRope* climb = ClimbOf(transition);
    if (!climb || !climb->IsEnabled()) return 0;
    // A forced let-go is honoured before any input is looked at, so it also works for a player
    // without one.
    if (climb->detachFromRope) return 1;
    zPlayerInput* input = climb->player->playerInput;
    return input && input->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true);
}

// Swaps the state's data for the rope package's version just before it plays. If the climb, the
// rope, the package or the clip is missing, the state keeps the data it already has.
void zOsricJoryRopeBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity; only
    // the old man's table holds these states.
    auto* osric = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    const zOsricPlayerJoryRope* climb = zOsricPlayerJoryRope::Of(osric);
    zJoryRope* rope = climb ? climb->BoysRope() : nullptr;
    zAnimPackage* package = rope ? rope->GetAnimPackage(PLAYER_OSRIC) : nullptr;
    if (void* data = package ? package->GetRawData(osric->eName, state->ID, -1) : nullptr) xAnimSetRawData(state, data, 0);
}

void zOsricPlayer::AbsControl(float x, float y, float dt) {
    // During the climb the stick is ignored, and the rest of this method only turns him.
    if (actionManager.GetCurrentActionID() != zOsricPlayerJoryRope::kActionID) {
        zVYRNHumanPlayer::AbsControl(x, y, dt);
        return;
    }
    const xAnimState* state = CurrentAnimState();
    if (!frame || !joryRope || !joryRope->ledge || !state || !(state->UserFlags & kOnRope)) return;
    xVec3 closest{}, along{}, facing{};
    const float u = joryRope->ledge->FindClosestPoint(frame->mat.pos, closest, true);
    joryRope->ledge->GetDirectionAtU(u, along, facing);
    // Height is dropped so that he stays upright, and the rest is scaled to length one: (3, 5, 4)
    // becomes (3, 0, 4) and then (0.6, 0, 0.8). A nearly vertical direction leaves too little to
    // divide by, so +z is used instead.
    xVec3 direction{along.x, 0.0f, along.z};
    const float length = std::sqrt(direction.length2());
    direction = length < kTinyDirection ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(direction, 1.0f / length);
    xEntTurnToFace(this, &direction, kClimbTurnRate, dt);
}
