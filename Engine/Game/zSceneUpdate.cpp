// The scene's frame: the objects of the update list advance by the frame time, some of them also
// while the game is paused; then the modules step, the screen fades advance, the pending scene switch
// is started, the fades draw, the scene fade and the black-and-white transition advance.
#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xDecal.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zUIFlashOnScreenText.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xFunctionGenerator.h"
#include "Engine/Core/x/xModelRefAnim.h"
#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Core/x/xFX.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zSoundListener.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zButtonMasherMashChecker.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zInteractiveMusic.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zProjectileSpawner.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneScreenAdj.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zScript.h"
#include "Engine/Game/zFog.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zTriggerEntity.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zUIGroup.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zUpdateCull.h"
#include "Source/Engine/Graphics/GlobalBWSettings.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <cassert>

float gSceneUpdateTime = 0.0f;
uint32_t sSuddenMove = 0;
float zSceneUpdate_AfterPlayerUpdate_dt = 0.0f;

namespace {

constexpr uint64_t kStoryCounterId = 0x390001A0;
constexpr uint32_t kTypeDragRope = 112;
constexpr uint32_t kTypeTriggerOG = 80;
constexpr uint32_t kTypeTriggerEntity = 81;
constexpr uint32_t kTypeSpringboard = 234;

uint32_t enableScreenAdj = 0;

constexpr int kScenePorts = 4;
constexpr float kStickDeadZone = 45.0f;
constexpr float kStickRateLimit = 90.0f;
constexpr float kScreenAdjStep = 0.001f;
constexpr float kScreenAdjRateScale = 0.00006f;
constexpr float kScreenAdjLimit = 0.2f;

// The input of each port whose controller is in use, in port order.
template <typename Fn>
void ForEachActivePad(Fn&& fn) {
    for (int port = 0; port < kScenePorts; ++port) {
        if (!xTRCPadIsPort(port, TRC_PadActive)) continue;
        if (zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(static_cast<uint32_t>(port))) {
            if (fn(pad)) return;
        }
    }
}

bool PadPressed(zPlayerInput* pad, zPlayerInputNS::Action action) { return pad->Pressed(action, false, true) != 0; }
bool PadHeld(zPlayerInput* pad, zPlayerInputNS::Action action) { return pad->On(action, false, true) != 0; }

// A stick beyond its dead zone sets the rate of its axis; inside it leaves the rate as it was.
void SetStickRate(float v, float& rate) {
    if (v > kStickDeadZone) rate = std::min(v - kStickDeadZone, kStickRateLimit);
    else if (v < -kStickDeadZone) rate = std::max(v + kStickDeadZone, -kStickRateLimit);
}

// The players may nudge the picture on the television: restore, centre, move by stick or buttons.
void AdjustScreen() {
    if (!enableScreenAdj) return;
    float rateX = 0.0f;
    float rateY = 0.0f;
    ForEachActivePad([&](zPlayerInput* pad) {
        if (PadPressed(pad, zPlayerInputNS::MISCACTION_C)) {
            offsetx = oldOffsetx;
            offsety = oldOffsety;
        }
        if (PadPressed(pad, zPlayerInputNS::MISCACTION_B)) offsetx = offsety = 0.0f;
        const xVec2 stick = pad->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME);
        SetStickRate(stick.x, rateX);
        SetStickRate(stick.y, rateY);
        if (PadHeld(pad, zPlayerInputNS::MISCACTION_UP)) offsety -= kScreenAdjStep;
        if (PadHeld(pad, zPlayerInputNS::MISCACTION_DOWN)) offsety += kScreenAdjStep;
        if (PadHeld(pad, zPlayerInputNS::MISCACTION_LEFT)) offsetx -= kScreenAdjStep;
        if (PadHeld(pad, zPlayerInputNS::MISCACTION_RIGHT)) offsetx += kScreenAdjStep;
        return false;
    });
    offsetx = std::clamp(offsetx + kScreenAdjRateScale * rateX, -kScreenAdjLimit, kScreenAdjLimit);
    offsety = std::clamp(offsety + kScreenAdjRateScale * rateY, -kScreenAdjLimit, kScreenAdjLimit);
}

// A skippable cutscene or fly-through stops at the first controller's A.
void SkipCutscene(xBase* running) {
    if (!running || !globals.skippableCutscenes) return;
    ForEachActivePad([&](zPlayerInput* pad) {
        if (!PadPressed(pad, zPlayerInputNS::MISCACTION_A)) return false;
        zEntEvent(running, kEventStop, nullptr);
        return true;
    });
}

// A saved game that is being cleared also clears the story counter, unless the game is in the
// menu or leaving the scene.
void ClearSerializerOnce(zScene* scene) {
    if (!globals.clearXSerializer) return;
    if (scene->sceneID != kSceneIdMenu && !scene->pendingPortal.IsPending()) {
        xBase* counter = zSceneFindObject(kStoryCounterId);
        if (xBaseIsA(counter, kCounterTypeIndex)) static_cast<xCounter*>(counter)->count = 0;
    }
    globals.clearXSerializer = false;
}

// An entity's own update, when it has one. The update takes the engine's scene part, which game
// entities do not read; they get none.
void UpdateEntity(xBase* object, float dt) {
    assert(object->baseFlags & kBaseIsEntity);
    auto* ent = static_cast<xEnt*>(object);
    if (ent->update) ent->update(ent, nullptr, dt);
}

// An entity's keyframed bodies are given its own place as their target over no time: they stand
// still unless its update drives them on.
void HoldKeyframedBodies(xEnt* ent) {
    if (!ent->physicsObject.GetRigidBody(0)) return;
    const PhysicsKit::Transform at = ent->physicsObject.GetTransform();
    ent->physicsObject.UpdateKeyframedMotion(0.0f, at.translation, at.rotation);
}

// The per-frame update of one object by its type; a type that derives from the NPC base counts as it.
void UpdateObject(xBase* object, zScene* scene, float dt, bool paused) {
    const uint32_t type = xBaseIsA(object, kSceneTypeNPCBase) ? kSceneTypeNPCBase : object->typeID;
    switch (type) {
    case kSceneTypeNPCBase:
    case kBSPTypeIndex:
    case kPlatformTypeIndex:
    case kTypeTriggerOG:
    case kTypeSpringboard:
        if (!paused) UpdateEntity(object, dt);
        return;
    case kTriggerPhantomTypeIndex:
        if (!paused) static_cast<TriggerPhantom*>(object)->Update(dt);
        return;
    case 78:
        if (!paused || static_cast<xTimer*>(object)->runsInPause) xTimerUpdate(object, scene, dt);
        return;
    case FX::zFXSpawn::kTypeIndex:
        // Paused spawn points stand still unless a cinematic plays.
        if (FX::zFXSpawn* spawn = FX::zFXSpawn::Of(object)) spawn->Update(paused && !globals.runningCinematic ? 0.0f : dt);
        return;
    case xFunctionGenerator::kTypeIndex:
        if (!paused) static_cast<xFunctionGenerator*>(object)->Update(dt);
        return;
    case 76: zScriptUpdate(static_cast<zScript*>(object), dt, zScriptFrame{paused, globals.runningCinematic != nullptr, globals.runningCameraFly != nullptr}); return;
    case kPOWGroupTypeIndex:
        if (!paused) static_cast<zPOWGroup*>(object)->Update(dt);
        return;
    case zInteractiveMusic::kTypeIndex:
        if (!paused) static_cast<zInteractiveMusic*>(object)->Update(dt);
        return;
    case 154:
        if (!paused)
            if (zHintSphere* sphere = zHintSphere::Of(object)) sphere->UpdateParseOne();
        return;
    case kOnScreenTextTypeIndex:
        if (!paused) static_cast<zUIFlashOnScreenText*>(object)->Update(dt);
        return;
    case kProjectileSpawnerTypeIndex:
        if (!paused) static_cast<zProjectileSpawner*>(object)->Update(dt);
        return;
    case zFloatingCollectibleSpawner::kTypeIndex:
        if (!paused) static_cast<zFloatingCollectibleSpawner*>(object)->Update(dt);
        return;
    case zCollectibleSpawner::kTypeIndex:
        if (!paused) static_cast<zCollectibleSpawner*>(object)->Update(dt);
        return;
    case 104:
    case 156:
    case 238:
    case 171:
    case 176:
        if (!paused) zHazard_Update(object, scene, dt);
        return;
    case 96: case 114: case 91: case 90: case 107: case 162:
    case 108: case 109: case 110: case 111: case 113: case 117: case 118: case 119: case 120: case 121:
    case 122: case 124: case 125: case 127: case 128: case 129: case 130: case 131: case 132: case 133:
    case 134: case 135: case 136: case 137: case 138: case 149: case 150: case 151: case 153: case 155:
        if (!paused) zInteractionDevice_TimeStep(object, dt);
        return;
    case kUIGroupTypeIndex:
        zUIGroupUpdate(object, nullptr, dt);
        return;
    default:
        // HUD objects update after the effects; the other types of the list have no update here.
        return;
    }
}

void WalkUpdateList(zScene* scene, float dt, bool paused) {
    Util::NodeListBase& list = scene->update_list;
    for (Util::NodeHeader* n = list.First(); n != list.End();) {
        Util::NodeHeader* next = n->next;
        xBase* object = zSceneObjectOfUpdateNode(n);
        n = next;
        if (object->baseFlags & (kBaseCulled | kBaseRoomHidden)) continue;
        if (object->baseFlags & kBaseIsEntity) HoldKeyframedBodies(static_cast<xEnt*>(object));
        UpdateObject(object, scene, dt, paused);
    }
}

void StartPendingSwitch(zScene* scene) {
    if (TRC::trcModule->saveLoad.IsSaveSystemBusy() || Graphics::HasMovie()) return;
    if (!scene->pendingPortal.IsPending()) return;
    zGameStateSwitch(scene->pendingPortal.GetSceneID() == SCENE_ID_MNU_START ? eGameState_Exit : eGameState_SceneSwitch);
}

void AdvanceBlackAndWhite(float dt) {
    if (!Graphics::GlobalBWSettings::Enabled) return;
    BWSwitchTimerTick -= dt;
    if (BWSwitchTimerTick < 0.0f) {
        BWSwitchTimerTick = 0.0f;
        if (BWSwitchReversed) {
            Graphics::GlobalBWSettings::Enabled = false;
            BWSwitchReversed = false;
        }
    } else if (BWSwitchTime > 0.0f) {
        Graphics::GlobalBWSettings::BlendFactor =
            BWSwitchReversed ? BWSwitchTimerTick / BWSwitchTime : (BWSwitchTime - BWSwitchTimerTick) / BWSwitchTime;
    }
}

} // namespace

void zSceneEnableScreenAdj(uint32_t on) { enableScreenAdj = on; }

void zSceneSetOldScreenAdj() {
    oldOffsetx = offsetx;
    oldOffsety = offsety;
}

void zSceneUpdate(float elapsedSec) {
    zScene* scene = globals.sceneCur;
    if (elapsedSec == 0.0f || !scene) return;
    ClearSerializerOnce(scene);
    const bool paused = zGameIsPaused();
    gSceneUpdateTime = elapsedSec;
    zCombatSystemFrameStart();
    AdjustScreen();
    SkipCutscene(globals.runningCinematic);
    SkipCutscene(globals.runningCameraFly);
    // In the menu no game loop runs, so the widgets advance here.
    if (zFrontEndMenuRunning()) zUIMgrUpdate(elapsedSec);
    if (globals.runningCinematic) globals.runningCinematic->Timestep(elapsedSec);
    if (globals.runningCameraFly) globals.runningCameraFly->Timestep(elapsedSec);
    if (!paused || globals.runningCinematic) zFloatingCollectibleUpdate(elapsedSec);
    if (!paused && scene->pendingScriptEndLevel.assetScript && !scene->pendingPortal.IsPending()) {
        zEntEvent(scene->pendingScriptEndLevel.assetScript, kEventRun, nullptr);
        scene->pendingScriptEndLevel.assetScript = nullptr;
    }
    xUpdateCull_Update(globals.updateMgr, sSuddenMove ? kUpdateCullAllPercent : kUpdateCullFramePercent);
    WalkUpdateList(scene, elapsedSec, paused);
    // The moves drivers reported since the last drive step reach their passengers before the modules step.
    zNeoDrivenLink::ProcessMoves(elapsedSec);
    if (!paused) zHintSphere_Update(elapsedSec);
    zPlayer::inventory.Update(elapsedSec);
    // Ripples age also while the game is paused.
    zRippleManager::GetInstance()->Update(elapsedSec);
    zSoundAsset_Update3DListener();
    zModule::Mgr_Timestep(elapsedSec);
    if (!paused) zSceneForEachOfType(scene, kTypeTriggerEntity, [&](xBase* t) { static_cast<zTriggerEntity*>(t)->Update(elapsedSec); });
    if (!paused) zEntSimpleObj_MgrCustomUpdate(scene, elapsedSec);
    FX::Particles::Update(!paused || globals.runningCinematic ? elapsedSec : 0.0f);
    // Model particles stand still while the game is paused, unless a cinematic plays.
    FX::Objects::Update(!paused || globals.runningCinematic ? elapsedSec : 0.0f);
    FX::Shrapnel::zShrapnel_Update(!paused || globals.runningCinematic ? elapsedSec : 0.0f);
    if (!paused || globals.runningCinematic) Rain::OnSceneUpdate(elapsedSec);
    // While gameplay is frozen decals are drawn but do not age.
    if (!paused || globals.runningCinematic) xDecal::update(elapsedSec);
    else xDecal::render_all();
    if (!paused || globals.runningCinematic) xFXUpdate(elapsedSec);
    if (!paused || globals.runningCinematic) xScreenFade::update_all(elapsedSec);
    zButtonMasherController::UpdateAll(elapsedSec);
    if (!paused) xLightUpdateAll(elapsedSec);
    if (!paused) zFog_Update(elapsedSec);
    if (!paused) StartPendingSwitch(scene);
    xScreenFade::render_all();
    if (!paused) zSceneFadeUpdate(elapsedSec);
    if (!paused) xModelUpdateReferenceAnimationLODFPS(elapsedSec);
    zSceneForEachOfType(scene, kHudVyrnTypeIndex, [&](xBase* object) {
        auto* hud = static_cast<zHudVyrn*>(object);
        if (paused) hud->UpdatePaused();
        else hud->Update(elapsedSec);
    });
    AdvanceBlackAndWhite(elapsedSec);
}

void zSceneUpdate_AfterPlayerUpdate(float update_dt) {
    zSceneUpdate_AfterPlayerUpdate_dt = update_dt;
    if (zScene* scene = globals.sceneCur)
        zSceneForEachDerived(scene, kTypeDragRope, [&](xBase* rope) { zInteractionDevice_TimeStep(rope, update_dt); });
    zJoryPlayer_BackpackUpdate(update_dt);
    zUIMgrUpdate(update_dt);
}
