// What the old man's code asks of his model: the bones it names (head, jaw, cane), his cane attacks
// and the action-scene model he changes into.
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The cane's tip in the frame of the cane bone.
constexpr xVec3 kCaneBoneOffset{0.162f, 0.782f, 0.0f};
// The head turns at most this far each way, radians, toward things within this distance.
constexpr float kHeadPitchLimit = 0.4363f;
constexpr float kHeadYawLimit = 0.9f;
constexpr float kHeadTrackDistance = 20.0f;
// The jaw opens up to 28 degrees, once every half second while talking.
constexpr float kJawOpenAngle = 0.4887f;
constexpr float kJawCycleSeconds = 0.5f;
constexpr int kJawOrientation = 1;
// The part of his model that shows the drag rope in his hand.
constexpr int kRopePart = 1;

zCombatAttack OsricCaneAttack(const char* state, float start, float end, eHitSource source) {
    zCombatAttack a;
    a.state = xStrHash(state);
    a.attackStart = start;
    a.attackEnd = end;
    a.attackRadius = 1.0f;
    a.source = source;
    a.hitBones[0].bone = zOsricPlayerNS::kCaneBone;
    a.hitBones[0].boneOffset = kCaneBoneOffset;
    a.damage = 0.0f;
    a.impact = 5.0f;
    a.flags = kAttackClearOnLoop;
    a.hitFilter = ePlayerLayer;
    return a;
}

} // namespace

void zOsricPlayerMeleeAttacks(zCombatAttack (&table)[kOsricAttackCount]) {
    table[0] = OsricCaneAttack("Melee", 0.15f, 0.28f, eHitSourcePLAYER);
    table[1] = OsricCaneAttack("MeleeMoving", 0.15f, 0.28f, eHitSourcePLAYER);
}

void zOsricPlayerCaneBugAttacks(zCombatAttack (&table)[kOsricAttackCount]) {
    table[2] = OsricCaneAttack("CaneBugLow", 0.37f, 0.42f, eHitSourceBUG_CATCH);
    table[3] = OsricCaneAttack("CaneBugLowMoving", 0.34f, 0.40f, eHitSourceBUG_CATCH);
}

void zOsricPlayer::CheckCaneBone() {
    hasCaneBone_ = ModelHasBone(kClassName, zOsricPlayerNS::kCaneBone, "the cane's ragdoll copy");
}

void zOsricPlayer::DefaultEndUpdate(float dt) {
    zVYRNHumanPlayer::DefaultEndUpdate(dt);
    if (ragdollState == RAGDOLL_OFF || !hasCaneBone_ || !ogModel || !ogModel->mModelArt.model.joints) return;
    bool advanced = false;
    Math::Matrix43* joints = ogModel->mModelArt.model.NextJointMatrices(advanced);
    joints[zOsricPlayerNS::kCaneBone] = joints[zOsricPlayerNS::kRagdollCaneBone];
}

void zOsricPlayer::ShowPlayer() {
    zVYRNHumanPlayer::ShowPlayer();
    if (!ogModel) return;
    if (rope) ogModel->ShowPart(kRopePart);
    else ogModel->HidePart(kRopePart);
}

void zOsricPlayer::SetupHeadAndJaw() {
    using namespace zOsricPlayerNS;
    if (ModelHasBone(kClassName, kLastHeadBone, "head tracking")) {
        headTracker.InitBoneTracker(ogModel, kHeadRootBone, kLastHeadBone, kHeadRootBone);
        headTracker.SetLimits(-kHeadPitchLimit, kHeadPitchLimit, -kHeadYawLimit, kHeadYawLimit, kHeadTrackDistance, false);
    }
    if (ModelHasBone(kClassName, kLastJawBone, "the jaw's moves")) {
        jawFlapper.Init(ogModel, kJawBone, kLastJawBone, zPlayerJawFlapper::JAWBONE_TALK, kJawOrientation);
        jawFlapper.SetJawLimits(0.0f, kJawOpenAngle);
        jawFlapper.SetJawCyclePeriod(kJawCycleSeconds);
    }
}

void zOsricPlayer::GoToActionOsric() {
    const World::EntityHandleBase* owner = nullptr;
    const World::ModelInstanceAsset* asset = xUIDMgrFindModelInstanceAsset(xStrHash("ActionOsric_ModelRef"), &owner);
    if (!asset || !ogModel) return;
    if (!World::xOGModel::SwapRenderModel(ogModel, *asset, owner)) return;
    CheckCaneBone();
    combatComponent.RefuseRowsBeyondSkeleton(this);
    SetupHeadAndJaw();
    ShowPlayer();
}
