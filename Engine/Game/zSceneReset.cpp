// The scene reset after death or a checkpoint reload: state saved, every player and object back to
// its start, saved state read again, the start events sent again, the players restarted. Also
// switching a player out of play, the autosave and the save reset.
#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/World/EntityManager.h"
#include "Engine/Game/zSaveLoad.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSceneLightKit.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zUpdateCull.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Sound/EventCategory.h"
#include "Platform/Sound/EventSystem.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace {

// These three are broadcast in this order near the end of zSceneReset, once saved state is back in
// the objects and the sounds are bound again.
constexpr unsigned int kEventSceneBegin = 0xD576CA21;
constexpr unsigned int kEventSceneBegin2 = 0xD9B20356;
constexpr unsigned int kEventResetDone = 0xEE555197;

// Each type's own reset; every type without one gets "Reset", forced. Groups and players get nothing.
void ResetType(uint32_t type) {
    zScene* scene = globals.sceneCur;
    switch (type) {
    case 64: zSceneForEachOfType(scene, type, [](xBase* counter) { static_cast<xCounter*>(counter)->Reset(); }); return;
    // The players have already been reset by ResetPlayers before the type loop gets here, so a
    // second reset from this switch would repeat that work.
    case 68:
    case 72: return;
    case 107: case 112: case 108: case 109: case 110: case 111: case 152: case 153:
        zSceneForEachOfType(scene, type, zInteractionDevice_Reset);
        return;
    // One call covers the whole type, so unlike its neighbours it takes no per-object visit; the
    // caller's loop reaches each type at most once.
    case 73: zPlatform_ResetAll(); return;
    case zFloatingCollectible::kTypeIndex:
        zSceneForEachOfType(scene, type, [](xBase* collectible) { static_cast<zFloatingCollectible*>(collectible)->Reset(false); });
        return;
    case zFloatingCollectibleSpawner::kTypeIndex:
        zSceneForEachOfType(scene, type, [](xBase* spawner) { static_cast<zFloatingCollectibleSpawner*>(spawner)->Reset(); });
        return;
    case zFloatingCollectibleGroup::kTypeIndex:
        zSceneForEachOfType(scene, type, [](xBase* group) { static_cast<zFloatingCollectibleGroup*>(group)->Reset(); });
        return;
    case zCollectibleSpawner::kTypeIndex:
        zSceneForEachOfType(scene, type, [](xBase* spawner) { static_cast<zCollectibleSpawner*>(spawner)->Reset(); });
        return;
    case zSoundFX::kTypeIndex:
        zSceneForEachOfType(scene, type, [](xBase* sound) { static_cast<zSoundFX*>(sound)->Reset(); });
        return;
    default: zEntEventAllOfType(nullptr, 0, kEventReset, nullptr, type, FE_YES); return;
    }
}

// The sounds find their event projects again, and the master category plays on (a file error
// shows the disc error screen).
void RebindSounds() {
    zSoundAsset_Fix();
    // The asset fix runs even while the game is quitting, but the event system is left alone from
    // here on.
    if (System::gSoundReadyToExit || System::gSysForceExit) return;
    FMOD::EventSystem* events = zGetFMODEventSystem();
    FMOD::EventCategory* master = nullptr;
    // The category is unpaused only when the event system exists, the lookup succeeds and it
    // yields a category; otherwise the pause state stays as it was.
    if (events && zSoundKitResultOK(events->getCategory("master", &master)) && master) master->setPaused(false);
}

void Broadcast(unsigned int event) { zEntEventAll(nullptr, 0, event, nullptr); }

// Each player's own reset in list order; after each, the third and later players are out of play
// again unless the scene plays with them.
void ResetPlayers(const zScene* scene) {
    // Asked once before the loop, as the answer depends on the scene and not on the player being
    // reset.
    const bool keepExtraPlayers = zSceneKeepsExtraPlayers(scene->sceneID);
    globals.players.ForEach([keepExtraPlayers](zPlayer* player) {
        player->Reset();
        if (keepExtraPlayers) return;
        // Slots 0 and 1 are never switched off here. With four players, slots 2 and 3 are switched
        // off after each of the four resets, so the last pass follows the last reset and nothing a
        // Reset turned back on survives. Empty slots are skipped.
        for (int i = 2; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
            if (zPlayer* extra = globals.players.playerArray[i]) zSceneSwitchOffPlayer(extra);
    });
}

} // namespace

void zSceneReset() {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    // Stays true through the resets, the load and the start events; there is no early return
    // between here and the line that clears it.
    gInSceneResetOrInit = true;
    // Borrowed effects end first.
    zFXScriptSpawnPtMgr::Reset();
    zCollectibleInstancer::Reset();
    xDecal::reset();
    xParticleBatchReset();
    FX::Particles::BatchDropped();
    zFXRibbonPool_SceneReset();
    FX::Shrapnel::zShrapnel_Reset();
    zCameraTweakGlobal_Init();
    zSceneResetLightKit();
    zBombManager_SceneInit();
    DeInitAnimFXInstances(true);
    zRippleManager::GetInstance()->StopAll();
    Broadcast(kEventScenePrepare1);
    Broadcast(kEventScenePrepare2);
    // Saving comes before any player or object is reset, so the serializer holds the state reached
    // so far. The load further down lays that state over the start values. With clearXSerializer
    // set, both are skipped and the objects keep their start values.
    if (!globals.clearXSerializer) zSceneSave(scene, false);
    xRumble::Manager::Get()->Reset();
    const uint32_t id = scene->sceneID;
    // The shift drops the lowest byte of the id, so scenes whose ids differ from this one only in
    // that byte match too.
    if (id == kSceneIdMenu || (id >> 8) == (zSceneIdOf("SKM ") >> 8)) globals.player2Port = -1;
    ResetPlayers(scene);
    zVYRNPlayer::ResetCombatPlayerLock();
    zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::NotSliding);
    zPlayerSwitcher::ClearUpdated();
    zPlayerAI::SceneReset();
    zPlayerInputPadMgr::zPlayerInputReset();
    zStoryMoment::GetInstance()->active = false;
    zCamMarkerReset();
    zViewportReset();
    zNeoDrivenLink::Reset();
    // Types are reset in ascending index order, and a type with no objects in the scene is passed
    // over. This has to finish before zSceneLoad, or the resets would wipe out the loaded state.
    for (uint32_t type = 0; type < Util::kRTTIDTypeCount; ++type)
        if (!scene->baseInfo[type].entz.Empty()) ResetType(type);
    zModule::Mgr_SceneReset();
    if (!globals.clearXSerializer) {
        globals.loadSavedCheckpoint = true;
        zSceneLoad(scene, false);
    }
    // Enables the scene's "VISITED" objects from the serializer's clients. It follows both the
    // resets and the load so that neither can undo the enabled flag.
    zSceneMarkVisited();
    xUpdateCull_Reset(globals.updateMgr);
    xUpdateCull_Update(globals.updateMgr, kUpdateCullAllPercent);
    RebindSounds();
    Broadcast(kEventSceneBegin);
    Broadcast(kEventSceneBegin2);
    Broadcast(kEventResetDone);
    zVYRNPlayer::AttachUIImages();
    zSceneFadeIn();
    // Culling is updated a second time because handlers of the start events may have changed
    // objects since the first update.
    xUpdateCull_Update(globals.updateMgr, kUpdateCullAllPercent);
    // Cleared before the checkpoint and viewport steps, which therefore run as ordinary play and
    // not as part of a reset.
    gInSceneResetOrInit = false;
    zCheckpoint::SceneReset(scene);
    zViewportSceneSetup();
    // Comes after the events and the checkpoint step, so rumble started by either is stopped as
    // well.
    xRumble::Manager::Get()->StopRumbling();
    ++numResets;
    zSceneTrace("reset %d", numResets);
}

// Takes a player out of sight and out of collision without removing it from the player list, so it
// still counts in numPlayers and keeps its slot.
void zSceneSwitchOffPlayer(zPlayer* player) {
    player->hidden = true;
    player->SetProxyLayer(eNoCollisionLayer);
    xEntHide(player);
    player->zPlayerFlags &= ~kPlayerFlagVisible;
}

void zSceneSaveGameIfPossible() {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    const TRC::SaveLoad& saves = TRC::trcModule->saveLoad;
    // A real autosave needs saving enabled, no save reset under way and the cheats' permission.
    // Failing any of these, the state goes at most to the serializer.
    if (saves.saveEnabled && !globals.resettingSave && zCheatGetSaveAllowed()) {
        zSaveLoadEventCB(globals.autoSaveRequestor, nullptr, kEventSaveLoadAutosave, nullptr);
    } else {
        if (!globals.resettingSave) zSceneSave(scene, false);
        // The requestor is told of success even though no autosave was made, and also during a
        // save reset, when nothing is written, so whatever waits on the result can go on.
        if (globals.autoSaveRequestor) zEntEvent(globals.autoSaveRequestor, kEventSaveResultSuccess, nullptr);
    }
    // Each request is answered once; a later call without a new requestor sends no result event.
    globals.autoSaveRequestor = nullptr;
}

void zSaveReset() {
    globals.timeGameAfterPortal = true;
    globals.gameTimer = 0;
    // Must precede the load: with this false, zSceneLoad takes full volumes and a zero game timer
    // instead of the stored ones, and in the menu scene also clears the checkpoint and the
    // furthest level. The next zSceneSave that runs sets it true again.
    TRC::trcModule->saveLoad.lastRequestSucceeded = false;
    // The backup has to be in the serializer before zSceneLoad reads from it; without a current
    // scene only this restore takes place.
    xSerialLoadBackUpBuffer();
    if (globals.sceneCur) zSceneLoad(globals.sceneCur, false);
}

void zSceneStartLoadingScreen(uint32_t fromId, uint32_t toId) {
    static const uint32_t sLoadScreenHash = xStrHash("flashLoadScreenRef");
    // A screen already showing is kept, and so is nextLoadingScreenID, which then serves a later
    // start.
    if (gNGLoadingScreen.IsActive()) return;
    const World::EntityManager* manager = World::GetEntityManager();
    // An id of 0 or an absent entity manager gives null, which lets the caller fall through to its
    // next choice.
    auto find = [manager](uint64_t id) {
        return id && manager ? static_cast<Zozu::LoadingScreen*>(manager->FindRecord(id, kLoadingScreenTypeIndex, sizeof(Zozu::LoadingScreen)))
                             : nullptr;
    };
    Zozu::LoadingScreen* asset = find(gNGLoadingScreen.nextLoadingScreenID);
    // The requested screen wins, then the scene's default reference. If neither is found, Start
    // receives a null asset.
    if (!asset) asset = find(xUIDMgrFindUID(sLoadScreenHash));
    gNGLoadingScreen.Start(asset, fromId, toId);
    // The request holds for one start only; the next falls back to the default unless a new id is
    // set.
    gNGLoadingScreen.nextLoadingScreenID = 0;
}
