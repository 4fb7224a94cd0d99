/*
 * Carries the boy through a swing on the bird: he is drawn to it, hangs on, lets go on a jump
 * press and flies along a path to a landing place. The user flags of the playing state give the
 * phase, and Move does the work of that phase each frame. The flags attached and releaseJory link
 * this movement and input to the transition tests, while the holding and grabbed flags on the
 * bird's side are kept in step by the callbacks. Begin and End must pair up, as Begin changes
 * player flags and the collision layer that End puts back.
 */
#include "Engine/Game/zJoryPlayerActionQuibSwing.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

// The playing state's phase: reaching, hanging, letting go, flying.
constexpr uint32_t kBoySwingReach = 0x10000;
// The grab and the cycle share this phase, so the prompt can appear in either one when the clip
// time is right.
constexpr uint32_t kBoySwingHanging = 0x4000;
constexpr uint32_t kBoySwingLettingGo = 0x20000;
// Only this phase advances timePassed, so time spent letting go does not count toward the flight.
constexpr uint32_t kBoySwingFlying = 0x8000;
// While a swing holds him, no slope pulls him.
constexpr uint32_t kBoySwingHeld = kPlayerFlagNoSlopeGravity;
// He reaches for the bird's legs this far below the point's start position.
constexpr float kBoyCatchBelow = 5.5f;
// Nearer than this, squared, he is at the bird already.
constexpr float kBoyAtBirdSq = 1e-10f;
// His hands at the end of the swing, from his model's place along his right, at and up axes.
constexpr float kBoyHandsRight = 0.103f;
// Far larger than the other two offsets: at the end of the swing his hands are well ahead of his
// model's place, so a flight begun from the model's own position would start nearly six units
// behind.
constexpr float kBoyHandsAhead = 5.831f;
constexpr float kBoyHandsUp = 0.365f;
// The flight's apex rises this far above the hands, or to a higher landing.
constexpr float kBoyFlightRise = 0.5f;

// The phase in userFlags is what Move later reads through StateFlags; a row without one would
// leave him unmoved.
struct BoySwingStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
constexpr BoySwingStateRow kBoySwingStates[] = {
    {"QuibSwingIn01", AnimState_EndLoop, kBoySwingReach},         {"QuibSwingGrab01", AnimState_EndTransition, kBoySwingHanging},
    {"QuibSwingCycle01", AnimState_EndTranToSelf, kBoySwingHanging}, {"QuibSwingFallIn01", AnimState_EndTransition, kBoySwingLettingGo},
    {"QuibSwingFallCycle01", AnimState_EndLoop, kBoySwingFlying},
};

void BoySwingInternal(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB exitCheck, xAnimTransitionCB callback, uint32_t flags,
                      float blend) {
    // All of these share one priority, so where two leave the same state, the order in which they
    // are added decides which is asked first.
    xAnimTableNewTransition(table, from, to, nullptr, exitCheck, callback, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, blend, nullptr);
}

// Only the swing's own states and its entries lead into these tests.
zJoryPlayerQuibSwing* BoySwing(const xAnimTransition* transition) {
    return static_cast<zJoryPlayerQuibSwing*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

} // namespace

void zJoryPlayerQuibSwing::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The reach is the only way in, since the later states depend on the bird having been taken
    // and reached.
    AddActionTransition(table, fromState, "QuibSwingIn01", anStartSwingCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerQuibSwing::AddStates(xAnimTable* table) {
    for (const BoySwingStateRow& row : kBoySwingStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zQuibSwingBE, nullptr, nullptr, nullptr, 0);
}

void zJoryPlayerQuibSwing::AddInternalTransitions(xAnimTable* table) {
    // The reaching clip loops until he is attached, however long the way to the bird is. The
    // callback then marks the bird's side as grabbed.
    BoySwingInternal(table, "QuibSwingIn01", "QuibSwingGrab01", anAttachedCheck, anGrabbedCB, 0, kActionStandardBlend);
    BoySwingInternal(table, "QuibSwingGrab01", "QuibSwingCycle01", nullptr, nullptr, AnimTran_Default, kActionStandardBlend);
    // The table asks a state's tests of equal priority newest first (behind its first one): the real
    // release goes in before the request, so that the request is noted first and answered in the same
    // frame's test.
    BoySwingInternal(table, "QuibSwingCycle01", "QuibSwingFallIn01", anRealReleasedCheck, nullptr, 0, 0.0f);
    // This transition is never taken, as its check returns 0 in every case. It is here so that the
    // check runs while he hangs and can note the press.
    BoySwingInternal(table, "QuibSwingCycle01", "QuibSwingFallIn01", anReleasedCheck, nullptr, 0, kActionStandardBlend);
    // The flight path is laid out here, when the letting-go clip gives way to the flying one, and
    // not at the press.
    BoySwingInternal(table, "QuibSwingFallIn01", "QuibSwingFallCycle01", nullptr, anReleaseCB, AnimTran_Default, 0.0f);
    // The cycle's end mode asks for a transition to itself, and this supplies it, so he keeps
    // swinging until released.
    BoySwingInternal(table, "QuibSwingCycle01", "QuibSwingCycle01", nullptr, nullptr, AnimTran_Default, 0.0f);
}

void zJoryPlayerQuibSwing::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "QuibSwingFallCycle01", "FallIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    AddActionTransition(table, "QuibSwingFallCycle01", "FallIdle01", anLandCheck, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
}

void zJoryPlayerQuibSwing::Begin() {
    zVYRNHumanPlayerSwing::Begin();
    player->zPlayerFlags |= kBoySwingHeld;
    // Speed left from running or jumping would otherwise go on acting while the swing places him.
    if (xEntFrame* frame = player->frame) frame->vel = {0.0f, 0.0f, 0.0f};
    TakeBird();
    // The layer is changed for the length of the swing; End sets ePlayerLayer again.
    player->SetProxyLayer(eNPCNoPlayerLayer);
    // A request left from the last swing would let him go at the first test of the new cycle.
    releaseJory = false;
    masher.Setup(Player(), kPromptKind, kPromptSwitchTime, true);
    Player()->speed = 0;
}

void zJoryPlayerQuibSwing::End() {
    Player()->currentHitType = eHitType_None;
    zVYRNHumanPlayerSwing::End();
    // Only the held bit is cleared, so other player flags set during the swing survive.
    player->zPlayerFlags &= ~kBoySwingHeld;
    player->SetProxyLayer(ePlayerLayer);
}

void zJoryPlayerQuibSwing::Move(xScene* scene, float dt, xEntFrame* frame) {
    if (!frame) return;
    const uint32_t phase = StateFlags();
    if (phase & kBoySwingReach) {
        player->zPlayerFlags |= kBoySwingHeld;
        zQuibDanglePoint* point = BirdDanglePoint();
        // A bird gone from its point draws him nowhere; his own clip plays on.
        if (!point || attached) return;
        // Once attached he is no longer moved here, even if the reaching clip plays on for a
        // while.
        xVec3 at{}, direction{};
        point->GetStartPosition(player, at);
        point->GetStartDirection(player, direction);
        // The start position is read anew each frame, so he follows a moving bird. A point at
        // height 10 puts his goal at 4.5.
        at.y -= kBoyCatchBelow;
        const xVec3 toBird = xVec3Difference(at, frame->mat.pos);
        const float distance = toBird.length();
        const float step = kHookOnSpeed * dt;
        if (distance * distance >= kBoyAtBirdSq) {
            // With 2.0 to go and a step of 0.5 he covers a quarter of the way; with 0.3 to go he
            // lands exactly on the goal instead of passing it.
            frame->mat.pos = distance <= step ? at : xVec3Sum(frame->mat.pos, xVec3Scaled(toBird, step / distance));
        }
        const bool arrived = distance <= step;
        // He faces against the start direction. Dropping y keeps him upright, and a purely
        // vertical direction leaves a zero vector, which xVec3UnitOrSelf hands back without
        // dividing by zero.
        const xVec3 facing = xVec3UnitOrSelf(xVec3{-direction.x, 0.0f, -direction.z});
        const bool turned = xEntTurnToFace(player, &facing, kHookOnSpeed, dt);
        // Both must hold in the same frame: if he arrives first, he waits at the bird until he has
        // turned.
        if (!arrived || !turned) return;
        zEntEvent(player, 0, point, kEventAttached, nullptr, FE_NO);
        // Besides ending the reach, this makes sure the attach event is sent only once per reach.
        attached = true;
    } else if (phase & kBoySwingHanging) {
        const float t = LayerTime(nullptr);
        // These are the same bounds that RecordRelease uses, so the prompt shows just when a press
        // would be accepted.
        if (t > kReleaseFrom && t < kReleaseTo) masher.UpdateAndRender(dt);
    } else if (phase & kBoySwingLettingGo) {
        Player()->HandleMovement(scene, dt, frame);
    } else if (phase & kBoySwingFlying) {
        timePassed += dt;
        FollowPath(frame);
    }
}

void zJoryPlayerQuibSwing::ReleaseCB(xAnimTransition*, xAnimSingle*) {
    Player()->GoodPosFill(target);
    // The bird's side is freed before the flight is set up; each part is skipped if it is already
    // gone.
    if (zQuibDanglePoint* point = BirdDanglePoint()) point->holding = false;
    if (zQuibPlayerDangle* dangle = BirdDangle()) dangle->grabbed = false;
    const xMat4x3* model = player->GetMat();
    // Without a model matrix the entity's frame stands in, so the hands can still be placed.
    const xMat4x3& axes = model ? *model : player->frame->mat;
    xVec3 hands = xVec3Sum(axes.pos, xVec3Scaled(axes.right, kBoyHandsRight));
    hands = xVec3Sum(hands, xVec3Scaled(axes.at, kBoyHandsAhead));
    // The height is added along the world's y, unlike the other two offsets, which follow the
    // model's axes.
    hands.y += kBoyHandsUp;
    // Hands at height 4 give an apex of 4.5 for a landing at 3, but 6 for a landing at 6, so the
    // path never has to end above its apex.
    FlyFrom(hands, std::fmax(hands.y + kBoyFlightRise, target.y));
}

void zJoryPlayerQuibSwing::RecordRelease(const xAnimSingle* single) {
    zPlayerInput* input = player->playerInput;
    if (!input || !input->Pressed(zPlayerInputNS::GAMEACTION_JUMP, false, true)) return;
    const float t = LayerTime(single);
    // Both ends are excluded. A press outside the window is dropped, not saved for later.
    if (!(t > kReleaseFrom && t < kReleaseTo)) return;
    zPlayer* other = GetTheOtherActivePlayer(player);
    // The other player's device is told if there is one; the request is noted either way.
    if (zInteractionVYRN* device = other ? other->interactionManager.currentInteraction : nullptr)
        zEntEvent(player, 0, device, kEventSwingRelease, nullptr, FE_NO);
    releaseJory = true;
}

bool zJoryPlayerQuibSwing::RealRelease() {
    // The request is not cleared here but in Begin. He is released even when the bird's point is
    // gone, so he cannot be left hanging.
    if (!releaseJory) return false;
    if (zQuibDanglePoint* point = BirdDanglePoint()) point->LetGo();
    return true;
}

uint32_t zJoryPlayerQuibSwing::anStartSwingCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerQuibSwing* swing = BoySwing(transition);
    return swing && swing->BirdSwingStartCheck();
}

uint32_t zJoryPlayerQuibSwing::anGrabbedCB(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerQuibSwing* swing = BoySwing(transition);
    if (zQuibPlayerDangle* dangle = swing ? swing->BirdDangle() : nullptr) dangle->grabbed = true;
    return 0;
}

uint32_t zJoryPlayerQuibSwing::anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (zJoryPlayerQuibSwing* swing = BoySwing(transition)) swing->RecordRelease(single);
    // The press is only recorded; anRealReleasedCheck is what lets the transition through.
    return 0;
}

uint32_t zJoryPlayerQuibSwing::anRealReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerQuibSwing* swing = BoySwing(transition);
    return swing && swing->RealRelease();
}

uint32_t zJoryPlayerQuibSwing::anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (zJoryPlayerQuibSwing* swing = BoySwing(transition)) swing->ReleaseCB(transition, single);
    return 0;
}
