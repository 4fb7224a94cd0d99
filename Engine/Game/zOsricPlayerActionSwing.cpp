/*
 * Runs two partner swings as small state machines: each animation state carries a phase bit in its
 * user flags, Move branches on that bit, and transition checks and callbacks lead from one phase
 * to the next. Begin prepares the swing, the hook-on phase steers him until he is attached, and
 * the release callback lays the flight path that Move then follows until the land transition takes
 * over. On the boy the release waits for a timed jump press; on the bird it waits for launchTime
 * to run out. The path must be laid by ReleaseCB before a flying state is moved, so both flying
 * states are entered through it.
 */
#include "Engine/Game/zOsricPlayerActionSwing.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

// The playing state's phase: hooking on or catching hold, hanging, flying.
constexpr uint32_t kSwingHookOn = 0x10000;
// The phases are separate bits tested with a mask, which is why the bird's drop can ask for flying
// and rule out hanging in one condition.
constexpr uint32_t kSwingHanging = 0x4000;
constexpr uint32_t kSwingFlying = 0x8000;
// While a swing holds him, no slope pulls him.
constexpr uint32_t kSwingHeld = kPlayerFlagNoSlopeGravity;
// The cane's hook in the old man's hand bone, and the backpack's strap on the boy's back bone.
constexpr int kSwingCaneBone = 60;
// The boy's dangle, his partner action of the swing on him.
constexpr uint32_t kSwingBoyDangle = 0x2F;
constexpr int kSwingBackpackBone = 59;
constexpr xVec3 kSwingCaneBoneOffset{0.162f, 0.782f, 0.0f};
constexpr xVec3 kSwingBackpackOffset{0.0f, 0.098f, -0.255f};
// His reach for the backpack: above and ahead of him, and how far it reaches, squared.
constexpr float kReachUp = 3.2f;
constexpr float kReachAhead = 0.32f;
// This is 3.5 squared, so the reach test can compare squared lengths without taking a root.
constexpr float kReachSq = 12.25f;
// The flight's apex rises this far above the release, or above a higher landing.
constexpr float kFlightRise = 1.0f;

// Fills in the arguments that all swing states share; only the end mode, the phase bits and the
// before-enter callback differ between them.
void SwingState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags, xAnimStateCB beforeEnter) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr, nullptr, 0);
}

// Both flights leave through this one transition, so a change to the landing test or blend here
// affects the boy's and the bird's swing alike.
void SwingLand(xAnimTable* table, const char* from) {
    zPlayerAction::AddActionTransition(table, from, "LandMoving01", zCommonPlayerAction::anLandCheck, nullptr, nullptr, kActionStandardPriority,
                                       kActionStandardBlend, 0, 0);
}

// The bone matrix is taken without scale, so the offset is measured in the bone's unscaled axes.
// The player's ogModel must be set; both callers test it first.
xVec3 PointOnBone(const zPlayer* p, int bone, const xVec3& offset) {
    xMat4x3 mat;
    xModelGetBoneMatNoScale(&mat, p->ogModel, bone);
    xVec3 out{};
    xMat4x3ToWorld(&out, &mat, &offset);
    return out;
}

// Prefers the drawn model's position, so a flight starts where he is seen; without a model matrix
// it reads the frame, which must then exist.
xVec3 ModelPosition(zPlayer* p) {
    const xMat4x3* model = p->GetMat();
    return model ? model->pos : p->frame->mat.pos;
}

// The apex of the flight: above the release, or above a landing higher still.
float FlightApex(float from, float to) { return to > from + kFlightRise ? to + kFlightRise : from + kFlightRise; }

} // namespace

// The old man on the boy.

void zOsricPlayerJorySwing::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                               uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "JorySwingIn01", anStartSwingCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zOsricPlayerJorySwing::AddStates(xAnimTable* table) {
    // The looping end mode keeps him in the hook-on clip for as long as the approach takes; only a
    // passed test leads out of it.
    SwingState(this, table, "JorySwingIn01", AnimState_EndLoop, kSwingHookOn, nullptr);
    SwingState(this, table, "JorySwingGrab01", AnimState_EndTransition, kSwingHanging, nullptr);
    SwingState(this, table, "JorySwingCycle01", AnimState_EndLoop, kSwingHanging, nullptr);
    SwingState(this, table, "JorySwingFall01", AnimState_EndLoop, kSwingFlying, nullptr);
}

void zOsricPlayerJorySwing::AddInternalTransitions(xAnimTable* table) {
    // With no test and the default flag, the grab clip simply runs out into the cycle. The other
    // two transitions wait for their checks, and their callbacks switch the boy's grabbed flag on
    // and off again.
    zPlayerActionNewInternalTransition(table, "JorySwingGrab01", "JorySwingCycle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "JorySwingIn01", "JorySwingGrab01", anAttachedCheck, anGrabbedCB, 0);
    zPlayerActionNewInternalTransition(table, "JorySwingCycle01", "JorySwingFall01", anReleasedCheck, anReleaseCB, 0);
}

void zOsricPlayerJorySwing::AddActionTransitions(xAnimTable* table) { SwingLand(table, "JorySwingFall01"); }

void zOsricPlayerJorySwing::Begin() {
    zVYRNHumanPlayerSwing::Begin();
    player->zPlayerFlags |= kSwingHeld;
    // Without a landing place from the boy's point he comes down where he starts.
    target = player->frame ? player->frame->mat.pos : player->Position();
    if (const zJoryPlayerDangle* dangle = BoyDangle()) dangle->GetLandingPos(player, target);
    // StartSwingCheck refuses while this is set, so he cannot hook on again out of the same
    // flight.
    waitForLand = true;
    attached = false;
    zPlayer* boy = Boy();
    if (zInteractionVYRN* point = boy ? boy->interactionManager.currentInteraction : nullptr) {
        xVec3 facing{0.0f, 0.0f, 1.0f};
        point->GetStartDirection(boy, facing);
        // The boy's start direction is turned half round in the ground plane with its height kept:
        // (0.6, 0, 0.8) becomes (-0.6, 0, -0.8), so he ends up facing against it. Without a
        // current interaction the previous entryDir stays.
        entryDir = {-facing.x, facing.y, -facing.z};
    }
    player->SetProxyLayer(ePlayerLayer);
    masher.Setup(Player(), kPromptKind, kPromptSwitchTime, true);
}

// The held flag outlasts the release and stays on through the flight; this is where the class
// gives him back to slope gravity.
void zOsricPlayerJorySwing::End() {
    zVYRNHumanPlayerSwing::End();
    player->zPlayerFlags &= ~kSwingHeld;
}

void zOsricPlayerJorySwing::Move(xScene*, float dt, xEntFrame* frame) {
    if (!frame) return;
    const uint32_t phase = StateFlags();
    xVec3 grip{};
    // A boy gone from under him pulls him nowhere; his own clip plays on.
    const bool boyThere = GripPoint(grip);
    if (phase & kSwingHookOn) {
        player->zPlayerFlags |= kSwingHeld;
        if (!boyThere || attached) return;
        const xVec3 tip = CaneTip();
        // Move and turn are both called before either result is tested, so they progress together.
        // Testing the first result early would hold back the turn until the cane had arrived.
        const bool there = zSwingMoveToward(frame, tip, grip, kHookOnSpeed, dt);
        const bool facing = zSwingTurnToward(frame, entryDir, kHookOnSpeed, dt);
        if (!there || !facing) return;
        // Sent once per swing, because attached is set right after it and ends this branch early
        // on later frames. Without a point the event is skipped, but he still counts as attached.
        if (zJoryDanglePoint* point = BoyPoint()) zEntEvent(player, 0, point, kEventHookedOn, nullptr, FE_NO);
        attached = true;
    } else if (phase & kSwingHanging) {
        if (boyThere) {
            // Shifts the whole body by the gap between cane tip and backpack, so the tip follows
            // the boy whatever the clip does. With the grip at (2, 5, 0) and the tip at (2, 4.5,
            // 0.5) it adds (0, 0.5, -0.5) to this frame's displacement.
            frame->dpos = xVec3Sum(frame->dpos, xVec3Difference(grip, CaneTip()));
            frame->mode |= kFrameDpos;
        }
        const float t = LayerTime(nullptr);
        // The prompt uses the same open window as ReleasedCheck, so the two must change together:
        // at 0.7 s it is not yet updated, at 0.71 s it is.
        if (t > kReleaseFrom && t < kReleaseTo) masher.UpdateAndRender(dt);
    } else if (phase & kSwingFlying) {
        // The clock advances before the path is followed, so the first flying frame already lies
        // dt along the arc.
        timePassed += dt;
        FollowPath(frame);
    }
}

void zOsricPlayerJorySwing::ReleaseCB(xAnimTransition*, xAnimSingle*) {
    Player()->GoodPosFill(target);
    if (zJoryPlayerDangle* dangle = BoyDangle()) dangle->grabbed = false;
    const xVec3 from = ModelPosition(player);
    // The apex is one unit above the release unless the landing lies more than one unit higher.
    // From 10 to a landing at 10.5 it is 11; from 10 to a landing at 12 it is 13.
    FlyFrom(from, FlightApex(from.y, target.y));
    player->SetProxyLayer(ePlayerLayer);
}

zPlayer* zOsricPlayerJorySwing::Boy() const { return GetPlayerByName(player, PLAYER_JORY); }

zJoryPlayerDangle* zOsricPlayerJorySwing::BoyDangle() const {
    zPlayer* boy = Boy();
    zPlayerAction* dangle = boy ? boy->actionManager.GetAction(kSwingBoyDangle) : nullptr;
    // His table holds his dangle at its id once it is built; anything else there is not it.
    return dangle && dangle->GetID() == kSwingBoyDangle && !dangle->IsPending() ? static_cast<zJoryPlayerDangle*>(dangle) : nullptr;
}

zJoryDanglePoint* zOsricPlayerJorySwing::BoyPoint() const {
    zPlayer* boy = Boy();
    zInteractionVYRN* device = boy ? boy->interactionManager.currentInteraction : nullptr;
    // The boy's current interaction may be another kind of device, so its type is compared before
    // the cast.
    return device && device->GetType() == zJoryDanglePoint::kInteractionType ? static_cast<zJoryDanglePoint*>(device) : nullptr;
}

bool zOsricPlayerJorySwing::GripPoint(xVec3& out) const {
    const zPlayer* boy = Boy();
    if (!boy || !boy->ogModel) return false;
    out = PointOnBone(boy, kSwingBackpackBone, kSwingBackpackOffset);
    return true;
}

// Without a model there is no hand bone to measure from, and his frame position stands in for the
// tip.
xVec3 zOsricPlayerJorySwing::CaneTip() const {
    return player->ogModel ? PointOnBone(player, kSwingCaneBone, kSwingCaneBoneOffset) : player->frame->mat.pos;
}

bool zOsricPlayerJorySwing::StartSwingCheck() {
    if (!IsEnabled() || !StartComboCheck(nullptr, nullptr) || waitForLand) return false;
    xVec3 grip{};
    const xEntFrame* frame = player->frame;
    if (!frame || !GripPoint(grip)) return false;
    // The reach point follows his own axes, not the world's. Standing upright at the origin and
    // facing +z he reaches from (0, 3.2, 0.32); a grip at (0, 6, 2) is then 7.84 + 2.82 = 10.66
    // away squared, under 12.25, and passes.
    xVec3 reach = xVec3Sum(frame->mat.pos, xVec3Scaled(frame->mat.up, kReachUp));
    reach = xVec3Sum(reach, xVec3Scaled(frame->mat.at, kReachAhead));
    return xVec3Difference(grip, reach).length2() < kReachSq;
}

// A passing test also acts: it tells the boy's point to let go. Those effects therefore come after
// every condition that can refuse, and a jump pressed outside the window changes nothing. A
// missing point does not stop the release.
bool zOsricPlayerJorySwing::ReleasedCheck(const xAnimSingle* single) {
    zPlayerInput* input = player->playerInput;
    if (!input || !input->Pressed(zPlayerInputNS::GAMEACTION_JUMP, false, true)) return false;
    const float t = LayerTime(single);
    if (!(t > kReleaseFrom && t < kReleaseTo)) return false;
    if (zJoryDanglePoint* point = BoyPoint()) {
        zEntEvent(player, 0, point, kEventLetGo, nullptr, FE_NO);
        point->LetGo();
    }
    return true;
}

// Only the swing's own states and its entries lead into these tests.
uint32_t zOsricPlayerJorySwing::anStartSwingCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* swing = static_cast<zOsricPlayerJorySwing*>(DestinationVYRNAction(transition));
    return swing && swing->StartSwingCheck();
}

uint32_t zOsricPlayerJorySwing::anGrabbedCB(xAnimTransition* transition, xAnimSingle*, void*) {
    const auto* swing = static_cast<const zOsricPlayerJorySwing*>(DestinationVYRNAction(transition));
    if (zJoryPlayerDangle* dangle = swing ? swing->BoyDangle() : nullptr) dangle->grabbed = true;
    return 0;
}

uint32_t zOsricPlayerJorySwing::anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    auto* swing = static_cast<zOsricPlayerJorySwing*>(DestinationVYRNAction(transition));
    return swing && swing->ReleasedCheck(single);
}

uint32_t zOsricPlayerJorySwing::anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (auto* swing = static_cast<zOsricPlayerJorySwing*>(DestinationVYRNAction(transition))) swing->ReleaseCB(transition, single);
    return 0;
}

// The old man on the bird.

void zOsricPlayerQuibSwing::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                               uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "QuibSwingIn01", anStartSwingCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zOsricPlayerQuibSwing::AddStates(xAnimTable* table) {
    // The looping clip covers the whole carry, as this swing has no grab or cycle state between
    // catching hold and dropping.
    SwingState(this, table, "QuibSwingIn01", AnimState_EndLoop, kSwingHookOn, zQuibSwingBE);
    SwingState(this, table, "QuibSwingFallCycle01", AnimState_EndLoop, kSwingFlying, zQuibSwingBE);
}

void zOsricPlayerQuibSwing::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "QuibSwingIn01", "QuibSwingFallCycle01", anReleasedCheck, anReleaseCB, 0);
}

void zOsricPlayerQuibSwing::AddActionTransitions(xAnimTable* table) {
    SwingLand(table, "QuibSwingFallCycle01");
    // The wildcard takes in both the carry and the drop, so a hit can end the swing before
    // ReleaseCB has run.
    manager->AddStandardTransitionsTo(zCommonActionID::Hit, table, "QuibSwing*");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "QuibSwing*");
}

void zOsricPlayerQuibSwing::Begin() {
    zVYRNHumanPlayerSwing::Begin();
    player->zPlayerFlags |= kSwingHeld;
    TakeBird();
    // With collision off, walls cannot stop him while the bird carries him; ReleaseCB puts the
    // player layer back for the drop.
    player->SetProxyLayer(eNoCollisionLayer);
    // One sideways step is owed, and the first flying frame takes it.
    loffset = 1;
    launchTime = kCarryTime;
    if (zQuibPlayerDangle* dangle = BirdDangle()) dangle->fakeGrabbed = dangle->grabbed = true;
}

void zOsricPlayerQuibSwing::End() {
    zVYRNHumanPlayerSwing::End();
    player->zPlayerFlags &= ~kSwingHeld;
    // Repeats what ReleaseCB does, because a hit during the carry skips the release and would
    // otherwise leave him without collision.
    player->SetProxyLayer(ePlayerLayer);
}

void zOsricPlayerQuibSwing::Move(xScene* scene, float dt, xEntFrame* frame) {
    // Counted before the frame test and in every phase, so the carry runs out even if he has no
    // frame. At 60 steps a second, 0.41 s takes 25 steps.
    if (launchTime > 0.0f) launchTime -= dt;
    if (!frame) return;
    const uint32_t phase = StateFlags();
    if (phase & kSwingHookOn) {
        player->zPlayerFlags |= kSwingHeld;
        zQuibDanglePoint* point = BirdDanglePoint();
        xVec3 hold{}, facing{};
        // A bird gone from its point carries him nowhere; his own clip plays on.
        if (attached || !BirdHoldPoint(point, hold, facing)) return;
        const bool there = zSwingMoveToward(frame, frame->mat.pos, hold, kHookOnSpeed, dt);
        const bool turned = zSwingTurnToward(frame, facing, kHookOnSpeed, dt);
        if (!there || !turned) return;
        zEntEvent(player, 0, point, kEventHolding, nullptr, FE_NO);
        attached = true;
    } else if ((phase & kSwingFlying) && !(phase & kSwingHanging)) {
        if (loffset > 0) {
            --loffset;
            const xVec3 side = xVec3Scaled(frame->mat.right, kDropSideways);
            // Frame, model and displacement all take the same sideways step, so none of them lags
            // behind the others. ReleaseCB starts its path with the same offset to his right.
            frame->mat.pos = xVec3Sum(frame->mat.pos, side);
            if (xMat4x3* model = player->GetMat()) model->pos = xVec3Sum(model->pos, side);
            frame->dpos = xVec3Sum(frame->dpos, side);
        }
        timePassed += dt;
        FollowPath(frame);
        Player()->HandleMovement(scene, dt, frame);
    }
}

void zOsricPlayerQuibSwing::ReleaseCB(xAnimTransition*, xAnimSingle*) {
    Player()->GoodPosFill(target);
    xEntFrame* frame = player->frame;
    const xVec3 right = frame ? frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
    const xVec3 from = xVec3Sum(ModelPosition(player), xVec3Scaled(right, kDropSideways));
    FlyFrom(from, FlightApex(from.y, target.y));
    // FlyFrom has to lay the path before it can be sampled here.
    if (frame) frame->mat.pos = path.PositionAt(globals.update_dt);
    player->SetProxyLayer(ePlayerLayer);
}

uint32_t zOsricPlayerQuibSwing::anStartSwingCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* swing = static_cast<zOsricPlayerQuibSwing*>(DestinationVYRNAction(transition));
    return swing && swing->BirdSwingStartCheck();
}

uint32_t zOsricPlayerQuibSwing::anReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const auto* swing = static_cast<const zOsricPlayerQuibSwing*>(DestinationVYRNAction(transition));
    // Only the timer counts, so the carry also ends when he never quite reached his hold under the
    // bird.
    return swing && swing->launchTime <= 0.0f;
}

uint32_t zOsricPlayerQuibSwing::anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (auto* swing = static_cast<zOsricPlayerQuibSwing*>(DestinationVYRNAction(transition))) swing->ReleaseCB(transition, single);
    return 0;
}
