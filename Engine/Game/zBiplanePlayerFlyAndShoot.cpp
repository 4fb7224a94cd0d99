// The fly-and-shoot action's life and frame: its states and transitions, set-up, reset, begin and
// end, the stick and the boost and brake buttons, the flight step, the lean, the trails, the special
// maneuver offer and the suggest prompt. Aiming and firing are in zBiplanePlayerGuns.cpp.
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Flies a living plane from its player's input and runs the effects and prompts that go with it.
// Move passes the stick through the virtual FlightControl into roll and pitch and sets the boost
// and brake flags; Update turns those values into the flight model's goals, and StepFlight carries
// the result to the plane's frame and model. Trails, aiming, firing, the maneuver offer and the
// HUD prompt follow in that order. Setup has to come before Begin, because it finds the scripts
// and ribbon assets the rest works with, and End gives back the ribbons and pooled effect points.
constexpr uint32_t kFlyEventSuggestOn = 0xE5C702B3;
constexpr uint32_t kFlyEventSuggestOff = 0x78269B73;
constexpr uint32_t kFlyEventManeuverPromptOff = 0x02D36519;
constexpr uint32_t kFlyEventShow = 0x27858BA2;
constexpr uint32_t kFlyEventHide = 0xAE72E9E5;
constexpr uint32_t kFlyEventManeuverUp = 0x65DBDF23;
constexpr uint32_t kFlyEventManeuverDown = 0x1DD9C3BA;
constexpr uint32_t kFlyStateUserFlags = 0x2000000;
// A state with this user flag flies on without the stick's goals.
constexpr uint32_t kFlyNoStickFlag = 0x4000;
constexpr float kFlyStickDeadZone = 0.1f;
constexpr float kFlyGlideTrailDelay = 0.25f;
// A left-right shake of the remote faster than this takes the offered maneuver; unanswered, the
// offer lapses after this long.
constexpr float kFlyManeuverShake = 1.5f;
constexpr float kFlyManeuverOffer = 1.5f;
// The lean of the shoulder buttons, and how fast the blend follows it.
constexpr float kFlyLean = 0.5f;
constexpr float kFlyLeanRate = 2.4f;
constexpr float kFlyLeanMax = 20.0f;
constexpr int kFlyStates = 8;
constexpr int kFlyJumpAction = 0x05;
// Squared so that UpdateSuggestPrompt can compare it with a squared distance and needs no root: 60
// becomes 3600.
constexpr float kFlySuggestRangeSq = zBiplaneFlyNS::kSpecialWeaponRange * zBiplaneFlyNS::kSpecialWeaponRange;

// One static buffer per number keeps earlier names valid. "FlyShoot01" takes 11 bytes with its
// terminator, which fits the 12 given; `n` must be 1 to 8.
const char* FlyStateName(int n) {
    static char names[kFlyStates][12];
    std::snprintf(names[n - 1], sizeof(names[0]), "FlyShoot%02d", n);
    return names[n - 1];
}

FX::zFXSpawn* FlyEffectScript(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

zRibbon* FlyTrailRibbon(const char* name) { return zRibbon::Of(zSceneFindObject(xUIDMgrFindUID(xStrHash(name)))); }

// The wing-tip bones the trails start from.
constexpr int kFlyTrailBones[2] = {67, 68};
constexpr float kFlyGlideTrailOutboard = 0.7f;

/// The frame a trail is extended by: the bone's position with the camera's rotation.
xMat4x3 FlyTrailFrame(const zBiplanePlayer* plane, int bone, float outboard) {
    xMat4x3 at;
    xModelGetBoneMatNoScale(&at, plane->ogModel, bone);
    // The offset runs along the bone's own right axis, so it has to be worked out before the
    // camera's rotation replaces that axis. An outboard of -0.7 moves the point 0.7 against it.
    const xVec3 pos = xVec3Sum(at.pos, xVec3Scaled(at.right, outboard));
    // A plane with a negative viewport index has no camera to take, and its trail keeps the bone's
    // rotation.
    const zCam* cam = plane->viewportIndex >= 0 ? zViewportGetCamera(plane->viewportIndex) : nullptr;
    if (cam) static_cast<xMat3x3&>(at) = *cam->zCamGetMatrix();
    at.pos = pos;
    return at;
}

// The array is taken by reference so that the caller's own slots are cleared. A second call then
// finds nothing to destroy, which lets Begin and End both use it.
void FlyTrailsDestroy(zRibbon* effect, xFXRibbon* (&trails)[2]) {
    for (xFXRibbon*& trail : trails) {
        if (trail && effect) effect->destroyRibbon(trail);
        trail = nullptr;
    }
}

/// A placed sound of the level by its name; none when it is missing or not a sound.
zSoundFX* FlySound(const char* name) {
    xBase* object = zSceneFindEntity(name);
    return xBaseIsA(object, zSoundFX::kTypeIndex) ? static_cast<zSoundFX*>(object) : nullptr;
}

float FlyDeadZone(float v) { return std::fabs(v) < kFlyStickDeadZone ? 0.0f : v; }

// There is one instance per model, as the callback has no argument to carry the number. `exploded`
// is what the crash sets when it is over, so a plane still spiraling cannot pass.
template <int N>
uint32_t FlyStartCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* fly = static_cast<zBiplanePlayerFlyAndShoot*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
    if (!fly || !fly->IsEnabled()) return 0;
    const zBiplanePlayer* plane = fly->Plane();
    return plane->exploded && plane->modelType == N ? 1 : 0;
}

constexpr xAnimTransitionCB kFlyStartChecks[kFlyStates] = {FlyStartCheck<1>, FlyStartCheck<2>, FlyStartCheck<3>, FlyStartCheck<4>,
                                                          FlyStartCheck<5>, FlyStartCheck<6>, FlyStartCheck<7>, FlyStartCheck<8>};

bool FlyStoryScene() { return globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID); }

} // namespace

zBiplanePlayer* zBiplanePlayerFlyAndShoot::Plane() const { return static_cast<zBiplanePlayer*>(player); }

// Type 3 gives state 3, while 0 or 12 gives 8, so the result can be used as a state number
// whatever the model type.
int zBiplanePlayerFlyAndShoot::StateNumberOf(int modelType) { return modelType >= 1 && modelType <= 7 ? modelType : kFlyStates; }

uint32_t zBiplanePlayerFlyAndShoot::GetID() { return zBiplanePlayerNS::kFlyAndShootAction; }

void zBiplanePlayerFlyAndShoot::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition,
                                                   xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                   uint32_t userFlags, SpecialActions) {
    // State n and check n are added as a pair, and each check accepts only model n, so at most one
    // of the eight transitions can fire for a plane.
    for (int n = 1; n <= kFlyStates; ++n)
        AddActionTransition(table, fromState, FlyStateName(n), kFlyStartChecks[n - 1], condition, callback, priority, blendTime, flags,
                            userFlags);
}

void zBiplanePlayerFlyAndShoot::AddStates(xAnimTable* table) {
    NewStateMany(table, "FlyShoot01", kFlyStates, AnimState_EndLoop, kFlyStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr, nullptr, 0);
}

void zBiplanePlayerFlyAndShoot::AddActionTransitions(xAnimTable* table) {
    manager->AddStandardTransitionsTo(zBiplanePlayerNS::kCrashAction, table, "FlyShoot*");
    manager->AddStandardTransitionsTo(zCommonActionID::CustomAnim, table, "FlyShoot*");
}

void zBiplanePlayerFlyAndShoot::Setup() {
    impactSparkFXScript = FlyEffectScript("Biplane_ImpactSpark_reference");
    impactSparkBiplaneFXScript = FlyEffectScript("Biplane_ImpactSpark_Biplane_reference");
    floatingSparksFXScript = FlyEffectScript("Biplane_FloatingSparks_reference");
    outgoingBulletStreakFXScript = FlyEffectScript("Biplane_ProjectileDart_reference");
    heavyBulletStreakFXScript = FlyEffectScript("Biplane_ProjectileHeavyDart_reference");
    muzzleFlashFXScript = FlyEffectScript("Biplane_MuzzleFlash_reference");
    bulletSoundFXScript = FlyEffectScript("Biplane_Shoot_SoundFX_reference");
    bulletSoundHeavyFXScript = FlyEffectScript("Biplane_Shoot_SoundFX_Heavy_reference");
    bulletSoundCheatFXScript = FlyEffectScript("Biplane_Shoot_SoundFX_Cheat_reference");
    impactSmokeFXScript = FlyEffectScript("Biplane_ImpactSmoke_reference");
    boostContrailFXScript = FlyEffectScript("Biplane_BoostContrail_reference");
    jetFlameObj = reinterpret_cast<xEnt*>(zSceneFindEntity("JetFlame_ref"));
    ribbonEffect = FlyTrailRibbon("Glide_Trail_Ribbon_Emitter_reference");
    boostRibbonEffect = FlyTrailRibbon("Fly_Ribbon_Emitter_reference");
    brakeSnd = FlySound("buzz_brake_snd_ref");
    collideSnd = FlySound("buzz_collide_snd_ref");
    zBiplanePlayer* plane = Plane();
    plane->flyingCam.create();
    // The flight model holds a pointer back to its plane.
    plane->flyingCam.player = plane;
    muzzleFlashSpawnPt = boostContrailSpawnPt = nullptr;
    eventForceStart = false;
    // A fresh gun has its clocks at zero and its side at +1, so the first shot leaves the right
    // muzzle.
    gun = Gun{};
}

void zBiplanePlayerFlyAndShoot::SendHud(uint32_t event) const {
    Zozu::EventActionOneInt params{};
    params.param0 = static_cast<int16_t>(player->viewportIndex);
    zEntEventAllOfType(nullptr, 0, event, &params, kHudBaseType, FE_NO);
}

void zBiplanePlayerFlyAndShoot::StartHudFlashing() {
    // UpdateSuggestPrompt calls this in every frame with a target in range; the test keeps the
    // event to one per prompt.
    if (hudFlashing) return;
    SendHud(kFlyEventSuggestOn);
    hudFlashing = true;
}

void zBiplanePlayerFlyAndShoot::Reset() {
    curAvailableMove = eBiplaneSM_None;
    eventForceStart = glideBoosting = false;
    boostReleased = true;
    boostCoolDownTimer = specialMoveTimer = 0.0f;
    // The off event has to go out while the flag still tells that the prompt is on; clearing the
    // flag first would leave the HUD flashing.
    if (hudFlashing) {
        SendHud(kFlyEventSuggestOff);
        hudFlashing = false;
    }
    hudKeepFlashing = false;
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    // The state is set directly and with a blend time of zero, so the plane is in its model's fly
    // pose at once instead of waiting for a transition. Without a playing animation or a table
    // this step is skipped.
    if (play && play->NumSingle > 0 && play->Table)
        if (xAnimState* fly = xAnimTableGetState(play->Table, FlyStateName(StateNumberOf(Plane()->modelType))))
            xAnimPlaySetState(&play->Single[0], fly, 0.0f);
    manager->SetCurrentAction(this);
}

void zBiplanePlayerFlyAndShoot::Begin() {
    zBiplanePlayer* plane = Plane();
    // A plane coming back from a crash has no hit points left. If they stayed at zero, the crash's
    // check would pass again and end this flight as it began.
    if (plane->IsDead()) plane->ResetHealth();
    lastHitObject = nullptr;
    // RibbonFX counts this down before it makes the glide trails, so they appear a quarter of a
    // second into the flight.
    glideFXTimer = kFlyGlideTrailDelay;
    curAvailableMove = eBiplaneSM_None;
    SendHud(kFlyEventManeuverPromptOff);
    boostReleased = true;
    boostCoolDownTimer = specialMoveTimer = 0.0f;
    boosting = hudFlashing = hudKeepFlashing = false;
    plane->SetSpecWeapType(SW_NONE);
    hitType = 0;
    dpos = {0.0f, 0.0f, 0.0f};
    plane->crashDelay = 0.0f;
    plane->shouldCrash = false;
    if (plane->frame) plane->frame->vel = {0.0f, 0.0f, 0.0f};
    // Trails left by an earlier flight go back first, so a revived plane does not hold four.
    FlyTrailsDestroy(boostRibbonEffect, boostRibbonInstance);
    if (boostRibbonEffect)
        for (xFXRibbon*& trail : boostRibbonInstance) trail = boostRibbonEffect->createRibbon();
    eventForceStart = false;
    if (jetFlameObj) {
        static const uint32_t kEventAnimPlayLoop = xStrHash("AnimPlayLoop");
        zEntEvent(plane, 0, jetFlameObj, kFlyEventShow, nullptr, FE_NO);
        Zozu::EventActionOneFloat loop{};
        loop.param0 = 1.0f;
        zEntEvent(plane, 0, jetFlameObj, kEventAnimPlayLoop, &loop, FE_NO);
    }
}

// Null pointers are how Move and Update know that they may take a new point, so both are cleared
// as soon as the points are back in the pool.
void zBiplanePlayerFlyAndShoot::ReturnSpawnPoints() {
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(boostContrailSpawnPt);
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(muzzleFlashSpawnPt);
    boostContrailSpawnPt = muzzleFlashSpawnPt = nullptr;
}

void zBiplanePlayerFlyAndShoot::End() {
    if (hudFlashing) {
        SendHud(kFlyEventSuggestOff);
        hudFlashing = false;
    }
    hudKeepFlashing = false;
    // Both pairs of trails go back here. The assets in `ribbonEffect` and `boostRibbonEffect`
    // stay, since Begin and RibbonFX make the next flight's trails from them.
    FlyTrailsDestroy(ribbonEffect, ribbonInstance);
    FlyTrailsDestroy(boostRibbonEffect, boostRibbonInstance);
    ReturnSpawnPoints();
    zBiplanePlayer* plane = Plane();
    if (plane->frame) plane->frame->mode |= 0x20;
    if (jetFlameObj) zEntEvent(plane, 0, jetFlameObj, kFlyEventHide, nullptr, FE_NO);
    if (!zSceneIsMultiplayerLevel()) {
        static const uint32_t kEventControlOff = xStrHash("ControlOff");
        zEntEventAllOfType(nullptr, 0, kEventControlOff, nullptr, kPlayerTypeIndex, FE_NO);
    }
    dpos = {0.0f, 0.0f, 0.0f};
}

// The jump action handles gusts for the plane too; if the manager has no such action, the gust has
// no effect.
void zBiplanePlayerFlyAndShoot::ApplyGust(const xVec3& v) {
    if (zPlayerAction* jump = manager->GetAction(kFlyJumpAction)) jump->ApplyGust(v);
}

// Only stores the stick, raw; Update applies the dead zone when it sets the goals. Yaw is left as
// it was. The crash overrides this to steer by itself.
void zBiplanePlayerFlyAndShoot::FlightControl(float a, float b, float) {
    roll = a;
    pitch = b;
}

void zBiplanePlayerFlyAndShoot::Move(xScene* scene, float dt, xEntFrame* frame) {
    zBiplanePlayer* plane = Plane();
    zPlayerInput* pad = plane->playerInput;
    const bool ai = plane->IsAI();
    // An AI plane, or one without a pad, gets a centered stick, so FlightControl is still called
    // with defined values.
    const xVec2 stick = pad && !ai ? pad->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    FlightControl(stick.x, stick.y, dt);
    plane->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    plane->HandleMovement(scene, dt, frame);
    // With the controls off, the boost and brake flags keep their last values, as nothing below
    // runs. AI planes go on regardless.
    if (plane->controlOff != 0 && !ai) return;
    zCamBiplaneGlide& flight = plane->flyingCam;
    const bool boost = pad && pad->On(zPlayerInputNS::GAMEACTION_BIPLANE_BOOST, false, true);
    const bool brake = pad && pad->On(zPlayerInputNS::GAMEACTION_BIPLANE_BRAKE, false, true);
    // Boost wins over brake. Both held gives boosting without braking, brake alone gives braking,
    // and with neither the last line of the method clears the braking flag.
    if (boost) {
        glideBoosting = true;
        flight.boosting = true;
        flight.braking = false;
        // The pointer test keeps it to one contrail for as long as the button is held; letting go
        // returns the point, and the next press can take a new one.
        if (boostContrailFXScript && !boostContrailSpawnPt) {
            boostContrailSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_BoostContrail");
            if (boostContrailSpawnPt)
                boostContrailSpawnPt->Init(boostContrailFXScript, plane, plane->ogModel, -1, nullptr, nullptr, nullptr, nullptr, true);
        }
    } else {
        glideBoosting = false;
        if (brake) {
            flight.braking = true;
        }
        flight.boosting = false;
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(boostContrailSpawnPt);
        boostContrailSpawnPt = nullptr;
    }
    if (!brake) flight.braking = false;
}

void zBiplanePlayerFlyAndShoot::StepFlight(float dt) {
    zBiplanePlayer* plane = Plane();
    zCamBiplaneGlide& flight = plane->flyingCam;
    // The flight model advances even when the plane has no frame; only the copying below is left
    // out then.
    flight.UpdateFlightTransfrom(dt);
    flight.UpdatePlayerMat(dt);
    flight.UpdateCamTransform(dt);
    if (!plane->frame) return;
    // Read before GetPlayerMatrix overwrites it, because `dpos` is the distance moved in this
    // step: from x = 10 to x = 13 it is 3. Taken afterward, it would be zero.
    const xVec3 before = plane->frame->mat.pos;
    flight.GetPlayerMatrix(&plane->frame->mat);
    if (plane->ogModel) *xModelMat(plane->ogModel) = plane->frame->mat;
    dpos = xVec3Difference(plane->frame->mat.pos, before);
}

void zBiplanePlayerFlyAndShoot::Update(float dt) {
    zBiplanePlayer* plane = Plane();
    plane->DefaultUpdate(dt);
    if (boostCoolDownTimer > 0.0f) boostCoolDownTimer -= dt;
    const bool story = FlyStoryScene();
    // In a story scene only player index 0 flies from here, while in other scenes each human
    // player's plane does. AI planes are not stepped by this action in either case.
    const bool flies = !(story && plane->playerIndex > 0) && !plane->IsAI();
    zCamBiplaneGlide& flight = plane->flyingCam;
    if (flies && plane->controlOff == 0) {
        // When the animation state carries the flag, the goals keep their last values, but the
        // flight below is still stepped.
        if (!(xEntGetAnimFlags(plane) & kFlyNoStickFlag)) {
            flight.goalYaw = FlyDeadZone(yaw);
            flight.goalPitch = FlyDeadZone(pitch);
            flight.goalRoll = FlyDeadZone(roll);
            zPlayerInput* pad = plane->playerInput;
            if (brakeSnd && pad && pad->GetStickOffset(1, zPlayerInputNS::PADTYPE_GAME).y < -0.5f)
                zEntEvent(nullptr, 0, brakeSnd, kEventSoundFXPlay, nullptr, FE_NO);
        }
        StepFlight(dt);
    }
    // Read after the flight step, so it takes in any change the step made to the flag.
    boosting = flight.boosting;
    // The bones are taken in reverse here: boost trail 0 starts at bone 68 and trail 1 at bone 67,
    // while RibbonFX pairs glide trail 0 with 67. Begin made these trails, so a boost only extends
    // them.
    if (boosting && boostRibbonEffect)
        for (int i = 0; i < 2; ++i)
            if (boostRibbonInstance[i]) boostRibbonEffect->emit(boostRibbonInstance[i], FlyTrailFrame(plane, kFlyTrailBones[1 - i], 0.0f));
    RibbonFX(dt);
    zPlayerInput* pad = plane->playerInput;
    const bool pipper = plane->pipperEnabled && !plane->IsAI();
    const bool fireDown = pad && (pad->Pressed(zPlayerInputNS::GAMEACTION_BIPLANE_SHOOT_PRIMARY, false, true) ||
                                  pad->Pressed(zPlayerInputNS::GAMEACTION_BIPLANE_SHOOT_SECONDARY, false, true));
    const bool fireHeld = pad && (pad->On(zPlayerInputNS::GAMEACTION_BIPLANE_SHOOT_PRIMARY, false, true) ||
                                  pad->On(zPlayerInputNS::GAMEACTION_BIPLANE_SHOOT_SECONDARY, false, true));
    // The flash begins on the press but lasts as long as a fire button is held, so the pointer
    // test stops a second button from adding another flash.
    if (fireDown && !muzzleFlashSpawnPt && !pipper && muzzleFlashFXScript) {
        muzzleFlashSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_MuzzleFlash");
        if (muzzleFlashSpawnPt)
            muzzleFlashSpawnPt->Init(muzzleFlashFXScript, plane, plane->ogModel, -1, nullptr, nullptr, &effectPos, nullptr, true);
    }
    if (!fireHeld) {
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(muzzleFlashSpawnPt);
        muzzleFlashSpawnPt = nullptr;
        shootTimer = -1.0f;
    }
    // The two ways of aiming exclude each other: with the pipper on, auto-aim is skipped. Both
    // come before Shoot, so that a shot goes by this frame's aim.
    if (pipper) UpdateAimTarget();
    if (!pipper && pad && pad->GetOwnerType() == zPlayerInputNS::OWNER_HUMAN) AutoAim();
    if (fireHeld) Shoot();
    else plane->firing = false;
    if (!(story && plane->playerIndex > 0)) UpdateSpecialManeuver(dt);
    if (!story) UpdateSuggestPrompt();
    // The prompt lives only while UpdateSuggestPrompt renews it. A target in range sets the keep
    // flag, which survives this test and is cleared just below; in the next frame without a target
    // it stays false and the off event goes out. The test must therefore follow that call.
    if (hudFlashing && !hudKeepFlashing) {
        SendHud(kFlyEventSuggestOff);
        hudFlashing = false;
    }
    hudKeepFlashing = false;
    if (pad && pad->Pressed(zPlayerInputNS::GAMEACTION_BIPLANE_SPECIAL_WEAPON, false, true)) FireSpecialWeapon();
}

void zBiplanePlayerFlyAndShoot::EndSpecialOffer() {
    curAvailableMove = eBiplaneSM_None;
    SendHud(kFlyEventManeuverPromptOff);
    specialMoveTimer = 0.0f;
}

// Does nothing until a move is on offer. Without a pad the shake counts as 0, so the offer can
// only lapse.
void zBiplanePlayerFlyAndShoot::UpdateSpecialManeuver(float dt) {
    if (curAvailableMove == eBiplaneSM_None) return;
    zBiplanePlayer* plane = Plane();
    zPlayerInput* pad = plane->playerInput;
    const float shake = pad ? pad->GetShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_LeftRight) : 0.0f;
    // The shake is tested before the timer grows, so an answer in the offer's last frame still
    // counts. The event is chosen before EndSpecialOffer, which clears the move it depends on.
    if (shake > kFlyManeuverShake) {
        const uint32_t event = curAvailableMove == eBiplaneSM_Up ? kFlyEventManeuverUp : kFlyEventManeuverDown;
        zEntEvent(plane, 0, plane, event, nullptr, FE_NO);
        EndSpecialOffer();
        return;
    }
    specialMoveTimer += dt;
    if (specialMoveTimer > kFlyManeuverOffer) EndSpecialOffer();
}

void zBiplanePlayerFlyAndShoot::UpdateSuggestPrompt() {
    zBiplanePlayer* plane = Plane();
    // Only balloons and tennis balls bring up the prompt; with other special weapons the keep flag
    // stays false and Update turns a running prompt off.
    if ((plane->swType != SW_BALLOON && plane->swType != SW_TENNIS_BALL) || !plane->frame) return;
    const xMat4x3& m = plane->frame->mat;
    for (int i = 0; i < globals.players.numPlayers; ++i) {
        const zPlayer* other = globals.players.playerArray[i];
        if (!other || other == plane) continue;
        const xVec3 offset = xVec3Difference(other->Position(), m.pos);
        // A plane 30 units ahead gives 900, under 3600, and passes. One at exactly 60 does not,
        // nor does one behind the nose, where the dot product is negative. The first match is
        // enough, so the search ends there.
        if (xVec3Dot(offset, offset) >= kFlySuggestRangeSq || xVec3Dot(offset, m.at) < 0.0f) continue;
        StartHudFlashing();
        hudKeepFlashing = true;
        return;
    }
}

void zBiplanePlayerFlyAndShoot::UpdateLean(float dt) {
    zBiplanePlayer* plane = Plane();
    zPlayerInput* pad = plane->playerInput;
    xAnimPlay* play = plane->ogModel ? plane->ogModel->Anim : nullptr;
    if (!play || play->NumSingle < 1) return;
    float lean = 0.0f;
    if (pad && pad->On(zPlayerInputNS::MISCACTION_R1, false, true)) lean -= kFlyLean;
    if (pad && pad->On(zPlayerInputNS::MISCACTION_L1, false, true)) lean += kFlyLean;
    // R1 gives a goal of 1.5, L1 gives 0.5, and both together cancel out to the neutral 1.
    const float goal = std::fabs(lean) >= 0.00001f ? 1.0f - lean : 1.0f;
    float& weight = play->Single[0].BilinearLerp[0];
    const float step = kFlyLeanRate * dt;
    // The min and max stop the weight at the goal instead of letting it swing past. At 2.4 per
    // second, a change of 0.5 takes about 0.21 seconds.
    weight = weight < goal ? std::min(goal, weight + step) : std::max(goal, weight - step);
    weight = std::clamp(weight, 0.0f, kFlyLeanMax);
}

void zBiplanePlayerFlyAndShoot::RibbonFX(float dt) {
    if (!ribbonEffect) return;
    glideFXTimer -= dt;
    // The timer is not restarted here, so once it has run out each frame fills any empty slot.
    // Begin's new delay is what holds the trails back in the next flight.
    if (glideFXTimer <= 0.0f)
        for (xFXRibbon*& trail : ribbonInstance)
            if (!trail) trail = ribbonEffect->createRibbon();
    zBiplanePlayer* plane = Plane();
    for (int i = 0; i < 2; ++i)
        if (ribbonInstance[i])
            ribbonEffect->emit(ribbonInstance[i], FlyTrailFrame(plane, kFlyTrailBones[i], kFlyGlideTrailOutboard * (i == 0 ? -1.0f : 1.0f)));
}

void zBiplanePlayerFlyAndShoot::Damage(const zCombatDamageInfo& info) {
    zBiplanePlayer* plane = Plane();
    plane->Rumble(4);
    const xVec3& k = info.knockback;
    // A knockback of almost no length has no direction to judge, so the class is picked at random;
    // the same goes for a plane without a frame.
    if (xVec3Dot(k, k) < 0.00001f || !plane->frame) {
        hitType = 1 + xrand_RandomInt32() % 3;
    } else if (xVec3Dot(k, plane->frame->mat.at) <= -0.7f) {
        hitType = 1;
    } else {
        hitType = xVec3Dot(k, plane->frame->mat.right) > 0.0f ? 2 : 3;
    }
    // A sound still playing is left alone, so quick hits in a row do not restart it each time.
    if (collideSnd && plane->frame && !collideSnd->zsa.IsPlaying()) {
        collideSnd->zsa.Play(0, -1, nullptr);
        collideSnd->zsa.SetPosition(&plane->frame->mat.pos);
    }
}
