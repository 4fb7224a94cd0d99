/*
 * Carries the bugle through a ring of player actions, each adding its own animation states and the
 * transitions that leave them. Taking it out leads into the bugle idle, and on that change the
 * sheet of music is paid and bugleOn is set on the player. While the flag holds, idle, walk, jump,
 * fall and land hand over to one another by stick, jump and ground tests. Once it is false, the
 * put-away opens from the idle, walk and land states and returns him to the ordinary actions. The
 * backpack follows the same path: hidden on the way in, shown on the way out.
 */
#include "Engine/Game/zJoryPlayerActionBugle.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerActionLocomotion.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

using namespace zJoryActionID;

// The HUD's row of the boy and his counter of sheets of music.
constexpr int kBugleHudRow = 1;
constexpr int kBugleHudAbility = 0;
// The states that do not move by the stick count as idle for the idle-animation timer.
constexpr uint32_t kBugleIdleTimed = 0x2000000;
// Shared by the jump and fall states, so both carry the same user flags while he is off the
// ground.
constexpr uint32_t kBugleAirborne = 0x24;

// The cast is unchecked: these actions must belong to a zJoryPlayer, since they go on to use his
// bugle fields and his backpack.
zJoryPlayer* Jory(zPlayer* player) { return static_cast<zJoryPlayer*>(player); }

// The bugle states differ only in name, end mode and user flags; everything else given to NewState
// is fixed here for all of them.
void BugleState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr, 0);
}

// Into another action's state: `entry` on the destination, `exit` when there are both.
void BugleTransition(xAnimTable* table, const char* source, const char* dest, xAnimTransitionCB entry, xAnimTransitionCB exit, uint32_t flags,
                     float blend) {
    // Priority is the standard one for every transition made here, so callers choose only the
    // tests, the flags and the blend.
    zPlayerAction::AddActionTransition(table, source, dest, entry, exit, nullptr, kActionStandardPriority, blend, flags, 0);
}

// The faint, the hit and the launch from the action's states, in this order.
void BugleReactionExits(zPlayerActionManager* manager, xAnimTable* table, const char* states) {
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce it.
    for (uint32_t id : {static_cast<uint32_t>(zVYRNActionID::Fainted), zCommonActionID::Hit, zCommonActionID::HitLaunch})
        manager->AddStandardTransitionsTo(id, table, states);
}

// Separate from the reaction exits because BugleIn puts its idle entry between the two; the other
// bugle actions take both together through BugleCommonExits.
void BugleDeviceExits(zPlayerActionManager* manager, xAnimTable* table, const char* states) {
    zJoryPlayerInteractionTransitions(manager, table, states, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void BugleCommonExits(zPlayerActionManager* manager, xAnimTable* table, const char* states) {
    BugleReactionExits(manager, table, states);
    BugleDeviceExits(manager, table, states);
}

// The entry of another bugle action with its own test, the caller's test after it.
void BugleEntry(zPlayerActionManager* manager, uint32_t id, xAnimTable* table, const char* source, uint32_t flags) {
    // No check or callback of the caller's is passed, so the entry rests on the target's own test,
    // such as anIdleCheck for BugleIdle or anWalkCheck for BugleWalk.
    manager->AddTransitionsTo(id, table, source, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, flags, 0,
                              zPlayerAction::DefaultAction);
}

} // namespace

// Taking it out.

void zJoryPlayerBugleIn::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The bugle test is handed over ahead of the caller's check; priority, blend and flags pass
    // through unchanged.
    AddActionTransition(table, fromState, "BugleIn", anBugleCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleIn::GetID() { return BugleIn; }

void zJoryPlayerBugleIn::AddStates(xAnimTable* table) { BugleState(this, table, "BugleIn", AnimState_EndTransition, 0); }

// There is no jump, walk or fall exit here: once he reaches for the bugle, only a reaction or a
// device cuts the clip short of the bugle idle.
void zJoryPlayerBugleIn::AddActionTransitions(xAnimTable* table) {
    BugleReactionExits(manager, table, "BugleIn");
    BugleEntry(manager, BugleIdle, table, "BugleIn", AnimTran_Default);
    BugleDeviceExits(manager, table, "BugleIn");
}

void zJoryPlayerBugleIn::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

// The counterpart is in zJoryPlayerBugleOut, whose Update and End show the backpack again.
void zJoryPlayerBugleIn::Begin() {
    zJoryPlayer* jory = Jory(player);
    jory->speed = 0;
    jory->HideBackpackModel();
}

void zJoryPlayerBugleIn::End() {
    // A hit, a faint or a device also ends this action, but with another next action; then no
    // sheet is spent and the bugle does not start. This relies on nextActionID being set before
    // End runs.
    if (manager->nextActionID != BugleIdle) return;
    zJoryPlayer* jory = Jory(player);
    zPlayerInventory& inventory = zPlayer::inventory;
    // With the cheat neither the sheets nor the use count change, so these plays do not count
    // toward the achievement.
    if (gGameCheats.vyrnUnlimitedSpecialAbility) {
        zPlayerHudShowAbilities();
    } else if (inventory.numSheetMusic > 0) {
        // Counted down before the HUD call, so the HUD gets what is left: with 1 sheet it is told
        // 0. The test above repeats the one made at entry and keeps the count from going below
        // zero.
        --inventory.numSheetMusic;
        zPlayerHudSetSpecialAbility(kBugleHudRow, kBugleHudAbility, inventory.numSheetMusic);
        // The use is counted before the comparison. With a threshold of 3, a count of 1 becomes 2
        // and awards nothing, 2 becomes 3 and awards, and so do 4, 5 and later ones.
        if (++inventory.numUseSheetMusic >= zJoryBugleNS::kUsesForAchievement) gAchievementsMgr.Award(eAchievementType_27);
    }
    // From here anBugleCheck refuses a second bugle and anBugleExitCheck refuses the put-away,
    // until the flag is cleared.
    jory->bugleOn = true;
    // Restarted with the flag, so no time from an earlier play carries over.
    jory->bugleTimer = 0.0f;
}

// Passing this test spends nothing: the sheet is paid in End, so a press whose transition is not
// taken, or whose clip is cut short, costs no music.
uint32_t zJoryPlayerBugleIn::anBugleCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    zJoryPlayer* jory = Jory(a->player);
    // A player without input counts as not pressing. The bugleOn test keeps a second press from
    // starting over a bugle that already sounds.
    if (!jory->playerInput || !jory->playerInput->Pressed(zPlayerInputNS::GAMEACTION_SPECIAL_SOUND, false, true) || jory->bugleOn) return false;
    return gGameCheats.vyrnUnlimitedSpecialAbility || zPlayer::inventory.numSheetMusic > 0;
}

// Putting it away.

void zJoryPlayerBugleOut::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Other actions enter by the standing put-away. BugleWalk goes to "BugleOutWalk" by name
    // instead, on the same test.
    AddActionTransition(table, fromState, "BugleOut", anBugleExitCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleOut::GetID() { return BugleOut; }

void zJoryPlayerBugleOut::AddStates(xAnimTable* table) {
    // Update tells the two put-aways apart by kStandingPutAwayFlag alone, so this state must carry
    // it and "BugleOutWalk" must not; 0x8000 does not contain the 0x4000 bit.
    BugleState(this, table, "BugleOut", AnimState_EndTransition, kBugleIdleTimed | zJoryBugleNS::kStandingPutAwayFlag);
    BugleState(this, table, "BugleOutWalk", AnimState_EndTransition, 0x8000);
}

void zJoryPlayerBugleOut::AddInternalTransitions(xAnimTable* table) {
    // The time is kept both ways, so starting or stopping during the put-away goes on from the
    // moment reached instead of beginning the clip again.
    zPlayerActionNewInternalTransition(table, "BugleOut", "BugleOutWalk", anMoveCheck, nullptr, AnimTran_TimeKeep);
    zPlayerActionNewInternalTransition(table, "BugleOutWalk", "BugleOut", anStopCheck, nullptr, AnimTran_TimeKeep);
}

void zJoryPlayerBugleOut::AddActionTransitions(xAnimTable* table) {
    // Each put-away leads to the ordinary action that fits it: the standing one to idle, the
    // walking one to walk or run.
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "BugleOut");
    manager->AddDefaultTransitionsTo(zCommonActionID::Walk, table, "BugleOutWalk");
    manager->AddDefaultTransitionsTo(zCommonActionID::Run, table, "BugleOutWalk");
    BugleCommonExits(manager, table, "BugleOut*");
    // These are the ordinary jump states, not the bugle's, as the bugle is already on its way into
    // the backpack. The stick picks between the standing and the moving jump.
    BugleTransition(table, "BugleOut*", "JumpCycleIdle01", zPlayerJumpVYRN::anVyrnJumpCheck, anStopCheck, 0, kActionStandardBlend);
    BugleTransition(table, "BugleOut*", "JumpCycleMoving01", zPlayerJumpVYRN::anVyrnJumpCheck, anMoveCheck, 0, kActionStandardBlend);
}

void zJoryPlayerBugleOut::Update(float) {
    zJoryPlayer* jory = Jory(player);
    const World::xOGModel* model = jory->ogModel;
    // Without a model or a playing clip there is no time to compare; End still shows the backpack.
    if (!model || !model->Anim || model->Anim->NumSingle == 0) return;
    // Read every frame, because he may change between standing and walking in mid-clip.
    const bool standing = (xEntGetAnimFlags(jory) & zJoryBugleNS::kStandingPutAwayFlag) != 0;
    const float back = standing ? zJoryBugleNS::kBackpackBackStanding : zJoryBugleNS::kBackpackBackWalking;
    // At 0.4 s the standing put-away is past its 0.3 and shows the backpack, while the walking one
    // waits until it is past 0.55. The call repeats each frame after that, and once more in End,
    // so showing a backpack already in view must do no harm. A change to walking at 0.4 s does not
    // hide it again.
    if (model->Anim->Single[0].Time > back) jory->ShowBackpackModel();
}

// Applies to both put-aways, since they are states of one action: the walking one also starts from
// zero speed.
void zJoryPlayerBugleOut::Begin() { Jory(player)->speed = 0; }

// A put-away cut short before its mark, say by a jump at 0.2 s, gets its backpack back here and
// not from Update.
void zJoryPlayerBugleOut::End() {
    zJoryPlayer* jory = Jory(player);
    jory->bugleOn = false;
    jory->ShowBackpackModel();
}

// A lasting condition and not a press: if the bugle stops while he is in the air, the test stays
// true and the put-away starts from the landing, as the jump and fall states have no exit to it.
// The action comes from the transition's destination, so the test serves "BugleOut" and
// "BugleOutWalk" alike.
uint32_t zJoryPlayerBugleOut::anBugleExitCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && !Jory(a->player)->bugleOn;
}

// Standing with it.

void zJoryPlayerBugleIdle::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Uses the ordinary idle's test, so both idles agree on when he stands still.
    AddActionTransition(table, fromState, "BugleIdle", zPlayerIdleVYRN::anIdleCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleIdle::GetID() { return BugleIdle; }

void zJoryPlayerBugleIdle::AddStates(xAnimTable* table) {
    BugleState(this, table, "BugleIdle", AnimState_EndLoop, 0);
    BugleState(this, table, "BugleIdleMoveStart", AnimState_EndTransition, 0);
}

void zJoryPlayerBugleIdle::AddInternalTransitions(xAnimTable* table) {
    // One way only: if he lets go of the stick during the move start, he returns to the idle
    // through "BugleWalkStop".
    zPlayerActionNewInternalTransition(table, "BugleIdle", "BugleIdleMoveStart", anMoveCheck, nullptr, 0);
}

void zJoryPlayerBugleIdle::AddActionTransitions(xAnimTable* table) {
    BugleCommonExits(manager, table, "BugleIdle*");
    // When the move start has played out, the stick decides: released goes to the walk's stop,
    // held to the walk's start.
    BugleTransition(table, "BugleIdleMoveStart", "BugleWalkStop", anStopCheck, nullptr, AnimTran_Default, 0.0f);
    BugleTransition(table, "BugleIdleMoveStart", "BugleWalkStart", anMoveCheck, nullptr, AnimTran_Default, 0.0f);
    manager->AddStandardTransitionsTo(BugleOut, table, "BugleIdle*");
    manager->AddStandardTransitionsTo(BugleFall, table, "BugleIdle*");
    // The state he jumps from already tells standing from moving, so no stick test is needed
    // beside the jump test.
    BugleTransition(table, "BugleIdle", "BugleJumpIdle", zPlayerJumpVYRN::anVyrnJumpCheck, nullptr, 0, 0.0f);
    BugleTransition(table, "BugleIdleMoveStart", "BugleJumpMoving", zPlayerJumpVYRN::anVyrnJumpCheck, nullptr, 0, 0.0f);
}

// Walking with it.

void zJoryPlayerBugleWalk::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Enters the loop directly. "BugleWalkStart" is reached by name, from the idle's move start
    // and from the standing landing.
    AddActionTransition(table, fromState, "BugleWalk", anWalkCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleWalk::GetID() { return BugleWalk; }

void zJoryPlayerBugleWalk::AddStates(xAnimTable* table) {
    BugleState(this, table, "BugleWalkStart", AnimState_EndTransition, 0x2);
    BugleState(this, table, "BugleWalk", AnimState_EndLoop, 0x12);
    BugleState(this, table, "BugleWalkStop", AnimState_EndTransition, kBugleIdleTimed);
}

void zJoryPlayerBugleWalk::AddInternalTransitions(xAnimTable* table) {
    // No test: the start clip runs into the loop when it ends.
    zPlayerActionNewInternalTransition(table, "BugleWalkStart", "BugleWalk", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "BugleWalk BugleWalkStart", "BugleWalkStop", anStopCheck, nullptr, 0);
    // Pushing the stick while stopping returns straight to the loop, without the start clip.
    zPlayerActionNewInternalTransition(table, "BugleWalkStop", "BugleWalk", anMoveCheck, nullptr, 0);
}

void zJoryPlayerBugleWalk::AddActionTransitions(xAnimTable* table) {
    BugleCommonExits(manager, table, "BugleWalk*");
    // Only the stop clip leads to the idle, and without a test, as letting go of the stick is what
    // brought him there.
    BugleTransition(table, "BugleWalkStop", "BugleIdle", nullptr, nullptr, AnimTran_Default, 0.0f);
    BugleTransition(table, "BugleWalk*", "BugleJumpMoving", zPlayerJumpVYRN::anVyrnJumpCheck, nullptr, 0, kActionStandardBlend);
    // Fall and put-away are entered by state name here, because the actions' own entries lead to
    // their standing states, "BugleFallIdle" and "BugleOut".
    BugleTransition(table, "BugleWalk*", "BugleFallMoving", anVYRNFallCheck, nullptr, 0, kActionStandardBlend);
    BugleTransition(table, "BugleWalk*", "BugleOutWalk", zJoryPlayerBugleOut::anBugleExitCheck, nullptr, 0, kActionStandardBlend);
}

// Jumping, falling and landing with it: the bugle stays out until he is on the ground. A landing
// from the bugle jump waits, as from the game's jump, until the jump is past its apex.

void zJoryPlayerBugleJump::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "BugleJumpIdle", anVyrnJumpCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

uint32_t zJoryPlayerBugleJump::GetID() { return BugleJump; }

void zJoryPlayerBugleJump::AddStates(xAnimTable* table) {
    BugleState(this, table, "BugleJumpIdle", AnimState_EndTransition, kBugleAirborne);
    BugleState(this, table, "BugleJumpMoving", AnimState_EndTransition, kBugleAirborne);
}

void zJoryPlayerBugleJump::AddActionTransitions(xAnimTable* table) {
    BugleCommonExits(manager, table, "BugleJump*");
    // The jump clip ran out before he landed: he goes on falling, in the state that matches the
    // stick.
    BugleTransition(table, "BugleJump*", "BugleFallIdle", anStopCheck, nullptr, AnimTran_Default, kActionStandardBlend);
    BugleTransition(table, "BugleJump*", "BugleFallMoving", anMoveCheck, nullptr, AnimTran_Default, kActionStandardBlend);
    // A landing may cut the jump clip at any point where the landing test passes; the stick then
    // picks the landing.
    BugleTransition(table, "BugleJump*", "BugleLandIdle", anVYRNLandCheck, anStopCheck, 0, kActionStandardBlend);
    BugleTransition(table, "BugleJump*", "BugleLandMoving", anVYRNLandCheck, anMoveCheck, 0, kActionStandardBlend);
}

void zJoryPlayerBugleFall::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "BugleFallIdle", anVYRNFallCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleFall::GetID() { return BugleFall; }

void zJoryPlayerBugleFall::AddStates(xAnimTable* table) {
    // The fall loops because a drop has no set length; its way out is a landing, a reaction or a
    // device, not the clip's end.
    BugleState(this, table, "BugleFallIdle", AnimState_EndLoop, kBugleAirborne);
    BugleState(this, table, "BugleFallMoving", AnimState_EndLoop, kBugleAirborne);
}

void zJoryPlayerBugleFall::AddActionTransitions(xAnimTable* table) {
    BugleCommonExits(manager, table, "BugleFall*");
    BugleTransition(table, "BugleFall*", "BugleLandIdle", anVYRNLandCheck, anStopCheck, 0, kActionStandardBlend);
    BugleTransition(table, "BugleFall*", "BugleLandMoving", anVYRNLandCheck, anMoveCheck, 0, kActionStandardBlend);
}

void zJoryPlayerBugleLand::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                              uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // This entry covers the standing landing only; jump and fall name both landing states
    // themselves and let the stick choose.
    AddActionTransition(table, fromState, "BugleLandIdle", anVYRNLandCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerBugleLand::GetID() { return BugleLand; }

void zJoryPlayerBugleLand::AddStates(xAnimTable* table) {
    BugleState(this, table, "BugleLandIdle", AnimState_EndTransition, kBugleIdleTimed);
    BugleState(this, table, "BugleLandMoving", AnimState_EndTransition, 0x3);
}

void zJoryPlayerBugleLand::AddActionTransitions(xAnimTable* table) {
    BugleCommonExits(manager, table, "BugleLand*");
    // Played to the end, the standing landing gives way to the idle and the moving one to the
    // walk.
    BugleEntry(manager, BugleIdle, table, "BugleLandIdle", AnimTran_Default);
    BugleEntry(manager, BugleWalk, table, "BugleLandMoving", AnimTran_Default);
    // If the stick changes during a landing, he does not wait for the clip: pushing it starts the
    // walk, letting go stops it.
    BugleTransition(table, "BugleLandIdle", "BugleWalkStart", anMoveCheck, nullptr, 0, kActionStandardBlend);
    BugleTransition(table, "BugleLandMoving", "BugleWalkStop", anStopCheck, nullptr, 0, kActionStandardBlend);
    // A put-away that became due in the air is taken here, from either landing.
    manager->AddStandardTransitionsTo(BugleOut, table, "BugleLand*");
    manager->AddStandardTransitionsTo(BugleFall, table, "BugleLand*");
    // He may jump again straight from a landing, with no blend, and the stick held at that moment
    // picks the jump.
    BugleTransition(table, "BugleLand*", "BugleJumpIdle", zPlayerJumpVYRN::anVyrnJumpCheck, anStopCheck, 0, 0.0f);
    BugleTransition(table, "BugleLand*", "BugleJumpMoving", zPlayerJumpVYRN::anVyrnJumpCheck, anMoveCheck, 0, 0.0f);
}
