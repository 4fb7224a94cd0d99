// The biplane's life: init, scene set-up and reset, the frame steps, joining and leaving, the
// switches between a person and the AI, and exit.
#include "Engine/Game/zBiplanePlayer.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBiplanePlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAimTarget.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsPhantom.h"

#include <cmath>

namespace {

constexpr uint32_t kBiplaneSceneSKA0 = zSceneIdOf("SKA0");
constexpr uint32_t kBiplaneSceneSKA1 = zSceneIdOf("SKA1");
// The joined event, which carries the team.
constexpr uint32_t kBiplaneEventJoined = 0x05C1F330;
// The engine's throttle parameter at rest, and how fast it follows the throttle.
constexpr float kBiplaneEngineIdleParameter = 0.01f;
constexpr float kBiplaneEngineParameterResponse = 5.0f;
// The invincibility timer runs down this fast.
constexpr float kBiplaneInvincibleRunDown = 10.0f;
// A fired weapon counts as just fired this long; the camera looks back at it this long.
constexpr float kBiplaneJustFiredSeconds = 0.2f;
constexpr float kBiplaneLookBackSeconds = 1.0f;

uint32_t BiplaneSceneId() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }

FX::zFXSpawn* BiplaneEffectScript(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

// The flying house's health counter, when the name resolves to a counter.
xCounter* BiplaneHouseHealth() {
    // The type is checked before the cast because the name could lead to some other kind of
    // object; the callers all test for null.
    xBase* object = zSceneFindEntity("Sky_House_Health_reference");
    return xBaseIsA(object, kCounterTypeIndex) ? static_cast<xCounter*>(object) : nullptr;
}

const void* BiplanePilotAnim(const char* name) { return xUIDMgrFindAsset(xStrHash(name), nullptr); }

} // namespace

zBiplanePlayer::zBiplanePlayer() { eName = PLAYER_BIPLANE; }

// Only the generic plane's figure depends on the scene: 30 in SKA0 and 20 elsewhere. Reset treats
// the -1 for an unlisted model as a sign to leave the maximum alone.
float zBiplanePlayer::MaxHitPointsOf(eBiplaneModelType model, uint32_t sceneId) {
    switch (model) {
    case eBMT_Generic: return sceneId == kBiplaneSceneSKA0 ? 30.0f : 20.0f;
    case eBMT_Osric: return 20.0f;
    case eBMT_Jory: return 30.0f;
    case eBMT_Bosk: return 20.0f;
    case eBMT_Quib: return 15.0f;
    case eBMT_Alpha: return 10.0f;
    case eBMT_Beta: return 10.0f;
    case eBMT_Gamma: return 35.0f;
    case eBMT_Grell: return 35.0f;
    }
    // Another value keeps the plane's maximum as it stands.
    return -1.0f;
}

uint32_t zBiplanePlayer::GetBehaviorSetRefHash() const { return xStrHash("Biplane_set_ref"); }

// Brings the plane to a known state once the common player is set up. Nothing is attached to the
// camera here and no contrail is taken: switchCam leaves the first to the next DefaultBeginUpdate,
// and Reset does the second.
void zBiplanePlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_BIPLANE;
    pWeight = zBiplanePlayerNS::kWeight;
    zCommonPlayer::Init(record);
    pad = playerInput;
    InitCombat();
    // A starting value by scene alone; Reset sets the maximum again from the model in use. The
    // maximum goes first because the current hit points are filled from maxHP.
    SetMaximumHitPoints(BiplaneSceneId() == kBiplaneSceneSKA0 ? 30.0f : 20.0f);
    SetCurrentHitPoints(maxHP);
    invincibleTimer = 0.0f;
    propSpin = 0.0f;
    propForward = true;
    // In radians: the lean runs from 5 degrees to 40 degrees.
    LEAN_MIN_ANGLE = 0.0872665f;
    LEAN_MAX_ANGLE = 0.6981317f;
    LEAN_SMOOTH_CONSTANT = 20.0f;
    LEAN_SMOOTH_MINRATE = 1.0f;
    LEAN_MOVE_MAXDEFLECT = 0.5f;
    // Without the scene's engine sound (or with one without links) the loop plays nothing; its
    // throttle is kept all the same.
    zSoundFXInitNamed(engineSound.engineSound, "VyrnBiplaneEngineSoundRef1", true);
    engineSound.parameter = xSpringyF32{};
    // Goal and current value start out equal, so the spring is at rest and the engine does not
    // sweep up or down before the first throttle change.
    engineSound.parameter.mGoal = engineSound.parameter.mCurrent = kBiplaneEngineIdleParameter;
    engineSound.parameter.mResponse = kBiplaneEngineParameterResponse;
    engineSound.isPlaying = false;
    switchCam = true;
    lastAttacker = nullptr;
    currentTarget = nullptr;
    exploded = false;
    specWeapTime = lastHitTime = heavyDartTime = 0.0f;
    swType = swFiredType = SW_NONE;
    modelType = eBMT_Bosk;
    bouncing = turningTowards = flyMode = shouldCrash = firedSpecWeap = lookAtSpecWeap = firing = instantDeath = droppingSpecWeap =
        resetFrame = false;
    newStartPosID = 0;
    // The flight camera reaches its plane through this pointer, so it must be set before
    // DefaultBeginUpdate hands the camera to a viewport.
    flyingCam.player = this;
    FindSceneObjects();
    MakeAimTarget();
    actionManager.Setup();
}

// Resolves by name what the plane uses from the scene, so that later steps work with pointers and
// not with searches. A scene need not hold all of it: a missing contrail script means no contrail,
// and a missing house counter turns off the health reports.
void zBiplanePlayer::FindSceneObjects() {
    lightSmokeFXScript = BiplaneEffectScript("Biplane_LightSmoke_reference");
    lightFireFXScript = BiplaneEffectScript("Biplane_LightFire_reference");
    mediumSmokeFXScript = BiplaneEffectScript("Biplane_MediumSmoke_reference");
    mediumFireFXScript = BiplaneEffectScript("Biplane_MediumFire_reference");
    heavySmokeFXScript = BiplaneEffectScript("Biplane_HeavySmoke_reference");
    heavyFireFXScript = BiplaneEffectScript("Biplane_HeavyFire_reference");
    contrailFXScript = BiplaneEffectScript("Biplane_Contrail_reference");
    // Only forgets the pointers and returns nothing to the pool; Exit has to have given the
    // contrail's spawn point back before Init runs again.
    smokeSpawnPt = fireSpawnPt = contrailSpawnPt = nullptr;
    tennisImage = zUIImageFind("Biplane_TennisBall_Image_reference");
    squirrelImage = zUIImageFind("Biplane_Squirrel_Image_reference");
    heavyDartImage = zUIImageFind("Biplane_Heavy_Dart_Image_reference");
    mineImage = zUIImageFind("Biplane_Mine_Image_reference");
    turretImage = zUIImageFind("Biplane_Turret_Image_reference");
    houseHealth = BiplaneHouseHealth();
    osricAnimData = BiplanePilotAnim("Biplane_Osric_PilotAnim_reference");
    joryAnimData = BiplanePilotAnim("Biplane_Jory_PilotAnim_reference");
    boskAnimData = BiplanePilotAnim("Biplane_Bosk_PilotAnim_reference");
    quibAnimData = BiplanePilotAnim("Biplane_Quib_PilotAnim_reference");
    alphaAnimData = BiplanePilotAnim("Biplane_Alpha_PilotAnim_reference");
    betaAnimData = BiplanePilotAnim("Biplane_Beta_PilotAnim_reference");
    gammaAnimData = BiplanePilotAnim("Biplane_Gamma_PilotAnim_reference");
    grellAnimData = BiplanePilotAnim("Biplane_Grell_PilotAnim_reference");
}

// Keeps one rule for the rest of the class: pipperEnabled is 1 only when there is a target to aim
// with. If the target cannot be made, the flag goes back to 0.
void zBiplanePlayer::MakeAimTarget() {
    // Only the second player of a story scene aims through the pointer.
    pipperEnabled = 0;
    if (!zSceneIsBiplaneStoryScene(BiplaneSceneId()) || playerIndex != 1) return;
    pipperEnabled = 1;
    target = zPlayerMakeAimTarget(*this, 0);
    if (target) target->secondPlayer = true;
    else pipperEnabled = 0;
}

void zBiplanePlayer::SceneSetup() {
    zCommonPlayer::SceneSetup();
    SwapModels();
    FindDialogGroups();
    // The house gets its full count back at scene set-up. Reset only shows or hides the display,
    // so it does not by itself undo damage to the house.
    if (houseHealth) houseHealth->Reset();
}

void zBiplanePlayer::Reset() {
    zCommonPlayer::Reset();
    // Zero means no other start was chosen. The plane sends the event to itself before the proxy
    // is placed further down, so that a move made in answer to it is already in the frame when the
    // proxy copies the position.
    if (newStartPosID) {
        static const uint32_t kEventSetPlayerPosition = xWMLTypesEventID("Set Player Position");
        Zozu::EventActionSetPlayerPosition params{};
        params.id = newStartPosID;
        zEntEvent(this, 0, this, kEventSetPlayerPosition, &params, FE_NO);
    }
    switchCam = true;
    turningTowards = lookAtSpecWeap = bouncing = firing = instantDeath = droppingSpecWeap = false;
    // Stays true until the end of the next DefaultBeginUpdate, so the common player's begin step
    // runs once with it set.
    resetFrame = true;
    lastAttacker = nullptr;
    currentTarget = nullptr;
    swModel.Destroy();
    // The model may have changed since Init, so the maximum is looked up again: a plane set to
    // Quib gets 15, one set to Gamma gets 35.
    const float maximum = MaxHitPointsOf(modelType, BiplaneSceneId());
    if (maximum > 0.0f) SetMaximumHitPoints(maximum);
    SetCurrentHitPoints(maxHP);
    exploded = false;
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
    // The aim target casts into the world of the plane's own phantom.
    if (target && pPhantomObject) target->havokWorld = pPhantomObject->world();
    // The player count is tested before each slot is read. With a single player the second entry
    // of the filter list is null.
    const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    const zPlayer* second = globals.players.numPlayers > 1 ? globals.players.playerArray[1] : nullptr;
    shootFilterList[0] = first ? first->pPhantomObject : nullptr;
    shootFilterList[1] = second ? second->pPhantomObject : nullptr;
    ReturnDamageEffects();
    // Taken once and kept over later resets, so repeated resets do not drain the pool. The pool
    // may have none left, in which case the next Reset tries again.
    if (!contrailSpawnPt && contrailFXScript) {
        contrailSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_Contrail");
        if (contrailSpawnPt) contrailSpawnPt->Init(contrailFXScript, this, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
    }
    ShowHouseHealth();
    lastPlayingDialog = nullptr;
}

// Camera starts are put off to this point: Init, Reset and the end of cheat mode only raise
// switchCam, and the next frame does the work once however often it was raised. A plane without a
// valid viewport still gets its flight state set here.
void zBiplanePlayer::DefaultBeginUpdate(float dt) {
    if (switchCam) {
        // Handed to the viewport first: starting the camera resets its flight, which would drop the
        // start speed and leave the plane stalling at its start.
        if (viewportIndex >= 0 && viewportIndex < kViewportCount)
            if (zCam* cam = zViewportGetCamera(viewportIndex)) {
                flyingCam.owner = id;
                cam->camGroup.transition_to(flyingCam, nullptr, true, true);
            }
        flyingCam.reset();
        // Must follow the reset, which would otherwise wipe the starting place and heading just
        // taken from the frame.
        if (frame) flyingCam.SetStartingTransform(frame->mat);
        switchCam = false;
    }
    zCommonPlayer::DefaultBeginUpdate(dt);
    resetFrame = false;
}

void zBiplanePlayer::DefaultEndUpdate(float dt) {
    zCommonPlayer::DefaultEndUpdate(dt);
    if (!Host::TraceOn(Host::Trace::Biplane)) return;
    static const char* const kModelNames[kBiplaneModelTypes] = {"Generic", "Osric", "Jory", "Bosk", "Quib", "Alpha", "Beta", "Gamma", "Grell"};
    // A model value outside the table prints as "other" instead of reading past the names.
    const bool known = modelType >= 0 && modelType < kBiplaneModelTypes;
    const zCamBiplaneGlide& f = flyingCam;
    Host::TracePrint(Host::Trace::Biplane, "biplane %d model=%s speed=%g pitch=%g roll=%g yawrate=%g pos=(%g,%g,%g) hp=%g", playerIndex,
                     known ? kModelNames[modelType] : "other", f.speed, f.pitch, f.roll, f.yaw, f.flightPos.x, f.flightPos.y, f.flightPos.z,
                     currentHP);
}

// The common player's update comes first and everything here builds on it: timers run down, the
// plane's parts are placed, and the collision shapes are then set to the frame. Each timer is
// tested before it is advanced, so a limit takes effect on the update after it is passed.
void zBiplanePlayer::DefaultUpdate(float dt) {
    zCommonPlayer::DefaultUpdate(dt);
    // Because of the faster run-down, a timer set to 5 lasts half a second. It can end slightly
    // below zero, so test it with greater than 0 and not for equality.
    if (invincibleTimer > 0.0f) invincibleTimer -= kBiplaneInvincibleRunDown * dt;
    if (engineSound.isPlaying) engineSound.Update(dt);
    UpdatePlaneBody();
    if (droppingSpecWeap) swModel.PositionUpdate();
    // One clock serves both flags and keeps cycling between shots, going back to 0 after it passes
    // one second. Code that raises the flags must also zero the clock, or they last only for what
    // remains of the current cycle.
    if (specWeapTime > kBiplaneJustFiredSeconds) firedSpecWeap = false;
    if (specWeapTime > kBiplaneLookBackSeconds) {
        lookAtSpecWeap = false;
        specWeapTime = 0.0f;
    } else {
        specWeapTime += dt;
    }
    // The clock runs only while there is an attacker to remember. Once the memory time is passed
    // both are cleared, and the clock then rests at 0 until the next hit.
    if (lastHitTime > zBiplanePlayerNS::kAttackerMemorySeconds) {
        lastAttacker = nullptr;
        lastHitTime = 0.0f;
    } else if (lastAttacker) {
        lastHitTime += dt;
    }
    // Of the special weapons only the heavy dart is taken away by time here; the others are kept
    // until something else changes swType.
    if (swType == SW_HEAVY_DART) {
        if (heavyDartTime > zBiplanePlayerNS::kHeavyDartSeconds) SetSpecWeapType(SW_NONE);
        else heavyDartTime += dt;
    }
    // The frame is what moves the plane; the proxy and phantom are copied from it on each update.
    // Without this, collisions would be tested where the plane used to be.
    if (frame && pCharacterProxy) {
        pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
        // The wings turn with the plane.
        if (pPhantomObject) xHavok_ForceReorientPhantom(frame->mat, pPhantomObject);
    }
    // Player 0 alone reports the count, so the displays get it once a frame and not once for each
    // plane.
    if (playerIndex == 0 && BiplaneSceneId() == kBiplaneSceneSKA1 && houseHealth) {
        static const uint32_t kEventSetHouseHealth = xWMLTypesEventID("Set House Health");
        Zozu::EventActionOneInt params{};
        params.param0 = houseHealth->count;
        zEntEventAllOfType(nullptr, 0, kEventSetHouseHealth, &params, kHudBaseType, FE_NO);
    }
}

// Sends one of the two events in either case, so a scene without the house also hides a display
// left showing. Reset calls this each time.
void zBiplanePlayer::ShowHouseHealth() const {
    static const uint32_t kEventShow = xWMLTypesEventID("Show House Health");
    static const uint32_t kEventHide = xWMLTypesEventID("Hide House Health");
    zEntEventAllOfType(nullptr, 0, BiplaneSceneId() == kBiplaneSceneSKA1 ? kEventShow : kEventHide, nullptr, kHudBaseType, FE_NO);
}

// Joining deals with the pad first and then announces the team; leaving announces first and gives
// up the pad last, so whatever answers the dropped event still finds the player with its pad.
// Without a pad manager the events go out all the same.
void zBiplanePlayer::SetJoined(bool joined) {
    zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
    if (joined) {
        if (pads) pads->CheckForJoin(this, true);
        Zozu::EventActionOneInt params{};
        params.param0 = static_cast<int16_t>(teamNumber);
        zEntEvent(this, 0, this, kBiplaneEventJoined, &params, FE_NO);
        return;
    }
    static const uint32_t kEventBiplaneDropped = xWMLTypesEventID("Biplane Dropped");
    zEntEvent(this, 0, this, kEventBiplaneDropped, nullptr, FE_NO);
    if (pads) pads->MultiplayerDrop(this);
}

// Markers come on only for a plane that aims through the pointer, while the switch to the AI turns
// them off for any target.
void zBiplanePlayer::SwitchedToHuman(bool viewports) {
    zVYRNPlayer::SwitchedToHuman(viewports);
    if (target && pipperEnabled) target->ToggleMarkers(true);
}

void zBiplanePlayer::SwitchedToAI(bool viewports) {
    zVYRNPlayer::SwitchedToAI(viewports);
    if (target) target->ToggleMarkers(false);
}

void zBiplanePlayer::TurnedOffCheatMode() {
    zVYRNPlayer::TurnedOffCheatMode();
    // The next DefaultBeginUpdate hands the view back to the flight camera and restarts the flight
    // from the plane's present frame.
    switchCam = true;
}

// The plane's own physics, sound, effects and part models are let go before the common exit runs,
// while the player they belong to is still whole.
void zBiplanePlayer::Exit() {
    HavokRelease();
    engineSound.Stop();
    engineSound.isPlaying = false;
    ReturnDamageEffects();
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(contrailSpawnPt);
    // Cleared so that a later Reset takes a new spawn point and does not go on using one that is
    // back in the pool.
    contrailSpawnPt = nullptr;
    for (RenderedPhysicsModel* part : {&leftAileron, &rightAileron, &rudder, &leftElevator, &rightElevator, &propeller, &planeBody, &swModel})
        part->Destroy();
    zVYRNPlayer::Exit();
}

// The sound starts at the throttle's present value and glides to the goal in Update, so starting
// the engine makes no jump in pitch or level. The playing flag is set even when there is no sound
// to play, which keeps the throttle moving.
void BiplaneEngineSound::Play(float goal) {
    if (engineSound.IsInitialized()) engineSound.Play(0, -1, nullptr);
    primaryParameter = parameter.mCurrent;
    parameter.mGoal = goal;
    isPlaying = true;
}

// The throttle keeps its value, so the next Play goes on from there. Calling this again while
// stopped does nothing.
void BiplaneEngineSound::Stop() {
    if (!isPlaying) return;
    if (engineSound.IsInitialized()) engineSound.Stop(false);
    isPlaying = false;
}

// The spring moves first and its new value is then copied to the parameter. The plane calls this
// only while the engine is playing, so the throttle stands still after Stop.
void BiplaneEngineSound::Update(float dt) {
    parameter.Update(dt);
    primaryParameter = parameter.mCurrent;
}
