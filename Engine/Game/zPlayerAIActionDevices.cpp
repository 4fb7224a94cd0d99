/*
 * Drives the companion through shared devices by writing stick and button input, or by raising
 * values on the character or its player action. The crank, rope and cane actions press the
 * activity button until CurrentActionID shows the wanted player action, and work the device from
 * there. Begin prepares one run, Update repeats while it returns Running, and End or Cleanup
 * undoes what would otherwise outlast the action. A stick that follows a world direction is
 * written as (-x, z), so heading (1, 0, 0) becomes stick (-1, 0), and the negated pair walks
 * backwards.
 */
#include "Engine/Game/zPlayerAIActionDevices.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zOsricPlayerLedgeHoist.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Game/zSniff.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"

#include <cmath>

namespace {

// The player actions the companion's device actions wait for.
constexpr uint32_t kDeviceActionCrank = 0x23;
constexpr uint32_t kDeviceActionQuibSpringboard = 0x28;
constexpr uint32_t kDeviceActionVineSwing = 0x29;
constexpr uint32_t kDeviceActionFakeFightDog = 0x2E;
constexpr uint32_t kDeviceActionOsricLedgeHoist = 0x2F;
constexpr uint32_t kDeviceActionJoryRope = 0x33;

// The casts are unchecked, so the bound character must really be a zVYRNPlayer.
zVYRNPlayer* GameLevel(zCommonPlayer* p) { return static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(p)); }

} // namespace

void zPlayerAIActionPushPull::Begin() {
    zBlackboard& board = thePlayer->playerAI.blackboard;
    zInteractionVYRN* device = nullptr;
    board.Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device);
    // The blackboard yields the base type, so the type tag is compared before the downcast. Any
    // other device leaves pushPull null, and Update then ends without steering.
    pushPull = device && device->GetType() == zPushPull::kInteractionType ? static_cast<zPushPull*>(device) : nullptr;
    initialDirection = {0.0f, 0.0f, 0.0f};
    board.Read<xVec3>(PLAYERAI_VAR_FACING, initialDirection);
    SetStick(-initialDirection.x, initialDirection.z);
}

eTaskState zPlayerAIActionPushPull::Update(float) {
    zPlayer* human = GetActiveHumanPlayer(thePlayer);
    if (!human) return eTaskState_Fail;
    if (human->interactionManager.GetCurrentInteractionType() != zPushPull::kInteractionType || !pushPull) return eTaskState_Complete;
    const zPushPull::AttachRecord* record = pushPull->RecordOf(thePlayer);
    const zPushPull::AttachPoint* point = record ? pushPull->PointOf(*record) : nullptr;
    // Until the companion has an attach point on the block, it keeps walking in the direction read
    // in Begin.
    if (!point) {
        SetStick(-initialDirection.x, initialDirection.z);
        return eTaskState_Running;
    }
    // Subtracting the transformed origin removes the block's translation and leaves just the
    // rotated facing.
    xVec3 w = xVec3Difference(pushPull->ToWorld(point->localFacing), pushPull->ToWorld({0.0f, 0.0f, 0.0f}));
    if (w.length2() < 1e-10f) w = g_Z3;
    else w.normalize();
    // The stick follows the spot's axis when both characters face roughly the same way and is
    // reversed when they face each other. With w = (0, 0, 1) and opposed facings, s is -1 and the
    // stick's second axis becomes -1.
    const float s = xVec3Dot(ForwardOf(thePlayer), ForwardOf(human)) >= 0.0f ? 1.0f : -1.0f;
    SetStick(-w.x * s, w.z * s);
    return eTaskState_Running;
}

void zPlayerAIActionCrank::Begin() {
    startedCranking = false;
    timer = 0.0f;
    GameLevel(thePlayer)->crankSpeed = 0.0f;
}

// Presses until the crank action runs, then turns at kCrankSpeed just while the other holder
// turns. It keeps returning Running, so the behaviour tree has to end it.
eTaskState zPlayerAIActionCrank::Update(float dt) {
    zVYRNPlayer* self = GameLevel(thePlayer);
    if (CurrentActionID() != kDeviceActionCrank) {
        PressButtons(kPlayerAIButtonActivity);
        return eTaskState_Running;
    }
    startedCranking = true;
    timer += dt;
    self->crankSpeed = self->crankHold && self->crankHold->IsOtherPlayerCranking(self) ? kCrankSpeed : 0.0f;
    return eTaskState_Running;
}

void zPlayerAIActionCrank::End() {
    GameLevel(thePlayer)->crankSpeed = 0.0f;
    // The same button enters and leaves a device, so it is pressed here just when the crank is
    // still held; otherwise the press could start a device action.
    if (CurrentActionID() == kDeviceActionCrank) PressButtons(kPlayerAIButtonActivity);
}

eTaskState zPlayerAIActionJoryDropRope::Update(float) {
    if (CurrentActionID() != kDeviceActionJoryRope) {
        PressButtons(kPlayerAIButtonActivity);
        return eTaskState_Running;
    }
    // The name is compared before the cast because joryRope exists on zJoryPlayer; any other
    // character yields no rope and the action goes on waiting.
    zJoryRope* rope = thePlayer->eName == PLAYER_JORY ? static_cast<zJoryPlayer*>(static_cast<zPlayer*>(thePlayer))->joryRope : nullptr;
    if (!rope || !rope->osricPlayer) return eTaskState_Running;
    if (rope->osricLedgeUp) return eTaskState_Complete;
    // Records that the rope was in use, which keeps End from pressing the activity button.
    grabbed = true;
    const xVec3 f = ForwardOf(thePlayer);
    SetStick(f.x, -f.z);
    return eTaskState_Running;
}

void zPlayerAIActionJoryDropRope::End() {
    if (!grabbed) PressButtons(kPlayerAIButtonActivity);
}

eTaskState zPlayerAIActionOsricLowerCane::Update(float) {
    if (CurrentActionID() != kDeviceActionOsricLedgeHoist) {
        PressButtons(kPlayerAIButtonActivity);
        return eTaskState_Running;
    }
    auto* hoist = static_cast<zOsricPlayerLedgeHoist*>(thePlayer->actionManager.GetAction(kDeviceActionOsricLedgeHoist));
    if (hoist && hoist->grabbed) {
        // The hoist's own grabbed flag starts the stick push, but this action's grabbed is set
        // later, once the pull is under way. End therefore still pushes the stick if the action
        // stops in between.
        if (hoist->IsPullingUp()) {
            grabbed = true;
            return eTaskState_Complete;
        }
        SetStick(0.0f, 1.0f);
    }
    return eTaskState_Running;
}

void zPlayerAIActionOsricLowerCane::End() {
    if (!grabbed) SetStick(0.0f, 1.0f);
}

eTaskState zPlayerAIActionFakeFightDog::Update(float) {
    const bool fighting = CurrentActionID() == kDeviceActionFakeFightDog;
    // The fight action is not current both before it begins and after it ends. The started latch
    // separates the two: before it, shouldStart is raised again on each update; after it, a
    // missing fight means completion.
    if (!started) {
        if (!fighting) {
            if (zPlayerAction* fight = thePlayer->actionManager.GetAction(kDeviceActionFakeFightDog))
                static_cast<zVYRNHumanPlayerAIFakeFightDog*>(fight)->shouldStart = true;
            return eTaskState_Running;
        }
        started = true;
    }
    return fighting ? eTaskState_Running : eTaskState_Complete;
}

void zPlayerAIActionQuibSpringboard::Begin() {
    if (thePlayer->eName == PLAYER_QUIB) static_cast<zQuibPlayer*>(static_cast<zPlayer*>(thePlayer))->aiStartSpringboard = true;
}

// Update never finishes by itself, so the flag raised in Begin stays up until this lowers it. If
// the bird is still in the springboard action, the linked object is also sent the release event.
void zPlayerAIActionQuibSpringboard::Cleanup() {
    if (!thePlayer || thePlayer->eName != PLAYER_QUIB) return;
    auto* bird = static_cast<zQuibPlayer*>(static_cast<zPlayer*>(thePlayer));
    bird->aiStartSpringboard = false;
    if (CurrentActionID() == kDeviceActionQuibSpringboard && bird->sbLink)
        zEntEvent(bird, 0, bird->sbLink, zQuibSpringboard::kEventCompanionRelease, nullptr, FE_YES);
}

void zPlayerAIActionBoskDig::Begin() {
    zInteractionVYRN* device = nullptr;
    thePlayer->playerAI.blackboard.Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device);
    theDig = device && device->GetType() == zSniff::kInteractionType ? static_cast<zSniff*>(device) : nullptr;
    pressButton = true;
}

eTaskState zPlayerAIActionBoskDig::Update(float) {
    const buried* spot = nullptr;
    // The search runs afresh on each update and takes the first real spot still hidden or
    // revealed, so once one changes status the dog turns to the next. A null sniff area finds
    // nothing and completes at once.
    for (uint32_t i = 0; theDig && theDig->objects && i < theDig->objectCount && !spot; ++i) {
        const buried& b = theDig->objects[i];
        if (b.real && (b.status == buried_hidden || b.status == buried_revealed)) spot = &b;
    }
    if (!spot) return eTaskState_Complete;
    xVec3 d = xVec3Difference(spot->pos, thePlayer->Position());
    d.y = 0.0f;
    if (d.length2() > 0.0f) d.normalize();
    SetStick(-d.x, d.z);
    // The toggle asks for the button on every other update, beginning with the first after Begin.
    if (pressButton) PressButtons(kPlayerAIButtonActivity);
    pressButton = !pressButton;
    return eTaskState_Running;
}

eTaskState zPlayerAIActionGetOutOfVineSwing::Update(float) {
    if (CurrentActionID() != kDeviceActionVineSwing) return eTaskState_Complete;
    if (thePlayer->eName != PLAYER_OSRIC && thePlayer->eName != PLAYER_JORY) return eTaskState_Complete;
    zSwingVine* vine = static_cast<zVYRNHumanPlayer*>(static_cast<zPlayer*>(thePlayer))->vine;
    // With no vine to measure against, the action waits rather than finishing while the swing
    // action still runs.
    if (!vine) return eTaskState_Running;
    // A partner still on the next vine ahead keeps the companion where it is.
    const zSwingVine* next = vine->GetNeighborInDirection(ForwardOf(thePlayer));
    if (next && next->attachedPlayer) return eTaskState_Running;
    // Pushes along with the current swing direction.
    SetStick(vine->swingDir == SWING_POSITIVE ? 1.0f : -1.0f, 0.0f);
    xVec3 anchor{};
    if (vine->GetNodePosition(0, anchor)) {
        const xVec3 d = xVec3Difference(anchor, thePlayer->Position());
        const xVec3 f = ForwardOf(thePlayer);
        const bool ahead = d.x * f.x + d.y * f.y + d.z * f.z >= 0.0f;
        // The jump needs the anchor ahead and more than 0.8 away horizontally. At 1.0 the squares
        // compare as 1.0 > 0.64 and jump is pressed; at 0.5, 0.25 is too small.
        if (ahead && d.x * d.x + d.z * d.z > kJumpOffDistance * kJumpOffDistance && !jumpPressed) PressButtons(kPlayerAIButtonJump);
    }
    jumpPressed = !jumpPressed;
    return eTaskState_Running;
}
