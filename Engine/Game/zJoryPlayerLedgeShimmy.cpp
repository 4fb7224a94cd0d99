/*
 * Moves the boy along a narrow wall ledge as a set of animation states, whose user flags tell
 * Control which phase to run each time it is called. Control moves and turns him and leaves its
 * results in shared fields such as joryReady, moveDir and shouldLoseBalance; the static transition
 * tests read those fields and decide when the next state begins. Some tests also write them,
 * clearing a flag or resetting counters for the phase they open. Begin must run first to reset the
 * flags and timers and tie the boy to his device, and End undoes that tie.
 */
#include "Engine/Game/zJoryPlayerLedgeShimmy.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeShimmy.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// The phases, by the playing state's user flags.
constexpr uint32_t kStepOn = 0x4000;
constexpr uint32_t kHugWall = 0x8000;
constexpr uint32_t kOnLedge = 0x10000;
constexpr uint32_t kOffBalance = 0x20000;
constexpr uint32_t kFallOff = 0x40000;
constexpr uint32_t kStepOff = 0x80000;
// The regain prompt: the navigation button's pair of pictures, taking turns every tenth of a second.
constexpr int kShimmyPromptKind = 1;
constexpr float kShimmyPromptSwitchTime = 0.1f;

constexpr float kStepOnSpeed = 5.0f;
constexpr float kSnapDistance = 0.2f;
constexpr float kShimmyTurnRate = 5.0f;
// Compared with the distance of a single frame, not with the stick or a speed, so the same push
// counts as smaller on a shorter frame.
constexpr float kStill = 0.00001f;
// The probe for ground behind him: a capsule this high and wide, this far behind and below him.
constexpr float kProbeHeight = 1.765f;
constexpr float kProbeRadius = 0.53f;
constexpr float kProbeBehind = 0.944f;
constexpr float kProbeBelow = 1.765f;
constexpr uint16_t kLaunchPriority = 1101;

// One animation state: its name, what happens when its clip ends, and the phase bit that
// StateFlags later reads back.
struct ShimmyStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
// The looping states last until a test moves him on. The fall and the exit play once and leave
// through the transitions without a test in AddInternalTransitions. The idle and both walks share
// one bit, so Shuffle keeps running while he changes between them.
constexpr ShimmyStateRow kShimmyStates[] = {
    {"Jory_LedgeShimmy_WalkToLedge01", AnimState_EndLoop, kStepOn},     {"Jory_LedgeShimmy_HugWall01", AnimState_EndLoop, kHugWall},
    {"Jory_LedgeShimmy_Idle01", AnimState_EndLoop, kOnLedge},           {"Jory_LedgeShimmy_WalkLeft01", AnimState_EndLoop, kOnLedge},
    {"Jory_LedgeShimmy_WalkRight01", AnimState_EndLoop, kOnLedge},      {"Jory_LedgeShimmy_OffBalance01", AnimState_EndLoop, kOffBalance},
    {"Jory_LedgeShimmy_Fall01", AnimState_EndTransition, kFallOff},     {"Jory_LedgeShimmy_Exit01", AnimState_EndTransition, kStepOff},
};

// One edge between two shimmy states, taken when its test returns nonzero.
struct ShimmyTransitionRow {
    const char* from;
    const char* to;
    xAnimTransitionCB test;
};
// The walks lead straight into each other, so reversing the stick needs no stop in the idle. Only
// the idle and the walks test for leaving the box: while stepping on, turning to the wall or off
// balance he can't step off that way.
constexpr ShimmyTransitionRow kShimmyTransitions[] = {
    {"Jory_LedgeShimmy_WalkToLedge01", "Jory_LedgeShimmy_HugWall01", zJoryPlayerLedgeShimmy::anWalkToLedgeCheck},
    {"Jory_LedgeShimmy_HugWall01", "Jory_LedgeShimmy_Idle01", zJoryPlayerLedgeShimmy::anHugWallCheck},
    {"Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_WalkLeft01", zJoryPlayerLedgeShimmy::anMoveLeftCheck},
    {"Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_WalkRight01", zJoryPlayerLedgeShimmy::anMoveRightCheck},
    {"Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_OffBalance01", zJoryPlayerLedgeShimmy::anBalanceCheck},
    {"Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_Exit01", zJoryPlayerLedgeShimmy::anStopLedgeShimmyCheck},
    {"Jory_LedgeShimmy_WalkLeft01", "Jory_LedgeShimmy_Idle01", zJoryPlayerLedgeShimmy::anStopMoveCheck},
    {"Jory_LedgeShimmy_WalkLeft01", "Jory_LedgeShimmy_WalkRight01", zJoryPlayerLedgeShimmy::anMoveRightCheck},
    {"Jory_LedgeShimmy_WalkLeft01", "Jory_LedgeShimmy_OffBalance01", zJoryPlayerLedgeShimmy::anBalanceCheck},
    {"Jory_LedgeShimmy_WalkLeft01", "Jory_LedgeShimmy_Exit01", zJoryPlayerLedgeShimmy::anStopLedgeShimmyCheck},
    {"Jory_LedgeShimmy_WalkRight01", "Jory_LedgeShimmy_Idle01", zJoryPlayerLedgeShimmy::anStopMoveCheck},
    {"Jory_LedgeShimmy_WalkRight01", "Jory_LedgeShimmy_WalkLeft01", zJoryPlayerLedgeShimmy::anMoveLeftCheck},
    {"Jory_LedgeShimmy_WalkRight01", "Jory_LedgeShimmy_OffBalance01", zJoryPlayerLedgeShimmy::anBalanceCheck},
    {"Jory_LedgeShimmy_WalkRight01", "Jory_LedgeShimmy_Exit01", zJoryPlayerLedgeShimmy::anStopLedgeShimmyCheck},
    {"Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Idle01", zJoryPlayerLedgeShimmy::anRegainBalanceCheck},
    {"Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Fall01", zJoryPlayerLedgeShimmy::anShouldFallCheck},
};

// Every shimmy transition stays within the boy's table: the destination's player holds the shimmy.
zJoryPlayerLedgeShimmy* ShimmyOf(const xAnimTransition* transition) {
    // The transition tests are static and get no action pointer, so the shimmy is looked up
    // through the destination state's player. The result is null when any link is absent, the
    // action is still pending or the player isn't the boy, and each caller has to allow for that.
    const zVYRNPlayerAction* dest = zVYRNPlayerAction::DestinationVYRNAction(transition);
    zPlayerAction* a = dest && dest->player ? dest->player->actionManager.GetAction(zJoryPlayerLedgeShimmy::kActionID) : nullptr;
    // Only the boy's table holds the shimmy at its id.
    return a && !a->IsPending() && dest->player->eName == PLAYER_JORY ? static_cast<zJoryPlayerLedgeShimmy*>(a) : nullptr;
}

// With no current state this gives 0, which matches no phase, so callers then do nothing special.
uint32_t StateFlags(const zPlayer* p) {
    const xAnimState* state = p->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

// Sets the frame's displacement and marks it as present. A second call in the same frame replaces
// the first displacement rather than adding to it.
void SetDpos(xEntFrame* frame, const xVec3& d) {
    frame->dpos = d;
    frame->mode |= kFrameDpos;
}

} // namespace

void zJoryPlayerLedgeShimmy::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Jory_LedgeShimmy_WalkToLedge01", anLedgeShimmyBegin, check, callback, priority, blendTime, flags,
                        userFlags);
}

void zJoryPlayerLedgeShimmy::AddStates(xAnimTable* table) {
    // Every state gets zLedgeShimmyBE, so each can take its clip from the device he is using.
    for (const ShimmyStateRow& row : kShimmyStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zLedgeShimmyBE, nullptr, nullptr, nullptr,
                 0);
}

void zJoryPlayerLedgeShimmy::AddInternalTransitions(xAnimTable* table) {
    AddActionTransition(table, "Jory_LedgeShimmy_Fall01", "FallIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    AddActionTransition(table, "Jory_LedgeShimmy_Exit01", "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    for (const ShimmyTransitionRow& row : kShimmyTransitions) zPlayerActionNewInternalExitTransition(table, row.from, row.to, row.test, nullptr, 0);
}

void zJoryPlayerLedgeShimmy::AddActionTransitions(xAnimTable* table) {
    // The wildcard matches all the shimmy state names, so a hit can interrupt any phase.
    zCommonPlayerActionsStandardTransitions(manager, table, "Jory_Ledge*", {zCommonActionID::Hit, zCommonActionID::HitLaunch});
}

// On the ledge the falling time is held at zero, so a long shimmy doesn't count as a long fall
// once he really drops.
void zJoryPlayerLedgeShimmy::UpdateFall(float dt) {
    if (StateFlags(player) & kFallOff) zVYRNPlayerAction::UpdateFall(dt);
    else player->fallingTime = 0.0f;
}

// The flags and counters may still hold values from an earlier shimmy; a leftover joryReady would
// end the walk to the ledge before he got there. The velocity is cleared so that he doesn't carry
// his run onto the ledge.
void zJoryPlayerLedgeShimmy::Begin() {
    zVYRNPlayerInterAction::Begin();
    zJoryPlayer* boy = Boy();
    boy->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    if (boy->frame) boy->frame->vel = {0.0f, 0.0f, 0.0f};
    joryReady = shouldLoseBalance = false;
    loseBalanceTime = balanceDistance = shimmyBalancedTime = 0.0f;
    if (zLedgeShimmy* shimmy = Shimmy()) shimmy->joryPlayer = boy;
}

void zJoryPlayerLedgeShimmy::End() {
    zVYRNPlayerInterAction::End();
    zJoryPlayer* boy = Boy();
    boy->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // This has to come before boy->ledgeShimmy is cleared, because Shimmy() reads that pointer;
    // the other way round the device would keep pointing at the boy.
    if (zLedgeShimmy* shimmy = Shimmy()) shimmy->joryPlayer = nullptr;
    boy->ledgeShimmy = nullptr;
    // Stopped once more, as the device's release asks: a manager with nothing current ignores it.
    boy->interactionManager.StopCurrentInteraction();
    // Set however the shimmy ended, whether by a fall, a step off or a hit.
    if (boy->frame) boy->frame->vel.y = kLeaveVerticalSpeed;
}

zJoryPlayer* zJoryPlayerLedgeShimmy::Boy() const { return static_cast<zJoryPlayer*>(player); }

zLedgeShimmy* zJoryPlayerLedgeShimmy::Shimmy() const { return player ? Boy()->ledgeShimmy : nullptr; }

// Runs the phase marked by the playing state. The fall and the exit have no branch here, so the
// stick doesn't steer him in them. The helpers use the frame, the device and its ledge unchecked
// and rely on the test below.
void zJoryPlayerLedgeShimmy::Control(float stickX, float stickY, float dt) {
    const uint32_t flags = StateFlags(player);
    if (!player->frame || !Shimmy() || !Shimmy()->ledge) return;
    if (flags & kStepOn) StepOntoLedge(dt);
    else if (flags & kHugWall) TurnToWall(dt);
    else if (flags & kOnLedge) Shuffle(stickX, stickY, dt);
    else if (flags & kOffBalance) {
        // anShouldFallCheck compares this time with the device's limit, while the zero
        // displacement and turn hold him in place as he sways.
        loseBalanceTime += dt;
        SetDpos(player->frame, {0.0f, 0.0f, 0.0f});
        player->frame->drot.angle = 0.0f;
    }
}

// Walks him to the nearest point of the ledge at a limited speed while turning him to the ledge's
// facing. With dt 0.02 a step is at most 0.1: from 0.45 away he goes to 0.35, 0.25 and 0.15, and
// the next call covers the rest at once.
void zJoryPlayerLedgeShimmy::StepOntoLedge(float dt) {
    xEntFrame* frame = player->frame;
    zLedge* ledge = Shimmy()->ledge;
    const xVec3 pos = frame->mat.pos;
    xVec3 closest{}, along{}, facing{};
    const float u = ledge->FindClosestPoint(pos, closest, false);
    const xVec3 offset = xVec3Difference(closest, pos);
    const float len = offset.length();
    // Already on the point the length is zero, and dividing by it would spoil the position.
    const xVec3 dir = len > 0.0f ? xVec3Scaled(offset, 1.0f / len) : offset;
    SetDpos(frame, xVec3Scaled(dir, std::min(len, kStepOnSpeed * dt)));
    ledge->GetDirectionAtU(u, along, facing);
    xEntTurnToFace(player, &facing, kShimmyTurnRate, dt);
    // Close enough, the whole remaining offset replaces the limited step set above, so he ends
    // exactly on the ledge, and joryReady lets the wall turn begin.
    if (len <= kSnapDistance) {
        SetDpos(frame, offset);
        joryReady = true;
    }
}

// Turns him on the spot until he faces as the ledge asks, then sets joryReady again, this time for
// anHugWallCheck.
void zJoryPlayerLedgeShimmy::TurnToWall(float dt) {
    zLedge* ledge = Shimmy()->ledge;
    xVec3 closest{}, along{}, facing{};
    const float u = ledge->FindClosestPoint(player->frame->mat.pos, closest, true);
    ledge->GetDirectionAtU(u, along, facing);
    if (xEntTurnToFace(player, &facing, kShimmyTurnRate, dt)) joryReady = true;
    SetDpos(player->frame, {0.0f, 0.0f, 0.0f});
}

// Turns the stick into a step along the ledge, picks the walking direction and, past the device's
// limits, rolls for a loss of balance. The transition tests act on moveDir and shouldLoseBalance
// afterwards.
void zJoryPlayerLedgeShimmy::Shuffle(float stickX, float stickY, float dt) {
    zJoryPlayer* boy = Boy();
    zLedgeShimmy* shimmy = Shimmy();
    xEntFrame* frame = boy->frame;
    xVec3 in{};
    boy->GetCameraRelativeInput(stickX, stickY, &in);
    // The camera-relative vector gives only the direction; its length is replaced by the stick's
    // magnitude. Without an input object the magnitude is 0 and he stands still.
    const float mag = boy->playerInput ? boy->playerInput->GetStickMag(0, zPlayerInputNS::PADTYPE_GAME) : 0.0f;
    in = xVec3Scaled(xVec3UnitOrSelf(in), mag);
    xVec3 closest{}, along{}, facing{};
    const float u = shimmy->ledge->FindClosestPoint(frame->mat.pos, closest, true);
    shimmy->ledge->GetDirectionAtU(u, along, facing);
    along = xVec3UnitOrSelf(along);
    // Only the part of the stick along the ledge moves him, and its sign gives the way. A full
    // push at 60 degrees to the ledge has a dot product of 0.5, so with shimmySpeed 2 and dt 0.02
    // the step is 0.02.
    const float step = dt * xVec3Dot(in, along) * shimmy->shimmySpeed;
    if (std::fabs(step) <= kStill) moveDir = Stopped;
    else moveDir = xVec3Dot(in, frame->mat.right) > 0.0f ? Left : Right;
    SetDpos(frame, xVec3Scaled(along, step));
    // The absolute step is added, so going back and forth counts too: 1 one way and 1 back make 2.
    // The time below runs on even while he stands still.
    balanceDistance += std::fabs(step);
    shimmyBalancedTime += dt;
    // A frame of no time moves nothing and has no speed.
    const float speed = dt > 0.0f ? std::fabs(step) / dt : 0.0f;
    // Either limit is enough. The counters aren't reset here, so once past a limit he is tested on
    // every call until he loses his balance. The physics query comes second, so it is spared
    // before that point.
    if (balanceDistance > shimmy->fullBalanceDistance || shimmyBalancedTime > shimmy->fullBalanceTime) {
        if (!GroundBehind()) {
            // A device with no threshold speed gives no speed factor: the chance at rest.
            const float t = shimmy->maxThresholdSpeed > 0.0f ? std::min(speed / shimmy->maxThresholdSpeed, 1.0f) : 0.0f;
            // The chance is in percent per second, rising from the minimum at rest to the maximum
            // at the threshold speed. With 10 and 50 and half the threshold speed, t is 0.5 and
            // the chance 30; at dt 0.02 that is 0.6 percent for this frame.
            const float chance = shimmy->minProbability + (shimmy->maxProbability - shimmy->minProbability) * t;
            if (100.0f * xurand() < chance * dt) shouldLoseBalance = true;
        }
    }
    xEntTurnToFace(boy, &facing, kShimmyTurnRate, dt);
}

// Looks for anything solid under the space behind his back, which decides whether he can lose his
// balance at all. Without a physics world or a usable probe it answers false, which counts as a
// drop.
bool zJoryPlayerLedgeShimmy::GroundBehind() const {
    const PhysicsKit::PhysicsPhantom* phantom = player->pPhantomObject;
    const PhysicsKit::PhysicsWorld* world = phantom ? phantom->world() : nullptr;
    if (!world) return false;
    PhysicsKit::PhysicsShape* capsule = PhysicsKit::PhysicsShape::createCapsule({0.0f, 0.0f, 0.0f}, {0.0f, kProbeHeight, 0.0f}, kProbeRadius);
    if (!capsule) return false;
    const xEntFrame* frame = player->frame;
    // The capsule's axis runs from 1.765 below his position up to its height, and the radius adds
    // 0.53 at both ends: at height 10 it spans 7.705 to 10.53. Its near side starts 0.944 - 0.53 =
    // 0.414 behind him, which keeps it off the ledge right at his position.
    const xVec3 at = xVec3Difference(frame->mat.pos, xVec3Scaled(frame->mat.at, kProbeBehind));
    PhysicsKit::Transform placement;
    placement.translation = {at.x, at.y - kProbeBelow, at.z};
    const PhysicsKit::PhysicsCollidable probe(capsule, placement, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    // Gives up the reference from creation once the collidable has been built on the shape. Doing
    // it before the validity test covers the early return as well.
    capsule->removeReference();
    if (!probe.valid()) return false;
    PhysicsKit::AllCdBodyPairCollector touching;
    world->getPenetrations(probe, touching);
    // His own phantom, which rests while he shimmies and may lag behind him, is no ground.
    for (int i = 0; i < touching.pairCount(); ++i) {
        const PhysicsKit::AllCdBodyPairCollector::Pair& pair = touching.pair(i);
        // The probe may be on either side of a pair, so the other side is the body it touched.
        if (xHavok_OwnerOf(pair.a == &probe ? pair.b : pair.a) != phantom) return true;
    }
    return false;
}

// Lets him start only with a device set on him and a current interaction of the shimmy's type that
// is already active; having the device alone isn't enough.
uint32_t zJoryPlayerLedgeShimmy::anLedgeShimmyBegin(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled() || !a->Player()->ledgeShimmy) return 0;
    const zInteractionManager& m = a->player->interactionManager;
    return m.currentInteraction && m.currentInteraction->GetType() == kInteractionType && m.state == eInteractionStateActive;
}

// Takes joryReady back as it passes. Left set, it would satisfy anHugWallCheck at once and skip
// the turn to the wall.
uint32_t zJoryPlayerLedgeShimmy::anWalkToLedgeCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    if (!a || !a->joryReady) return 0;
    a->joryReady = false;
    return 1;
}

uint32_t zJoryPlayerLedgeShimmy::anHugWallCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    return a && a->joryReady;
}

uint32_t zJoryPlayerLedgeShimmy::anMoveLeftCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    return a && a->moveDir == Left;
}

uint32_t zJoryPlayerLedgeShimmy::anMoveRightCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    return a && a->moveDir == Right;
}

uint32_t zJoryPlayerLedgeShimmy::anStopMoveCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    return a && a->moveDir == Stopped;
}

// Opens the off-balance phase with fresh press and time counters and sets up the prompt. Clearing
// the distance and time also means that after regaining his balance he must pass a limit again
// before the next roll. shouldLoseBalance stays set until anRegainBalanceCheck clears it.
uint32_t zJoryPlayerLedgeShimmy::anBalanceCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    if (!a || !a->shouldLoseBalance) return 0;
    a->numButtonPresses = 0;
    a->loseBalanceTime = a->balanceDistance = a->shimmyBalancedTime = 0.0f;
    a->masher.Setup(a->Boy(), kShimmyPromptKind, kShimmyPromptSwitchTime, true);
    return 1;
}

// Steps him off as soon as his position lies outside the device's box.
uint32_t zJoryPlayerLedgeShimmy::anStopLedgeShimmyCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    if (!a || !a->IsEnabled() || !a->Shimmy() || !a->player->frame) return 0;
    return !a->Shimmy()->InBox(a->player->frame->mat.pos);
}

// Counts presses as a side effect of being tested, at most one for each call. If the device asks
// for 5, the fifth counted press lets him recover.
uint32_t zJoryPlayerLedgeShimmy::anRegainBalanceCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    if (!a) return 0;
    if (a->manager->contextManager.IsNavigation(Zozu::eContextActionID_LedgeShimmyRegainBalance)) ++a->numButtonPresses;
    const zLedgeShimmy* shimmy = a->Shimmy();
    if (!shimmy || a->numButtonPresses < shimmy->balanceNumButtonPress) return 0;
    // Without this the idle would send him straight back off balance through anBalanceCheck.
    a->shouldLoseBalance = false;
    return 1;
}

uint32_t zJoryPlayerLedgeShimmy::anShouldFallCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerLedgeShimmy* a = ShimmyOf(transition);
    // Without its device he cannot hold on.
    return a && (!a->Shimmy() || a->loseBalanceTime >= a->Shimmy()->offBalanceDuration);
}

// Swaps in the device's clip for this character and state. When there is no device, package or
// clip data, the state keeps the animation it has.
void zLedgeShimmyBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity;
    // only the boy's table holds these states.
    auto* p = static_cast<zJoryPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // The pointer arrives untyped, so it is first cast to the interface it was stored as and then
    // down to the boy; a direct cast could miss the offset between the base classes.
    zAnimPackage* package = p->ledgeShimmy ? p->ledgeShimmy->GetAnimPackage(p->eName) : nullptr;
    if (void* data = package ? package->GetRawData(p->eName, state->ID, -1) : nullptr) xAnimSetRawData(state, data, 0);
}

// Hands the boy's stick to the shimmy action, and does nothing while that action is absent or
// pending.
void zJoryPlayer::LedgeShimmyControl(float stickX, float stickY, float dt) {
    zPlayerAction* a = actionManager.GetAction(zJoryPlayerLedgeShimmy::kActionID);
    // His table holds the shimmy at its id.
    if (a && !a->IsPending()) static_cast<zJoryPlayerLedgeShimmy*>(a)->Control(stickX, stickY, dt);
}
