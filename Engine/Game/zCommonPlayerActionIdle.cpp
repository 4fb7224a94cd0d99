/*
 * Keeps a standing player in "Idle01" and now and then plays one of four extra idles. The number
 * of the next extra is drawn in advance and kept in nextExtraIdle; once the player has waited long
 * enough and is healthy enough, only the transition to that state may pass. Its callback draws the
 * following number and restarts the wait, and each extra returns to "Idle01". The waiting time is
 * kept on the player, not in this action, and Reset has to make the first draw.
 */
#include "Engine/Game/zCommonPlayerActionIdle.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Scene.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

constexpr uint32_t kIdleUserFlags = 0x02000400;
// "Idle01" plus the four names in kIdleExtraStates; the two have to change together.
constexpr int kIdleStates = 5;
// Extra idles wait while the player has no more than this share of its hit points.
constexpr float kIdleHurtShare = 0.25f;
// The scene's delay when it has no parameters.
constexpr uint8_t kIdleDefaultDelay = 5;
// Draws of the next extra idle before it is simply the one after the last.
constexpr int kIdleMaxDraws = 16;
constexpr const char* kIdleExtraStates[] = {"Idle02", "Idle03", "Idle04", "Idle05"};

uint8_t IdleSceneDelay() {
    const zScene* scene = globals.sceneCur;
    // The second scene count is the extra idle delay in seconds.
    return scene && scene->parameters ? scene->parameters->counts[1] : kIdleDefaultDelay;
}

int NextExtraIdleAfter(int extra) { return extra >= zPlayerIdle::kLastExtraIdle ? zPlayerIdle::kFirstExtraIdle : extra + 1; }

// The idle's tests and callbacks sit only on transitions into its own states.
zPlayerIdle* IdleOf(xAnimTransition* transition) {
    zCommonPlayerAction* action = zCommonPlayerAction::DestinationAction(transition);
    return action && action->GetID() == zCommonActionID::Idle ? static_cast<zPlayerIdle*>(action) : nullptr;
}

} // namespace

// The factor 4 is the number of extra idles. A random value of 0.6 gives 2.4, cut to 2, and so the
// third of them.
int zPlayerIdle::DrawExtraIdle() {
    // Never 1.0, so never one past the last extra idle.
    return kFirstExtraIdle + static_cast<int>(4.0f * xrand_GenRandFloatLessThanOne());
}

void zPlayerIdle::RestartIdleTime() {
    zCommonPlayer* p = Player();
    // Only the two launch hits are dropped, so that the transition to HitLaunch does not find an
    // old one; other hit types are left for their own actions.
    if (p->currentHitType == eHitType_BackPlayerHit || p->currentHitType == eHitType_FrontPlayerHit) p->currentHitType = eHitType_None;
    p->extraIdleTimer = 0.0f;
}

bool zPlayerIdle::ExtraIdleAllowed(xAnimTransition* transition, int which) {
    zPlayerIdle* idle = IdleOf(transition);
    if (!idle || !idle->IsEnabled()) return false;
    zCommonPlayer* p = idle->Player();
    // With 100 maximum hit points a player at 25 gets no extra idle and one at 26 does. A delay of
    // 5 is met as soon as the timer reaches 5.0.
    return p->GetCurrentHitPoints() > kIdleHurtShare * p->GetMaximumHitPoints() && p->extraIdleTimer >= IdleSceneDelay() &&
           idle->nextExtraIdle == which;
}

uint32_t zPlayerIdle::anIdleNormalCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    return a && a->IsEnabled() && a->Player()->speed == 0;
}

uint32_t zPlayerIdle::anInactiveIdleCB(xAnimTransition* transition, xAnimSingle*, void*) {
    if (zPlayerIdle* idle = IdleOf(transition)) {
        // At this point nextExtraIdle still names the extra being entered, so it must be saved
        // before the new draw for the loop below to avoid a repeat.
        idle->previousExtraIdle = idle->nextExtraIdle;
        idle->nextExtraIdle = DrawExtraIdle();
        // A generator stuck on one value must not hang the idle: after a few draws take the next one.
        for (int draw = 1; idle->nextExtraIdle == idle->previousExtraIdle; ++draw)
            idle->nextExtraIdle = draw < kIdleMaxDraws ? DrawExtraIdle() : NextExtraIdleAfter(idle->previousExtraIdle);
        idle->RestartIdleTime();
    }
    return 0;
}

uint32_t zPlayerIdle::anIdleCB(xAnimTransition* transition, xAnimSingle*, void*) {
    // Runs on the return from an extra idle, so the time that one took to play does not count
    // towards the next wait.
    if (zPlayerIdle* idle = IdleOf(transition)) idle->RestartIdleTime();
    return 0;
}

void zPlayerIdle::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The caller's blend time is ignored: idling starts without a blend, whatever was passed in.
    AddActionTransition(table, fromState, "Idle01", anIdleNormalCheck, check, callback, priority, 0.0f, flags, userFlags);
}

void zPlayerIdle::AddStates(xAnimTable* table) {
    NewStateMany(table, "Idle01", kIdleStates, AnimState_EndTranToSelf, kIdleUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr, nullptr, 0);
}

void zPlayerIdle::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB exitCheck, xAnimTransitionCB callback) {
        xAnimTableNewTransition(table, from, to, nullptr, exitCheck, callback, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                0.0f, nullptr);
    };
    // "Idle01" repeats by a transition to itself that has no test, so it can go on for as long as
    // nothing else takes over.
    add("Idle01", "Idle01", nullptr, nullptr);
    // The number given to each check has to match the state's name, 2 with "Idle02" and so on;
    // changing the order of kIdleExtraStates would pair them wrongly.
    add("Idle01", kIdleExtraStates[0], anInactiveCheck<2>, anInactiveIdleCB);
    add("Idle01", kIdleExtraStates[1], anInactiveCheck<3>, anInactiveIdleCB);
    add("Idle01", kIdleExtraStates[2], anInactiveCheck<4>, anInactiveIdleCB);
    add("Idle01", kIdleExtraStates[3], anInactiveCheck<5>, anInactiveIdleCB);
    for (const char* extra : kIdleExtraStates) add(extra, "Idle01", nullptr, anIdleCB);
}

void zPlayerIdle::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    manager->AddTransitionsTo(Walk, table, "Idle*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, DefaultAction);
    for (uint32_t id : {Run, Slip, Triggered, HitLaunch, Defeated, Fall, MGWin, MGLose, Dash}) manager->AddStandardTransitionsTo(id, table, "Idle*");
}

void zPlayerIdle::Reset() {
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    if (play && play->NumSingle > 0 && play->Table) {
        // Sets the state directly instead of going through a transition, which is why the manager
        // has to be told of the current action below.
        if (xAnimState* idle = xAnimTableGetState(play->Table, "Idle01")) xAnimPlaySetState(&play->Single[0], idle, 0.0f);
    }
    manager->SetCurrentAction(this);
    // Without this draw the first extra idle would depend on whatever number was left from before.
    nextExtraIdle = DrawExtraIdle();
}

void zPlayerIdle::Begin() { RestartIdleTime(); }

void zPlayerIdle::End() {
    // Stores the height the player stood at. The fall uses it if a dash comes in between and sets
    // no other height, since its Begin then keeps the stored value.
    if (zCommonPlayerAction* fall = CommonAction(zCommonActionID::Fall)) fall->SetFallStartHeight(FrameHeight());
}

void zPlayerIdle::ApplyGust(const xVec3& wind) {
    // Wind moves only a player that stands on a surface; in the air it has no effect here.
    if (!(player->zPlayerFlags & kPlayerFlagGroundSupport) || !player->pSurface || !player->frame) return;
    // Added to the frame's displacement, so several gusts in one frame add up. The wind is not
    // scaled by time, and its vertical part is left out.
    player->frame->dpos.x += wind.x;
    player->frame->dpos.z += wind.z;
}
