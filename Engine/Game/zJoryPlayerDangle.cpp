/*
 * Hangs the boy from a dangle point as a hold for the old man's swing, then drops him along a
 * parabola. Begin tells the point that he is attached, and the states lead from the idle hang
 * through the swing to the fall. The release check waits for the grabbed flag to clear and the
 * point's cool-down to run low, then tells the point. ReleaseCB builds the path that Move follows
 * while the playing state carries the dropping flag.
 */
#include "Engine/Game/zJoryPlayerDangle.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <iterator>


namespace {

// "DangleOut01" carries a mark of its own for whoever reads the state's flags.
constexpr zVYRNPlayerDangleAction::StateRow kJoryDangleStates[] = {
    {"DangleIn01", AnimState_EndTransition, 0},
    {"DangleIdle01", AnimState_EndLoop, zJoryPlayerDangle::kSwingWindow},
    {"DangleOut01", AnimState_EndTransition, 0x8000},
    {"DangleSwingIn01", AnimState_EndTransition, 0},
    {"DangleSwingCycle01", AnimState_EndLoop, 0},
    {"DangleSwingOut01", AnimState_EndTransition, 0},
    {"DangleFall01", AnimState_EndLoop, zJoryPlayerDangle::kDropping},
};

// The id is compared before the cast, so a transition into another action's state yields null and
// the checks refuse it.
zJoryPlayerDangle* JoryDangleAction(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zJoryActionID::Dangle ? static_cast<zJoryPlayerDangle*>(a) : nullptr;
}

} // namespace

uint32_t zJoryPlayerDangle::GetID() { return zJoryActionID::Dangle; }

// The partner's action id is not looked at; the flag of the playing state decides alone, and
// "DangleIdle01" is the state that carries it.
bool zJoryPlayerDangle::CanStartCombo(uint32_t) const { return (StateFlags() & kSwingWindow) != 0; }

void zJoryPlayerDangle::AddStates(xAnimTable* table) {
    AddDangleStates(table, kJoryDangleStates, std::size(kJoryDangleStates), nullptr);
}

void zJoryPlayerDangle::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "DangleIn01", "DangleIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingIn01", "DangleSwingCycle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleSwingOut01", "DangleIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "DangleIdle01", "DangleSwingIn01", anGrabbedCheck, nullptr, 0);
    // The release is tested here from the swing cycle, so a cleared grabbed flag does not make him
    // drop while he merely hangs idle.
    zPlayerActionNewInternalExitTransition(table, "DangleSwingCycle01", "DangleFall01", anReleasedCheck, anReleaseCB, 0);
}

void zJoryPlayerDangle::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "DangleOut01", "FallIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default,
                        0);
    AddActionTransition(table, "DangleFall01", "FallIdle01", anLandCheck, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch}) manager->AddStandardTransitionsTo(id, table, "Dangle*");
}

void zJoryPlayerDangle::Move(xScene*, float dt, xEntFrame* frame) {
    if (StateFlags() & kDropping) FollowDropPath(dt, frame);
}

void zJoryPlayerDangle::Begin() {
    zVYRNPlayerInterAction::Begin();
    BeginHanging();
    player->zPlayerFlags &= ~kPlayerFlagFloorReady;
    zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kBoyToOldMan);
    if (zJoryDanglePoint* point = Point()) zEntEvent(player, 0, point, zJoryDanglePoint::kEventJoryAttached, nullptr, FE_NO);
    // Out of the way of collisions while he hangs; ReleaseCB puts him in the player layer when the
    // drop starts.
    player->SetProxyLayer(eNoCollisionLayer);
}

void zJoryPlayerDangle::End() {
    zVYRNPlayerInterAction::End();
    // Gives back the floor flag that Begin took away and clears the no-slope-gravity flag in the
    // same assignment.
    player->zPlayerFlags = (player->zPlayerFlags | kPlayerFlagFloorReady) & ~kPlayerFlagNoSlopeGravity;
}

int zJoryPlayerDangle::GetType() { return zJoryDanglePoint::kInteractionType; }

zJoryDanglePoint* zJoryPlayerDangle::Point() const {
    // The entry admits only a device of the boy dangle point's type.
    const bool dangle = theInteraction && theInteraction->GetType() == zJoryDanglePoint::kInteractionType;
    return dangle ? static_cast<zJoryDanglePoint*>(theInteraction) : nullptr;
}

// Writes nothing without a point, or for a character other than these two, so the caller's value
// stands.
void zJoryPlayerDangle::GetLandingPos(const zPlayer* who, xVec3& out) const {
    const zJoryDanglePoint* point = Point();
    if (!point || !who) return;
    if (who->eName == PLAYER_OSRIC) out = point->osricLandingPos;
    else if (who->eName == PLAYER_JORY) out = point->joryLandingPos;
}

// The target is filled first because the apex depends on it. From a start at height 10, a target
// at 4 gives an apex of 11. A target at 12 lies above that 11, so the apex becomes 13. A target at
// 10.5 keeps 11, only half a unit above it.
void zJoryPlayerDangle::ReleaseCB(xAnimTransition*, xAnimSingle*) {
    Player()->GoodPosFill(target);
    xEntFrame* frame = player->frame;
    const xVec3 start = HangingPosition();
    float apex = start.y + kDropRise;
    if (apex < target.y) apex = target.y + kDropRise;
    xParabola::GenerateParabolaThroughApex(path, start, target, kDropGravity, apex, 0.05f);
    // Puts him one update step along the path at once, so the drop already shows in this frame.
    if (frame) frame->mat.pos = path.PositionAt(globals.update_dt);
    timePassed = 0.0f;
    player->SetProxyLayer(ePlayerLayer);
}

// This check also acts: when it passes it clears his falling time and sends the released event, so
// both refusals must come first. A cool-down of exactly 2.5 still waits; 2.4 lets him go.
uint32_t zJoryPlayerDangle::anReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerDangle* action = JoryDangleAction(transition);
    if (!action || action->grabbed) return 0;
    // A point gone from under the boy holds him no longer: he drops at once.
    zJoryDanglePoint* point = action->Point();
    if (point && !(point->cooldownTime < kReleaseCooldown)) return 0;
    action->player->fallingTime = 0.0f;
    if (point) zEntEvent(action->player, 0, point, zJoryDanglePoint::kEventJoryReleased, nullptr, FE_NO);
    return 1;
}
