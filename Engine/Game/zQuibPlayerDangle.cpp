/*
 * Runs the bird's stay on a dangle point, from taking hold through the humans' swings to the drop.
 * The transition tests read `grabbed`, `fakeGrabbed` and the point's cool-down, and the current
 * state's flags tell Move whether the bird still hangs or already falls. ReleaseCB has to run
 * before the falling state, because it builds the path and restarts the clock that Move goes by
 * there. Begin takes the bird out of collisions; End puts it back and cuts the link to the point.
 */
#include "Engine/Game/zQuibPlayerDangle.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"

#include <cmath>
#include <iterator>

namespace {

// "DangleIdle01": a human's swing may start. "DangleOut01" carries its own mark for whoever reads
// the state's flags. "DangleFall01": the bird drops along its path.
constexpr uint32_t kDangleSwingWindow = 0x8000;
constexpr uint32_t kDangleOutFlags = 0x4000;
// The bird's physics tests the same bit under its own name, kQuibDangleProxyMoves, and skips the
// proxy update in dangle states without it. The two values have to change together, or the falling
// bird's proxy stays at rest.
constexpr uint32_t kDangleDropping = 0x10000;
// The package's middle clip, the one a state plays without a variation.
constexpr int kDangleDefaultVariation = -1;

constexpr zVYRNPlayerDangleAction::StateRow kDangleStates[] = {
    {"DangleIn01", AnimState_EndTransition, 0},           {"DangleIdle01", AnimState_EndLoop, kDangleSwingWindow},
    {"DangleSwingIn01", AnimState_EndTransition, 0},      {"DangleFake01", AnimState_EndTransition, 0},
    {"DangleSwingCycle01", AnimState_EndTranToSelf, 0},   {"DangleOut01", AnimState_EndTransition, kDangleOutFlags},
    {"DangleFall01", AnimState_EndLoop, kDangleDropping},
};

zQuibPlayerDangle* DangleAction(const xAnimTransition* transition) {
    return static_cast<zQuibPlayerDangle*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

} // namespace

uint32_t zQuibPlayerDangle::GetID() { return zQuibActionID::Dangle; }

bool zQuibPlayerDangle::CanStartCombo(uint32_t) const { return (StateFlags() & kDangleSwingWindow) != 0; }

void zQuibPlayerDangle::AddStates(xAnimTable* table) {
    AddDangleStates(table, kDangleStates, std::size(kDangleStates), zQuibDangleBE);
}

void zQuibPlayerDangle::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "DangleIn01", "DangleIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingIn01", "DangleSwingCycle01", nullptr, nullptr, AnimTran_Default);
    // The reset sits on the way out of the fake release, so `holding` is left alone while the bird
    // goes into DangleFake01.
    zPlayerActionNewInternalExitTransition(table, "DangleFake01", "DangleIdle01", nullptr, anFakeResetCB, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleIdle01", "DangleSwingIn01", anGrabbedCheck, nullptr, 0);
    zPlayerActionNewInternalExitTransition(table, "DangleIdle01", "DangleFake01", anFakeReleasedCheck, nullptr, 0);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingCycle01", "DangleSwingCycle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingCycle01", "DangleOut01", anReleasedCheck, anReleaseCB, 0);
    zPlayerActionNewInternalExitTransition(table, "DangleOut01", "DangleFall01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingCycle01", "DangleFake01", anFakeReleasedCheck, nullptr, 0);
}

void zQuibPlayerDangle::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "DangleFall01", "FallIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    AddActionTransition(table, "DangleFall01", "FallIdle01", anLandCheck, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zQuibPlayerDangle::Move(xScene* scene, float dt, xEntFrame* frame) {
    zQuibPlayer* bird = Bird();
    if (!(StateFlags() & kDangleDropping)) {
        bird->HandleMovement(scene, dt, frame);
        return;
    }
    // Collisions come back once the drop has cleared the branch, even in mid-air; a frame that ends
    // exactly on the second counts as reaching it.
    if (timePassed < kDropNoCollisionTime && timePassed + dt >= kDropNoCollisionTime) bird->SetProxyLayer(ePlayerLayer);
    FollowDropPath(dt, frame);
}

void zQuibPlayerDangle::Begin() {
    zVYRNPlayerInterAction::Begin();
    zQuibPlayer* bird = Bird();
    BeginHanging();
    if (xEntFrame* frame = bird->frame) frame->dpos = {0.0f, 0.0f, 0.0f};
    bird->SetProxyLayer(eNoCollisionLayer);
    bird->speed = 0;
    zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kBirdToHuman);
    if (zQuibDanglePoint* point = Point()) {
        point->holding = false;
        zEntEvent(bird, 0, point, zQuibDanglePoint::kEventQuibAttached, nullptr, FE_NO);
    }
}

void zQuibPlayerDangle::End() {
    zVYRNPlayerInterAction::End();
    zQuibPlayer* bird = Bird();
    bird->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // A dangle cut short before the drop's first second is over has not met the layer change in
    // Move, so collisions are restored here too.
    bird->SetProxyLayer(ePlayerLayer);
    if (zQuibDanglePoint* point = Point()) point->quibAttached = false;
    // Cut last, since Point() reads this link: clearing it earlier would make Point() null and
    // leave the point's quibAttached set.
    bird->dangleLink = nullptr;
}

int zQuibPlayerDangle::GetType() { return zQuibDanglePoint::kInteractionType; }

void zQuibPlayerDangle::GetLandingPos(const zPlayer* partner, xVec3& out) const {
    const zQuibDanglePoint* point = Point();
    // Without a point or a partner, and for a character not listed below, `out` keeps what the
    // caller put there, so it needs a usable value beforehand.
    if (!point || !partner) return;
    switch (partner->eName) {
    case PLAYER_OSRIC: out = point->OsricLandingPos; break;
    case PLAYER_JORY: out = point->JoryLandingPos; break;
    case PLAYER_QUIB: out = point->QuibLandingPos; break;
    default: break;
    }
}

void zQuibPlayerDangle::ReleaseCB(xAnimTransition*, xAnimSingle*) {
    zQuibPlayer* bird = Bird();
    bird->GoodPosFill(target);
    bird->zPlayerFlags |= kPlayerFlagFloorReady;
    xEntFrame* frame = bird->frame;
    if (!frame) return;
    xVec3 start = xVec3Sum(HangingPosition(), xVec3Scaled(frame->mat.at, kDropAhead));
    start.y -= kDropBelow;
    // From a hanging height of 10 the drop starts at 8.953 and its apex is 11.953. If the target
    // lies at 15 the apex is 15 instead, because a parabola cannot end above its own top.
    const float apex = std::fmax(start.y + kDropRise, target.y);
    xParabola::GenerateParabolaThroughApex(path, start, target, kDropGravity, apex, 0.05f);
    frame->mat.pos = path.PositionAt(globals.update_dt);
    timePassed = 0.0f;
}

zQuibPlayer* zQuibPlayerDangle::Bird() const { return static_cast<zQuibPlayer*>(player); }

// Only the bird's table holds the action.
zQuibDanglePoint* zQuibPlayerDangle::Point() const { return player ? static_cast<const zQuibPlayer*>(player)->dangleLink : nullptr; }

uint32_t zQuibPlayerDangle::anFakeReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zQuibPlayerDangle* action = DangleAction(transition);
    if (!action || !action->fakeGrabbed || !action->grabbed) return 0;
    // Clearing both flags uses the carry up: idle and the swing loop share this test, and a second
    // look at either finds nothing left to answer.
    action->fakeGrabbed = action->grabbed = false;
    return 1;
}

uint32_t zQuibPlayerDangle::anFakeResetCB(xAnimTransition* transition, xAnimSingle*, void*) {
    const zQuibPlayerDangle* action = DangleAction(transition);
    if (zQuibDanglePoint* point = action ? action->Point() : nullptr) point->holding = false;
    return 0;
}

uint32_t zQuibPlayerDangle::anReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zQuibPlayerDangle* action = DangleAction(transition);
    if (!action || action->grabbed || action->fakeGrabbed) return 0;
    // A point gone from under the bird holds it no longer: it drops at once.
    zQuibDanglePoint* point = action->Point();
    // At exactly 1.5 the bird still holds on; at 1.49 it may let go. The check waits for the
    // cool-down to run down and does not change it.
    if (point && point->cooldownTime >= kReleaseCooldown) return 0;
    zPlayer* bird = action->player;
    bird->fallingTime = 0.0f;
    // The test itself tells the point and has already reset fallingTime, so calling it just to ask
    // whether a release is possible would have the effects of one.
    if (point) zEntEvent(bird, 0, point, zQuibDanglePoint::kEventQuibDetached, nullptr, FE_NO);
    return 1;
}

// The untyped pointer is first turned back into the interface type it was handed over as, then
// cast down step by step; a direct cast to the bird would skip any pointer adjustment between the
// bases.
void zQuibDangleBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity; only
    // the bird's table holds these states.
    auto* bird = static_cast<zQuibPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = bird->dangleLink ? bird->dangleLink->GetAnimPackage(bird->eName) : nullptr;
    if (void* data = package ? package->GetRawData(bird->eName, state->ID, kDangleDefaultVariation) : nullptr) xAnimSetRawData(state, data, 0);
}
