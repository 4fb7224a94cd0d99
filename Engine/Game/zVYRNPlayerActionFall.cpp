/*
 * Builds the falling and landing parts of the animation table and charges the player for long
 * drops. The landing has no per-frame code here: its behaviour lies in which transitions leave its
 * states and at what priority. The fall also works at run time, where Begin stores the height that
 * End later measures the drop against, while Update watches the falling time. Both kinds of hurt
 * go through one helper and differ in flags and source.
 */
#include "Engine/Game/zVYRNPlayerActionFall.h"

#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"

#include <initializer_list>

namespace {

constexpr uint32_t kFallVYRNUserFlags = 0x424;
constexpr uint32_t kLandVYRNIdleUserFlags = 0x2000400;
constexpr uint32_t kLandVYRNMovingUserFlags = 0x403;
constexpr float kLandVYRNStandardBlend = 0.05f;
// The landing gives way to the ground actions before its other ways out, and to the surface idles
// after them.
constexpr uint16_t kLandVYRNGroundPriority = 1001;
constexpr uint16_t kLandVYRNSurfaceIdlePriority = 999;

void FallVYRNState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

// With two tests the pair picks the target, as when the jump test is joined by the stop or the
// move test; a null second leaves the first to decide alone.
void LandVYRNTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB first, xAnimTransitionCB second,
                        uint16_t priority = kActionStandardPriority) {
    zPlayerAction::AddActionTransition(table, from, to, first, second, nullptr, priority, kActionStandardBlend, 0, 0);
}

// A fall's hurt: nothing but its source, its flags and the one hit point.
void FallHurts(zPlayer* p, uint32_t flags, eHitSource source) {
    zCombatDamageInfo info;
    info.flags = flags;
    info.damage = zPlayerFallVYRN::kFallDamage;
    info.source = source;
    info.target = zHT_GENERAL;
    p->Damage(info);
}

} // namespace

// The special-action argument is ignored, so its value makes no difference to the transition.
void zPlayerFallVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "FallIdle01", anVYRNFallCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerFallVYRN::AddStates(xAnimTable* table) {
    // Both states loop, so a fall has no length of its own and lasts until a transition leaves it.
    for (const char* name : {"FallIdle01", "FallMoving01"}) FallVYRNState(this, table, name, AnimState_EndLoop, kFallVYRNUserFlags);
}

void zPlayerFallVYRN::AddActionTransitions(xAnimTable* table) {
    manager->AddTransitionsTo(zCommonActionID::Land, table, "FallIdle01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              DefaultAction);
    // The landing's own AddTransitionsFrom leads into "LandIdle01", so the moving fall is wired
    // directly to "LandMoving01" to keep its motion through the touchdown.
    LandVYRNTransition(table, "FallMoving01", "LandMoving01", anVYRNLandCheck, nullptr);
    manager->AddTransitionsTo(zCommonActionID::Ledge, table, "Fall*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              DefaultAction);
    using namespace zVYRNActionID;
    // HitLaunch is listed but the plain Hit is not, so this list lets a launch interrupt a fall
    // and a plain hit not.
    zCommonPlayerActionsStandardTransitions(manager, table, "Fall*",
                                            {Trapped, Plant, CaveWorm, Swim, zCommonActionID::HitLaunch, Fainted, SinkingSurface,
                                             HouseBalloonBounce, LeverLaunch, QuibSpringboard});
}

void zPlayerFallVYRN::Begin() { fallYPos = FrameHeight(); }

void zPlayerFallVYRN::Update(float dt) {
    player->DefaultUpdate(dt);
    // The time is tested after the default update and must exceed the limit: exactly 10 s does not
    // hurt yet. The forced flag is set here but not for the drop in End.
    if (player->fallingTime > kEndlessFallTime) FallHurts(player, kDamageForced, eHitSourceDEATHPLANE_FALL);
}

void zPlayerFallVYRN::End() {
    // A fall begun at height 20 and ended at 7 dropped 13 units and hurts; ended at 8 it dropped
    // exactly 12 and does not. Ending higher than it began gives a negative drop. Apart from the
    // balloon bounce, the next action does not matter, so leaving the fall for another action than
    // the landing is measured too.
    if (fallYPos - FrameHeight() > kHurtingDrop && manager->nextActionID != zVYRNActionID::HouseBalloonBounce)
        FallHurts(player, 0, eHitSourceGENERAL);
}

void zPlayerLandVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "LandIdle01", anVYRNLandCheck, check, callback, priority, blendTime, flags, userFlags);
}

// Only callers of this standard route get the short blend; the fall passes kActionStandardBlend
// itself.
void zPlayerLandVYRN::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kLandVYRNStandardBlend, 0, 0, DefaultAction);
}

void zPlayerLandVYRN::AddStates(xAnimTable* table) {
    for (const char* name : {"LandIdle01", "LandHighIdle01"}) FallVYRNState(this, table, name, AnimState_EndTransition, kLandVYRNIdleUserFlags);
    for (const char* name : {"LandMoving01", "LandHighMoving01"})
        FallVYRNState(this, table, name, AnimState_EndTransition, kLandVYRNMovingUserFlags);
}

void zPlayerLandVYRN::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    const char* moving = "LandMoving# LandHighMoving#";
    const char* standing = "LandIdle# LandHighIdle#";
    auto ground = [this, table](uint32_t id, const char* from, uint32_t flags) {
        manager->AddTransitionsTo(id, table, from, nullptr, nullptr, kLandVYRNGroundPriority, kActionStandardBlend, flags, 0, DefaultAction);
    };
    // Idle is a default exit of all four landing states, Run and Walk only of the moving ones.
    ground(Idle, "Land*", AnimTran_Default);
    ground(Run, moving, AnimTran_Default);
    ground(Walk, moving, AnimTran_Default);
    LandVYRNTransition(table, "Land*", "IdleSticky01", anStickyCheck, nullptr, kLandVYRNSurfaceIdlePriority);
    LandVYRNTransition(table, "Land*", "IdleSlippery01", anSlipperyCheck, nullptr, kLandVYRNSurfaceIdlePriority);
    // The surface walks keep the standard priority, above the 999 of the surface idles, so a
    // moving player's walk is considered before the idle.
    LandVYRNTransition(table, "Land*", "WalkSticky01", anMoveStickyCheck, nullptr);
    LandVYRNTransition(table, "Land*", "WalkSlippery01", anMoveSlipperyCheck, nullptr);
    // Without AnimTran_Default these need their own tests to pass, which leaves Idle as the
    // default ground exit of a standing landing.
    ground(Run, standing, 0);
    ground(Walk, standing, 0);
    LandVYRNTransition(table, "Land*", "JumpCycleIdle01", zPlayerJumpVYRN::anVyrnJumpCheck, anStopCheck);
    LandVYRNTransition(table, "Land*", "JumpCycleMoving01", zPlayerJumpVYRN::anVyrnJumpCheck, anMoveCheck);
    LandVYRNTransition(table, moving, "RunStop01", anStopCheck, nullptr);
    // These two patterns match the normal landings only; the "LandHigh" states are not covered by
    // them.
    LandVYRNTransition(table, "LandIdle#", "Melee", zPlayerMelee::anStartMeleeCheck, nullptr);
    LandVYRNTransition(table, "LandMoving#", "MeleeMoving", zPlayerMelee::anStartMeleeCheck, nullptr);
    using namespace zVYRNActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Land*",
                                            {HouseFloat, Trapped, Plant, CaveWorm, Swim, QuibSpringboard, HouseBalloonBounce, Slide,
                                             zCommonActionID::Hit, zCommonActionID::HitLaunch, Fainted, SinkingSurface, LeverLaunch, StepUp});
}
