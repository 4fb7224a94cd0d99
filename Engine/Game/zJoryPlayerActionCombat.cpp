/*
 * Gives the boy's melee its swipe sound and runs his combat finisher, in which he throws a
 * projectile at an enemy. Begin emits the projectile, hangs it on a bone and sends its id to the
 * enemy; Move turns him toward the target, and Update watches the clip for the moment of release.
 * End throws whatever was not released yet. The thrown flag ties these together, so each finisher
 * releases once.
 */
#include "Engine/Game/zJoryPlayerActionCombat.h"
#include "Engine/Game/zJoryFinisherProjectile.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// "Combat Finisher" names the projectile that will come at the enemy.
struct JoryFinisherParams : Zozu::EventAny {
    BE<uint32_t> projectileID;
};
static_assert(sizeof(JoryFinisherParams) == 4);

// 2 pi, one full turn in radians.
constexpr float kFinisherTurnSpeed = 6.2831855f;
constexpr float kFinisherFaceLeast = 0.00001f;
// Compared with a squared length: 1e-10 is the square of 0.00001, the same limit as
// kFinisherFaceLeast.
constexpr float kLaunchDirectionLeastSq = 1e-10f;
// The throwable falls under the usual gravity whatever the world's, and misses its thrower.
constexpr float kUsualGravity = 9.8f;
constexpr uint32_t kProjectilesNoPlayerLayer = 18;
constexpr uint32_t kPickBit = 0x8000;

// The hold point on the bone, with the throwable's axes turned from the bone's: it points along the
// bone's up axis.
zJoryFinisherLaunch FinisherLaunch(const zJoryPlayer* jory) {
    xMat4x3 bone;
    xModelGetBoneMatNoScale(&bone, jory->ogModel, zJoryPlayerActionsNS::kFinisherBone);
    const xVec3& o = zJoryPlayerActionsNS::FinisherBoneOffset;
    zJoryFinisherLaunch launch;
    launch.frame = bone;
    // The axes stay right-handed: minus at crossed with minus right gives up, which becomes the
    // new forward.
    launch.frame.right = xVec3Scaled(bone.at, -1.0f);
    launch.frame.up = xVec3Scaled(bone.right, -1.0f);
    launch.frame.at = bone.up;
    // The offset is measured along the bone's own axes, not the turned ones.
    launch.frame.pos = xVec3Sum(xVec3Sum(bone.pos, xVec3Scaled(bone.right, o.x)), xVec3Sum(xVec3Scaled(bone.up, o.y), xVec3Scaled(bone.at, o.z)));
    const xVec3 facing = jory->frame->mat.at;
    const float lengthSq = facing.length2();
    // A facing of almost no length is passed on as it is, which avoids dividing by zero.
    launch.direction = lengthSq < kLaunchDirectionLeastSq ? facing : xVec3Scaled(facing, 1.0f / std::sqrt(lengthSq));
    // The amount by which the world's gravity differs from the usual: a world at -9.8 gives 0, one
    // at -20 gives -10.2, and taking that from -20 leaves -9.8.
    launch.gravityOverride = kUsualGravity + xHavok_GetGravity().y;
    launch.collisionLayer = kProjectilesNoPlayerLayer;
    return launch;
}

} // namespace

// Filled by position, so the order must match the struct's members. Begin and Release test each
// entry before calling it, so one may be null.
zJoryFinisherServices zJoryPlayerCombatFinisher::services{&zJoryFinisherEmit, &zJoryFinisherFind, &zJoryFinisherHoldAtBone, &zJoryFinisherThrowBody,
                                                         &zJoryFinisherStartFlight};

void zJoryPlayerMelee::Begin() { PlayWiimoteSound(); }

void zJoryPlayerMelee::PlayWiimoteSound() {
    if (zJoryPlayer* jory = zJoryPlayer::GetInstance()) zVyrnWiimoteSoundHelper::GetInstance()->Play(eSwipe, jory);
}

void zJoryPlayerCombatFinisher::Move(xScene*, float dt, xEntFrame*) {
    zVYRNPlayer* p = Player();
    const xVec3 d = xVec3Difference(FleePoint(), p->frame->mat.pos);
    const float length = d.length();
    // On top of the target there is no direction to take, so he keeps the facing he has.
    const xVec3 toward = length < kFinisherFaceLeast ? p->frame->mat.at : xVec3Scaled(d, 1.0f / length);
    xEntTurnToFace(p, &toward, kFinisherTurnSpeed, dt);
}

void zJoryPlayerCombatFinisher::Update(float dt) {
    zVYRNPlayerAction::Update(dt);
    const xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    if (play && play->NumSingle > 0) ThrowWhenDue(play->Single[0].LastTime, play->Single[0].Time);
}

void zJoryPlayerCombatFinisher::ThrowWhenDue(float previousTime, float time) {
    // Tests for crossing the release time, not for hitting it, so a long frame that steps over it
    // still throws.
    if (!thrown && previousTime < zJoryPlayerActionsNS::kFinisherReleaseTime && time >= zJoryPlayerActionsNS::kFinisherReleaseTime) Release();
}

void zJoryPlayerCombatFinisher::Begin() {
    static const unsigned int kCombatFinisher = xWMLTypesEventID("Combat Finisher");
    auto* jory = static_cast<zJoryPlayer*>(player);
    zPlayer::inventory.CheckAchievement(eAchievementType_18);
    // A finisher whose throwable is missing must not throw the previous finisher's again.
    projectileID = 0;
    // One random bit picks between the two projectile names.
    const uint32_t name = zJoryPlayerActionsNS::kFinisherProjectileNames[(xrand_GenRandInt32() & kPickBit) ? 1 : 0];
    if (services.emit) projectileID = services.emit(name, FinisherLaunch(jory), jory);
    if (xBase* projectile = projectileID && services.find ? services.find(projectileID) : nullptr)
        if (services.holdAtBone) services.holdAtBone(projectile, zJoryPlayerActionsNS::kFinisherBone, zJoryPlayerActionsNS::FinisherBoneOffset);
    jory->speed = 0;
    if (closestNPC) {
        JoryFinisherParams params;
        // Sent after the emit, so the enemy learns the real id, or 0 when nothing was emitted.
        params.projectileID = projectileID;
        zEntEvent(jory, 0, closestNPC, kCombatFinisher, &params, FE_NO);
    }
    thrown = false;
    // Paired with End, which makes him targetable again.
    jory->vyrnCombat.targetable = false;
}

void zJoryPlayerCombatFinisher::End() {
    // A finisher cut short before its release time still throws, so the projectile does not stay
    // on the bone.
    if (!thrown) Release();
    Player()->vyrnCombat.targetable = true;
}

void zJoryPlayerCombatFinisher::Release() {
    // Set before the lookup, so End does not try again when the projectile is gone. It is looked
    // up by id because it may have vanished since Begin.
    thrown = true;
    xBase* projectile = projectileID && services.find ? services.find(projectileID) : nullptr;
    if (!projectile) return;
    // A projectile without a body is not thrown, but still shows its flight's effect.
    if (services.throwBody) services.throwBody(projectile, FleePoint());
    if (services.startFlight) services.startFlight(projectile);
}

xVec3 zJoryPlayerCombatFinisher::FleePoint() const {
    xVec3 point{0.0f, 0.0f, 0.0f};
    // Only a game generic NPC knows where it flees; any other enemy is aimed at where it stands.
    if (const zNPCVYRNGeneric* enemy = zNPCVYRNGenericOf(closestNPC); enemy && enemy->GetFleePoint(point)) return point;
    const xEntFrame* at = closestNPC && closestNPC->npcEntity ? closestNPC->npcEntity->frame : nullptr;
    // With no enemy entity the point is his own position, which makes Move keep his present
    // facing.
    return at ? at->mat.pos : player->frame->mat.pos;
}
