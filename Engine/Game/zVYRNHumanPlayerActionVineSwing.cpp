/*
 * Drives a human player's ride on a swing vine through animation states: transition checks choose
 * the state, and the state's user flags choose which movement Move runs. Begin copies the player's
 * vine and clears the shared fields. MoveAttach then raises forceAttachTimer to let the grab
 * follow, bottomedOut switches between sliding and hanging, and ReleaseCB lays the parabola that
 * MoveReleased follows until timePassed reaches airTime. The action keeps its own vine pointer
 * beside the player's, so a different vine taken in flight is noticed and restarts the cycle.
 */
#include "Engine/Game/zVYRNHumanPlayerActionVineSwing.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Game/zVYRNHumanPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// The walk to the vine's start point, and the turn toward its start direction when arriving from
// another vine.
constexpr float kVineWalkSpeed = 10.0f;
constexpr float kVineTurnRate = 4.0f;
constexpr float kVineArrived = 0.1f;
// The push a vine is given when grabbed, and while the player walks to it (per second).
constexpr float kVineGrabForce = 100.0f;
// Scaled by dt on each attach step, whereas the grab force above is given whole, once, in Begin.
constexpr float kVineAttachSwingForce = 10.0f;
// Per second: the stick's push on the swing, and the brake past the vine's largest angle.
constexpr float kVineStickForce = 50.0f;
// Also takes speed off at a turn of the swing when the stick is idle.
constexpr float kVineBrake = 16.0f;
// Hands closer to straight below the anchor than this (cosine) are near the bottom of the swing.
constexpr float kVineNearBottom = 0.9f;
// How far to either side of the anchor a swing still counts as on its own side.
constexpr float kVineSideSlack = 0.1f;
// The attach is done once the timer reaches this.
constexpr float kVineAttachDone = 0.5f;
// The release jump's shortest time before it may land: just before the apex.
constexpr float kVineMinTimeBeforeApex = 0.05f;

const xVec3 kVineUp{0.0f, 1.0f, 0.0f};

xVec3 VineCross(const xVec3& a, const xVec3& b) {
    xVec3 c{};
    return c.cross(a, b);
}

} // namespace

zVYRNHumanPlayer* zVYRNHumanPlayer_VineSwing::Human() const {
    // Only the humans' tables hold the vine swing.
    return static_cast<zVYRNHumanPlayer*>(player);
}

// Tests the ID before the downcast, so null or another kind of action gives null; the checks and
// callbacks below rely on that.
zVYRNHumanPlayer_VineSwing* zVYRNHumanPlayer_VineSwing::VineSwingOf(zVYRNPlayerAction* action) {
    return action && action->GetID() == kActionID ? static_cast<zVYRNHumanPlayer_VineSwing*>(action) : nullptr;
}

void zVYRNHumanPlayer_VineSwing::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                    xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                    uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "VineSwing_JumpToAttach", anVineSwing_CheckEnter, check, callback, priority, blendTime, flags,
                        userFlags);
}

void zVYRNHumanPlayer_VineSwing::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr, 0);
    };
    add("VineSwing_JumpToAttach", AnimState_EndLoop, kAttachPhase);
    // Shares the hang phase with HoldOn, so the stick already steers the swing while the grab
    // plays. Its end leads on to HoldOn through the default transition, which has no check.
    add("VineSwing_JumpToGrab", AnimState_EndTransition, kHangPhase);
    add("VineSwing_HoldOn", AnimState_EndLoop, kHangPhase);
    add("VineSwing_ClimbDown", AnimState_EndLoop, kClimbDownPhase);
    add("VineSwing_Off", AnimState_EndLoop, kReleasedPhase);
}

void zVYRNHumanPlayer_VineSwing::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "VineSwing_JumpToAttach", "VineSwing_JumpToGrab", anVineSwing_AttachDoneCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "VineSwing_JumpToGrab", "VineSwing_HoldOn", nullptr, anVineSwing_AttachDoneCB,
                                       AnimTran_Default);
    // This pair turns on bottomedOut: a player who grabs above the bottom slides at once, and one
    // whose grab already found the bottom stays in HoldOn.
    zPlayerActionNewInternalTransition(table, "VineSwing_HoldOn", "VineSwing_ClimbDown", anVineSwing_ClimbDownCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "VineSwing_ClimbDown", "VineSwing_HoldOn", anVineSwing_ClimbStopCheck, nullptr, 0);
    // Starts from HoldOn and not from ClimbDown, so a jump pressed during the slide does not
    // release the vine.
    zPlayerActionNewInternalTransition(table, "VineSwing_HoldOn", "VineSwing_Off", anVineSwing_CheckExit, anReleaseCB, 0);
    zPlayerActionNewInternalTransition(table, "VineSwing_Off", "VineSwing_JumpToAttach", anRestartCheck, anRestartCB, 0);
}

void zVYRNHumanPlayer_VineSwing::AddActionTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check) {
        AddActionTransition(table, from, to, check, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    };
    add("VineSwing_Off", "LandIdle01", anLandCheck);
    // Without a landing point MoveReleased does not move the player, so this leaves the release
    // state without waiting for airTime.
    add("VineSwing_Off", "LandIdle01", anVineNoDirCheck);
    add("VineSwing_Off", "FallIdle01", anLandByNowCheck);
    // The wildcard covers the five states above, for the case that Begin found no vine to work on.
    add("VineSwing*", "FallIdle01", anReleaseCheck);
}

void zVYRNHumanPlayer_VineSwing::Begin() {
    // With airTime at 0 this keeps anLandByNowCheck false until a release: -1 >= 0 fails, where 0
    // >= 0 would pass.
    timePassed = -1.0f;
    airTime = 0.0f;
    noSpecificLanding = false;
    forceAttachTimer = 0.0f;
    bottomedOut = false;
    restarting = false;
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    // Kept apart from the player's own pointer, which may change during the release jump;
    // anRestartCheck and End compare the two.
    vine = Human()->vine;
    if (!vine) return;
    vine->swingDir = vine->isFlipped ? SWING_NEGATIVE : SWING_POSITIVE;
    vine->AddForce(kVineGrabForce);
}

void zVYRNHumanPlayer_VineSwing::End() {
    player->fallingTime = 0.0f;
    player->interactionManager.StopCurrentInteraction();
    zVYRNHumanPlayer* human = Human();
    // When the player already holds another vine, that one must stay attached, so the release is
    // made just for the vine this action worked on.
    if (vine && human->vine == vine) {
        human->vine = nullptr;
        vine->ReleasePlayer();
    }
    if (vine) vine->rope.deadWeight = false;
}

void zVYRNHumanPlayer_VineSwing::Move(xScene*, float dt, xEntFrame* frame) {
    if (!vine || !frame) return;
    const xVec3 start = frame->mat.pos;
    xVec3 offset = Human()->GetVineAttachOffset();
    // Negating x and z is a half turn about the vertical: (0.2, 1, 0.3) becomes (-0.2, 1, -0.3).
    // The height stays as it is.
    if (vine->isFlipped) {
        offset.x = -offset.x;
        offset.z = -offset.z;
    }
    const xAnimState* state = player->CurrentAnimState();
    const uint32_t phase = state ? state->UserFlags : 0;
    if (phase & kAttachPhase) {
        MoveAttach(dt, frame, start);
    } else if (phase & kHangPhase) {
        // Must come before PlaceOnVine: it reads frame->vel to find the swing's turn, and
        // PlaceOnVine overwrites that velocity.
        MoveHang(dt, frame);
        PlaceOnVine(frame, offset, start);
    } else if (phase & kClimbDownPhase) {
        // True means the slide is over; bottomedOut then lets anVineSwing_ClimbStopCheck return to
        // HoldOn.
        if (vine->ClimbRope(dt)) {
            vine->StopClimb();
            bottomedOut = true;
        }
        PlaceOnVine(frame, offset, start);
    } else if (phase & kReleasedPhase) {
        MoveReleased(dt, frame);
    }
}

void zVYRNHumanPlayer_VineSwing::MoveAttach(float dt, xEntFrame* frame, const xVec3& at) {
    xVec3 facing{0.0f, 0.0f, 0.0f};
    vine->GetStartDirection(player, facing);
    if (restarting) {
        xVec3 startPosition{};
        vine->GetStartPosition(player, startPosition);
    }
    vine->ApplySwingForce(kVineAttachSwingForce * dt);
    vine->AttachPlayerToRope(vine->targetNode);

    // Height is left out, so the walk and the arrival test are purely horizontal.
    const xVec3 toDest{vine->playerDest.x - at.x, 0.0f, vine->playerDest.z - at.z};
    const float distance = toDest.length();
    // The cap keeps the step from overshooting. At dt 1/60 a full step is about 0.167, so from 1.0
    // away the player moves 0.167, and from 0.12 away just 0.12.
    frame->dpos = xVec3Scaled(xVec3UnitOrSelf(toDest), std::min(distance, kVineWalkSpeed * dt));
    frame->mode |= kFrameDpos;
    // The turn is made on a restart alone; a first attach does not wait for the facing.
    const bool faces = restarting && xEntTurnToFace(player, &facing, kVineTurnRate, dt);
    // Distance was measured before this step's move, so a walk that closes the gap now is normally
    // seen as arrived on the next step.
    if (distance < kVineArrived && (!restarting || faces)) {
        vine->playerFinishedAttached = true;
        // If there is nothing left to climb, this sets bottomedOut already and HoldOn does not
        // pass into ClimbDown.
        bottomedOut = vine->ClimbRope(dt);
        zEntEvent(player, 0, vine, player->eName == PLAYER_OSRIC ? kEventOsricGrab : kEventOtherGrab, nullptr, FE_NO);
        // Jumps from 0 straight past kVineAttachDone (0.5), which opens
        // anVineSwing_AttachDoneCheck.
        forceAttachTimer = 1.0f;
    }
}

void zVYRNHumanPlayer_VineSwing::MoveHang(float dt, xEntFrame* frame) {
    const xVec3 hands = vine->GetPosOfPlayer(player);
    xVec3 anchor = hands;
    vine->GetNodePosition(0, anchor);
    const xVec3 fromAnchor = xVec3UnitOrSelf(xVec3Difference(hands, anchor));
    // The cosine of the angle from straight down: 1 when hanging plumb, 0 when level with the
    // anchor.
    const float down = -fromAnchor.y;
    // Rounding can carry a unit vector's component slightly past 1, where acos gives NaN; the
    // clamp prevents that.
    const float angle = std::acos(std::clamp(down, -1.0f, 1.0f));
    // A cosine of 0.9 is an angle of about 26 degrees.
    const bool nearBottom = down > kVineNearBottom;
    const float side = xVec3Dot(fromAnchor, vine->axis);

    // Past the largest angle the swing is braked on each step, and the stick's pushes at a turn
    // and along the swing are withheld.
    const bool fast = angle >= vine->maxAngle;
    if (fast) vine->FallFaster(kVineBrake * dt);
    zPlayerInput* input = player->playerInput;
    const float stick = input ? input->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME).x : 0.0f;
    const bool swingStick = zSwingVine::isStickSwing(stick);
    // Its sign against swingDir shows that the player has begun to move back, which is when the
    // direction is reversed.
    const float along = xVec3Dot(frame->vel, vine->axis);

    // Each stroke the stick gives the swing, at a turn or from rest, is heard.
    if ((along < 0.0f && vine->swingDir == SWING_POSITIVE) || (along > 0.0f && vine->swingDir == SWING_NEGATIVE)) {
        vine->Reverse();
        if (!swingStick) {
            vine->FallFaster(kVineBrake * dt);
        } else if (!fast) {
            vine->AddForce(kVineStickForce * dt);
            vine->PlaySwingSound(player);
        }
    }
    // From rest the first stroke goes to the positive side, whichever way the stick is held.
    if (vine->swingDir == SWING_NONE && swingStick) {
        vine->SetSwingDir(SWING_POSITIVE);
        vine->AddForce(kVineStickForce * dt);
        vine->PlaySwingSound(player);
    }
    if (!fast && swingStick) {
        // Pushes go to the outward half of the stroke, or near the bottom. Swinging positive in
        // the axis plane, side 0.5 is pushed; side -0.3 is pushed because down is about 0.95; side
        // -0.6 is not, as down is 0.8.
        const bool withSwing = (side >= -kVineSideSlack && vine->swingDir == SWING_POSITIVE) ||
                               (side < kVineSideSlack && vine->swingDir == SWING_NEGATIVE);
        if (withSwing || nearBottom) vine->ApplySwingForce(dt);
    }
}

void zVYRNHumanPlayer_VineSwing::PlaceOnVine(xEntFrame* frame, const xVec3& offset, const xVec3& from) {
    xVec3 at = vine->GetPosOfPlayer(player);
    at.y -= offset.y;
    at = xVec3Sum(at, xVec3Scaled(vine->axis, offset.z));
    at = xVec3Sum(at, xVec3Scaled(VineCross(vine->axis, kVineUp), offset.x));
    frame->vel = xVec3Difference(at, from);
    frame->mat.pos = at;
}

void zVYRNHumanPlayer_VineSwing::MoveReleased(float dt, xEntFrame* frame) {
    // timePassed may end up to one step beyond airTime; from then on no move is set and
    // anLandByNowCheck passes.
    if (noSpecificLanding || timePassed >= airTime) return;
    timePassed += dt;
    // Measured from where the player now stands, not from the previous path point, so any drift is
    // made up on the next step.
    frame->dpos = xVec3Difference(path.PositionAt(timePassed), frame->mat.pos);
    frame->mode |= kFrameDpos;
}

uint32_t zVYRNHumanPlayer_VineSwing::ReleaseCB() {
    if (!vine) return 0;
    xEntFrame* frame = player->frame;
    const xVec3 from = frame ? frame->mat.pos : player->Position();
    if (!vine->GetLanding(from, target)) {
        noSpecificLanding = true;
        const xVec3 at = frame ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        // From (0, 5, 0) facing (0, 0, 1) this gives (0, 4, -1).
        target = {from.x - at.x, from.y - 1.0f - at.y, from.z - at.z};
    }
    vine->rope.deadWeight = false;

    const xMat4x3* model = player->GetMat();
    const xVec3 start = model ? model->pos : from;
    // Taking the higher end keeps the apex above both: a start at height 5 and a target at 3 give
    // 6, a target at 8 gives 9.
    const float apex = std::max(start.y, target.y) + kReleaseApex;
    xParabola::GenerateParabolaThroughApex(path, start, target, kReleaseGravity, apex, kVineMinTimeBeforeApex);
    airTime = path.maxTime;

    if (frame) frame->mat.pos = path.PositionAt(globals.update_dt);
    // Replaces Begin's -1 and starts the flight clock, now that airTime holds the path's length.
    timePassed = 0.0f;
    return 0;
}

bool zVYRNHumanPlayer_VineSwing::ExitCheck() {
    if (!vine) return true;
    zPlayerInput* input = player->playerInput;
    if (!input || !input->Pressed(zPlayerInputNS::GAMEACTION_JUMP, false, true)) return false;
    // An AI player's jump is taken at any point of the swing; the side test below is for a
    // person's.
    if (player->IsAI()) return true;
    const xVec3 at = player->frame ? player->frame->mat.pos : player->Position();
    xVec3 anchor = at;
    vine->GetNodePosition(0, anchor);
    const xVec3 toAnchor{anchor.x - at.x, 0.0f, anchor.z - at.z};
    const xVec3 swing = vine->swingDir == SWING_NEGATIVE ? xVec3Scaled(vine->axis, -1.0f) : vine->axis;
    // Negative means the anchor lies behind the swing. Swinging along +x with the anchor at x 0, a
    // player at x 2 gets -2 and may let go; at x -2 the result is 2 and the jump is refused, as it
    // is at exactly 0.
    return xVec3Dot(toAnchor, swing) < 0.0f;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_CheckEnter(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(DestinationVYRNAction(transition));
    if (!a || !a->IsEnabled()) return false;
    if (a->player->interactionManager.GetCurrentInteractionType() != zSwingVine::kInteractionType) return false;
    // Reads the player's vine and not the action's, since Begin has not yet copied it on a first
    // entry.
    const zSwingVine* held = a->Human()->vine;
    return held && held->attachedPlayer == a->player;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_AttachDoneCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(DestinationVYRNAction(transition));
    if (!a || !a->IsEnabled() || !a->vine) return false;
    if (a->vine->targetNode < 0) return true;
    if (a->forceAttachTimer < kVineAttachDone) return false;
    // Attaches once more just before the grab, so the hang starts from the target node.
    a->vine->AttachPlayerToRope(a->vine->targetNode);
    return true;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_AttachDoneCB(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled();
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_ClimbDownCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(DestinationVYRNAction(transition));
    return a && a->IsEnabled() && !a->bottomedOut;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_ClimbStopCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(DestinationVYRNAction(transition));
    return a && a->IsEnabled() && a->bottomedOut;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineSwing_CheckExit(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(DestinationVYRNAction(transition));
    return a && a->IsEnabled() && a->ExitCheck();
}

uint32_t zVYRNHumanPlayer_VineSwing::anReleaseCB(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    return a ? a->ReleaseCB() : 0;
}

uint32_t zVYRNHumanPlayer_VineSwing::anRestartCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    if (!a) return false;
    const zSwingVine* held = a->Human()->vine;
    // Begin's vine is still in a->vine during the jump, so a difference means that the player has
    // taken a new one.
    return held && held != a->vine;
}

uint32_t zVYRNHumanPlayer_VineSwing::anRestartCB(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    if (!a) return 0;
    // The transition stays within this action's states, so Begin is called here by hand. It clears
    // restarting, which is why the flag is set after it.
    a->Begin();
    a->restarting = true;
    if (a->vine) a->vine->Start(a->player);
    return 0;
}

uint32_t zVYRNHumanPlayer_VineSwing::anVineNoDirCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    return a && a->IsEnabled() && a->noSpecificLanding;
}

uint32_t zVYRNHumanPlayer_VineSwing::anLandByNowCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    return a && a->IsEnabled() && a->timePassed >= a->airTime;
}

uint32_t zVYRNHumanPlayer_VineSwing::anReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_VineSwing* a = VineSwingOf(SourceVYRNAction(single));
    return a && a->IsEnabled() && !a->vine;
}
