// Leaving the scene: state saved, objects told, packs unloaded (the scene's, then its base scene's),
// the memory levels popped in the reverse of their pushing. And the portal switch, which either moves
// the players within the scene or leaves the portal pending for the next update to switch scenes.
#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zSoundMaskGeometry.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xUtil.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zFog.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zFXParticleLocator.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Engine/Core/x/xLight.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneDependency.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSceneLightKit.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/System/Game.h"

#include <algorithm>

namespace {

constexpr unsigned int kEventSceneExit = 0x7B3613FE; // "Scene Exit"
constexpr unsigned int kEventSetSpecialAbility = 0xD1F197DB; // "Set Special Ability"
constexpr int kUnloadForReload = 5;
constexpr int kUnloadForLeave = 7;

// The dependency list's packs, from the scene to its base scene, each with its memory level.
void UnloadSceneList(int beginReload) {
    using D = zSceneDependency;
    D::PrepareForUnload(gNextSceneID);
    for (; D::currentScene < D::stopUnloadHere; ++D::currentScene) {
        const uint32_t id = D::thisSceneLoadList[D::currentScene].sceneID;
        if (id == 0) break;
        xSTUnLoadSceneMany(id, beginReload ? kUnloadForReload : kUnloadForLeave);
        zSceneMemPopDependency();
    }
    const bool stackEmpty = sSceneMemDepthStackTop < 0;
    if (beginReload) {
        if (stackEmpty) zSceneMemPop(sMemDepthJustHIPStart);
        return;
    }
    if (stackEmpty) {
        zSceneMemPop(sMemDepthSceneStart);
        sMemDepthJustHIPStart = -1;
    }
}

// The HUD's ability counters of the first two characters go back to none as the scene ends.
void ClearHudAbilities() {
    const int shown[][2] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}};
    for (const auto& each : shown) {
        Zozu::EventActionHudSpecialAbility params{};
        params.player = each[0];
        params.ability = static_cast<uint8_t>(each[1]);
        params.count = 0;
        zEntEventAllOfType(nullptr, 0, kEventSetSpecialAbility, &params, kHudBaseType, FE_NO);
    }
}

void UnloadPlayerScenes() {
    for (int i = 0; i < kPlayerTagCount; ++i) {
        if (!playerHipLoaded[i]) continue;
        xSTUnLoadSceneMany(gPlayerTags[i], kUnloadForReload);
        playerHipLoaded[i] = 0;
    }
    zSceneMemPop(sMemDepthJustHIPStartPlayer);
    globals.players = zPlayerContainer{};
    playerLoaded = false;
}

// Player `slot` of the list is dead; a slot without a player has no one dead.
bool PlayerIsDead(int slot) {
    zPlayer* player = slot >= 0 && slot < globals.players.numPlayers && slot < kMaxPlayers ? globals.players.playerArray[slot] : nullptr;
    return player && player->IsDead();
}

} // namespace

void zScenePlacePlayers(const uint64_t* markerIds, int count) {
    // Markers beyond one per player have no one to place.
    count = std::min({count, static_cast<int>(kMaxPlayers), globals.players.numPlayers});
    for (int i = 0; i < count; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        const zDirection* marker = zDirectionOf(markerIds[i] ? zSceneFindObject(markerIds[i]) : nullptr);
        if (!player) continue;
        if (!marker) {
            OSReport("zScene: marker 0x%016llX of player %d is not a direction marker; the player stays where it is\n",
                     static_cast<unsigned long long>(markerIds[i]), i + 1);
            continue;
        }
        player->PlaceFrame(*marker->GetLocation(), marker->GetYaw());
    }
}

void zSceneExit(int beginReload) {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    zSceneTrace("exit");
    globals.players.ForEach([scene](zPlayer* p) { p->SceneExit(scene); });
    zPlayerInputPadMgr::zPlayerInputSceneExit();
    xRumble::Manager::Get()->Reset();
    gNextSceneID = scene->pendingPortal.GetSceneID();
    ClearHudAbilities();
    zNeoDrivenLink::Clear();
    xLightSceneExit();
    // Fragments give their trails back and leave the physics world before the pools and the world go.
    FX::Shrapnel::zShrapnel_SceneExit();
    // Ribbons outlive the scene: they let go of its records, prototypes and configurations.
    zFXRibbonPool_SceneExit();
    zFXScriptSpawnPtMgr::SceneExit();
    zCollectibleInstancer::Reset();
    zCollectibleInstancer::Release();
    zEntEventAll(nullptr, 0, kEventScenePrepare1, nullptr);
    zEntEventAll(nullptr, 0, kEventScenePrepare2, nullptr);
    zEntEventAll(nullptr, 0, kEventSceneExit, nullptr);
    zModule::Mgr_SceneExit();
    // Bodies whose NPCs no manager detached still lie in the scene's memory: none stays listed.
    zNPCEntity_ModelUpdater::ForgetAll();
    DeInitAnimFXInstances(false);
    zSoundFX_SceneExit();
    zHintSphere_SceneExit();
    AnimationSoundsSceneExit();
    zEntSimpleObj_SceneExit(scene);
    zFloatingCollectibleSceneExit();
    if (!System::gSysForceExit) {
        GlobalGetSoundModule()->soundProgAssetManager.releaseAll();
        GlobalGetSoundModule()->loadingEventList.Clear();
    }
    zSceneSave(scene, true);
    zUIMgrExit();
    zModule::Mgr_SceneFinish();
    zSoundMaskGeometry_SceneExit();
    zBalloonGenerator_Destroy();
    zSceneUnapplyLightKit();
    globals.players.ForEach([](zPlayer* p) { p->Exit(); });
    zBTFactory::SceneExit();
    zRippleManager::GetInstance()->StopAll();
    zWiimoteSpeakerController::GetInstance()->SetEnable(false);
    xDecal::scene_exit();
    zDecal::Reset();
    FX::zFXSpawn::SceneExit();
    FX::Particles::SceneExit();
    // The particle blocks and emission volumes live in the scene's memory: nothing may reach them
    // once it is popped.
    xParticleBatchSceneExit();
    FX::Particles::EmitVolumesSceneExit();
    FX::Objects::SceneExit();
    Rain::OnSceneExit();
    zFog_SceneExit();
    // Laid-out texts hold references on the pictures their tags show: they let go before the packs do.
    xtextbox::clear_layout_cache();
    xGameInterface_SceneExit();
    // The loading screen looks its caption and hint up as it starts: the scene's string table must still
    // be there, so it starts before the packs go.
    zSceneStartLoadingScreen(scene->sceneID, gNextSceneID);
    // The scene's objects, platforms among them, give back their models as their packs unload.
    UnloadSceneList(beginReload);
    UnloadPlayerScenes();
    globals.sceneCur = nullptr;
    globals.updateMgr = nullptr; // its block goes with the scene's memory
    // The temporary animation pools lie in the scene's memory: none is lent once it is popped.
    xAnimTempTransitionInit(0);
    xAnimTempStateInit(0);
    zSceneMemPop(sMemDepthSceneInit);
    xHavok_DeleteAndCreate();
    zSoundSourcesPhysics::ResetPool(); // the scene's objects have gone, and their sounds with them
    Util::ForgetReportedFields();      // the next scene's records are reported afresh
    zPlayerActionForgetReportedGaps(); // and its characters' action tables
    xRumble::Manager::Get()->StopRumbling();
}

void zSceneSwitch(int forceSameScene, bool sameScene, int playerNum) {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    if (globals.timingGame) {
        globals.gameTimer += OSGetTime() - globals.lastGameTick;
        globals.timeGameAfterPortal = true;
    }
    globals.timingGame = false;
    globals.sceneFirst = 0;
    const uint32_t destination = scene->pendingPortal.GetSceneID();
    if (!sameScene) xRumble::Manager::Get()->Reset();
    gLevelChanged = !sameScene && (destination >> 24) != (scene->sceneID >> 24);
    gNextSceneID = destination;
    if ((destination == scene->sceneID && forceSameScene == 0) || sameScene) {
        if (!sameScene) globals.checkPoint.initCamID = scene->pendingPortal.GetCameraID();
        // The players move only while the player the portal names lives.
        if (!PlayerIsDead(playerNum)) {
            uint64_t markers[kMaxPlayers] = {};
            const int count = std::min(scene->pendingPortal.GetDirectionIDCount(), static_cast<int>(kMaxPlayers));
            for (int i = 0; i < count; ++i) markers[i] = scene->pendingPortal.GetDirectionID(i);
            zScenePlacePlayers(markers, count);
        }
        if (!sameScene) zViewportReset();
        scene->pendingPortal = zPortalPending{};
        return;
    }
    zSceneTrace("switch %s", xUtil_idtag2string(destination, 1));
}
