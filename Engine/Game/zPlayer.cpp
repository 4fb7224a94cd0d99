// The player entity: initialisation, reset, the frame steps an action keeps, the character proxy
// step, checkpoints, model parameters and external influences. Pads, controls and events, health,
// combat, the character switcher, riding, the trigger sweep and the motion prediction have their own
// files.
#include "Engine/Game/zPlayer.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLetterbox.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kPlayerIdleSoundMin = 5.0f;
constexpr float kPlayerIdleSoundSpread = 5.0f;
constexpr float kPlayerFieldSeconds = 1.0f / 60.0f;
constexpr float kPlayerKillComboSeconds = 2.0f;
constexpr int kPlayerParamListChars = 256;
const xVec3 kPlayerUp{0.0f, 1.0f, 0.0f};

// Faults a player reports once.
constexpr uint32_t kPlayerFaultNoPad = 0x1, kPlayerFaultForceWeight = 0x2, kPlayerFaultImpulseWeight = 0x4, kPlayerFaultNoProxy = 0x8;

// An owner on either the human or the AI pad of a slot counts, so a game played by AI pads alone
// also answers true.
bool PlayerPadsHandedOut() {
    const zPlayerInputPadMgr* manager = zPlayerInputNS::GetPadManager();
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i)
        if (manager->humanPads[i].owner || manager->aiPads[i].owner) return true;
    return false;
}

// Turns the frame to a heading about the vertical, its rotation record too: the turns to face a
// direction rotate the record about its axis, which an entity reset leaves as Euler angles.
void FaceYaw(xEntFrame* frame, float yaw) {
    // The position is put aside and written back after the rotation is built, so a change of
    // heading can't move the frame.
    const xVec3 at = frame->mat.pos;
    xMat3x3RotY(&frame->mat, yaw);
    frame->mat.pos = at;
    frame->rot = {{0.0f, 1.0f, 0.0f}, yaw};
    // Both rotation records get the same heading, so comparing them shows no turn.
    frame->oldrot = frame->rot;
}

// The player trace of the place and velocity each frame.
void PlayerTracePlace(const zPlayer* p) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    const xVec3 vel = p->frame ? p->frame->vel : xVec3{0.0f, 0.0f, 0.0f};
    Host::TracePrint(Host::Trace::Player, "player %d pos=(%.4f,%.4f,%.4f) vel=(%.4f,%.4f,%.4f) tier=%d", p->playerIndex, p->position[0],
                     p->position[1], p->position[2], vel.x, vel.y, vel.z, p->SpeedTier());
}

} // namespace

// Each fault is one bit of reportedFaults_, set before printing, so a condition met every frame
// costs one line of output and not sixty a second. Text beyond 159 characters is cut by vsnprintf.
void zPlayer::ReportOnce(uint32_t fault, const char* format, ...) {
    if (reportedFaults_ & fault) return;
    reportedFaults_ |= fault;
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("zPlayer: player %d %s\n", playerIndex, text);
}

// Reads the first playing animation only. The result is null without a model, without animation
// data or with no single playing, and the stored state may itself be null, so callers test it.
const xAnimState* zPlayer::CurrentAnimState() const {
    const World::xOGModel* model = ogModel;
    if (!model || !model->Anim || model->Anim->NumSingle == 0) return nullptr;
    return model->Anim->Single[0].State;
}

// range holds the movement speed at which the animation plays at its normal rate, then the lowest
// and highest rate. With {4, 0.5, 2}, a speed of 6 gives 6 / 4 = 1.5, while 12 gives 3 and is held
// to 2; the state's own Speed then scales the result. A zero first entry would divide by zero, so
// it leaves the current speed alone.
void zPlayer::CalcAnimSpeed(float speed, const float range[3]) {
    xAnimSingle* single = ogModel && ogModel->Anim && ogModel->Anim->NumSingle > 0 ? &ogModel->Anim->Single[0] : nullptr;
    if (range[0] == 0.0f || !single || !single->State) return;
    // A model whose minimum lies above its maximum plays at the minimum.
    single->CurrentSpeed = std::clamp(speed / range[0], range[1], std::max(range[1], range[2])) * single->State->Speed;
}

void zPlayer::ShowInAllViewports() { XModelAmendViewportVisibleMask(ogModel, Graphics::VISIBILITY_MASK_DEFAULT | Graphics::VISIBILITY_MASK_SHADOW); }

// The viewport number shifts the first view's bit: viewport 1 removes 0x200, so 0xF00 becomes
// 0xD00 and the other three views keep the model.
void zPlayer::HideInViewport(int viewport) {
    assert(viewport >= 0 && viewport < kViewportCount);
    constexpr unsigned k3DViews = 0xF00, kFirst3DView = 0x100;
    XModelAmendViewportVisibleMask(ogModel, (k3DViews | Graphics::VISIBILITY_MASK_SHADOW) & ~(kFirst3DView << viewport));
}

// During a frame the frame matrix is the current place; the stored position catches up only when
// DefaultEndUpdate calls KeepPosition. Without a frame the stored position is all there is.
xVec3 zPlayer::FramePosition() const { return frame ? frame->mat.pos : Position(); }

void zPlayer::KeepPosition(const xVec3& at) {
    position[0] = at.x;
    position[1] = at.y;
    position[2] = at.z;
}

// The flags are zeroed first and then built up by OR, so clearing them any later would lose bits
// already set here.
void zPlayer::Init(Zozu::xEntPlayerAsset* playerAsset) {
    zPlayerFlags = 0;
    contextEffect = nullptr;
    GetPadConnected();
    zPlayerFlags |= kPlayerFlagsOnInit;
    zEntInit(this, &playerAsset->ent, kPlayerTypeIndex);
    baseType = kPlayerTypeIndex;
    // Needs the model that zEntInit is given the asset for, an animation table and a current
    // scene, because the animation memory comes from that scene's pool.
    if (ogModel && playerAnimTable && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(this), playerAnimTable, ogModel);
    idleAnimationTimer = 0.0f;
    // GetParameter and GetParameterList read through this pointer and size, so both are stored
    // before ParseIni runs.
    if (ogModel) parameters = zEntGetModelParams(playerAsset->ent.modelInstance.modelPrototypeID.Get(), &parametersSize);
    ParseIni();
    zPlayerFlags |= kPlayerFlagFloorReady;
    baseFlags |= kBaseEnabled;
    ShowPlayer();
    zPlayerFlags |= kPlayerFlagVisible;
    // The callbacks are assigned after zEntInit, so the player's own are the ones left in place.
    update = zPlayerUpdate;
    eventFunc = zPlayerEventCB;
    move = zPlayerMove;
    // The wait is 5 s plus a random part of another 5 s: a draw of 0.4 gives 7 s.
    idleSoundTimer = kPlayerIdleSoundMin + kPlayerIdleSoundSpread * xurand();
    // Both steps start at a sixtieth of a second, so the first frame already finds a nonzero
    // previous step.
    update_dt = last_update_dt = kPlayerFieldSeconds;
    KeepPosition(xEntAssetPos(&playerAsset->ent));
    HavokSetup();
}

// Brings the player back to its asset's start. Values taken from the frame must be read after
// xEntReset has run, and the main menu's lock on control must come after the control fields are
// cleared.
void zPlayer::Reset() {
    mountDrive = false;
    ShowPlayer();
    zPlayerFlags = (zPlayerFlags | kPlayerFlagVisible | kPlayerFlagFloorReady) & ~(kPlayerFlagResetClear | kPlayerFlagGroundSupport);
    enemyKilledComboTimer = 0.0f;
    enemyKilledCombo = 0;
    // The marker in x stands for "no previous position", so a trigger sweep need not start from
    // where the player was before the reset.
    trigLastFramePos = {kTrigUnset, 0.0f, 0.0f};
    predictCurrDir = kPlayerUp;
    predictCurrVel = 0.0f;
    bufferFrameRate = 1.0f / 30.0f;
    update = zPlayerUpdate;
    move = zPlayerMove;
    const eGameState state = zGameStateGet();
    // Health is refilled unless the game mode is on and the state is playing or switching scenes;
    // a reset in those two states leaves health as it was.
    if (zGameModeGet() != eGameMode_Game || (state != eGameState_Playing && state != eGameState_SceneSwitch)) ResetHealth();
    // Enabling the pad's game type belongs to the input; a player without a pad has none to enable.
    // Before the pad manager hands out any pad, no player has one and none is missing.
    if (!pad && PlayerPadsHandedOut()) ReportOnce(kPlayerFaultNoPad, "has no pad at its reset");
    if (pad) pad->EnablePadType(zPlayerInputNS::PADTYPE_GAME);
    controlOff = controlOnEvent = 0;
    controlOffTimer = controlOnTime = 0.0f;
    cheatMode = hidden = unmounted = false;
    awardState = MGAward_None;
    if (asset) {
        xEntReset(this);
        // Has to follow xEntReset, which leaves the rotation record in the other form; only the
        // asset's first angle, the heading, is used.
        if (frame) FaceYaw(frame, xEntAssetAngles(asset).x);
    }
    // Read after the entity reset, so the history, floor position and stored position all begin at
    // the start place. Filling the whole history with one point makes it show no movement across
    // the reset.
    const xVec3 at = FramePosition();
    for (xVec3& p : positionBuffer) p = at;
    // The menu scene is driven by the menus alone.
    if (zSceneInMainMenu()) {
        // This undoes the pad enabling above. While the bit is set controlOff is nonzero, so
        // DefaultUpdate doesn't count controlOnTime.
        controlOff |= CONTROL_OWNER_EVENT;
        if (pad) pad->DisablePadType(zPlayerInputNS::PADTYPE_GAME);
    }
    currentIsNearLedgeValid = false;
    ignoreInputThisFrame = 0;
    floor_pos = at;
    KeepPosition(at);
    // Only the player with index 0 starts with its marker showing; DefaultEndUpdate draws it until
    // this time runs out.
    activeTimer = playerIndex == 0 ? kPlayerActiveMarkerSeconds : 0.0f;
    accumulatedExternalVelocity = accumulatedExternalAcceleration = accumulatedExternalMomentumlessVelocity = {0.0f, 0.0f, 0.0f};
    zLetterbox::AnimateOutPop();
}

void zPlayer::Deactivate() {
    // Destruction is deferred, but the pointer is dropped at once, so the model checks throughout
    // the player's code see no model from here on.
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zPlayer::SceneExit(zScene*) {
    floor_object.pointer = nullptr;
    // With the frame gone, FramePosition falls back to the stored position and the frame steps
    // that test for a frame do nothing.
    frame = nullptr;
    DisConnectPad();
}

void zPlayer::Exit() {
    xEntRemovePhysics(this);
    pPhantomObject = nullptr;
    playerInput = nullptr;
}

void zPlayer::AddStates(xAnimTable* table) {
    // The actions are set up first because the action manager is what adds their states to the
    // table.
    InitActions();
    actionManager.AddStates(table);
}

// Support from the ground is refreshed even on a step too short to simulate; the timers,
// prediction and entity update after the kPlayerMinDt test are then skipped.
void zPlayer::DefaultBeginUpdate(float dt) {
    if (pCharacterProxy && !SkipCharacterProxyHavokUpdate() && xHavok_CheckGroundSupportFromCharacterProxy(pCharacterProxy)) {
        zPlayerFlags |= kPlayerFlagGroundSupport;
        // The dot product of the floor normal and up is the cosine of the slope, so larger means
        // flatter. With a limit of 45 degrees (0.707), a 30 degree floor (0.866) is walkable and a
        // 60 degree one (0.5) is not.
        if (xVec3Dot(*GetFloorNormal(), kPlayerUp) >= pCharacterProxy->maxSlopeCosine()) zPlayerFlags |= kPlayerFlagWalkable;
        else zPlayerFlags &= ~kPlayerFlagWalkable;
    } else {
        // The floor is forgotten as soon as support is lost, so no pointer to an object the player
        // has left is kept.
        floor_object = {FLOOR_XENT, nullptr};
        zPlayerFlags &= ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable);
    }
    if (dt < kPlayerMinDt) return;
    last_update_dt = update_dt;
    update_dt = dt;
    // Kept before anything moves the frame in this update, so lastmat is the matrix the frame
    // began with.
    if (frame) lastmat = frame->mat;
    const xAnimState* state = ogModel && ogModel->Anim ? CurrentAnimState() : nullptr;
    // The timer runs down only in the state named "Idle01" and holds its value in other idle
    // states. Leaving idle sets it to 1 s plus a random draw, so it is short when the player next
    // comes to rest.
    if (state && (state->UserFlags & kAnimUserFlagIdle)) {
        if (state->Name && std::strcmp(state->Name, "Idle01") == 0) {
            idleSoundTimer -= dt;
            if (idleSoundTimer < 0.0f) idleSoundTimer = kPlayerIdleSoundMin + kPlayerIdleSoundSpread * xurand();
        }
    } else {
        idleSoundTimer = 1.0f + xurand();
    }
    Update_Prediction(dt);
    if (ogModel && frame) xEntBeginUpdate(this, sc, dt);
}

// Runs between the begin and end steps and advances the timers that depend on the kill combo, the
// idle animation, falling and the control locks.
void zPlayer::DefaultUpdate(float dt) {
    enemyKilledComboTimer -= dt;
    if (enemyKilledComboTimer <= 0.0f) {
        enemyKilledComboTimer = 0.0f;
        enemyKilledCombo = 0;
    }
    const xAnimState* state = CurrentAnimState();
    if (state && (state->UserFlags & kAnimUserFlagIdle)) idleAnimationTimer += dt;
    else idleAnimationTimer = 0.0f;
    Update_Fall(dt);
    // Clamped at zero so an overshooting step can't leave a negative time.
    if (controlOffTimer > 0.0f) controlOffTimer = std::fmax(controlOffTimer - dt, 0.0f);
    // Time in control counts only while no owner holds a bit in controlOff.
    if (controlOff == 0) controlOnTime += dt;
    currentIsNearLedgeValid = false;
}

// Measures time since ground support was last seen, using the flag DefaultBeginUpdate set earlier
// in the same frame.
void zPlayer::DefaultUpdateFall(float dt) {
    if (zPlayerFlags & kPlayerFlagGroundSupport) fallingTime = 0.0f;
    else fallingTime += dt;
}

void zPlayer::DefaultEndUpdate(float dt) {
    // The proxy step comes first because it may correct the frame's position; the entity update,
    // the frame's displacement and the stored position below must all see the corrected place.
    UpdateCharacterProxy(dt);
    if (activeTimer > 0.0f) {
        DrawActive();
        activeTimer -= dt;
    }
    if (ogModel && frame) xEntEndUpdate(this, sc, dt);
    const xVec3 at = FramePosition();
    // Displacement over this frame, measured from the matrix the frame had before its move.
    if (frame) lastDeltaPos = {at.x - frame->oldmat.pos.x, at.y - frame->oldmat.pos.y, at.z - frame->oldmat.pos.z};
    KeepPosition(at);
    ignoreInputThisFrame = 0;
    zPlayerInputNS::GetPadManager()->PlayerJoinDropCheck(this);
}

// Turns the frame's movement into a velocity for the character proxy, lets physics resolve it, and
// copies the result back into the frame. The proxy sits yOffset above the frame's origin.
void zPlayer::UpdateCharacterProxy(float dt) {
    if (!pCharacterProxy || !frame) return;
    const float yOffset = GetCharacterProxyYOffset();
    const xVec3 target{frame->mat.pos.x, frame->mat.pos.y + yOffset, frame->mat.pos.z};
    // In this mode the frame leads: the proxy is put at the frame's place and nothing is written
    // back.
    if (SkipCharacterProxyHavokUpdate()) {
        xHavok_UpdateCharacterProxyMotionCheat(pCharacterProxy, {target.x, target.y, target.z, 0.0f});
        return;
    }
    // A step too short to measure keeps the proxy's velocity rather than dividing by almost nothing.
    if (dt < kPlayerMinDt) return;
    // A move of 0.1 units in 1/60 s becomes 6 units per second. The offset is the same at both
    // ends and cancels, so it plays no part here.
    const xVec3 vel{(frame->mat.pos.x - frame->oldmat.pos.x) / dt, (frame->mat.pos.y - frame->oldmat.pos.y) / dt,
                    (frame->mat.pos.z - frame->oldmat.pos.z) / dt};
    xHavok_UpdateCharacterProxyMotion(pCharacterProxy, {vel.x, vel.y, vel.z, 0.0f}, dt, nullptr, nullptr);
    xHavok_SetFrameFromCharacterProxy(frame, pCharacterProxy);
    // Takes off the proxy's height offset; without this the player would rise by yOffset each
    // frame.
    frame->mat.pos.y -= yOffset;
}

// Moves frame, model and stored position together, so readers of any one of them agree before the
// next update. FaceYaw keeps the old position, so the new one is written after it.
void zPlayer::PlaceFrame(const xVec3& at, float yaw) {
    if (frame) {
        FaceYaw(frame, yaw);
        frame->mat.pos = at;
        if (ogModel) *xModelMat(ogModel) = frame->mat;
    }
    KeepPosition(at);
}

void zPlayer::LoadCheckPointB(const xVec3& at, float yaw, bool moveProxy) {
    PlaceFrame(at, yaw);
    // The previous matrices are made equal to the new one so the jump isn't taken for movement:
    // 100 units in 1/60 s would otherwise reach the proxy as 6000 units per second.
    if (frame) frame->oldmat = lastmat = frame->mat;
    // Support is assumed on arrival, so falling time doesn't grow before the next
    // DefaultBeginUpdate checks the ground.
    zPlayerFlags |= kPlayerFlagGroundSupport;
    floor_pos = at;
    if (!moveProxy) return;
    // The proxy learns what it stands on there at once, so the next frame starts with its support.
    if (pCharacterProxy) xHavok_UpdateCharacterProxyMotionCheat(pCharacterProxy, {at.x, at.y, at.z, 0.0f});
    else ReportOnce(kPlayerFaultNoProxy, "has no character proxy to move to its checkpoint");
}

void zPlayer::GetParameter(const char* name, bool* out, bool def) {
    *out = zParamGetInt(parameters, parametersSize, name, def ? 1 : 0) != 0;
}

void zPlayer::GetParameter(const char* name, float* out, float def) {
    *out = zParamGetFloat(parameters, parametersSize, name, def);
}

void zPlayer::GetParameterList(const char* name, float* out, int count, const float* defaults) {
    // Defaults go in first, so a missing parameter still leaves all count entries filled.
    for (int i = 0; i < count; ++i) out[i] = defaults[i];
    const char* value = zParamGetString(parameters, parametersSize, name, nullptr);
    if (!value) return;
    // The list is read from a copy: the parser cuts the text it reads.
    char text[kPlayerParamListChars];
    // Text longer than 255 characters is cut here.
    std::snprintf(text, sizeof text, "%s", value);
    xStrParseFloatList(out, text, count);
}

// A kill within 2 s of the last one extends the combo, and each kill restarts the window. Kills at
// 0, 1.5 and 4 s give 1, 2 and 1, since the second window closes at 3.5 s. DefaultUpdate does the
// counting down.
void zPlayer::EnemyKilled(xEnt*) {
    ++playStats.enemiesDefeated;
    enemyKilledCombo = enemyKilledComboTimer > 0.0f ? enemyKilledCombo + 1 : 1;
    enemyKilledComboTimer = kPlayerKillComboSeconds;
}

// The weight acts as mass: a force of 10 on weight 2 adds an acceleration of 5. A weight of zero
// or less is refused, as it would divide by zero or reverse the push.
void zPlayer::ImpartForce(const xVec3& force) {
    if (pWeight <= 0.0f) {
        ReportOnce(kPlayerFaultForceWeight, "has weight %g; no force is imparted", static_cast<double>(pWeight));
        return;
    }
    ImpartAcceleration(xVec3Scaled(force, 1.0f / pWeight));
}

// Pushes add up here and change nothing until ApplyAccumulatedExternalAcceleration moves them into
// the frame's velocity.
void zPlayer::ImpartAcceleration(const xVec3& a) { accumulatedExternalAcceleration = xVec3Sum(accumulatedExternalAcceleration, a); }

// An impulse divided by the weight is a change of velocity, so no time step is involved, unlike
// with a force.
void zPlayer::ImpartImpulse(const xVec3& impulse) {
    if (pWeight <= 0.0f) {
        ReportOnce(kPlayerFaultImpulseWeight, "has weight %g; no impulse is imparted", static_cast<double>(pWeight));
        return;
    }
    ImpartVelocity(xVec3Scaled(impulse, 1.0f / pWeight));
}

void zPlayer::ImpartVelocity(const xVec3& v) { accumulatedExternalVelocity = xVec3Sum(accumulatedExternalVelocity, v); }

void zPlayer::ImpartMomentumlessVelocity(const xVec3& v) {
    accumulatedExternalMomentumlessVelocity = xVec3Sum(accumulatedExternalMomentumlessVelocity, v);
}

void zPlayer::ApplyAccumulatedExternalVelocity() {
    if (frame) frame->vel = xVec3Sum(frame->vel, accumulatedExternalVelocity);
    // Cleared even without a frame, so pushes can't pile up and arrive all at once later.
    accumulatedExternalVelocity = {0.0f, 0.0f, 0.0f};
}

void zPlayer::ApplyAccumulatedExternalAcceleration(float dt) {
    // An acceleration of 30 over 1/60 s adds 0.5 to the velocity.
    if (frame) frame->vel = xVec3Sum(frame->vel, xVec3Scaled(accumulatedExternalAcceleration, dt));
    accumulatedExternalAcceleration = {0.0f, 0.0f, 0.0f};
}

// Unlike the two above, this leaves its sum in place after adding it, so a second call adds the
// same velocity again; Reset zeroes it.
void zPlayer::ApplyAccumulatedExternalMomentumlessVelocity() {
    if (frame) frame->vel = xVec3Sum(frame->vel, accumulatedExternalMomentumlessVelocity);
}

void zPlayer::GetCharacterProxyLinearVel(xVec3* out) {
    if (!pCharacterProxy) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    const PhysicsKit::Vec3 v = pCharacterProxy->getLinearVelocity();
    *out = {v.x, v.y, v.z};
}

void zPlayer::SetProxyLayer(int layer) {
    if (!pCharacterProxy) return;
    PhysicsKit::PhysicsPhantom* phantom = pCharacterProxy->shapePhantom();
    if (!phantom) return;
    phantom->setFilterInfo(PhysicsKit::PhysicsFilter::calcFilterInfo(layer));
    // The world is told to look at the filter again, since a phantom already in it has its
    // overlaps worked out under the old layer. One outside a world needs only the new value.
    if (phantom->world()) phantom->world()->updateCollisionFilter(phantom);
}

PhysicsKit::PhysicsBody* zPlayer::GetRigidBody() const { return physicsObject.GetRigidBody(0); }

// Distances are compared squared, so a reach of 5 units is passed as 25. The limit is inclusive, a
// tie goes to the player visited later, and the result is null when no living player is in reach.
zPlayer* zPlayer::GetClosest(const xVec3& point, float maxDistSq) {
    zPlayer* best = nullptr;
    float bestDistSq = maxDistSq;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->IsDead()) return;
        const xVec3 at = p->ogModel ? xModelMat(p->ogModel)->pos : p->Position();
        const xVec3 d{at.x - point.x, at.y - point.y, at.z - point.z};
        const float distSq = d.length2();
        if (distSq <= bestDistSq) {
            best = p;
            bestDistSq = distSq;
        }
    });
    return best;
}

void zPlayerUpdate(xEnt* ent, xScene* scene, float dt) {
    auto* p = static_cast<zPlayer*>(ent);
    // Stored before the three steps because the begin and end steps hand sc on to the entity
    // update.
    p->sc = scene;
    p->BeginUpdate(dt);
    p->Update(dt);
    p->EndUpdate(dt);
    const xAnimState* state = p->CurrentAnimState();
    // States are compared by pointer, so the trace prints on a change of state and not every
    // frame.
    if (state != p->tracedState_) {
        p->tracedState_ = state;
        if (state && Host::TraceOn(Host::Trace::Player))
            Host::TracePrint(Host::Trace::Player, "player %d state \"%s\"", p->playerIndex, state->Name ? state->Name : "");
    }
    PlayerTracePlace(p);
}

void zPlayerMove(xEnt* ent, xScene* scene, float dt, xEntFrame* frame) { static_cast<zPlayer*>(ent)->Move(scene, dt, frame); }

void zPlayerReset(xEnt* ent) { static_cast<zPlayer*>(ent)->Reset(); }

// Binds an entity record to a player that already exists in globals.players rather than making a
// new one. Null means the record was refused; a player without a character asset is still
// returned, but hidden.
World::Entity* Zozu::xEntPlayerAsset::Create(World::EntityHandleBase* handle, xEntPlayerAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    const unsigned long long assetId = asset->ent.base.id.Get();
    const uint32_t index = asset->PlayerIndex;
    // The asset counts players from 1 while the array counts from 0, so index 2 picks
    // playerArray[1]. Zero is rejected first, as subtracting from it would wrap round.
    zPlayer* player = index >= 1 && index <= kMaxPlayers && static_cast<int>(index) <= globals.players.numPlayers
                          ? globals.players.playerArray[index - 1]
                          : nullptr;
    if (!player) {
        OSReport("player asset 0x%016llX names player %u, which the scene does not have; refused\n", assetId, index);
        return nullptr;
    }
    player->TotalHackReplaceHandle(handle);
    const int slot = static_cast<int>(index) - 1;
    const uint32_t sceneId = zPlayerResourcesCurrentSceneID();
    const zPlayerResourcesSceneEntry* entry = zPlayerResourcesFindSceneEntry(sceneId);
    // A slot beyond the scene entry's player count has no type to look up, so it uses tag 0.
    const uint32_t tag = slot < entry->playerCount ? zPlayerResourcesTagOfType(entry->playerTypeIdxs[slot]) : 0;
    const uint64_t characterId = zPlayerResourcesGetCharacterAssetID(tag, slot);
    const World::EntityManager* manager = World::GetEntityManager();
    auto* character = characterId && manager ? static_cast<CharacterAssets*>(manager->FindRecord(characterId, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(CharacterAssets))) : nullptr;
    player->baseType = kPlayerTypeIndex;
    player->baseFlags |= kBaseIsEntity;
    player->id = assetId;
    player->m_charAssets = character;
    if (!character) {
        OSReport("scene %c%c%c%c: player %d has no character asset; it has no model and stays hidden\n", static_cast<char>(sceneId >> 24),
                 static_cast<char>(sceneId >> 16), static_cast<char>(sceneId >> 8), static_cast<char>(sceneId), slot + 1);
        player->hidden = true;
        return player;
    }
    World::ModelInstanceAsset& mia = character->ModelInstance;
    // The shadow settings are written into the character's own model record before Create reads
    // that record, so they apply to the model being made.
    mia.shadowColorOverride = asset->shadowColor.Get();
    mia.shadowMaxDepthOverride = asset->shadowMaxDepth.Get();
    mia.shadowStartDepthOverride = asset->shadowStartDepth.Get();
    mia.shadowMinBlurOverride = asset->shadowMinBlur.Get();
    mia.shadowMaxBlurOverride = asset->shadowMaxBlur.Get();
    player->ogModel = World::xOGModel::Create(mia, World::ModelInstanceArticle::eCastSimpleShadow, manager->FindHandle(characterId));
    if (!player->ogModel) {
        // Its actions pose and read a model: without one the character stays out of play.
        OSReport("player asset 0x%016llX: player %d's model cannot be made; refused\n", assetId, slot + 1);
        player->hidden = true;
        return nullptr;
    }
    return player;
}
