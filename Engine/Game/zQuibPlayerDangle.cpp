#include "Engine/Game/zQuibPlayerDangle.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// "DangleIdle01": a human's swing may start. "DangleOut01" carries its own mark for whoever reads
// the state's flags. "DangleFall01": the bird drops along its path.
constexpr uint32_t kDangleSwingWindow = 0x8000;
constexpr uint32_t kDangleOutFlags = 0x4000;
constexpr uint32_t kDangleDropping = 0x10000;
// The package's middle clip, the one a state plays without a variation.
constexpr int kDangleDefaultVariation = -1;

struct DangleStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
constexpr DangleStateRow kDangleStates[] = {
    {"DangleIn01", AnimState_EndTransition, 0},           {"DangleIdle01", AnimState_EndLoop, kDangleSwingWindow},
    {"DangleSwingIn01", AnimState_EndTransition, 0},      {"DangleFake01", AnimState_EndTransition, 0},
    {"DangleSwingCycle01", AnimState_EndTranToSelf, 0},   {"DangleOut01", AnimState_EndTransition, kDangleOutFlags},
    {"DangleFall01", AnimState_EndLoop, kDangleDropping},
};

zQuibPlayerDangle* DangleAction(const xAnimTransition* transition) {
    return static_cast<zQuibPlayerDangle*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

uint32_t DangleStateFlags(const zPlayer* bird) {
    const xAnimState* state = bird->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

} // namespace

void zQuibPlayerDangle::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "DangleIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zQuibPlayerDangle::GetID() { return zQuibActionID::Dangle; }

bool zQuibPlayerDangle::CanStartCombo(uint32_t) const { return (DangleStateFlags(player) & kDangleSwingWindow) != 0; }

void zQuibPlayerDangle::AddStates(xAnimTable* table) {
    for (const DangleStateRow& row : kDangleStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zQuibDangleBE, nullptr, nullptr, nullptr, 0);
}

void zQuibPlayerDangle::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "DangleIn01", "DangleIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingIn01", "DangleSwingCycle01", nullptr, nullptr, AnimTran_Default);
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
    if (!(DangleStateFlags(bird) & kDangleDropping)) {
        bird->HandleMovement(scene, dt, frame);
        return;
    }
    // Collisions come back once the drop has cleared the branch, even in mid-air; a frame that ends
    // exactly on the second counts as reaching it.
    if (timePassed < kDropNoCollisionTime && timePassed + dt >= kDropNoCollisionTime) bird->SetProxyLayer(ePlayerLayer);
    timePassed += dt;
    if (!frame) return;
    const xVec3 on = path.PositionAt(timePassed);
    frame->dpos = xVec3Sum(frame->dpos, xVec3Difference(on, frame->mat.pos));
    frame->mode |= kFrameDpos;
}

void zQuibPlayerDangle::Begin() {
    zVYRNPlayerInterAction::Begin();
    zQuibPlayer* bird = Bird();
    grabbed = false;
    // Without a point the drop lands where the bird hangs.
    if (bird->frame) target = bird->frame->mat.pos;
    GetLandingPos(bird, target);
    bird->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    if (xEntFrame* frame = bird->frame) {
        frame->vel = {0.0f, 0.0f, 0.0f};
        frame->dpos = {0.0f, 0.0f, 0.0f};
    }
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
    bird->SetProxyLayer(ePlayerLayer);
    if (zQuibDanglePoint* point = Point()) point->quibAttached = false;
    bird->dangleLink = nullptr;
}

int zQuibPlayerDangle::GetType() { return zQuibDanglePoint::kInteractionType; }

void zQuibPlayerDangle::GetLandingPos(const zPlayer* partner, xVec3& out) const {
    const zQuibDanglePoint* point = Point();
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
    const World::xOGModel* model = bird->ogModel;
    const xVec3 at = model ? xVec3{model->Mat[3].data.x, model->Mat[3].data.y, model->Mat[3].data.z} : frame->mat.pos;
    xVec3 start = xVec3Sum(at, xVec3Scaled(frame->mat.at, kDropAhead));
    start.y -= kDropBelow;
    const float apex = std::fmax(start.y + kDropRise, target.y);
    xParabola::GenerateParabolaThroughApex(path, start, target, kDropGravity, apex, 0.05f);
    frame->mat.pos = path.PositionAt(globals.update_dt);
    timePassed = 0.0f;
}

zQuibPlayer* zQuibPlayerDangle::Bird() const { return static_cast<zQuibPlayer*>(player); }

// Only the bird's table holds the action.
zQuibDanglePoint* zQuibPlayerDangle::Point() const { return player ? static_cast<const zQuibPlayer*>(player)->dangleLink : nullptr; }

uint32_t zQuibPlayerDangle::anGrabbedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zQuibPlayerDangle* action = DangleAction(transition);
    return action && action->grabbed;
}

uint32_t zQuibPlayerDangle::anFakeReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zQuibPlayerDangle* action = DangleAction(transition);
    if (!action || !action->fakeGrabbed || !action->grabbed) return 0;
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
    if (point && point->cooldownTime >= kReleaseCooldown) return 0;
    zPlayer* bird = action->player;
    bird->fallingTime = 0.0f;
    if (point) zEntEvent(bird, 0, point, zQuibDanglePoint::kEventQuibDetached, nullptr, FE_NO);
    return 1;
}

uint32_t zQuibPlayerDangle::anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (zQuibPlayerDangle* action = DangleAction(transition)) action->ReleaseCB(transition, single);
    return 0;
}

void zQuibDangleBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity; only
    // the bird's table holds these states.
    auto* bird = static_cast<zQuibPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = bird->dangleLink ? bird->dangleLink->GetAnimPackage(bird->eName) : nullptr;
    if (void* data = package ? package->GetRawData(bird->eName, state->ID, kDangleDefaultVariation) : nullptr) xAnimSetRawData(state, data, 0);
}
