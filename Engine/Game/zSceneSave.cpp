// The scene's state in the serializer: the players' statics, the screen offsets, the scene's flagged
// objects in its own client, the game's global state with the global persistent objects, and the
// achievements. Loading reads the same clients in the same order.
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUtil.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zReference.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneScreenAdj.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>

float offsetx = 0.0f;
float offsety = 0.0f;
float oldOffsetx = 0.0f;
float oldOffsety = 0.0f;

namespace {


enum class SaveKind { None, Base, Group, MovePoint, Counter, Timer, Reference, Entity, Collectible };

// Which routine an object's state goes through; every type deriving from the NPC base saves as it
// (nothing).
SaveKind KindOf(uint32_t type) {
    if (Util::RTTID_DerivesFrom(type, kSceneTypeNPCBase)) return SaveKind::None;
    switch (type) {
    case 63: case 66: case 76: case 87: case 185: return SaveKind::Base;
    case 68: return SaveKind::Group;
    case 69: return SaveKind::MovePoint;
    case 64: return SaveKind::Counter;
    case 78: return SaveKind::Timer;
    case 189: return SaveKind::Reference;
    case 73: case 77: case 80: return SaveKind::Entity;
    case zFloatingCollectible::kTypeIndex: return SaveKind::Collectible;
    default: return SaveKind::None;
    }
}

// Platforms, simple objects and triggers are all animated game entities.
zEnt* AsEnt(xBase* object) {
    assert(object->baseFlags & kBaseIsEntity);
    return static_cast<zEnt*>(object);
}

void SaveObject(xBase* object, xSerial* s) {
    switch (KindOf(object->typeID)) {
    case SaveKind::Base:
    case SaveKind::MovePoint: xBaseSave(object, s); break; // a move point writes what the group routine writes
    case SaveKind::Group: xGroupSave(static_cast<xGroup*>(object), s); break;
    case SaveKind::Counter: xCounterSave(static_cast<xCounter*>(object), s); break;
    case SaveKind::Timer: xTimerSave(static_cast<xTimer*>(object), s); break;
    case SaveKind::Reference: {
        xBaseSave(object, s);
        const xBase* held = static_cast<zReference*>(object)->current;
        const unsigned long long id = held ? held->id : 0;
        s->Write(&id, 1);
        break;
    }
    case SaveKind::Entity: zEntSave(AsEnt(object), s); break;
    case SaveKind::Collectible: static_cast<const zFloatingCollectible*>(object)->Save(s); break;
    case SaveKind::None: break;
    }
}

void LoadObject(xBase* object, xSerial* s) {
    switch (KindOf(object->typeID)) {
    case SaveKind::Base:
    case SaveKind::MovePoint: xBaseLoad(object, s); break;
    case SaveKind::Group: xGroupLoad(static_cast<xGroup*>(object), s); break;
    case SaveKind::Counter: xCounterLoad(static_cast<xCounter*>(object), s); break;
    case SaveKind::Timer: xTimerLoad(static_cast<xTimer*>(object), s); break;
    case SaveKind::Reference: {
        xBaseLoad(object, s);
        unsigned long long id = 0;
        s->Read(&id, 1);
        static_cast<zReference*>(object)->current = id ? zSceneFindObject(id) : nullptr;
        break;
    }
    case SaveKind::Entity: zEntLoad(AsEnt(object), s); break;
    case SaveKind::Collectible: static_cast<zFloatingCollectible*>(object)->Load(s); break;
    case SaveKind::None: break;
    }
}

// The scene objects that keep their state: flagged global persistent, in list order.
template <typename Visit>
void ForEachTakingPart(zScene* scene, Visit visit) {
    zSceneForEachDerived(scene, kSceneTypeSceneObject, [&](xBase* object) {
        if (object->baseFlags & kBaseGlobalPersistent) visit(object);
    });
}

// Binds the cursor to a client; a client that gets no area is reported, since what it holds is lost.
bool Bind(xSerial& s, uint32_t id, const char* what) {
    s.setClient(id);
    if (s.ctxtdata) return true;
    OSReport("zScene%s: no serializer area for client %s; its state is not kept\n", what, xUtil_idtag2string(id, 0));
    return false;
}

int ReadPresence(xSerial& s) {
    int present = 0;
    s.Read_b1(&present);
    return present;
}

// The game starts the serializer before any scene; a scene without it keeps no state.
bool SerializerRunning() { return g_serinit > 0; }

bool SaveDataExists() { return TRC::trcModule->saveLoad.lastRequestSucceeded; }

void SaveGlobal(zScene* scene, xSerial& s) {
    zCinematic_Save(&s);
    zCameraFly_Save(&s);
    zSoundModule* sound = GlobalGetSoundModule();
    s.Write(sound ? sound->masterVolumeMusic : 1.0f);
    s.Write(sound ? sound->masterVolumeSFX : 1.0f);
    s.Write(sound ? sound->masterVolumeCine : 1.0f);
    xRumble::Manager::Get()->RumbleSave(&s);
    s.Write(static_cast<char>(zViewportGetInvertCameraControlVertical(0)));
    s.Write(static_cast<char>(zViewportGetInvertCameraControlHorizontal(0)));
    s.Write(static_cast<long long>(globals.gameTimer));
    const int level = zDispatcher_FindLevelIndex(scene->sceneID);
    // Replaying an earlier level keeps the stored checkpoint; reaching a new one stores this level's.
    if (level < globals.maxLevelUnlocked) {
        s.Write(static_cast<long long>(globals.curCheckPointUID));
    } else {
        globals.maxLevelUnlocked = level;
        zCheckpoint::Save(&s);
        zPlayer::inventory.AnnounceCompletions();
    }
    s.Write(globals.maxLevelUnlocked);
    s.Write(static_cast<int>(scene->num_global_persistant));
    for (uint32_t i = 0; i < scene->num_global_persistant; ++i) SaveObject(scene->global_persistant[i], &s);
}

void LoadGlobal(zScene* scene, xSerial& s) {
    zCinematic_Load(&s);
    zCameraFly_Load(&s);
    zSoundModule* sound = GlobalGetSoundModule();
    int volumes[3] = {};
    for (int& v : volumes) s.Read(&v, 4, 1);
    if (sound) {
        const bool saved = SaveDataExists();
        sound->SetMasterVolumeMusic(saved ? std::bit_cast<float>(volumes[0]) : 1.0f);
        sound->SetMasterVolumeSFX(saved ? std::bit_cast<float>(volumes[1]) : 1.0f);
        // The saved cinematic volume serves the dialogue too.
        const float cine = saved ? std::bit_cast<float>(volumes[2]) : 1.0f;
        sound->SetMasterVolumeCine(cine);
        sound->SetMasterVolumeDialog(cine);
    }
    // Without a save the area holds zeros, which would switch every controller's rumble off: the
    // primary player's controller follows its own vibration option instead.
    if (SaveDataExists()) {
        xRumble::Manager::Get()->RumbleLoad(&s);
    } else {
        char unsaved = 0;
        s.Read(&unsaved);
        const int port = globals.playerPort;
        if (port >= 0 && port < xRumble::kRumblePorts)
            xRumble::Manager::Get()->EnableRumbling(static_cast<unsigned>(port), (globals.settings.option_vibration[port] & 1) != 0);
    }
    // The saved camera inversion is read past: a load leaves every viewport's camera stick as the
    // game sets it, vertical inversion off and horizontal inversion on.
    char inversion[2] = {};
    s.Read(inversion, 2);
    zViewportSetInvertCameraControlVertical(-1, false);
    zViewportSetInvertCameraControlHorizontal(-1, true);
    long long timer = 0;
    long long checkpoint = 0;
    int maxLevel = 0;
    s.Read(&timer);
    s.Read(&checkpoint);
    s.Read(&maxLevel);
    globals.gameTimer = SaveDataExists() ? timer : 0;
    globals.curCheckPointUID = static_cast<uint64_t>(checkpoint);
    globals.maxLevelUnlocked = maxLevel;
    if (scene->sceneID == kSceneIdMenu && !SaveDataExists()) {
        globals.curCheckPointUID = 0;
        globals.maxLevelUnlocked = 0;
    }
    int saved = 0;
    s.Read(&saved);
    if (saved == 0) return;
    // A count that differs from the scene's reads only the objects both agree on; the rest of the
    // saved objects come last and stay unread, so nothing is misread.
    const uint32_t count = std::min(static_cast<uint32_t>(std::max(saved, 0)), scene->num_global_persistant);
    if (count != scene->num_global_persistant || static_cast<uint32_t>(saved) != count)
        OSReport("zSceneLoad: %d global persistent objects saved, %u in the scene; %u loaded\n", saved, scene->num_global_persistant, count);
    for (uint32_t i = 0; i < count; ++i) LoadObject(scene->global_persistant[i], &s);
}

} // namespace

void zSceneSave(zScene* scene, bool) {
    if (!SerializerRunning()) return;
    xSerial s;
    if (Bind(s, xSerialMakeId("PLYE"), "Save")) {
        s.Write_b1(1);
        zVYRNPlayer::SaveStatic(&s);
        Host::TracePrint(Host::Trace::Inventory, "inventory save %d", s.bittally);
    }
    if (Bind(s, xSerialMakeId("CNTR"), "Save")) {
        s.Write_b1(1);
        s.Write(offsetx);
        s.Write(offsety);
    }
    if (Bind(s, xSerialMakeId("MISH"), "Save")) s.Write_b1(1);
    if (Bind(s, scene->sceneID, "Save")) {
        s.Write_b1(1);
        ForEachTakingPart(scene, [&](xBase* object) { SaveObject(object, &s); });
        zSceneTrace("save %d", s.bittally);
    }
    xSerial global;
    if (Bind(global, xSerialMakeId("GLBL"), "Save")) SaveGlobal(scene, global);
    TRC::trcModule->saveLoad.lastRequestSucceeded = true;
    if (Bind(s, xSerialMakeId("ACHI"), "Save")) {
        s.Write_b1(1);
        gAchievementsMgr.Award_Save(&s);
    }
}

void zSceneLoad(zScene* scene, bool) {
    if (!SerializerRunning()) return;
    xSerial s;
    if (Bind(s, xSerialMakeId("PLYE"), "Load") && ReadPresence(s)) {
        zVYRNPlayer::LoadStatic(&s);
        Host::TracePrint(Host::Trace::Inventory, "inventory load %d", s.bittally);
    }
    if (Bind(s, xSerialMakeId("CNTR"), "Load")) {
        ReadPresence(s);
        if (globals.autoSaveFeature) {
            int x = 0;
            int y = 0;
            s.Read(&x, 4, 1);
            s.Read(&y, 4, 1);
            offsetx = std::bit_cast<float>(x);
            offsety = std::bit_cast<float>(y);
        }
        oldOffsetx = offsetx;
        oldOffsety = offsety;
    }
    if (Bind(s, xSerialMakeId("MISH"), "Load")) ReadPresence(s);
    if (Bind(s, scene->sceneID, "Load")) {
        if (ReadPresence(s)) ForEachTakingPart(scene, [&](xBase* object) { LoadObject(object, &s); });
        zSceneTrace("load %d", s.bittally);
    }
    xSerial global;
    if (Bind(global, xSerialMakeId("GLBL"), "Load")) LoadGlobal(scene, global);
    if (Bind(s, xSerialMakeId("ACHI"), "Load") && ReadPresence(s)) gAchievementsMgr.Award_Load(&s);
}

void zSceneMarkVisited() {
    if (SerializerRunning()) xSerialTraverse(zSceneSetup_serialTraverseCB);
}

int zSceneSetup_serialTraverseCB(uint32_t clientID, xSerial* serializer) {
    if (!ReadPresence(*serializer)) return 1;
    char name[32];
    std::snprintf(name, sizeof name, "%c %c%c VISITED", static_cast<char>(clientID >> 24), static_cast<char>(clientID >> 8),
                  static_cast<char>(clientID));
    if (xBase* visited = zSceneFindObject(xUIDMgrFindUID(xStrHash(name)))) visited->baseFlags |= kBaseEnabled;
    return 1;
}

void zSceneStoreCheckPoint(uint64_t initialCameraID) {
    zPlayerCheckPoint checkpoints[kMaxPlayers] = {};
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        const zPlayer* player = globals.players.playerArray[i];
        if (!player) continue;
        const xVec3 at = player->frame ? player->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        checkpoints[i] = {player->frame ? player->frame->mat.pos : player->Position(), xatan2(at.x, at.z)};
    }
    zSceneStoreCheckPoint(checkpoints, initialCameraID);
}

void zSceneStoreCheckPoint(const zPlayerCheckPoint* checkpoints, uint64_t initialCameraID) {
    globals.checkPoint.initCamID = initialCameraID;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
        if (zPlayer* player = globals.players.playerArray[i]) player->StoreCheckPoint(checkpoints[i]);
}
