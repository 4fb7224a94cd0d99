// The biplane's crash: the spiral along a death curve, the explosion and the reset that follows.
#include "Engine/Game/zBiplanePlayerFallToDeath.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstdio>

namespace {

// Takes a plane whose hit points are gone through its crash and hands it back to the fly-and-shoot
// action. Begin starts a curve on the plane's flyingCam, Update steps that flight until time or
// the curve runs out, and then Explode hides the plane and starts the effect. The plane's
// `exploded` flag links the two actions: Begin clears it, ResetAfterCrash sets it, and the fly
// states' start checks wait for it.
constexpr int kCrashStates = 8;
constexpr uint32_t kCrashStateUserFlags = 0x2000000;
constexpr float kCrashDeadZone = 0.1f;
// The rumbles of the spiral and of the explosion.
constexpr int kCrashRumbleSpiral = 5;
constexpr int kCrashRumbleExplosion = 3;

// Each number has its own static buffer, so a returned name stays valid while others are made. `n`
// must be 1 to 8, since it indexes the table as n - 1.
const char* CrashStateName(int n) {
    static char names[kCrashStates][10];
    std::snprintf(names[n - 1], sizeof(names[0]), "Crash%02d", n);
    return names[n - 1];
}

FX::zFXSpawn* CrashEffectScript(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

float CrashDeadZone(float v) { return std::fabs(v) < kCrashDeadZone ? 0.0f : v; }

// The animation callback gets no model number, so each model has its own instance with the number
// built in. A model type outside 1 to 8 matches none of them.
template <int N>
uint32_t CrashCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* crash = static_cast<zBiplanePlayerFallToDeath*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
    if (!crash || !crash->IsEnabled()) return 0;
    zBiplanePlayer* plane = crash->Plane();
    return plane->GetCurrentHitPoints() <= 0.0f && plane->modelType == N ? 1 : 0;
}

constexpr xAnimTransitionCB kCrashChecks[kCrashStates] = {CrashCheck<1>, CrashCheck<2>, CrashCheck<3>, CrashCheck<4>,
                                                         CrashCheck<5>, CrashCheck<6>, CrashCheck<7>, CrashCheck<8>};

} // namespace

uint32_t zBiplanePlayerFallToDeath::GetID() { return zBiplanePlayerNS::kCrashAction; }

void zBiplanePlayerFallToDeath::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition,
                                                   xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                   uint32_t userFlags, SpecialActions) {
    for (int n = 1; n <= kCrashStates; ++n)
        AddActionTransition(table, fromState, CrashStateName(n), kCrashChecks[n - 1], condition, callback, priority, blendTime, flags,
                            userFlags);
}

void zBiplanePlayerFallToDeath::AddStates(xAnimTable* table) {
    NewStateMany(table, "Crash01", kCrashStates, AnimState_EndLoop, kCrashStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr, nullptr, 0);
}

void zBiplanePlayerFallToDeath::AddActionTransitions(xAnimTable* table) {
    manager->AddStandardTransitionsTo(zBiplanePlayerNS::kFlyAndShootAction, table, "Crash*");
}

void zBiplanePlayerFallToDeath::Setup() {
    deathSpiralSoundFXScript = CrashEffectScript("Biplane_DeathSpiral_SoundFX_reference");
    explosionFXScript = CrashEffectScript("Biplane_DeathExplosion_reference");
    explosionSpawnPt = nullptr;
    // A curve the flight model could not fly is refused here: that crash explodes without a spiral.
    death1 = zBiplaneCurveFind("Biplane_DeathSpiral_01_reference");
    death2 = zBiplaneCurveFind("Biplane_DeathSpiral_02_reference");
    pitch = roll = yaw = 0.0f;
    exploding = false;
}

// The base Reset is not called, so this one neither changes the animation state nor makes the
// crash the current action. The two timers are left to Begin and End.
void zBiplanePlayerFallToDeath::Reset() {
    pitch = roll = yaw = 0.0f;
    exploding = false;
}

void zBiplanePlayerFallToDeath::Begin() {
    zBiplanePlayer* plane = Plane();
    pitch = roll = yaw = explosionTime = deathTime = 0.0f;
    exploding = false;
    plane->exploded = false;
    // A missing curve is not replaced by the other one: the plane is marked for instant death and
    // the first Update explodes it.
    const Zozu::zBiplaneCurveAsset* curve = xurand() < 0.5f ? death1 : death2;
    if (curve) plane->flyingCam.StartCurve(curve);
    else plane->instantDeath = true;
    if (!plane->instantDeath && deathSpiralSoundFXScript)
        // The sound's point goes back to the pool by itself once it has played.
        if (FX::zFXSpawn* sound = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_DeathSpiralSound"))
            sound->Init(deathSpiralSoundFXScript, plane, plane->ogModel, -1, nullptr, nullptr, nullptr, nullptr, true);
}

// The goals go straight into the flight model, because this class's Update does not copy pitch,
// yaw and roll there as the base one does. With level wings right.y is 0 and so is the yaw goal; a
// tilt of 0.05 also gives 0, being inside the dead zone.
void zBiplanePlayerFallToDeath::FlightControl(float, float, float) {
    zBiplanePlayer* plane = Plane();
    if (!plane->frame) return;
    const xMat4x3& m = plane->frame->mat;
    pitch = m.up.y;
    yaw = -m.right.y;
    roll = 1.0f;
    zCamBiplaneGlide& flight = plane->flyingCam;
    flight.goalYaw = CrashDeadZone(-m.right.y);
    flight.goalPitch = CrashDeadZone(m.up.y);
    flight.goalRoll = 1.0f;
}

void zBiplanePlayerFallToDeath::Explode() {
    zBiplanePlayer* plane = Plane();
    plane->Rumble(kCrashRumbleExplosion);
    exploding = true;
    plane->HidePlaneBody();
    plane->flags &= static_cast<uint8_t>(~kEntVisible);
    if (plane->ogModel) plane->ogModel->Hide();
    // Without a script no point is taken, and Update then counts the effect as done, so only the
    // time since the crash began holds back the reset.
    if (!explosionFXScript) return;
    explosionSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_Explosion");
    if (explosionSpawnPt) explosionSpawnPt->Init(explosionFXScript, plane, plane->ogModel, -1, nullptr, nullptr, nullptr, nullptr, true);
}

void zBiplanePlayerFallToDeath::ResetAfterCrash() {
    zBiplanePlayer* plane = Plane();
    // Set before either kind of reset, since the fly states cannot be entered without it.
    plane->exploded = true;
    if (globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID)) {
        zSceneReset();
        return;
    }
    static const uint32_t kEventReset = xWMLTypesEventID("Reset");
    zEntEvent(nullptr, 0, plane, kEventReset, nullptr, FE_NO);
}

void zBiplanePlayerFallToDeath::Update(float dt) {
    zBiplanePlayer* plane = Plane();
    if (!exploding) plane->Rumble(kCrashRumbleSpiral);
    deathTime += dt;
    if (!exploding && (plane->instantDeath || deathTime > zBiplaneCrashNS::kSpiralSeconds)) {
        Explode();
    } else if (!exploding) {
        StepFlight(dt);
        plane->UpdatePlaneBody();
        const zCamBiplaneGlide& flight = plane->flyingCam;
        // When the flight reports neither a running move nor one finishing, the next Update
        // explodes the plane, even if the three seconds are not over.
        if (!flight.perfSpecialMove && !flight.camFinishingSM) plane->instantDeath = true;
    }
    // The frame that explodes the plane passes this test too, so the explosion's clock gets its
    // first step at once.
    if (!exploding) return;
    explosionTime += dt;
    // An effect still running after a second is cut off here. Clearing the pointer makes
    // `effectDone` true in this same frame.
    if (explosionTime > zBiplaneCrashNS::kExplosionSeconds && explosionSpawnPt) {
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(explosionSpawnPt);
        explosionSpawnPt = nullptr;
    }
    const bool effectDone = !explosionSpawnPt || !explosionSpawnPt->IsRunning();
    if (deathTime > zBiplaneCrashNS::kResetSeconds && effectDone) ResetAfterCrash();
}

void zBiplanePlayerFallToDeath::End() {
    zBiplanePlayer* plane = Plane();
    pitch = roll = yaw = explosionTime = deathTime = 0.0f;
    exploding = false;
    // Explode cleared the visible flag, so the body, contrail and player come back only if the
    // plane has been made visible again by now.
    if (plane->IsVisible()) {
        plane->ShowPlaneBody();
        if (!plane->contrailSpawnPt && plane->contrailFXScript) {
            plane->contrailSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_Contrail");
            if (plane->contrailSpawnPt)
                plane->contrailSpawnPt->Init(plane->contrailFXScript, plane, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
        }
        plane->ShowPlayer();
    }
    plane->flyingCam.stop();
}
