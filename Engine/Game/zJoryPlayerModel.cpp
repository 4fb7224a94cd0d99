// What the boy's code asks of his model: the bones his fist and his bug net strike with, his head
// and jaw, and the action-scene model he changes into.
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zSceneServices.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// His fist, and the net's hoop in the frame of his hand.
constexpr int kJoryFistBone = 59;
constexpr int kJoryNetBone = 17;
constexpr xVec3 kJoryNetOffset{-0.11f, 0.07f, -0.57f};
// His head turns from his neck, at most 25 degrees up or down and 0.9 radians aside, toward things
// within this distance; his jaw opens up to 24 degrees, once every half second while he talks.
constexpr int kJoryNeckBone = 43;
constexpr int kJoryJawBone = 44;
constexpr int kJoryHeadBone = 53;
constexpr float kJoryHeadPitchLimit = 0.4363323f;
constexpr float kJoryHeadYawLimit = 0.9f;
constexpr float kJoryHeadTrackDistance = 20.0f;
constexpr float kJoryJawOpenAngle = 0.41887903f;
constexpr float kJoryJawCycleSeconds = 0.5f;
constexpr int kJoryJawOrientation = 2;

zCombatAttack JoryAttack(const char* state, float start, float end, float radius, eHitSource source) {
    zCombatAttack a;
    a.state = xStrHash(state);
    a.attackStart = start;
    a.attackEnd = end;
    a.attackRadius = radius;
    a.source = source;
    a.damage = 0.0f;
    a.impact = 5.0f;
    a.hitFilter = ePlayerLayer;
    return a;
}

zCombatAttack JoryFistAttack(const char* state) {
    zCombatAttack a = JoryAttack(state, 0.1f, 0.35f, 0.75f, eHitSourcePLAYER);
    a.hitBones[0].bone = kJoryFistBone;
    a.flags = kAttackClearOnLoop;
    return a;
}

zCombatAttack JoryNetAttack(const char* state, float start, float end) {
    zCombatAttack a = JoryAttack(state, start, end, 0.5f, eHitSourceBUG_CATCH);
    a.hitBones[0].bone = kJoryNetBone;
    a.hitBones[0].boneOffset = kJoryNetOffset;
    return a;
}

} // namespace

void zJoryPlayerMeleeAttacks(zCombatAttack (&table)[kJoryAttackCount]) {
    table[0] = JoryFistAttack("Melee");
    table[1] = JoryFistAttack("MeleeMoving");
}

void zJoryPlayerNetSwingAttacks(zCombatAttack (&table)[kJoryAttackCount]) {
    table[2] = JoryNetAttack("NetSwingLeft", 0.1f, 0.25f);
    table[3] = JoryNetAttack("NetSwingRight", 0.05f, 0.2f);
    table[4] = JoryNetAttack("NetSwingLeftRun", 0.1f, 0.25f);
    table[5] = JoryNetAttack("NetSwingRightRun", 0.05f, 0.2f);
}

void zJoryPlayer::SetupHeadAndJaw() {
    // The neck comes before the head in the skeleton.
    if (ModelHasBone(kClassName, kJoryHeadBone, "head tracking")) {
        headTracker.InitBoneTracker(ogModel, kJoryNeckBone, kJoryHeadBone, kJoryNeckBone);
        headTracker.SetLimits(-kJoryHeadPitchLimit, kJoryHeadPitchLimit, -kJoryHeadYawLimit, kJoryHeadYawLimit, kJoryHeadTrackDistance, false);
    }
    if (ModelHasBone(kClassName, kJoryJawBone, "the jaw's moves")) {
        jawFlapper.Init(ogModel, kJoryJawBone, kJoryJawBone, zPlayerJawFlapper::JAWBONE_TALK, kJoryJawOrientation);
        jawFlapper.SetJawLimits(0.0f, kJoryJawOpenAngle);
        jawFlapper.SetJawCyclePeriod(kJoryJawCycleSeconds);
    }
}

void zJoryPlayer::GoToActionJory() {
    const World::EntityHandleBase* owner = nullptr;
    const World::ModelInstanceAsset* asset = xUIDMgrFindModelInstanceAsset(xStrHash("ActionJory_ModelRef"), &owner);
    if (!asset || !ogModel) return;
    if (!World::xOGModel::SwapRenderModel(ogModel, *asset, owner)) return;
    combatComponent.RefuseRowsBeyondSkeleton(this);
    SetupHeadAndJaw();
    CheckBackpack();
}

void zJoryPlayer_GoToActionJory() {
    if (zJoryPlayer* jory = zJoryPlayer::GetInstance()) jory->GoToActionJory();
}
