// A character's life and frame steps: construction, initialisation and reset, the three Default
// steps (invulnerability countdown, idle time, safe ground, regeneration, the ground-height spring),
// the events every character answers, the zero-point grab and the fly cheat.
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Game/zCommonPlayerTuning.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/BadgePoint.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/PlayerAnimSeq.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr float kCollisionMasterRadius = 0.55f;
constexpr uint32_t kPVPBadgePointType = Util::RTTID_IndexOfName("BadgePoint");
// Holds from construction until Init puts the slower response in its place.
constexpr float kLastGoodYBuiltResponse = 10.0f;
constexpr float kLastGoodYResponse = 2.0f;
constexpr float kResetMaxVelmag = 10.0f;
// Health the events of the health pickups never raise beyond.
constexpr float kEventHealthCap = 6.0f;
// The safe-ground history restarts after a jump longer than sqrt(3) and moves on after one over sqrt(0.5).
constexpr float kSafeRestartSq = 3.0f;
constexpr float kSafeShiftSq = 0.5f;
// Objects of this type are solid ground.
constexpr uint32_t kSolidGroundTypeIndex = 58;
// The control owner of the zero-point grab.
constexpr uint32_t kControlOwnerZeroPoint = 0x800;

constexpr uint32_t kEventJawAnimateOn = 0x1B368A41;
constexpr uint32_t kEventHalvedHealth = 0x2A939BA6;
constexpr uint32_t kEventRaiseMaxHealth = 0x4CCD7CE1;
constexpr uint32_t kEventAddHealth = 0xD2783353;
constexpr uint32_t kEventRefillHealth = 0xE01C5AF5;
constexpr uint32_t kEventDamageOn = 0xBA5A1AC9;
constexpr uint32_t kEventLedgeFlag = 0xCE238D9D;
constexpr uint32_t kEventTriggeredAnim = 0x6C062701;
constexpr uint32_t kEventCustomAnimStart = 0x50EDF701;
constexpr uint32_t kEventCustomAnimNext = 0xEFF8C154;
constexpr uint32_t kEventCustomAnimStop = 0x5156FF3B;
constexpr uint32_t kPlayerAnimSeqType = Util::RTTID_IndexOfName("PlayerAnimSeq");

// Prefers the model's position to the frame's, so a safe spot is recorded where the character is
// drawn.
xVec3 ModelPosition(const zPlayer* p) {
    if (p->ogModel) return xModelMat(p->ogModel)->pos;
    return p->frame ? p->frame->mat.pos : p->Position();
}

float FloatParam(const Zozu::EventAny* params) { return static_cast<const Zozu::EventActionOneFloat*>(params)->param0.Get(); }

constexpr float kDegreesToRadians = 0.0174533f;
constexpr float kPlayerJawDefaultPeriod = 0.5f;

// The jaw's talk: its motion, its limits in degrees, its cycle, and the effect to play at a bone.
struct JawAnimateOnParams : Zozu::EventAny {
    BE<uint32_t> type;
    BE<float> lowerDegrees;
    BE<float> upperDegrees;
    BE<float> period;
    BE<uint64_t> effectId; ///< 0: none
    BE<uint32_t> bone;
};
// The event's bytes are read in place, so the layout must match them exactly. Four fields of 4
// bytes put effectId at 16, its 8 bytes put bone at 24, and the end is at 28 with no padding.
static_assert(sizeof(JawAnimateOnParams) == 28 && offsetof(JawAnimateOnParams, effectId) == 16 && offsetof(JawAnimateOnParams, bone) == 24);

// The event gives its limits in degrees and the flapper takes radians, so 10 degrees arrive as
// about 0.1745. Start comes last, once the limits, the cycle and the effect are in place.
void StartJaw(zPlayerJawFlapper& jaw, const JawAnimateOnParams& p) {
    jaw.SetJawLimits(p.lowerDegrees.Get() * kDegreesToRadians, p.upperDegrees.Get() * kDegreesToRadians);
    // A cycle of no length would divide by zero: such a jaw keeps the half-second cycle.
    jaw.SetJawCyclePeriod(p.period.Get() > 0.0f ? p.period.Get() : kPlayerJawDefaultPeriod);
    jaw.jawAnimationType = static_cast<int>(p.type.Get());
    if (const uint64_t effect = p.effectId.Get()) jaw.SetupFXAtBone(zFXScriptSpawnPtMgr::FindTemplate(effect), static_cast<int>(p.bone.Get()));
    jaw.Start();
}

} // namespace

zCommonPlayer::zCommonPlayer() {
    lastGoodY.mResponse = kLastGoodYBuiltResponse;
}

void zCommonPlayer::Init(Zozu::xEntPlayerAsset* asset) {
    neoMountMoved = false;
    playerAI.Setup(this);
    zPlayer::Init(asset);
    uCommonPlayerFlags = 0;
    bodyFormBits = 0;
    ledge.state = LedgeState_None;
    ledge.delay = 0.0f;
    ledge.flipUpTrans = {0.0f, 0.0f, 0.0f};
    collisionMasterRadius = kCollisionMasterRadius;
    // Hooks the character into its model's animation, to be called after the bone matrices are
    // built. A character without a model or animation goes without the hook.
    if (ogModel && ogModel->Anim) ogModel->Anim->AfterAnimMatrices = &zCommonPlayer::AfterAnimMatricesCB;
    SetupRumbles();
    const float y = xEntAssetPos(&asset->ent).y;
    // Goal and current height start equal with no velocity, so the spring is at rest and does not
    // glide from some other height in the first frames.
    lastGoodY.mGoal = lastGoodY.mCurrent = y;
    lastGoodY.mVelocity = 0.0f;
    lastGoodY.mResponse = kLastGoodYResponse;
    RefuseBadSpeedTables();
}

void zCommonPlayer::SceneSetup() {
    zPlayer::SceneSetup();
    const uint64_t id = xUIDMgrFindUID(xStrHash("VyrnBadgePointPVPRef"));
    World::EntityManager* manager = World::GetEntityManager();
    // The field is overwritten at each scene setup, so a scene without the record leaves null
    // instead of a pointer from the scene before.
    void* record = id && manager ? manager->FindRecord(id, kPVPBadgePointType, sizeof(Zozu::BadgePoint)) : nullptr;
    badgePointAsset = static_cast<const Zozu::BadgePoint*>(record);
}

// Entry 4 of a speed table is its run threshold, and a table with 0 there is not used. All six
// values are replaced from the character's defaults, not just the threshold, so they still belong
// together.
void zCommonPlayer::RefuseBadSpeedTables() {
    struct Table {
        const char* key;
        float* values;
    };
    for (const Table& t : {Table{"MoveSpeedNormal", moveSpeedNormal}, Table{"MoveSpeedJump", moveSpeedJump}}) {
        if (t.values[4] != 0.0f) continue;
        OSReport("zCommonPlayer: character %d: \"%s\" has a run threshold of 0; the default table is used\n", static_cast<int>(eName), t.key);
        std::memcpy(t.values, zCommonPlayerTuningDefault(eName, t.key), 6 * sizeof(float));
    }
}

// The character's own parts are shut down before the base. The sound sources are handed over for
// later deletion and the pointer is cleared, so a second Exit does not schedule them again.
void zCommonPlayer::Exit() {
    if (soundSourcesPhysics) {
        soundSourcesPhysics->ScheduleForDelete();
        soundSourcesPhysics = nullptr;
    }
    playerAI.Exit();
    actionManager.Exit();
    zPlayer::Exit();
}

// Clears the character's own state on both sides of the base reset. What depends on the outcome of
// the base, such as the health and the last supported position, has to stay after that call.
void zCommonPlayer::Reset() {
    actionManager.Reset();
    ResetActionFlags();
    interactionManager.Reset();
    playerAI.Reset();
    // Drops two bits and leaves the other ledge flags as they were. kLedgeFlagHeld is the one that
    // kEventLedgeFlag sets.
    ledge.flags &= static_cast<uint8_t>(~(kLedgeFlagResetA | kLedgeFlagHeld));
    ledge.state = LedgeState_None;
    ledge.delay = 0.0f;
    bodyFormBits = 0;
    // A negative value means that no timed walk is running, since DefaultEndUpdate counts down
    // only from above 0.
    moveToTargetTimer = -1.0f;
    healthRegenRate = healthRegenWait = 0.0f;

    zPlayer::Reset();
    // In the normal game mode the health stays as the base reset left it; other modes start again
    // at full health.
    if (zGameModeGet() != eGameMode_Game) SetCurrentHitPoints(GetMaximumHitPoints());

    currentHitType = eHitType_None;
    hitTimer = 0.0f;
    hitJuggleCount = 0;
    speed = 0;
    extraIdleTimer = walkLerp = runTimer = turnInPlaceTimer = lastMag = lastAngle = 0.0f;
    autoMoveSpeed = dotTimer = stickMagnitude = stickAngle = 0.0f;
    uCommonPlayerFlags = (uCommonPlayerFlags & ~(kCommonStopping | kCommonResetClear)) | kCommonResetSet;
    zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;

    // With no camera on the viewport the matrix from before is kept.
    if (const zCam* camera = zViewportGetCamera(viewportIndex)) playerAbsMat = *camera->zCamGetMatrix();
    maxVelmag = kResetMaxVelmag;
    leanLerp = 1.0f;

    autoMoveMode = eAutoMoveOff;
    shouldTurnToFace = allowTurnToFaceAbort = facingAngleValid = false;
    move_supress.num_segments = 0;

    ZeroPointResetState();
    interactingNPC = lastHitNPC = nullptr;
    finishingMove = 0;
    has_picked_up_health = false;

    headTrackPrevLookAtEnt = headTrackPoiEnt = headTrackOverrideEnt = nullptr;
    headTrackValidPoi = headTrackBlendToLookAt = false;
    headTracker.Reset();
    jawFlapper.Reset();
    // Read after the base reset, so it is the position the character has once that is done.
    lastSupportedPos = frame ? frame->mat.pos : Position();
    FollowOnWallNet(true);
}

// The order carries the frame: the cheat toggle first, then the AI's input, then the drive that
// carries the player, and last the character's own move. The AI has to fill its pad before the
// move so that its input counts in the same frame.
void zCommonPlayer::DefaultBeginUpdate(float dt) {
    Update_FlyCheatMode(dt);
    zPlayer::DefaultBeginUpdate(dt);
    if (AIDriven()) {
        // The cast relies on AIDriven, which has to mean that the current input is the AI's. The
        // buttons are cleared even when the AI is held back by the cheat or a story moment, so
        // presses from the last frame do not stay down.
        static_cast<zPlayerInputAI*>(playerInput)->ClearButtons();
        if (!cheatMode && !zStoryMoment::Active()) playerAI.Update(dt);
        playerAI.TracePad();
    }
    UpdatePlayerDrive(dt);
    // The drive's carry is found as the difference in position across its update. A platform that
    // takes the player from x = 2 to x = 2.1 gives a carry of 0.1 along x.
    const xVec3 undriven = frame ? frame->mat.pos : Position();
    xEntDriveUpdate(&drv, sc, dt);
    const xVec3 driven = frame ? frame->mat.pos : Position();
    // A mount that moved the player this frame says how far; otherwise the drive's own carry.
    drivenBydpos = neoMountMoved ? neoDriveDpos : xVec3Difference(driven, undriven);
    // Used up each frame, so a mount that goes on moving the player has to set it again.
    neoMountMoved = false;
    // Comes after the carry has been measured; otherwise the character's own step would be counted
    // as part of it.
    if (frame) xEntMove(this, sc, dt);
    FollowOnWallNet(false);
}

// Slot 0 holds the latest safe position and is rewritten on each call, while slots 1 to 3 keep
// older ones spaced apart. The distance is taken between the two newest slots before the new
// position goes in, so a step shows up on the following call.
void zCommonPlayer::SetAsSafePos() {
    const xVec3 d{floor_safe_vec[0].x - floor_safe_vec[1].x, floor_safe_vec[0].y - floor_safe_vec[1].y, floor_safe_vec[0].z - floor_safe_vec[1].z};
    const float distSq = d.length2();
    if (distSq > kSafeRestartSq) {
        // At 2 units apart the square is 4, over the limit of 3, and the older spots are given up
        // because they belong to another place.
        floor_safe_vec[1] = floor_safe_vec[2] = floor_safe_vec[3] = floor_safe_vec[0];
    } else if (distSq > kSafeShiftSq) {
        // At 0.8 units apart the square is 0.64, so the history moves along by one. The copies run
        // from the oldest slot to the newest; the other way round would fill them with one value.
        floor_safe_vec[3] = floor_safe_vec[2];
        floor_safe_vec[2] = floor_safe_vec[1];
        floor_safe_vec[1] = floor_safe_vec[0];
    }
    floor_safe_vec[0] = ModelPosition(this);
}

void zCommonPlayer::UpdateSurfaceDamage(const Zozu::SurfaceGamePlay* ground, float dt) {
    if (!ground || !(ground->DotDamageAmount.Get() > 0.0f) || !(ground->DotDamageFreq.Get() > 0.0f)) {
        // Leaves the timer at 0 off such ground, so the first step onto damaging ground hurts at
        // once instead of after an interval.
        dotTimer = 0.0f;
        return;
    }
    dotTimer -= dt;
    if (dotTimer > 0.0f) return;
    zCombatDamageInfo info;
    info.flags = kDamageNoPush;
    info.damage = ground->DotDamageAmount.Get();
    info.source = eHitSourceDOT;
    info.target = zHT_GENERAL;
    zCombatDamage(this, info);
    // DotDamageFreq is used as the seconds between two hits, not as a rate: 0.5 hurts twice a
    // second. The timer is set afresh, so a late frame does not shorten the next interval.
    dotTimer = ground->DotDamageFreq.Get();
}

void zCommonPlayer::DefaultUpdate(float dt) {
    zPlayer::DefaultUpdate(dt);
    interactionManager.Update(dt);
    if (hitTimer > 0.0f) {
        hitTimer -= dt;
        if (hitTimer < 0.0f) {
            hitTimer = 0.0f;
            hitJuggleCount = 0;
        }
    }
    // Idle time builds up only above a quarter of full health: with a maximum of 4, the character
    // needs more than 1 point.
    if (GetCurrentHitPoints() > 0.25f * GetMaximumHitPoints()) extraIdleTimer += dt;
    const bool moved = frame && (frame->mat.pos.x != frame->oldmat.pos.x || frame->mat.pos.y != frame->oldmat.pos.y ||
                                 frame->mat.pos.z != frame->oldmat.pos.z);
    // Controls taken away count as activity for a human player but not under the AI. The positions
    // are compared exactly, so the smallest movement restarts the idle time.
    if (moved || (controlOff != 0 && !AIDriven()) || cheatMode) extraIdleTimer = 0.0f;
    CollideTrigger(sc);
    bounceBackTimer = std::fmax(bounceBackTimer - dt, 0.0f);

    const auto* ground = reinterpret_cast<const Zozu::SurfaceGamePlay*>(pSurface);
    const bool onSolidGround = floor_object.type == FLOOR_XENT && floor_object.pointer &&
                               xBaseIsA(static_cast<const xBase*>(floor_object.pointer), kSolidGroundTypeIndex);
    // A spot is safe only on a floor object of the solid ground type whose surface does no instant
    // damage. A floor without a surface record passes the damage test, while standing on another
    // type of object only adds to the time since the last safe ground.
    if (IsFloorColliding() && (!ground || ground->InstantDamageAmount.Get() == 0.0f) && onSolidGround) {
        SetAsSafePos();
        floor_safe_tmr = 0.0f;
        bouncedBackToSafety = 0;
    } else {
        floor_safe_tmr += dt;
    }
    UpdateSurfaceDamage(ground, dt);

    // A wait of 2 seconds delays the first health by that long, after which health flows each
    // frame: a rate of 0.5 gives half a point a second. Adding 1 back once the wait reaches -1
    // keeps it from falling without end, and it stays at or below 0 so the flow is not
    // interrupted.
    if (healthRegenRate > 0.0f) {
        healthRegenWait -= dt;
        if (healthRegenWait <= -1.0f) healthRegenWait += 1.0f;
        if (healthRegenWait <= 0.0f) GiveHealth(healthRegenRate * dt, false);
    }
    Update_Control();
    if (!(zPlayerFlags & kPlayerFlagContextState) && !cheatMode) {
        headTracker.Update(dt);
        jawFlapper.Update(dt);
    }
    // The entity from the look-at event outranks the usual focus and makes it be forgotten, so the
    // old focus does not return when the event's look ends. Its position is read again each frame,
    // which lets the head follow a moving entity.
    if (headTrackOverrideEnt) {
        headTrackValidPoi = true;
        headTrackPoi = EntityCentre(headTrackOverrideEnt);
        headTrackBlendToLookAt = false;
        headTrackPrevLookAtEnt = headTrackPoiEnt = nullptr;
    } else if (headTrackPoiEnt) {
        headTrackPoi = EntityCentre(headTrackPoiEnt);
    }
    // Comes after the point has been chosen, so the tracker gets this frame's position of the
    // entity.
    if (headTrackValidPoi) headTracker.LookAtLocation(&headTrackPoi, headTrackBlendToLookAt);
}

// A null entity ends the looking. Naming the same entity again does not start a new blend, because
// blending is asked for only when the focus changes.
void zCommonPlayer::HeadTrackingSetFocusEnt(xEnt* entity) {
    headTrackPrevLookAtEnt = headTrackPoiEnt;
    headTrackValidPoi = entity != nullptr;
    headTrackPoiEnt = entity;
    if (!entity) return;
    // The centre of the bounding box serves as the first point; DefaultUpdate then replaces it
    // with EntityCentre while the entity stays in focus.
    xEntGetCenterFromAABB(entity, headTrackPoi);
    headTrackBlendToLookAt = entity != headTrackPrevLookAtEnt;
}

void zCommonPlayer::HeadTrackingSetFocusVec(const xVec3* point, bool blend) {
    headTrackValidPoi = point != nullptr;
    // A null point stops the looking but leaves a stored focus entity in place.
    if (!point) return;
    headTrackPoi = *point;
    headTrackBlendToLookAt = blend;
    // Forgets the entity, because DefaultUpdate would otherwise overwrite the fixed point with the
    // entity's position.
    headTrackPrevLookAtEnt = headTrackPoiEnt = nullptr;
}

xVec3 zCommonPlayer::EntityCentre(const xEnt* ent) {
    if (ent->ogModel) return xModelMat(ent->ogModel)->pos;
    return ent->frame ? ent->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
}

void zCommonPlayer::DefaultEndUpdate(float dt) {
    if (frame && (cheatMode || (zPlayerFlags & kPlayerFlagContextState))) frame->vel = {0.0f, 0.0f, 0.0f};
    // Puts the character on this frame's combat list, so this step has to run before
    // zCombatSystemUpdate.
    zCombatSystemUpdateEntity(this, dt);
    // The goal is held during a jump, so the smoothed height stays with the ground the character
    // left instead of following the leap.
    if (frame && !AirborneFromJump()) lastGoodY.mGoal = frame->mat.pos.y;
    lastGoodY.Update(dt);
    KeepWallNetSupport();
    zPlayer::DefaultEndUpdate(dt);
    if (moveToTargetTimer > 0.0f) {
        moveToTargetTimer -= dt;
        // A walk that runs out of time ends by the same event as one that arrives:
        // HandleCommonEvent receives it and calls EndAIMove.
        if (moveToTargetTimer <= 0.0f) zEntEvent(this, 0, this, Zozu::WmlTypeID("Player AI Command Done"), nullptr, FE_NO);
    }
}

void zCommonPlayer::DefaultUpdateFall(float dt) {
    // The falling time is frozen, not cleared, while an interaction moves the character.
    if (interactionManager.state == eInteractionStateMoveTo) return;
    if (IsFloorColliding()) fallingTime = 0.0f;
    else fallingTime += dt;
}

// The companion AI sees the event first, even one that HandleCommonEvent then keeps from the base
// class.
void zCommonPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (AIDriven()) playerAI.HandleEvent(from, event, params);
    if (HandleCommonEvent(from, event, params)) return;
    zPlayer::HandleEvent(from, event, params);
    // The base stops the frame's motion as the controls go off; the stick's speed tier stops with it.
    if (event == xStrHash("ControlOff") && zGameStateGet() != eGameState_Dead) speed = 0;
}

// True means the event is used up and the base class does not see it. False lets the base handle
// it as well, and is returned by many cases that have done their work, not just for unknown events
// or absent parameters.
bool zCommonPlayer::HandleCommonEvent(xBase* from, uint32_t event, const Zozu::EventAny* params) {
    switch (event) {
    case kEventRaiseMaxHealth: {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        const float maximum = GetMaximumHitPoints();
        if (maximum < kEventHealthCap) {
            // A maximum of 5 raised by 2 ends at 6, not 7, and one already at 6 or more is left
            // alone. The health is filled up to the new maximum unless the player's flag says to
            // keep it.
            SetMaximumHitPoints(std::fmin(maximum + FloatParam(params), kEventHealthCap));
            if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) SetCurrentHitPoints(GetMaximumHitPoints());
        }
        return false;
    }
    case kEventAddHealth: {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        const float current = GetCurrentHitPoints();
        if (current < kEventHealthCap) SetCurrentHitPoints(current + FloatParam(params));
        return false;
    }
    case kEventRefillHealth: SetCurrentHitPoints(GetMaximumHitPoints()); return false;
    case kEventDamageOn: uCommonPlayerFlags &= ~kCommonNoDamage; return false;
    case kEventLedgeFlag: ledge.flags |= kLedgeFlagHeld; return true;
    case kEventTriggeredAnim: {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        // The character may have no such action, or one of another kind under that id; either way
        // the request is dropped without a message.
        zPlayerAction* action = actionManager.GetAction(zCommonActionID::Triggered);
        if (zPlayerTriggered* triggered = action ? action->AsTriggered() : nullptr)
            triggered->Request(static_cast<int32_t>(Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params))), from);
        return false;
    }
    case kEventJawAnimateOn:
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        StartJaw(jawFlapper, *static_cast<const JawAnimateOnParams*>(params));
        return false;
    case kEventCustomAnimStart:
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        // The sequence passed on is null when the event's id finds no record.
        if (zPlayerCustomAnim* custom = CustomAnimAction()) custom->StartSequence(FindAnimSequence(params));
        return false;
    case kEventCustomAnimNext:
        if (zPlayerCustomAnim* custom = CustomAnimAction()) custom->NextEntry();
        return false;
    case kEventCustomAnimStop:
        if (zPlayerCustomAnim* custom = CustomAnimAction()) custom->StopSequence();
        return false;
    case kEventHalvedHealth: return false;
    default: break;
    }
    if (event == Zozu::WmlTypeID("First Health Pickup")) {
        has_picked_up_health = true;
        return true;
    }
    if (event == Zozu::WmlTypeID("Jawbone Animate Off")) {
        jawFlapper.Stop();
    } else if (event == xStrHash("NoDamage")) {
        uCommonPlayerFlags |= kCommonNoDamage;
    } else if (event == Zozu::WmlTypeID("Player Look At")) {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        xBase* target = zSceneFindObject(static_cast<const Zozu::EventActionEnt*>(params)->id.Get());
        // An id that finds no object, or one that is not an entity, clears the override instead of
        // leaving the last one in force.
        headTrackOverrideEnt = target && (target->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(target) : nullptr;
    } else if (event == Zozu::WmlTypeID("Player Look At End")) {
        headTrackOverrideEnt = nullptr;
        // Clearing the override alone would leave the head turned to its last point, since
        // DefaultUpdate goes on looking while the point is valid.
        headTrackValidPoi = false;
    } else if (event == xStrHash("Reset")) {
        Reset();
    } else if (event == xStrHash("MoveToTarget")) {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        StartAIMove(params);
        return true;
    } else if (event == Zozu::WmlTypeID("Player AI Command Done")) {
        // One event ends two kinds of work. During a MoveToTarget walk it gives control back,
        // otherwise it tells the AI that its current command is finished.
        if (autoMoveMode == eAutoMoveMoving) EndAIMove();
        else playerAI.AICommandDone();
    } else if (event == Zozu::WmlTypeID("Player AI Command Set")) {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        playerAI.SetAICommand(zPlayerAICommandOf(zSceneFindObject(static_cast<const Zozu::EventActionEnt*>(params)->id.Get())));
    } else if (event == Zozu::WmlTypeID("Player AI Command Cancel")) {
        playerAI.CancelActiveCommand();
    } else if (event == Zozu::WmlTypeID("Set Player Position")) {
        if (zEntEventParamsMissing("player", this, event, params)) return false;
        SetPlayerPosition(params);
    }
    return false;
}

zPlayerCustomAnim* zCommonPlayer::CustomAnimAction() {
    zPlayerAction* action = actionManager.GetAction(zCommonActionID::CustomAnim);
    return action ? action->AsCustomAnim() : nullptr;
}

// The id comes from the event's parameters, and the result is null for an id of 0, without an
// entity manager or when no record is found.
const Zozu::PlayerAnimSeq* zCommonPlayer::FindAnimSequence(const Zozu::EventAny* params) {
    const uint64_t id = static_cast<const Zozu::EventActionEnt*>(params)->id.Get();
    World::EntityManager* manager = World::GetEntityManager();
    void* record = id && manager ? manager->FindRecord(id, kPlayerAnimSeqType, sizeof(Zozu::PlayerAnimSeq)) : nullptr;
    return static_cast<const Zozu::PlayerAnimSeq*>(record);
}

// The target's id is taken as eight big-endian bytes at offset 8 of the parameters, so the caller
// must have checked that they are there.
void zCommonPlayer::StartAIMove(const Zozu::EventAny* params) {
    // The walk itself is the companion AI's command; the character walks on the AI's pad, at most
    // the command's time.
    if (const zDirection* target = zDirectionOf(zSceneFindObject(Shared::LoadBE<uint64_t>(reinterpret_cast<const unsigned char*>(params) + 8)))) {
        xVec3 destination, facing;
        target->GetLocation(&destination);
        target->GetDirection(&facing);
        playerAI.SendMoveToCommand(destination, facing);
    }
    // A character already under the AI keeps its input. If the pad manager has no AI pad to give,
    // the input stays as it was, but the timer and the mode below are still set.
    if (!AIDriven()) {
        if (zPlayerInput* ai = zPlayerInputNS::GetPadManager()->ClaimAIPad(this)) {
            playerInput = ai;
            SwitchedToAI(false);
        }
    }
    // Set even when the target was not found, so such a walk still ends, by running out of time.
    moveToTargetTimer = kAIMoveSeconds;
    autoMoveMode = eAutoMoveMoving;
}

void zCommonPlayer::SwitchedToHuman(bool viewports) {
    zPlayer::SwitchedToHuman(viewports);
    // Clears what the AI was doing, so it does not resume an old command when it next takes the
    // character over.
    playerAI.SwitchReset();
}

void zCommonPlayer::EndAIMove() {
    playerAI.CancelActiveCommand();
    // With the mode off, a further "done" event goes to the AI's own command instead of ending the
    // walk twice.
    autoMoveMode = eAutoMoveOff;
    speed = 0;
    // A null result means no human input is given back. The character then keeps the input it has,
    // and the timer is not disarmed.
    if (zPlayerInput* human = zPlayerInputNS::GetPadManager()->RestoreHumanPad(this)) {
        playerInput = human;
        SwitchedToHuman(false);
        moveToTargetTimer = -1.0f;
    }
}

// controlOff holds one bit for each owner that has taken the controls away, so the pad comes back
// only when the last one lets go. From 0x801 this leaves 0x1 and the pad stays as it is; from
// 0x800 it leaves 0 and the pad is enabled.
void zCommonPlayer::ZeroPointRelease(zNPCBase*) {
    controlOff &= ~kControlOwnerZeroPoint;
    if (controlOff == 0 && pad) pad->EnablePadType(zPlayerInputNS::PADTYPE_GAME);
    zeroPointState = eZeroPointReleased;
    activeZeroPoint = nullptr;
}

// Gives the controls back as a release does, but records the throw. In the context state it also
// swaps the locked rigid body form for the forced character proxy, changing both bits together so
// that the two forms are not set at once.
void zCommonPlayer::ZeroPointThrow(zNPCBase*) {
    controlOff &= ~kControlOwnerZeroPoint;
    if (controlOff == 0 && pad) pad->EnablePadType(zPlayerInputNS::PADTYPE_GAME);
    zeroPointState = eZeroPointThrown;
    activeZeroPoint = nullptr;
    if (zPlayerFlags & kPlayerFlagContextState) bodyFormBits = (bodyFormBits & ~kFormLockedRigidBody) | kFormForcedCharProxy;
}

void zCommonPlayer::ZeroPointResetState() {
    activeZeroPoint = nullptr;
    zeroPointState = eZeroPointNone;
    zeroPointFacing = eZeroPointFacingInvalid;
}

void zCommonPlayer::SetFlying(bool on) {
    // Switching off leaves the hit state and velocity alone, as they were cleared when the flight
    // began.
    if (!on) {
        cheatMode = false;
        TurnedOffCheatMode();
        return;
    }
    // Ends a hit reaction in progress, so its timer and juggle count do not carry on into the
    // flight.
    hitTimer = 0.0f;
    hitJuggleCount = 0;
    currentHitType = eHitType_None;
    if (frame) frame->vel = {0.0f, 0.0f, 0.0f};
    // Set before ShowPlayer and the hook, so both run with the cheat already on.
    cheatMode = true;
    ShowPlayer();
    TurnedOnCheatMode();
}

void zCommonPlayer::Update_FlyCheatMode(float) {
    if (!globals.bAllowMasterCheats || !playerInput) return;
    const bool biplane = globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID);
    // FlyCheat is asked before the scene is considered, so the input is read in a biplane scene
    // too but changes nothing there. The same input switches the flight on and off.
    if (playerInput->FlyCheat() && !biplane) SetFlying(!cheatMode);
}
