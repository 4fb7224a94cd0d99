// What the dog's code asks of his model: the bones it names (head, jaw, collar, bite) and his bites.
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zFXSpawn.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The head turns up to 25 degrees up or down and 100 to either side, toward things within 20 units.
constexpr float kBoskHeadPitchLimit = 0.4363323f;
constexpr float kBoskHeadYawLimit = 1.7453293f;
constexpr float kBoskHeadTrackDistance = 20.0f;

zCombatAttack BoskBite(const char* state) {
    zCombatAttack a;
    a.state = xStrHash(state);
    a.attackStart = 0.1f;
    a.attackEnd = 0.35f;
    a.attackRadius = 0.75f;
    a.hitBones[0].bone = zBoskPlayerNS::kBiteBone;
    a.damage = 0.0f;
    a.hitFilter = ePlayerLayer;
    a.flags = kAttackClearOnLoop;
    a.source = eHitSourcePLAYER;
    a.impact = 5.0f;
    return a;
}

} // namespace

void zBoskPlayerMeleeAttacks(zCombatAttack (&table)[2]) {
    table[0] = BoskBite("Melee");
    table[1] = BoskBite("MeleeMoving");
}

bool zBoskPlayer::ModelHasBone(int bone, const char* feature) const {
    const int joints = ogModel && ogModel->Anim ? ogModel->Anim->BoneCount : 0;
    if (bone < joints) return true;
    OSReport("%s: player %d: his model has %d joints, none numbered %d; switched off: %s\n", kClassName, playerIndex, joints, bone, feature);
    return false;
}

void zBoskPlayer::FindCollarEffect() {
    collarFX_Asset = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("BoskCollarVFX")));
}

void zBoskPlayer::SetupHeadAndJaw() {
    using namespace zBoskPlayerNS;
    if (ModelHasBone(kHeadBone, "head tracking")) {
        headTracker.InitBoneTracker(ogModel, kHeadRootBone, kHeadBone, kHeadRootBone);
        headTracker.SetLimits(-kBoskHeadPitchLimit, kBoskHeadPitchLimit, -kBoskHeadYawLimit, kBoskHeadYawLimit, kBoskHeadTrackDistance, false);
    }
    if (ModelHasBone(kLastJawBone, "the jaw's moves")) {
        // His jaw does not swing: talking shows as the collar's glow.
        jawFlapper.Init(ogModel, kJawBone, kLastJawBone, zPlayerJawFlapper::JAWBONE_TALK, 0);
        jawFlapper.SetJawLimits(0.0f, 0.0f);
        if (ModelHasBone(kCollarBone, "the collar's glow")) jawFlapper.SetupFXAtBone(collarFX_Asset, kCollarBone);
    }
}
