/*
 * Links the dog's idle, walk and run to his own actions, and runs his shake-off after water and
 * his walk-off. The Add methods register states and transitions in the animation table; later the
 * check callbacks decide when a tested transition is taken, while Begin and Move act inside the
 * running action. Idle's Move raises timeToShakeOff when the water timer runs out, and the shake
 * check uses it up. In the walk-off, Begin marks the clip as played, which bars a second entry
 * until Reset.
 */
#include "Engine/Game/zBoskPlayerActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zQuibPlayer.h"

#include <cmath>

namespace {

constexpr const char* kUnsummonState = "Unsummon";
constexpr const char* kShakeOffState = "SwimShakeOff01";
// The shake-off: an idle that runs no control step, over which the timed-idle bit also lies.
constexpr uint32_t kShakeOffUserFlags = 0x4400;
constexpr float kShakeOffBlend = 0.1f;
// "Unsummon" shows him walking.
constexpr uint32_t kUnsummonUserFlags = 0x400;
// Directions shorter than this are not normalised.
constexpr float kBoskShortDirectionSq = 1e-10f;

constexpr uint32_t kBoskOwnActions[] = {zBoskPlayerNS::kActionLever, zBoskPlayerNS::kActionCrawl, zBoskPlayerNS::kActionSniff,
                                        zBoskPlayerNS::kActionUnsummon};

} // namespace

void zBoskPlayerOwnEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source) {
    for (uint32_t id : kBoskOwnActions) manager->AddStandardTransitionsTo(id, table, source);
}

void zBoskPlayerIdle::AddStates(xAnimTable* table) {
    zPlayerIdleVYRN::AddStates(table);
    NewState(table, kShakeOffState, AnimState_EndTransition, kShakeOffUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
             nullptr, 0);
}

void zBoskPlayerIdle::AddInternalTransitions(xAnimTable* table) {
    zPlayerIdleVYRN::AddInternalTransitions(table);
    // This transition has a test and may cut into an idle state; the one after it has none and is
    // the default, taken when the shake-off clip ends. The shake-off's name does not match
    // "Idle*", so it cannot start itself again.
    xAnimTableNewTransition(table, "Idle*", kShakeOffState, nullptr, anWaterShakeCheck, nullptr, 0, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kShakeOffBlend, nullptr);
    xAnimTableNewTransition(table, kShakeOffState, "Idle01", nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority,
                            0, kShakeOffBlend, nullptr);
}

void zBoskPlayerIdle::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* dog = Player();
    // A state whose only flag is the timed-idle one skips the base move, but the water timer below
    // still runs.
    if (xEntGetAnimFlags(dog) & ~kIdleTimedFlag) zPlayerIdleVYRN::Move(scene, dt, frame);
    // The timer acts only on the frame it crosses zero. With 0.02 left and a step of 0.03 it
    // becomes -0.01 and the shake-off falls due; the next frame returns here, so it is raised once
    // per stay in the water.
    if (!(dog->timeInWater > 0.0f)) return;
    dog->timeInWater -= dt;
    if (dog->timeInWater > 0.0f) return;
    timeToShakeOff = true;
    if (dog->eName == PLAYER_BOSK && static_cast<const zBoskPlayer*>(dog)->deadWeight) zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToOldMan);
}

void zBoskPlayerIdle::Begin() {
    zPlayerIdleVYRN::Begin();
    // A shake-off that fell due in an earlier idle but was never played is dropped here.
    timeToShakeOff = false;
    zVYRNPlayer* dog = Player();
    if (dog->headTrackPoiEnt && !xBaseIsA(dog->headTrackPoiEnt, kPlayerTypeIndex)) return;
    // The bird comes before the old man. If neither is visible, the present look target is left as
    // it was.
    zPlayer* look = zQuibPlayer::InstanceIsVisible() ? static_cast<zPlayer*>(zQuibPlayer::GetInstance())
                    : zOsricPlayer::InstanceIsVisible() ? zOsricPlayer::GetInstance()
                                                        : nullptr;
    if (!look) return;
    // Read before the target is overwritten, because the blend flag below compares the two:
    // looking at the same player again starts no new blend.
    xEnt* previous = dog->headTrackPoiEnt;
    dog->headTrackValidPoi = true;
    dog->headTrackPrevLookAtEnt = previous;
    dog->headTrackPoiEnt = look;
    xEntGetCenterFromAABB(look, dog->headTrackPoi);
    dog->headTrackBlendToLookAt = look != previous;
}

// A passed test uses up the flag, so calling this has a side effect and it must not serve as a
// mere query. It asks the source action, since the idle being left is the one that holds the flag.
uint32_t zBoskPlayerIdle::anWaterShakeCheck(xAnimTransition*, xAnimSingle* single, void*) {
    auto* idle = static_cast<zBoskPlayerIdle*>(single ? SourceVYRNAction(single) : nullptr);
    if (!idle || idle->GetID() != zCommonActionID::Idle || !idle->timeToShakeOff) return false;
    idle->timeToShakeOff = false;
    return true;
}

void zBoskPlayerIdle::AddActionTransitions(xAnimTable* table) {
    zPlayerIdleVYRN::AddActionTransitions(table);
    zBoskPlayerOwnEntries(manager, table, "Idle*");
}

void zBoskPlayerWalk::AddActionTransitions(xAnimTable* table) {
    zPlayerWalkVYRN::AddActionTransitions(table);
    zBoskPlayerOwnEntries(manager, table, "Walk*");
}

void zBoskPlayerRun::AddActionTransitions(xAnimTable* table) {
    zPlayerRunVYRN::AddActionTransitions(table);
    zBoskPlayerOwnEntries(manager, table, "Run*");
}

void zBoskPlayerUnsummon::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kUnsummonState, anUnsummonCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zBoskPlayerUnsummon::GetID() { return zBoskPlayerNS::kActionUnsummon; }

void zBoskPlayerUnsummon::AddStates(xAnimTable* table) {
    NewState(table, kUnsummonState, AnimState_EndTransition, kUnsummonUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr, nullptr, 0);
}

void zBoskPlayerUnsummon::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddDefaultTransitionsTo(id, table, kUnsummonState);
}

void zBoskPlayerUnsummon::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* dog = Player();
    dog->HandleMovement(scene, dt, frame);
    if (dog->eName != PLAYER_BOSK || !dog->frame) return;
    const zBoskPlayer* bosk = static_cast<const zBoskPlayer*>(dog);
    xVec3 toExit = xVec3Difference(bosk->unsummonPos, dog->frame->mat.pos);
    // A dog within 0.00001 units of the exit keeps the raw difference, which avoids dividing by
    // almost zero. Otherwise an offset of (3, 0, 4) has squared length 25 and becomes (0.6, 0,
    // 0.8).
    const float lengthSq = xVec3Dot(toExit, toExit);
    if (lengthSq >= kBoskShortDirectionSq) toExit = xVec3Scaled(toExit, 1.0f / std::sqrt(lengthSq));
    xEntTurnToFace(dog, &toExit, kTurnSpeed, dt);
}

// Asks the destination action, because the source is whichever action he is leaving. The played
// mark matters since unsummoning can still be set after the clip ends; without it he would enter
// "Unsummon" again.
uint32_t zBoskPlayerUnsummon::anUnsummonCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* a = static_cast<zBoskPlayerUnsummon*>(DestinationVYRNAction(transition));
    if (!a || !a->IsEnabled() || a->animationPlayed) return false;
    const zVYRNPlayer* dog = a->Player();
    return dog->eName == PLAYER_BOSK && static_cast<const zBoskPlayer*>(dog)->unsummoning;
}
