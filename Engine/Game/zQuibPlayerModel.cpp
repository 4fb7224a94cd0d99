// What the bird's code asks of its model: the beak its attacks strike with, its head and its jaw.
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The head strikes, 0.1 to 0.25 s into a swing, within one unit of it.
constexpr int kQuibHeadBone = 6;
constexpr float kQuibAttackStart = 0.1f, kQuibAttackEnd = 0.25f;
constexpr float kQuibAttackRadius = 1.0f;
constexpr float kQuibAttackImpact = 5.0f;
// The head turns from the neck's root toward things within 20 units, 25 degrees up or down and 100
// aside; the jaw opens up to 30 degrees in a quarter of a second and stays open while it calls.
constexpr int kQuibTrackRootBone = 6;
constexpr int kQuibTrackHeadBone = 14;
constexpr float kQuibHeadPitchLimit = 0.4363323f;
constexpr float kQuibHeadYawLimit = 1.7453293f;
constexpr float kQuibHeadTrackDistance = 20.0f;
constexpr int kQuibJawBone = 10;
constexpr int kQuibJawOrientation = 3;
constexpr float kQuibJawOpenAngle = 0.5235988f;
constexpr float kQuibJawCycleSeconds = 0.25f;

zCombatAttack QuibAttack(const char* state) {
    zCombatAttack a;
    a.state = xStrHash(state);
    a.attackStart = kQuibAttackStart;
    a.attackEnd = kQuibAttackEnd;
    a.attackRadius = kQuibAttackRadius;
    a.hitBones[0].bone = kQuibHeadBone;
    a.damage = 0.0f;
    a.hitFilter = ePlayerLayer;
    a.flags = kAttackClearOnLoop;
    a.source = eHitSourcePLAYER;
    a.impact = kQuibAttackImpact;
    return a;
}

} // namespace

void zQuibPlayerMeleeAttacks(zCombatAttack (&table)[2]) {
    table[0] = QuibAttack("Melee");
    table[1] = QuibAttack("MeleeMoving");
}

bool zQuibPlayer::ModelHasBone(int bone, const char* feature) const {
    const int joints = ogModel && ogModel->Anim ? ogModel->Anim->BoneCount : 0;
    if (bone < joints) return true;
    OSReport("%s: player %d: its model has %d joints, none numbered %d; switched off: %s\n", kClassName, playerIndex, joints, bone, feature);
    return false;
}

void zQuibPlayer::SetupHeadAndJaw() {
    // The root comes before the head in the skeleton.
    if (ModelHasBone(kQuibTrackHeadBone, "head tracking")) {
        headTracker.InitBoneTracker(ogModel, kQuibTrackRootBone, kQuibTrackHeadBone, kQuibTrackHeadBone);
        headTracker.SetLimits(-kQuibHeadPitchLimit, kQuibHeadPitchLimit, -kQuibHeadYawLimit, kQuibHeadYawLimit, kQuibHeadTrackDistance, false);
    }
    if (ModelHasBone(kQuibJawBone, "the jaw's moves")) {
        jawFlapper.Init(ogModel, kQuibJawBone, kQuibJawBone, zPlayerJawFlapper::JAWBONE_YELL, kQuibJawOrientation);
        jawFlapper.SetJawLimits(0.0f, kQuibJawOpenAngle);
        jawFlapper.SetJawCyclePeriod(kQuibJawCycleSeconds);
    }
}
