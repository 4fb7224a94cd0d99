/*
 * Gives the dangle actions their common ground: entry, hanging still and dropping along a
 * parabola. BeginHanging clears grabbed and picks target; a derived ReleaseCB prepares the drop,
 * and FollowDropPath then moves the player along path by the time passed. The code here only ever
 * adds to timePassed, so the derived action has to reset it before a new drop.
 */
#include "Engine/Game/zVYRNPlayerActionDangle.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// Only the dangle's own states lead into these tests.
zVYRNPlayerDangleAction* DanglingAction(const xAnimTransition* transition) {
    // No ID is tested before this cast, so these callbacks must not be put on a transition into
    // another action's state.
    return static_cast<zVYRNPlayerDangleAction*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

} // namespace

void zVYRNPlayerDangleAction::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                 uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "DangleIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNPlayerDangleAction::AddDangleStates(xAnimTable* table, const StateRow* rows, size_t count, xAnimStateCB beforeEnter) {
    for (size_t i = 0; i < count; ++i)
        NewState(table, rows[i].name, rows[i].endMode, rows[i].userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr,
                 nullptr, 0);
}

uint32_t zVYRNPlayerDangleAction::StateFlags() const {
    const xAnimState* state = player ? player->CurrentAnimState() : nullptr;
    // Without a player or a state the result is 0, so flag tests on it simply fail.
    return state ? state->UserFlags : 0;
}

void zVYRNPlayerDangleAction::BeginHanging() {
    grabbed = false;
    // The player's own place goes in first, because GetLandingPos leaves target untouched when
    // there is no landing place.
    if (player->frame) target = player->frame->mat.pos;
    GetLandingPos(player, target);
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    if (xEntFrame* frame = player->frame) frame->vel = {0.0f, 0.0f, 0.0f};
}

xVec3 zVYRNPlayerDangleAction::HangingPosition() const {
    // Row 3 of the model matrix holds its translation.
    if (const World::xOGModel* model = player->ogModel) return {model->Mat[3].data.x, model->Mat[3].data.y, model->Mat[3].data.z};
    return player->frame ? player->frame->mat.pos : player->Position();
}

void zVYRNPlayerDangleAction::FollowDropPath(float dt, xEntFrame* frame) {
    timePassed += dt;
    if (!frame) return;
    const xVec3 on = path.PositionAt(timePassed);
    // The gap to the path is added, not a fixed step, so the player is drawn back onto the curve.
    // With the path at height 4.0 and the player at 4.5, dpos.y gets -0.5.
    frame->dpos = xVec3Sum(frame->dpos, xVec3Difference(on, frame->mat.pos));
    frame->mode |= kFrameDpos;
}

uint32_t zVYRNPlayerDangleAction::anGrabbedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zVYRNPlayerDangleAction* action = DanglingAction(transition);
    return action && action->grabbed;
}

uint32_t zVYRNPlayerDangleAction::anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    if (zVYRNPlayerDangleAction* action = DanglingAction(transition)) action->ReleaseCB(transition, single);
    return 0;
}
