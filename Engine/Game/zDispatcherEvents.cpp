// The dispatcher's object and event callback. Commands whose subsystem is not there yet (the scene's
// fades and screen adjustment; cameras; the party's AI and constraints; portals and
// end-level scripts) are ignored until it arrives.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Core/x/xTextDepot.h"
#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zBase.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFMV.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLightKit.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/BadgePoint.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/Subtitles.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kDispatcherDirectionType = Util::RTTID_IndexOfName("Direction");
constexpr uint32_t kDispatcherBadgePointType = Util::RTTID_IndexOfName("BadgePoint");
constexpr int kLevelClearingCheckpoint = 10;

// Single-value parameter records, read at their first byte.
const unsigned char* Bytes(const Zozu::EventAny* p) { return reinterpret_cast<const unsigned char*>(p); }
uint32_t Word(const Zozu::EventAny* p) { return Shared::LoadBE<uint32_t>(Bytes(p)); }
int16_t Short(const Zozu::EventAny* p) { return Shared::LoadBE<int16_t>(Bytes(p)); }
float Float(const Zozu::EventAny* p) { return Shared::LoadBE<float>(Bytes(p)); }
uint64_t Id(const Zozu::EventAny* p) { return Shared::LoadBE<uint64_t>(Bytes(p)); }

void InitFromRecord(zDispatcherData* d) {
    xBaseInit(d, &d->rawass->base);
    d->eventFunc = ZDSP_elcb_event;
    d->linkArray = &d->rawass->EventLinksNew;
}

zPlayer* PlayerSlot(int slot) { return globals.players.playerArray[slot]; }

void ToPlayers(unsigned int event, Zozu::EventAny* params, int slots) {
    for (int slot = 0; slot < slots; ++slot) zEntEvent(nullptr, 0, PlayerSlot(slot), event, params, FE_NO);
}

void Pause(eGameState state) {
    if (zGameModeGet() != eGameMode_Pause) zGamePause(state);
}

// Refused while the game is paused or in a cinematic or all control is off; granted at once with a
// controller missing, else only when no screen fade runs.
void PauseRequest() {
    if (zGameOkToPause() != 0) Pause(ePauseState_Pause);
}

void ResetPadStatus(const Zozu::EventAny* params) {
    const uint32_t player = params ? Word(params) : 0;
    if (player >= 1 && player <= 4) {
        // The player's controller goes back to inserted; a start press this frame must not take it again.
        zUI::SetAllowPadActivationThisFrame(xTRCPadGetPortWithPortPlayerMap(static_cast<int>(player) - 1), false);
        xTRCResetPadStateToInserted(static_cast<int>(player) - 1);
    } else {
        xTRCResetAllPadStateToInserted();
    }
}

void DisconnectPads() {
    globals.firstStartPressed = false;
    globals.playerPort = -1;
    globals.player2Port = -1;
}

// The title key of a level: "UI_TXT_TITLE_" and the level's four-character scene id.
void LevelTitle(int levelIndex, char (&key)[20]) {
    uint32_t id = 0;
    if (const LevelType* row = zDispatcher_FindLevelStrByIndex(levelIndex)) id = row->levelID;
    std::snprintf(key, sizeof key, "UI_TXT_TITLE_XXXX");
    for (int i = 0; i < 4; ++i) key[13 + i] = static_cast<char>(id >> (24 - 8 * i));
}

void SaveInfoToTextDepot(const Zozu::EventActionSaveInfoToTextDepot* info) {
    const int slot = static_cast<int>(info->slot.Get());
    const int title = static_cast<int>(info->text[0].Get()) - 1;
    const int percent = static_cast<int>(info->text[1].Get()) - 1;
    const int time = static_cast<int>(info->text[2].Get()) - 1;
    const TRC::SaveDataHeader* header = TRC::trcModule ? TRC::trcModule->saveLoad.GetSaveDesc(slot) : nullptr;
    if (!header) {
        for (int text : {title, percent, time}) gTextDepot.SetString(text, "N/A");
        return;
    }
    const int level = header->sceneIdx;
    if (zDispatcher_GetNumLevels() > 0 && level >= zDispatcher_GetNumLevels()) {
        OSReport("save slot %d: level index %d is not in the level progression (%d levels)\n", slot, level, zDispatcher_GetNumLevels());
        gTextDepot.SetString(title, "N/A");
    } else {
        char key[20];
        LevelTitle(level, key);
        const char* text = NGStrings::findString(xStrHash(key), nullptr);
        gTextDepot.SetString(title, text ? text : key);
    }
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, "%u%%", static_cast<unsigned>(header->percentComplete));
    gTextDepot.SetString(percent, percentText);
    gTextDepot.SetString(time, "Unknown (TODO)");
}

void EndOfLevel() {
    zPlayer::inventory.CheckAchievement(eAchievementType_28);
    zPlayer::inventory.CheckAchievement(eAchievementType_31);
    if (globals.sceneCur) zPlayer::inventory.FinishLevel(globals.sceneCur->sceneID);
    Pause(ePauseState_Misc);
    const int level = zSceneGetLevelIndex();
    if (level == kLevelClearingCheckpoint) globals.curCheckPointUID = 0;
    if (level >= globals.maxLevelUnlocked) globals.maxLevelUnlocked = level + 1;
    if (TRC::trcModule) TRC::trcModule->saveLoad.ForceNextSave();
    globals.needAutoSave = true;
}

// The named object is player 1's marker with one player, else a group whose item i is player i's
// marker. A marker is a direction marker, whose yaw is the heading (in radians, as every marker
// holds it). A player without a marker keeps the checkpoint it has.
void StoreCheckPoint(zDispatcherData* d, const Zozu::EventAny* params) {
    const uint64_t id = params ? Id(params) : 0;
    xBase* named = id ? zSceneFindObject(id) : nullptr;
    d->last_checkpoint_hit = named;
    if (!named) {
        OSReport("dispatcher 0x%016llX: checkpoint 0x%016llX names no object; nothing stored\n", static_cast<unsigned long long>(d->id),
                 static_cast<unsigned long long>(id));
        return;
    }
    const int players = std::min(globals.players.numPlayers, kMaxPlayers);
    zPlayerCheckPoint checkpoints[kMaxPlayers] = {};
    for (int i = 0; i < players; ++i) {
        if (const zPlayer* player = PlayerSlot(i)) checkpoints[i] = player->checkPoint;
        const zDirection* marker = zDirectionOf(players > 1 ? zBase_GetChildBase(named, i) : named);
        if (marker) checkpoints[i] = {*marker->GetLocation(), marker->GetYaw()};
        else OSReport("dispatcher 0x%016llX: checkpoint 0x%016llX has no direction marker for player %d\n", static_cast<unsigned long long>(d->id),
                      static_cast<unsigned long long>(id), i + 1);
    }
    zSceneStoreCheckPoint(checkpoints, 0);
}

// Where a spawner named by a "Get badge" puts its badges, by the spawner's kind; false for an
// object that gives no place.
bool SpawnerPlace(const xBase* spawner, xVec3& place) {
    switch (spawner->typeID) {
    case kSimpleObjTypeIndex:
    case kPlatformTypeIndex: {
        const auto* object = static_cast<const xEnt*>(spawner);
        if (!object->ogModel) return false;
        place = xModelMat(object->ogModel)->pos;
        return true;
    }
    case kDispatcherDirectionType: {
        const zDirection* marker = zDirectionOf(const_cast<xBase*>(spawner));
        if (!marker || !marker->asset) return false;
        place = {marker->asset->location.x.Get(), marker->asset->location.y.Get(), marker->asset->location.z.Get()};
        return true;
    }
    case zFloatingCollectible::kTypeIndex:
        place = const_cast<zFloatingCollectible*>(static_cast<const zFloatingCollectible*>(spawner))->DriveGetCurMat()->pos;
        return true;
    case zFloatingCollectibleSpawner::kTypeIndex: {
        const Zozu::zFloatingCollectibleSpawnerAsset* record = static_cast<const zFloatingCollectibleSpawner*>(spawner)->asset;
        place = {record->Position.x.Get(), record->Position.y.Get(), record->Position.z.Get()};
        return true;
    }
    default: return false;
    }
}

// Badges start their flights from the record's place, with the counts of the badge point it names
// (or, when it names none that is loaded, its own).
void GetBadge(const zDispatcherData* d, const Zozu::EventActionGetBadge* record) {
    xVec3 place{record->Position.x.Get(), record->Position.y.Get(), record->Position.z.Get()};
    if (const uint64_t spawnerID = record->SpawnerRef.Get()) {
        const xBase* spawner = zSceneFindObject(spawnerID);
        xVec3 origin{0.0f, 0.0f, 0.0f};
        if (!spawner || !SpawnerPlace(spawner, origin)) {
            OSReport("dispatcher 0x%016llX: badge spawner 0x%016llX gives no place; no badges\n", static_cast<unsigned long long>(d->id),
                     static_cast<unsigned long long>(spawnerID));
            return;
        }
        place = {origin.x + place.x, origin.y + place.y, origin.z + place.z};
    }
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t named = record->BadgePointRef.Get();
    void* found = named && manager ? manager->FindRecord(named, kDispatcherBadgePointType, sizeof(Zozu::BadgePoint)) : nullptr;
    const auto* badges = static_cast<const Zozu::BadgePoint*>(found);
    if (badges)
        zPlayer::inventory.CollectBadge(place, badges->Gold.Get(), badges->Silver.Get(), badges->Bronze.Get(), badges->Health.Get(),
                                        badges->Probability.Get());
    else
        zPlayer::inventory.CollectBadge(place, record->Gold.Get(), record->Silver.Get(), record->Bronze.Get(), record->Health.Get(),
                                        record->Probability.Get());
}

void ShowSubtitles(const Zozu::EventAny* params) {
    const uint64_t id = params ? Id(params) : 0;
    void* asset = id && World::GetEntityManager()
                      ? World::GetEntityManager()->FindRecord(id, Util::RTTID_IndexOfName("Subtitles"), sizeof(Zozu::xSubtitlesAsset))
                      : nullptr;
    xSubTitlesRender(static_cast<Zozu::xSubtitlesAsset*>(asset), false);
}

bool IsDutch() {
    constexpr uint32_t kDutch = 0x13;
    const uint32_t language = static_cast<uint32_t>(xSTGetLocalizationEnum());
    return (language & 0xFFFF) == kDutch || (language & 0x3FF) == kDutch;
}

// Record: movie number (u32), skippable (u32), widget id (u64), subtitles id (u64).
void PlayMovie(Zozu::EventAny* params) {
    unsigned char* record = reinterpret_cast<unsigned char*>(params);
    char name[12];
    zFMVFileGetName(name, Shared::LoadBE<uint32_t>(record));
    if (name[0] == '\0') return;
    if (!IsDutch()) Shared::StoreBE<uint64_t>(record + 16, 0);
    const uint32_t skip = Shared::LoadBE<uint32_t>(record + 4);
    const Graphics::movieSkippable skippable = skip <= 2 ? static_cast<Graphics::movieSkippable>(skip) : Graphics::eSkippableAfterFirstViewing;
    const Graphics::D3DRECT none{0, 0, 0, 0};
    Graphics::RenderMovie(PlayMovieTemp, name, Shared::LoadBE<uint64_t>(record + 16), true, skippable, &none, &none, 0, nullptr,
                          TRC::IsSaveSystemBusy);
}

constexpr unsigned int kDispatcherEventSetZPlanes = 0xDE4B2002;
constexpr unsigned int kDispatcherEventAwardAchievement = 0xF49A9936;
constexpr unsigned int kDispatcherEventSetFogStartEnd = 0x099EBE05;
constexpr unsigned int kDispatcherEventSetFogColor = 0x76D31F9F;
constexpr unsigned int kDispatcherEventShrapnelQuickFade = 0x1BECF365;   // "VYRN09 Shrapnel Fade"
constexpr unsigned int kDispatcherEventShrapnelNoCollide = 0x2CBB5C58;   // "VYRN09 Shrapnel No Collide"
constexpr unsigned int kDispatcherEventShrapnelNormal = 0xD2CCC9E4;      // "VYRN09 Shrapnel Normal"

// Every event whose parameter record is required is ignored without one.
bool NeedsRecord(unsigned int event) {
    switch (event) {
    case 0x6FE94B46: case 0xE974007D: case 0x6DE27E1F: case 0xA01BB72A: case 0x9BDDABFB: case 0x2A939BA6: case 0x07C60BE0: case 0xEC3F0680:
    case 0xC657C159: case 0x7B0657E1: case 0xD737947A: case 0x9806953A: case 0x7F49F0E2: case 0xC84A8E19: case 0x79F5749C:
    case kDispatcherEventShrapnelQuickFade: case kDispatcherEventSetZPlanes: case kDispatcherEventSetFogStartEnd: case kDispatcherEventSetFogColor:
    case kDispatcherEventAwardAchievement:
        return true;
    default: return false;
    }
}

// Every player's companion follow distances: a negative one goes back to its default.
void SetFollowDistances(const Zozu::EventAny* params) {
    const float distances[2] = {Shared::LoadBE<float>(Bytes(params)), Shared::LoadBE<float>(Bytes(params) + 4)};
    const uint32_t ids[2] = {PLAYERAI_VAR_START_FOLLOW_DIST, PLAYERAI_VAR_STOP_FOLLOW_DIST};
    globals.players.ForEach([&](zPlayer* p) {
        // Every listed player is a common player.
        zBlackboard& board = static_cast<zCommonPlayer*>(p)->playerAI.blackboard;
        for (int i = 0; i < 2; ++i) {
            if (distances[i] < 0.0f) board.ResetVariable(ids[i]);
            else board.Write<float>(ids[i], distances[i]);
        }
    });
}

// "Set Split Screen Mode": a count the viewports cannot take is refused.
void SetSplitScreenMode(const zDispatcherData* d, const Zozu::EventActionSetSplitScreenMode* split) {
    const int count = split->mode.Get();
    if (count < 0 || count > kViewportCount) {
        OSReport("dispatcher 0x%016llX: split-screen count %d is not 0 to %d; ignored\n", static_cast<unsigned long long>(d->id), count, kViewportCount);
        return;
    }
    zViewportSetSplitScreenMode(count, split->orientation.Get() == VERTICAL ? VERTICAL : HORIZONTAL);
}

// "Set Z Plane Params": negative or crossed planes are refused.
void SetZPlanes(const Zozu::EventAny* params) {
    const float nearPlane = Float(params);
    const float farPlane = Shared::LoadBE<float>(Bytes(params) + 4);
    if (nearPlane >= 0.0f && farPlane >= 0.0f && nearPlane <= farPlane) zSceneSetZPlaneParams(nearPlane, farPlane);
}

// Fog start, end and mode; a start beyond the end is refused.
void SetFogStartEnd(const Zozu::EventAny* params) {
    const float start = Float(params);
    const float end = Shared::LoadBE<float>(Bytes(params) + 4);
    if (start <= end) zSceneSetFogStartEnd(start, end, Shared::LoadBE<uint32_t>(Bytes(params) + 8));
}

// A light kit for the chosen slots of the scene's light-kit set; id 0 changes nothing.
void SetLightKit(const Zozu::EventActionLightKitScene* kit) {
    if (kit->id.Get() == 0) return;
    zSceneSetLightKit(kit->id.Get(), kit->NPC != 0, kit->Player != 0, kit->Object != 0, kit->Environment != 0);
}

} // namespace

World::Entity* Zozu::zDispatcherAsset::Create(World::EntityHandleBase* handle, zDispatcherAsset* asset) {
    zDispatcherData* d = World::xOGEntityNew<zDispatcherData>(handle);
    if (!d) return nullptr;
    d->rawass = asset;
    InitFromRecord(d);
    d->last_checkpoint_hit = nullptr;
    return d;
}

void ZDSP_elcb_event(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* d = static_cast<zDispatcherData*>(to);
    if (!params && NeedsRecord(toEvent)) {
        OSReport("dispatcher 0x%016llX: event 0x%08X without its parameter record ignored\n", static_cast<unsigned long long>(d->id), toEvent);
        return;
    }
    switch (toEvent) {
    // Game, pause and save control.
    case kEventReset:
    case kEventDebugReset:
        xBaseReset(d, &d->rawass->base);
        d->placeholder = 0;
        InitFromRecord(d);
        break;
    case kGameEventSwitchGame:
        if (params && static_cast<Zozu::EventDispatcherState*>(params)->subState.Get() == 0) globals.autoSaveFeature = false;
        zGameStateSwitchEvent(toEvent, params);
        break;
    case kGameEventSwitchSave: case kGameEventSwitchLoad: case 0xA6363BC0: case kGameEventSwitchTitle: case kGameEventSwitchPause:
    case 0x54391AF7: zGameStateSwitchEvent(toEvent, params); break;
    case 0x07349FCC: globals.autoSaveFeature = true; break;
    case 0x499499F8: globals.autoSaveFeature = false; break;
    case 0x6FE94B46: zUISetPauseType(static_cast<zUIPauseType>(Word(params))); break;
    case 0x6FE3EEDC: PauseRequest(); break;
    case 0xDF0E4824: Pause(ePauseState_Pause); break;
    case 0x7A7CD994: globals.maxLevelUnlocked = zDispatcher_GetNumLevels(); break; // "GameFinished"
    case 0x3BD62686: EndOfLevel(); break;
    case 0xD750209D:
        xSerialLoadBackUpBuffer();
        globals.clearXSerializer = true;
        break;
    case 0xC29F873A: zSceneReset(); break; // "Force Scene Reset"
    case 0xE974007D: SaveInfoToTextDepot(static_cast<Zozu::EventActionSaveInfoToTextDepot*>(params)); break;
    case 0xEF2DDCD5: {
        st_ZDISPATCH_CONTEXT command{1, {0, 0}, nullptr};
        ZDSP_doCommand(d, &command);
        break;
    }
    case 0x6DE27E1F: zCheatProcess(static_cast<eCheats>(static_cast<unsigned int>(Float(params)))); break;
    case 0xA01BB72A: globals.subGameType = Short(params); break; // "SetSubGameType"
    // Controllers and system messages.
    case 0x3DC6330B: globals.allowPadActiveOnStart = params && Bytes(params)[0] != 0; break;
    case 0x456E71D5:
        if (params) globals.allowDeviceLostTRC = Bytes(params)[0] != 0;
        break;
    case 0x14316532: ResetPadStatus(params); break;
    case 0x63C79730: globals.inSystemMessage = true; break;
    case 0x8C5F6BF0: globals.inSystemMessage = false; break;
    case 0xF77B14E8: DisconnectPads(); break;
    // Presentation.
    case 0x494C672A: ShowSubtitles(params); break;
    case 0x8218C6AC: xSubTitlesRender(nullptr, false); break;
    case 0xEC3F0680: PlayMovie(params); break; // "Play Movie"
    case 0xD737947A: SetLightKit(static_cast<Zozu::EventActionLightKitScene*>(params)); break;
    case kDispatcherEventSetZPlanes: SetZPlanes(params); break;
    case kDispatcherEventShrapnelQuickFade:
        FX::Shrapnel::shrapnelHackQuickFade = true;
        FX::Shrapnel::shrapnelHackQuickFadeTime = Float(params);
        break;
    case kDispatcherEventShrapnelNoCollide: FX::Shrapnel::shrapnelHackNoCollide = true; break;
    case kDispatcherEventShrapnelNormal: FX::Shrapnel::shrapnelHackQuickFade = FX::Shrapnel::shrapnelHackNoCollide = false; break;
    case kDispatcherEventSetFogStartEnd: SetFogStartEnd(params); break;
    case kDispatcherEventSetFogColor: // "Set Fog Color": three byte values in words
        zSceneSetFogColor(static_cast<float>(Word(params)) / 255.0f, static_cast<float>(Shared::LoadBE<uint32_t>(Bytes(params) + 4)) / 255.0f,
                          static_cast<float>(Shared::LoadBE<uint32_t>(Bytes(params) + 8)) / 255.0f);
        break;
    case 0x9BDDABFB: SetSplitScreenMode(d, static_cast<Zozu::EventActionSetSplitScreenMode*>(params)); break;
    case 0x91F6AA82: // "Camera Y Tracking On"
    case 0x6A709EC4: // "Camera Y Tracking Reset"
        if (zCam* camera = zViewportGetCamera(0)) camera->sYTrackingBelowFloorEnabled = toEvent == 0x91F6AA82;
        break;
    case 0x7B0657E1: // "Set Camera Start Orientation"
        if (zCam* camera = zViewportGetCamera(0)) camera->zCamSetStartOrientation(Id(params));
        break;
    // Party and player.
    case 0xF8F4DD6D: StoreCheckPoint(d, params); break;
    // The companion AI: 0 means on.
    case 0x7F49F0E2: zPlayerAI::SetFollow(Bytes(params)[0] == 0); break; // "AI Player Follow"
    case 0xC84A8E19: zPlayerAI::noPathNoFollow = Bytes(params)[0] == 0; break;
    case 0x79F5749C: SetFollowDistances(params); break; // "AI Player Set Follow Dist"
    case 0xD13EBDE8: zStoryMoment::Set(true); break;  // "Story Moment Begin"
    case 0x417938BA: zStoryMoment::Set(false); break; // "Story Moment End"
    case 0x4CCD7CE1: case 0xD2783353: ToPlayers(toEvent, params, 1); break;
    case 0xE01C5AF5: ToPlayers(toEvent, nullptr, 2); break;
    case 0x1ED5DD3A: { // "Reset Player Camera Floor Mount"
        const xVec3 centre = zPlayerConstrainer::GetPlayerCenter();
        globals.players.ForEach([&](zPlayer* p) { p->floor_pos = centre; });
        break;
    }
    case 0xC657C159: zPlayerConstrainer::SetTether(Float(params)); break;
    case 0x2A939BA6: {
        // Halved in the record itself, so a link that sends it again halves it again.
        auto* health = static_cast<Zozu::EventActionHealthF*>(params);
        health->value = health->value.Get() * 0.5f;
        ToPlayers(toEvent, params, 2);
        break;
    }
    case 0x9806953A: GetBadge(d, static_cast<const Zozu::EventActionGetBadge*>(params)); break;
    case kDispatcherEventAwardAchievement: gAchievementsMgr.Award(static_cast<int>(Word(params)), d); break;
    case 0x07C60BE0:
        static_cast<Zozu::EventActionDamagePlayer*>(params)->param2 = 1;
        ToPlayers(toEvent, params, 1);
        break;
    default: break;
    }
}
