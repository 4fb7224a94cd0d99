// The human base's life and frame: init, reset, its four shared actions, the stick control, the
// block against an NPC's blow, the block prompt, the bugs ahead, the canteen effect and the eye of
// the first-person view.
#include "Engine/Game/zVYRNHumanPlayer.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNHumanPlayerActionSpider.h"
#include "Engine/Game/zVYRNHumanPlayerActionVineSwing.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// An attacker this close horizontally gives no direction to turn to.
constexpr float kHumanNoTurnDistance = 0.00001f;
// A bug closer than this has no usable direction; CheckForBugs takes +z for it and so never
// divides by zero.
constexpr float kHumanNoDirection = 0.00001f;
// The rumble of a blocked blow.
constexpr int kHumanBlockRumble = 4;
constexpr float kHumanBlockIconSeconds = 1.0f;
// The eye of the first-person view: its height and reach above and ahead of the frame, and its 85
// degrees of view.
constexpr float kHumanEyeHeight = 0.85f;
constexpr float kHumanEyeAhead = 0.5f;
constexpr float kHumanEyeFov = 1.4835298f;

// Falls back on the entity's own position when there is no frame.
xVec3 HumanFramePosition(const zVYRNHumanPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

} // namespace

// Static, so one set of hooks serves all human players. CheckForBugs tests them before use, and
// without the catchable hook it senses nothing.
zVYRNHumanBugServices zVYRNHumanPlayer::bugServices;

void zVYRNHumanPlayer::Init(Zozu::xEntPlayerAsset* record) {
    zVYRNPlayer::Init(record);
    rope = nullptr;
    vine = nullptr;
    // Looked up once per Init; if the effect is not found, PlayCanteenFX does nothing.
    spawnPtCanteen_Asset = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("PLYJ_UID_Canteen_VFX")));
}

void zVYRNHumanPlayer::Reset() {
    // The vine is already null while the base reset runs; the rope, the attached NPC and the
    // combat state are cleared here after it.
    vine = nullptr;
    zVYRNPlayer::Reset();
    rope = nullptr;
    attachedNPC = nullptr;
    vyrnCombat.Reset();
}

void zVYRNHumanPlayer::TurnedOffCheatMode() {
    vine = nullptr;
    zVYRNPlayer::TurnedOffCheatMode();
}

void zVYRNHumanPlayer::InitActions() {
    // All four actions are created before the first is added, and one that could not be created is
    // left out without stopping the others.
    for (zPlayerAction* action : {zPlayerActionNew<zVYRNHumanPlayer_VineSwing>(),
                                  zPlayerActionNew<zVYRNHumanPlayerCombatBlock>(), zPlayerActionNew<zVYRNHumanPlayerCombatTaunt>(),
                                  zPlayerActionNew<zVYRNHumanPlayerSpiderAttached>()})
        if (action) actionManager.Add(this, action);
}

void zVYRNHumanPlayer::AbsControl(float x, float y, float dt) {
    // Switched-off control stops a person's stick but not an AI player, who goes on moving through
    // here.
    if (controlOff != 0 && !IsAI()) return;
    RelativeControl(x, y, dt);
    GoodPosUpdate(dt);
}

bool zVYRNHumanPlayer::Damage(const zCombatDamageInfo& info) {
    zPlayerAction* current = actionManager.currentAction;
    const bool blocking = current && current->GetID() == zVYRNHumanActionID::CombatBlock;
    // Only a blow from an NPC entity during the block action is stopped; everything else takes the
    // base's damage. The two tests also make the casts below valid.
    if (!blocking || !info.from || !xBaseIsA(info.from, kNPCEntityTypeIndex)) return zVYRNPlayer::Damage(info);
    const xEnt* attacker = static_cast<const xEnt*>(info.from);
    if (attacker->frame) {
        const xVec3 at = HumanFramePosition(this);
        xVec3 d = xVec3Difference(attacker->frame->mat.pos, at);
        // Flattened so that the player turns about the upright axis only. An attacker 3 to the
        // side and 4 ahead gives length 5 and direction (0.6, 0, 0.8).
        d.y = 0.0f;
        const float length = d.length();
        // An attacker straight above, or one without a frame, only costs the turn; the blow is
        // still blocked.
        if (length >= kHumanNoTurnDistance) {
            shouldTurnToFace = true;
            turnToFaceDir = xVec3Scaled(d, 1.0f / length);
            turnToFaceSpeed = kBlockTurnSpeed;
            allowTurnToFaceAbort = false;
        }
    }
    Rumble(kHumanBlockRumble);
    static_cast<zVYRNHumanPlayerCombatBlock*>(current)->blocked = true;
    zEntEvent(this, 0, info.from, xWMLTypesEventID("Hit"), nullptr, FE_NO);
    // The base's Damage is not called on this path, so the blow goes no further.
    return false;
}

void zVYRNHumanPlayer::DefaultUpdate(float dt) {
    zVYRNPlayer::DefaultUpdate(dt);
    UpdateBlockIcon();
    CheckForBugs(dt);
    // Lets go of a dead NPC in the same update, after the base update has run.
    if (attachedNPC && !attachedNPC->alive) attachedNPC = nullptr;
}

void zVYRNHumanPlayer::UpdateBlockIcon() {
    static const uint32_t kBlockTexture = xStrHash("Block_Overhead_Texture_reference");
    zUIImage* image = overheadImage.uiImage;
    // While a block is possible the icon is asked for on every update with a fresh second of
    // display time.
    if (vyrnCombat.CanIBlockTargetingEnemy()) {
        if (image) SetOverheadImageTexture(kBlockTexture, kHumanBlockIconSeconds);
        return;
    }
    // Only the block icon is taken down, so another prompt showing on the same image is left
    // alone. Clearing the timer as well ends the icon now, without waiting out its second.
    if (!image || overheadImage.curTextureRefHash != kBlockTexture) return;
    overheadImage.curTextureRefHash = 0;
    overheadImage.displayTimer = 0.0f;
    zEntEvent(nullptr, 0, image, kUIImageInvisibleEvent, nullptr, FE_NO);
}

bool zVYRNHumanPlayer::CheckForBugs(float) {
    // Cleared first, so that every early return leaves the answer at no bugs and height 0.
    nearBugs = false;
    nearestBugHeight = 0.0f;
    const zVYRNHumanBugServices& bugs = bugServices;
    zScene* scene = globals.sceneCur;
    if (!scene || !bugs.catchable || !frame) return false;
    const xVec3 at = frame->mat.pos;
    const xVec3 forward = frame->mat.at;
    // Comparing cosines saves an arc cosine per bug. A larger dot product means a smaller angle,
    // so bugs below this value lie outside the cone.
    const float leastDot = std::cos(kBugSenseHalfAngle);
    if (bugs.bugPosition) {
        zSceneForEachDerived(scene, kCatchableBugBaseType, [&](xBase* bug) {
            // The walk cannot be stopped from inside, so once a bug has been accepted the
            // remaining calls return at once. The first match in scene order settles the result.
            if (nearBugs || !bugs.catchable(bug)) return;
            const xVec3 where = bugs.bugPosition(bug);
            const xVec3 d = xVec3Difference(where, at);
            const float length = d.length();
            if (length >= kBugSenseRange) return;
            const xVec3 u = length < kHumanNoDirection ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(d, 1.0f / length);
            if (u.x * forward.x + u.y * forward.y + u.z * forward.z < leastDot) return;
            nearBugs = true;
            // Relative to the player's frame: a bug at height 2.5 seen from 1 gives 1.5, and one
            // below gives a negative number.
            nearestBugHeight = where.y - at.y;
        });
    }
    // Swarms are searched only when no single bug was found, and only if both swarm hooks are set.
    if (!nearBugs && bugs.swarmWithinDistance && bugs.swarmClosestChildInCone) {
        zSceneForEachDerived(scene, kBugSwarmBaseType, [&](xBase* swarm) {
            // Read only after the cone test has succeeded, which is the call that is handed its
            // address. The range test runs before it and spares distant swarms that search.
            xVec3 child{};
            if (nearBugs || !bugs.catchable(swarm) || !bugs.swarmWithinDistance(swarm, at, kBugSenseRange) ||
                !bugs.swarmClosestChildInCone(swarm, at, forward, kBugSenseHalfAngle, kBugSwarmConeReach, 0.0f, &child))
                return;
            nearBugs = true;
            nearestBugHeight = child.y - at.y;
        });
    }
    return nearBugs;
}

void zVYRNHumanPlayer::PlayCanteenFX() {
    if (!spawnPtCanteen_Asset) return;
    // When the pool has no free point the effect is dropped without a message.
    if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("PLAYER_CANTEEN"))
        point->Init(spawnPtCanteen_Asset, this, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
}

void zVYRNHumanPlayer::SetupFirstPersonCam() { AimFirstPersonCam(kHumanEyeHeight, kHumanEyeAhead, kHumanEyeFov); }

bool zVYRNHumanPlayer::ModelHasBone(const char* who, int bone, const char* feature) const {
    // Without a model or its animation the count is 0. Joints are numbered from 0, so with 30 of
    // them bone 29 passes and bone 30 is reported.
    const int joints = ogModel && ogModel->Anim ? ogModel->Anim->BoneCount : 0;
    if (bone < joints) return true;
    OSReport("%s: player %d: his model has %d joints, none numbered %d; switched off: %s\n", who, playerIndex, joints, bone, feature);
    // The message names the feature, but switching it off is up to the caller, who must act on the
    // false.
    return false;
}
