/*
 * Supplies the tests that animation transitions ask about a player, and small helpers that player
 * actions share. The static checks find the action owning the destination state, require it to be
 * enabled, and then test that action's player: its speed, controls, ground flags, falling time or
 * hit type. The free functions register transitions by action id, and the interaction action holds
 * a device from Begin to End.
 */
#include "Engine/Game/zCommonPlayerAction.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// A player falls once it has been without ground support this long.
constexpr float kCommonFallDelay = 0.15f;
// A landing waits until the player rises no faster than this.
constexpr float kCommonLandRiseMax = 0.01f;
// The contact listener's veto on landing.
constexpr uint32_t kCommonNoLanding = 0x2000;

} // namespace

// The velocity is added as it stands, with no time step, so the caller passes the distance for
// this frame. Calls add up: x of 0.1 and then 0.2 moves dpos.x by 0.3.
void zCommonPlayerAction::ApplyBasicPhysics(const xVec3& velocity) {
    xEntFrame* frame = player ? player->frame : nullptr;
    if (!frame) return;
    frame->mode |= kFrameDpos;
    frame->dpos.x += velocity.x;
    frame->dpos.y += velocity.y;
    frame->dpos.z += velocity.z;
}

// The cast is unchecked, so the owner has to be a zCommonPlayer.
zCommonPlayer* zCommonPlayerAction::Player() const { return static_cast<zCommonPlayer*>(player); }

bool zCommonPlayerAction::Controllable() const { return player->controlOff == 0 || player->IsAI(); }

// A table without a slip action counts as not slipping, so such a player can still walk and run.
bool zCommonPlayerAction::NotSlipping() const {
    const zCommonPlayerAction* slip = CommonAction(zCommonActionID::Slip);
    return !slip || !slip->IsSlipping();
}

float zCommonPlayerAction::FrameHeight() const { return player->frame ? player->frame->mat.pos.y : 0.0f; }

xAnimSingle* zCommonPlayerAction::PlayingSingle() const {
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 ? &play->Single[0] : nullptr;
}

// A time of 0.5 in a file of 2.0 gives 0.25. The duration test avoids a division by zero, and the
// result is not clamped to 1.
float zCommonPlayerAction::PlayedShare() const {
    const xAnimSingle* single = PlayingSingle();
    const xAnimFile* file = single && single->State ? single->State->Data : nullptr;
    return file && file->Duration > 0.0f ? single->Time / file->Duration : 0.0f;
}

bool zCommonPlayerAction::WalkCheck(xAnimTransition*, xAnimSingle*) { return Controllable() && Player()->speed == 1 && NotSlipping(); }

bool zCommonPlayerAction::RunCheck(xAnimTransition*, xAnimSingle*) { return Controllable() && Player()->speed == 2 && NotSlipping(); }

bool zCommonPlayerAction::MoveCheck(xAnimTransition*, xAnimSingle*) {
    const int8_t speed = Player()->speed;
    return Controllable() && (speed == 1 || speed == 2) && NotSlipping();
}

// Not the opposite of MoveCheck: a controllable player who slips at speed 1 passes neither.
// Without control it passes at whatever speed.
bool zCommonPlayerAction::StopCheck(xAnimTransition*, xAnimSingle*) { return !Controllable() || Player()->speed == 0; }

// CallbackData is untyped and taken to be the state's zPlayerAction. Requiring a player here lets
// the transition checks read a->player without testing it again.
zCommonPlayerAction* zCommonPlayerAction::StateAction(const xAnimState* state) {
    auto* action = state ? static_cast<zPlayerAction*>(state->CallbackData) : nullptr;
    return action && action->player ? action->AsCommonAction() : nullptr;
}

zCommonPlayerAction* zCommonPlayerAction::DestinationAction(const xAnimTransition* transition) {
    return transition ? StateAction(transition->Dest) : nullptr;
}

// Ids at or past listSize and empty slots give null, so callers test the result as NotSlipping
// does.
zCommonPlayerAction* zCommonPlayerAction::CommonAction(uint32_t id) const {
    if (!manager || id >= manager->listSize || !manager->actionList[id]) return nullptr;
    return manager->actionList[id]->AsCommonAction();
}

// The destination's action is asked, not the source's, because the source may be a state of
// another action.
uint32_t zCommonPlayerAction::anWalkCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->WalkCheck(transition, single);
}

uint32_t zCommonPlayerAction::anRunCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->RunCheck(transition, single);
}

uint32_t zCommonPlayerAction::anMoveCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->MoveCheck(transition, single);
}

uint32_t zCommonPlayerAction::anStopCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->StopCheck(transition, single);
}

// At exactly 0.15 s the player does not fall yet, and regained support blocks the fall whatever
// fallingTime says.
uint32_t zCommonPlayerAction::anFallCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && !(a->player->zPlayerFlags & kPlayerFlagGroundSupport) && a->player->fallingTime > kCommonFallDelay;
}

// Even with support, an upward speed of 0.5 blocks the landing, so a player just leaving the
// ground does not land at once; 0 or a downward speed passes.
uint32_t zCommonPlayerAction::anLandCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled() || !a->player->frame) return false;
    const uint32_t flags = a->player->zPlayerFlags;
    return (flags & kPlayerFlagGroundSupport) && !(flags & kCommonNoLanding) && a->player->frame->vel.y <= kCommonLandRiseMax;
}

uint32_t zCommonPlayerAction::anDeathCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled() || !a->player->IsDead()) return false;
    const HitType hit = a->Player()->currentHitType;
    return hit != eHitType_Drown && hit != eHitType_InfiniteFall;
}

void zCommonPlayerActionsNormalTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source, xAnimTransitionCB check,
                                          xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                          uint32_t userFlags) {
    // AnimTran_Default is added to whatever flags the caller passes, so these three are default
    // transitions in every case.
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, source, check, callback, priority, blendTime, flags | AnimTran_Default, userFlags,
                                  zPlayerAction::DefaultAction);
}

void zCommonPlayerActionsStandardTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source,
                                             std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) manager->AddStandardTransitionsTo(id, table, source);
}

void zCommonPlayerInterAction::Begin() { theInteraction = player->interactionManager.currentInteraction; }

void zCommonPlayerInterAction::End() {
    // Cleared before the stop, so code that runs while the device stops no longer finds it through
    // this action.
    theInteraction = nullptr;
    player->interactionManager.StopCurrentInteraction();
}
