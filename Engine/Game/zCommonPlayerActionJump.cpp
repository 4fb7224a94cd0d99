/*
 * Carries a player through the jump and the double jump. The jump is entered by a transition whose
 * check reads the button, and the mark that this check sets keeps a second jump out until End. The
 * double jump has only exits in the table; its Begin sets the launch speed. In both, Move steers
 * first and runs the movement step last, while Timestep runs the timers down to zero.
 */
#include "Engine/Game/zCommonPlayerActionJump.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerInput.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr uint32_t kJumpUserFlags = 0x414;
constexpr int kJumpStartStates = 3;

} // namespace

void zCommonPlayerAirControl(zCommonPlayer* p, float dt) {
    const xVec2 stick = p->playerInput ? p->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    const xAnimState* state = p->CurrentAnimState();
    const bool noControlState = state && (state->UserFlags & kAnimUserNoControl);
    // Steering needs a living player off the ledge, no state that forbids control and no move-to
    // interaction. A missing animation state does not block it, and missing input reads as a
    // centred stick.
    if (!p->IsDead() && p->ledge.state == LedgeState_None && !noControlState && p->interactionManager.state != eInteractionStateMoveTo)
        p->AbsControl(stick.x, stick.y, dt);
    else
        p->speed = 0;
}

uint32_t zPlayerJump::anJumpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || a->GetID() != zCommonActionID::Jump || !a->IsEnabled()) return false;
    auto* jump = static_cast<zPlayerJump*>(a);
    zPlayer* p = jump->player;
    if (p->ignoreInputThisFrame != 0 || jump->jumped || !p->playerInput) return false;
    if (!p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_CONTEXT, false, true) || !(p->zPlayerFlags & kPlayerFlagGroundSupport)) return false;
    // Passing this check has a side effect: the jump counts as under way at once, so a later test
    // fails until End clears the mark.
    jump->jumped = true;
    return true;
}

void zPlayerJump::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, JUMP_START_DEFAULT_STATE, anJumpCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerJump::AddStates(xAnimTable* table) {
    NewStateMany(table, JUMP_START_DEFAULT_STATE, kJumpStartStates, AnimState_EndTransition, kJumpUserFlags, 1.0f, nullptr, nullptr, 0.0f,
                 nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerJump::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Jump*", {Land, HitLaunch, Defeated, MGWin, MGLose, Dash});
}

void zPlayerJump::Begin() {
    jumped = true;
    time = 0.0f;
    y = FrameHeight();
}

void zPlayerJump::Move(xScene* scene, float dt, xEntFrame* frame) {
    zCommonPlayerAirControl(Player(), dt);
    time += dt;
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerJump::ApplyGust(const xVec3& wind) {
    // Wind moves a jumping player only while gustTime runs, and only sideways: its y part is
    // dropped.
    if (gustTime <= 0.0f || !player->frame) return;
    player->frame->dpos.x += wind.x;
    player->frame->dpos.z += wind.z;
}

void zPlayerJump::Timestep(float dt) {
    if (gustTime <= 0.0f) return;
    gustTime -= dt;
    if (gustTime < 0.0f) gustTime = 0.0f;
}

float zPlayerDoubleJump::LaunchSpeed() { return xsqrt(kLaunchSpeedSquared); }

void zPlayerDoubleJump::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "DoubleJump*", {Land, HitLaunch, MGWin, MGLose});
}

void zPlayerDoubleJump::Begin() {
    doubleJumped = true;
    timer = kTimer;
    // The vertical speed is replaced, not added to: a player falling at 10 leaves at the same
    // speed as one at rest, the root of 228.8 or about 15.13.
    if (player->frame) player->frame->vel.y = LaunchSpeed();
    if (zCommonPlayerAction* fall = CommonAction(zCommonActionID::Fall)) fall->ClearBeginFall();
}

void zPlayerDoubleJump::End() { player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity; }

void zPlayerDoubleJump::Move(xScene* scene, float dt, xEntFrame* frame) {
    zCommonPlayerAirControl(Player(), dt);
    if (frame) {
        // Both values are negative, so fmin picks the stronger pull. At launch speed the ratio is
        // 1 and the pull -130, at half that speed -65. Below about 2.9 units per second the
        // product is weaker than -25, so -25 holds through the top of the arc.
        const float pull = std::fmin(kLaunchPull * std::fabs(frame->vel.y / LaunchSpeed()), kWeakestPull);
        frame->vel.y += pull * dt;
    }
    // The pull above replaces gravity.
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerDoubleJump::Timestep(float dt) {
    if (doubleJumped && manager->GetCurrentActionID() != zCommonActionID::Fall) doubleJumped = false;
    if (timer <= 0.0f) return;
    timer -= dt;
    if (timer < 0.0f) timer = 0.0f;
}
