// The game's scene entry: a load starts the loading screen and installs the shut-down consent once,
// then steps the scene's load, binds the players to the scene's player records and waits out the
// save system; set-up preloads the scene's sounds, prepares the scene, restores its saved state, fades
// the sound in and sends the start events; play starts; leaving resets rumble and lets the cameras and
// the scene go.
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zGameScene.h"

#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUpdateCull.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

bool g_debugReloadScene = false;
bool g_debugForcePortal = false;

namespace {

constexpr uint32_t kTypeDispatcher = 66;
constexpr uint32_t kTypePlayer = Util::RTTID_IndexOfName("PlayerOG");
constexpr unsigned int kEventDispatcherSceneStart = 0x9C6A5D64;
constexpr unsigned int kEventSceneBegin = 0xD576CA21;
constexpr unsigned int kEventSceneBegin2 = 0xD9B20356;
constexpr unsigned int kEventSceneEnter = 0x0B580CF4;
constexpr unsigned int kEventLevelBegin = 0xB0D341ED;

bool gSceneFirstRun = true;
int gCurStage = 0;
bool gSaveBeforeShutdown = true;

bool InitGuts(uint32_t sceneId, const char* path) {
    switch (gCurStage) {
    case 0:
        xRumble::Manager::Get()->Reset();
        gCurStage = 1;
        [[fallthrough]];
    case 1:
        if (!zSceneInit(sceneId, g_debugReloadScene ? 1 : 0, path)) return false;
        g_debugReloadScene = false;
        g_debugForcePortal = false;
        zPlayerInputPadMgr::zPlayerInputUpdate();
        zGameInitPlayer(sceneId);
        for (zViewport& v : zViewportNS::viewports)
            if (v.zcam) v.zcam->SceneEnter(globals.sceneCur);
        zCamMarkerSceneEnter();
        globals.players.ForEach([](zPlayer* p) {
            if (!p->hidden) p->SceneEnter(globals.sceneCur);
        });
        gCurStage = 2;
        return false;
    default:
        if (TRC::trcModule->saveLoad.IsSaveSystemBusy() && !TRC::trcModule->saveLoad.IsFreeingResources()) return false;
        gCurStage = 0;
        return true;
    }
}

// The scene's start: the dispatchers first, then every scene object but the groups, one event at a
// time, and "Level Begin" when the level changed.
void SendStartEvents() {
    zEntEventAllOfType(nullptr, 0, kEventDispatcherSceneStart, nullptr, kTypeDispatcher, FE_NO);
    zEntEventAll(nullptr, 0, kEventSceneBegin, nullptr);
    zEntEventAll(nullptr, 0, kEventSceneBegin2, nullptr);
    zEntEventAll(nullptr, 0, kEventSceneEnter, nullptr);
    if (gLevelChanged) zEntEventAll(nullptr, 0, kEventLevelBegin, nullptr);
}

// The scene's player records by party slot; a record naming no slot of the party is reported and
// left out, and of two records for one slot the later is kept.
void CollectPlayerRecords(Zozu::xEntPlayerAsset* (&bySlot)[kMaxPlayers]) {
    const int count = xSTAssetCountByType(kTypePlayer);
    for (int i = 0; i < count; ++i) {
        unsigned int size = 0;
        auto* record = static_cast<Zozu::xEntPlayerAsset*>(xSTFindAssetByType(kTypePlayer, i, &size));
        if (!record || size < sizeof(Zozu::xEntPlayerAsset)) continue;
        record->ent.base.baseType = kTypePlayer;
        const uint32_t index = record->PlayerIndex;
        if (index < 1 || index > kMaxPlayers) {
            OSReport("zGameInitPlayer: player record 0x%016llX names player %u, not 1 to %d; left out\n",
                     static_cast<unsigned long long>(record->ent.base.id.Get()), index, kMaxPlayers);
            continue;
        }
        bySlot[index - 1] = record;
    }
}

// The record's model is the character's: the first word of the character record is its model's id.
bool GiveCharacterModel(Zozu::xEntPlayerAsset* record, int slot) {
    const uint64_t characterId = zPlayerResourcesGetCharacterAssetID(globals.playerTag[slot], slot);
    const World::EntityManager* manager = World::GetEntityManager();
    const auto* character = characterId && manager ? static_cast<const Zozu::CharacterAssets*>(
                                                       manager->FindRecord(characterId, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets))) : nullptr;
    if (!character) {
        OSReport("zGameInitPlayer: player %d has no character asset (0x%016llX); not bound\n", slot + 1,
                 static_cast<unsigned long long>(characterId));
        return false;
    }
    record->ent.modelInstance.modelPrototypeID = character->ModelInstance.modelPrototypeID.Get();
    return true;
}

// Only the first two players play an ordinary scene; the flying scenes, the chases and the airship
// need the whole party.
bool PlaysWholeParty(uint32_t sceneId) { return zSceneIsBiplaneScene(sceneId) || zSceneIsChaseScene(sceneId) || zSceneIsDirigible(); }

// Parks a player that sits the scene out: out of play, a summon.
void ParkPlayer(zVYRNPlayer* player) {
    zSceneSwitchOffPlayer(player);
    player->isSummon = true;
}

} // namespace

// Every party member is a zVYRNPlayer: the party is made only of the game's characters.
void zGameInitPlayer(uint32_t sceneId) {
    Zozu::xEntPlayerAsset* bySlot[kMaxPlayers] = {};
    CollectPlayerRecords(bySlot);
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        Zozu::xEntPlayerAsset* record = bySlot[slot];
        if (!record) continue;
        zPlayer* player = slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr;
        if (!player) {
            OSReport("zGameInitPlayer: no player %d for record 0x%016llX\n", slot + 1, static_cast<unsigned long long>(record->ent.base.id.Get()));
            continue;
        }
        if (!GiveCharacterModel(record, slot)) continue;
        static_cast<zVYRNPlayer*>(player)->Init(record);
        zPlayerReset(player);
    }
    const bool wholeParty = PlaysWholeParty(sceneId);
    for (int slot = 0; slot < globals.players.numPlayers && slot < kMaxPlayers; ++slot) {
        auto* player = static_cast<zVYRNPlayer*>(globals.players.playerArray[slot]);
        if (!player) continue;
        if (slot < 2 || wholeParty) {
            player->summon = nullptr;
            player->isSummon = false;
        } else {
            ParkPlayer(player);
        }
    }
}

bool zGameInit(uint32_t sceneId, const char* path) {
    if (gSceneFirstRun) {
        zSceneStartLoadingScreen(0, 0);
        globals.players.ClearPlayStats();
        globals.LoadingScene = true;
        gSceneFirstRun = false;
        const uint64_t icons[] = {xUIDMgrFindUID(xStrHash("Save_Icon_01_UIDRef"))};
        TRC::trcModule->saveLoad.SetupImages(xUIDMgrFindUID(xStrHash("Save_Banner_UIDRef")), icons);
        TRC::SetShutdownCallback(ShutdownCB);
    } else {
        gNGLoadingScreen.Step();
    }
    if (!InitGuts(sceneId, path)) return false;
    zFXRibbonPoolInit();
    globals.LoadingScene = false;
    gSceneFirstRun = true;
    return true;
}

bool zGameSetup() {
    if (TRC::IsShutdownInProgress()) return false;
    globals.beforeFirstFrame = true;
    // The preload's thread is waited for here, so every run ends it on the same frame.
    zSoundAsset_Fix();
    zSoundAsset_Preload_Start();
    zSoundAsset_Preload_Step();
    zScene* scene = globals.sceneCur;
    // The scene's UI movies get their textures and are loaded before its objects set up.
    Scaleform::SFWrap_LoadTextures();
    zSceneSetup();
    if (!globals.clearXSerializer) zSceneLoad(scene, false);
    zSceneStoreCheckPoint(0);
    zSoundAsset_Fix();
    zSoundModule* sound = GlobalGetSoundModule();
    sound->UnPauseMaster();
    zSoundModule::SoundCategorySetVolume("SFX", 0.0f);
    zSoundModule::SoundCategorySetMute("master", false);
    sound->SetMasterFade(1.0f, true, true);
    SendStartEvents();
    xUpdateCull_Update(globals.updateMgr, kUpdateCullAllPercent);
    for (zViewport& v : zViewportNS::viewports)
        if (v.zcam) v.zcam->zCamSceneSetup();
    zCamPoolBase::StopAllPools();
    zSceneStoreCheckPoint(0);
    globals.beforeFirstFrame = false;
    if (!globals.showMenuOnBoot) TRC::trcModule->trcPadManager.EnforcePadActivity(0);
    return true;
}

void zGameLoopStartup() {
    ostrich_delay = kOstrichDelayFrames;
    if (globals.timeGameAfterPortal) {
        globals.lastGameTick = OSGetTime();
        globals.timingGame = true;
    }
    zGameStateSwitch(eGameState_Playing);
    numResets = 0;
    gSceneFrameCount = 0;
    globals.fmvJustFinished = false;
}

void zGameExit() {
    xRumble::Manager::Get()->Reset();
    for (zViewport& v : zViewportNS::viewports)
        if (v.zcam) v.zcam->SceneExit();
    zSceneExit(g_debugReloadScene ? 1 : 0);
}

void zGameResetPlayerToSceneStart() {
    if (sPlayerMarkerStartID[0] == 0) {
        if (zScene* scene = globals.sceneCur) scene->ClearPendingSwitch();
        zSceneReset();
        return;
    }
    zScenePlacePlayers(sPlayerMarkerStartID, sPlayerMarkerStartTotal);
    for (uint64_t& id : sPlayerMarkerStartID) id = 0;
}

bool ShutdownCB() {
    System::gSysForceExit = true;
    TRC::SaveLoad& saves = TRC::trcModule->saveLoad;
    if (gSaveBeforeShutdown && saves.saveEnabled) {
        if (TRC::g_saveData.curRequest != 0) return false;
        if (!TRC::g_saveData.isSaving && globals.autoSaveSlot != 0) {
            TRC::g_saveData.ForceNextSave();
            zSceneSaveGameIfPossible();
        }
        gSaveBeforeShutdown = false;
    }
    TRC::g_saveData.Update(0);
    return !TRC::g_saveData.isSaving && System::gSoundReadyToExit;
}
