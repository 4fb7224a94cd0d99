/*
 * Carries a character through its time on the flying house's float. AddStates and the two
 * transition methods lay out the path: houseFloat01, then houseFloatIdle, then houseFloatEnd01,
 * then a fall or a ground action. The player's houseFloat pointer steers it all: anFloatCheck
 * needs it set to enter, Move turns the character while it is set, and anFinishCheck waits for it
 * to become null. Begin arms defaultSpeed so that Update picks the idle's speed once per float.
 */
#include "Engine/Game/zVYRNPlayerActionHouseFloat.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zHouseFloat.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// Airborne, head tracking; the idle also blends by lean.
constexpr uint32_t kFloatStateFlags = 0x404;
constexpr uint32_t kFloatIdleStateFlags = zPlayerHouseFloat::kFloatIdleFlag | 0x414;
constexpr uint32_t kFloatEndStateFlags = 0x4;
constexpr float kNoCourse = 0.00001f;
// The idle float plays at 1 + this share of a random offset in [-0.5, 0.5).
constexpr float kIdleSpeedSpread = 0.5f;

// Null when there is no source animation or no action behind it, so the finish test fails and the
// finish callback does nothing.
zVYRNPlayer* PlayerOfSource(const xAnimSingle* single) {
    zVYRNPlayerAction* a = single ? zVYRNPlayerAction::SourceVYRNAction(single) : nullptr;
    return a ? a->Player() : nullptr;
}

} // namespace

void zPlayerHouseFloat::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    // The caller's priority, blend time and flags are ignored: this entry uses the standard ones.
    AddActionTransition(table, fromState, "houseFloat01", anFloatCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zPlayerHouseFloat::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    add("houseFloat01", AnimState_EndTransition, kFloatStateFlags);
    add("houseFloatIdle", AnimState_EndLoop, kFloatIdleStateFlags);
    add("houseFloatEnd01", AnimState_EndLoop, kFloatEndStateFlags);
}

void zPlayerHouseFloat::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "houseFloat01", "houseFloatIdle", nullptr, nullptr, AnimTran_Default);
    // The release is tested from the idle state, not from houseFloat01. A float that lets go early
    // still goes through the idle, while Move already gives control back.
    zPlayerActionNewInternalTransition(table, "houseFloatIdle", "houseFloatEnd01", anFinishCheck, anFinishCB, 0);
}

void zPlayerHouseFloat::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Fall, zCommonActionID::Idle, zCommonActionID::Run, zCommonActionID::Walk})
        manager->AddTransitionsTo(id, table, "houseFloatEnd01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  DefaultAction);
}

void zPlayerHouseFloat::Begin() {
    zVYRNPlayer* p = Player();
    if (p->frame) p->frame->vel.x = p->frame->vel.z = 0.0f;
    // Set again by Move on each carried frame, and cleared by anFinishCB at the release.
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    defaultSpeed = true;
}

void zPlayerHouseFloat::Update(float dt) {
    zVYRNPlayer* p = Player();
    p->DefaultUpdate(dt);
    const xAnimState* state = p->CurrentAnimState();
    // The speed is drawn on the first update that finds the idle playing, then left alone until
    // the next Begin. A draw of 0.9 gives 1 + 0.5 * 0.4 = 1.2.
    if (!defaultSpeed || !state || !(state->UserFlags & kFloatIdleFlag)) return;
    defaultSpeed = false;
    const float r = xrand_GenRandFloat();
    if (p->ogModel && p->ogModel->Anim && p->ogModel->Anim->NumSingle > 0)
        p->ogModel->Anim->Single[0].CurrentSpeed = 1.0f + kIdleSpeedSpread * (r - 0.5f);
}

void zPlayerHouseFloat::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    const zHouseFloat* carrier = p->houseFloat;
    if (!carrier) {
        p->HandleControl(dt);
        p->HandleMovement(scene, dt, frame);
        return;
    }
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    // Only the horizontal course counts. An offset of 3 in x and 4 in z has length 5 and gives the
    // facing (0.6, 0, 0.8); a purely vertical course cannot be normalised and falls back to +z.
    xVec3 course{carrier->endPos.x - carrier->startPos.x, 0.0f, carrier->endPos.z - carrier->startPos.z};
    const float length = course.length();
    course = length < kNoCourse ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(course, 1.0f / length);
    xEntTurnToFace(p, &course, kTurnRate, dt);
}

void zPlayerHouseFloat::End() { player->interactionManager.StopCurrentInteraction(); }

int zPlayerHouseFloat::GetContextID() const { return Zozu::eContextActionID_HouseFloat; }

// Asks the destination's action, since this one is not current yet. A liftTime of exactly 0 still
// passes.
uint32_t zPlayerHouseFloat::anFloatCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    const zHouseFloat* carrier = a->Player()->houseFloat;
    return carrier && carrier->liftTime >= 0.0f;
}

uint32_t zPlayerHouseFloat::anFinishCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNPlayer* p = PlayerOfSource(single);
    return p && !p->houseFloat;
}

uint32_t zPlayerHouseFloat::anFinishCB(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayer* p = PlayerOfSource(single);
    if (!p) return 0;
    // Replaces the vertical speed instead of adding to it, so each drop starts alike; the fall
    // time restarts with it.
    if (p->frame) p->frame->vel.y = -kDropSpeed;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    p->fallingTime = 0.0f;
    return 0;
}
