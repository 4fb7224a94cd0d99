// The players' resources. No character asset is overridden, so each player type's asset is the one
// named after its tag; nothing in the game sets an override. "PLYQ" makes the old man, "PLYJ" the boy,
// "PLYK" the dog, "PLYG" the bird, "PLYH" the flying house and "PLYB" the biplane.
#include "Engine/Game/zPlayerResources.h"

#include "Engine/Core/x/xIni.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHousePlayer.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerTypes.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t kPlayerMappingDefault = zSceneIdOf("DFLT");
constexpr uint32_t kPlayerMappingMenu = zSceneIdOf("MNUS");
constexpr int kPlayerTagChars = 4;
constexpr uint32_t kPlayerTableUserFlags = 72;

// Indexed by player type, like gPlayerTags, gPlayerAnimSetTypeMap and gPlayerCreateFuncs; the
// order of all four must change together.
const char* const gPlayerLayers[kPlayerTypeCount] = {
    "/vyrn/global_scenes/players/plyq", "/vyrn/global_scenes/players/plyj", "/vyrn/global_scenes/players/plyk",
    "/vyrn/global_scenes/players/plyg", "/vyrn/global_scenes/players/plyh", "/vyrn/global_scenes/players/plyb",
};
// The animation set type that creates each player type: the first row belongs to set type 2, the
// last to 7.
const int gPlayerAnimSetTypeMap[kPlayerTypeCount] = {2, 3, 4, 5, 6, 7};

// A new T for the handle in the main heap, under the player tag; null when the heap is full.
template <typename T>
zPlayer* CreatePlayer(int, int, World::EntityHandleBase* handle) {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_Player);
    if (!memory) return nullptr;
    T* player = new (memory) T();
    if (handle) player->TotalHackReplaceHandle(handle);
    return player;
}

// How one player type is made; the name is used for the trace line.
struct zPlayerClassRow {
    zPlayer* (*create)(int animSetType, int slot, World::EntityHandleBase* handle);
    const char* name;
};
const zPlayerClassRow gPlayerCreateFuncs[kPlayerTypeCount] = {
    {&CreatePlayer<zOsricPlayer>, zOsricPlayer::kClassName}, {&CreatePlayer<zJoryPlayer>, zJoryPlayer::kClassName},
    {&CreatePlayer<zBoskPlayer>, zBoskPlayer::kClassName}, {&CreatePlayer<zQuibPlayer>, zQuibPlayer::kClassName},
    {&CreatePlayer<zHousePlayer>, zHousePlayer::kClassName}, {&CreatePlayer<zBiplanePlayer>, zBiplanePlayer::kClassName},
};

zPlayerResourcesSceneEntry gScenePlayerMappings[kScenePlayerMappingCount];
zPlayerResourcesSceneEntry gScenePlayerMappingDefault{kPlayerMappingDefault, {}, 0};
int gScenePlayerMappingsUsed = 0;
uint32_t gPlayerNextSceneID = 0;
// By slot: a non-null entry keeps a later call for the same set type from making that slot's
// player again.
zPlayer* gPlayersCreated[kScenePlayerSlots] = {};
xAnimTable* gAnimTables[kScenePlayerSlots] = {};

// The cast matters: a negative char passed to isspace or toupper is undefined behaviour.
bool MappingIsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char MappingUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The four characters at text, upper-cased and packed; false when the text ends before them.
bool MappingReadTag(const char* text, uint32_t* tag) {
    // The first character ends in the highest byte, so "PLYQ" and "plyq" both give 0x504C5951. The
    // terminator is tested before each step, so nothing past the end is read, and *tag is left
    // alone on failure.
    uint32_t packed = 0;
    for (int i = 0; i < kPlayerTagChars; ++i) {
        if (text[i] == '\0') return false;
        packed = (packed << 8) | static_cast<unsigned char>(MappingUpper(text[i]));
    }
    *tag = packed;
    return true;
}

int MappingTypeOfTag(uint32_t tag) {
    const auto* at = std::find(std::begin(gPlayerTags), std::end(gPlayerTags), tag);
    return at == std::end(gPlayerTags) ? -1 : static_cast<int>(at - std::begin(gPlayerTags));
}

void MappingTagText(uint32_t tag, char (&text)[kPlayerTagChars + 1]) {
    // The inverse of MappingReadTag's packing: shifts of 24, 16, 8 and 0 bring the characters back
    // in order.
    for (int i = 0; i < kPlayerTagChars; ++i) text[i] = static_cast<char>(tag >> (8 * (kPlayerTagChars - 1 - i)));
    text[kPlayerTagChars] = '\0';
}

void PlayerTraceMapping(const zPlayerResourcesSceneEntry& e) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    // The fixed text and scene id take 19 characters and each player 5 more, so four players need
    // 39 plus the terminator. More slots would need this size checked again, as the remaining
    // length is worked out by subtraction.
    char line[64];
    char scene[kPlayerTagChars + 1];
    MappingTagText(e.sceneID, scene);
    int at = std::snprintf(line, sizeof line, "player mapping %s", scene);
    for (int s = 0; s < e.playerCount; ++s) {
        char tag[kPlayerTagChars + 1];
        MappingTagText(gPlayerTags[e.playerTypeIdxs[s]], tag);
        at += std::snprintf(line + at, sizeof line - static_cast<size_t>(at), " %s", tag);
    }
    Host::TracePrint(Host::Trace::Player, "%s", line);
}

// Builds a slot's table: the player's actions and their states, then each action's transitions.
xAnimTable* PlayerBuildAnimTable(zPlayer* player) {
    xAnimTable* table = xAnimTableNew("Player", kPlayerTableUserFlags, nullptr, nullptr);
    if (!table) return nullptr;
    player->AddStates(table);
    player->actionManager.AddTransitions(table);
    return table;
}

void PlayerTraceTable(const zPlayer* player) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    const zPlayerActionManager& m = player->actionManager;
    uint32_t filled = 0, waiting = 0;
    for (uint32_t id = 0; id < m.listSize; ++id) {
        if (!m.actionList[id]) continue;
        ++filled;
        if (m.actionList[id]->IsPending()) ++waiting;
    }
    Host::TracePrint(Host::Trace::Player, "player %d table slots=%u filled=%u waiting=%u", player->playerIndex, m.listSize, filled, waiting);
}

// Adapts the animation set owner's callback to zPlayerResourcesCreatePlayers; the set's 64-bit
// argument is not needed.
int CreatePlayersOfSet(uint32_t type, uint64_t, World::EntityHandleBase* handle, xAnimTable** tables) {
    return zPlayerResourcesCreatePlayers(static_cast<int>(type), tables, handle);
}
const zAnimSetOwner kPlayerSetOwner{&CreatePlayersOfSet, nullptr};

// The characters own their set types from the start, before any set can load.
const bool gPlayerOwnersRegistered = [] {
    // Runs during static initialisation, so the registry behind this call must be usable before
    // main, whatever order the source files are initialised in.
    for (int type : gPlayerAnimSetTypeMap) AnimationSetRegisterOwner(static_cast<uint32_t>(type), &kPlayerSetOwner);
    return true;
}();

} // namespace

// An entry of 0 or more picks a hash from ePLYMPlayerTypeHashes for that type and slot; -1 falls
// back to the asset named after the tag.
int32_t gPlayerCharacterAssetMap[kPlayerTypeCount][kScenePlayerSlots] = {
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
};

void zPlayerResourcesSetNextScene(uint32_t sceneId) { gPlayerNextSceneID = sceneId; }
uint32_t zPlayerResourcesGetNextScene() { return gPlayerNextSceneID; }

// Fills the player list only; the caller owns sceneID. Tags are cut every four characters with
// blanks skipped between them, so "PLYQPLYJ" reads as two players, but in "PLYQ,PLYJ" the second
// piece is ",PLY", which is unknown, and the list ends at "J" with one player. The result points
// just after the last tag read, or at the end of the text.
const char* zPlayerResourcesParseScenePlayerMappingEntry(const char* text, zPlayerResourcesSceneEntry* entry) {
    entry->playerCount = 0;
    while (entry->playerCount < kScenePlayerSlots) {
        while (MappingIsBlank(*text)) ++text;
        uint32_t tag = 0;
        if (!MappingReadTag(text, &tag)) {
            // A list ending inside a tag stops at its end.
            while (*text) ++text;
            break;
        }
        text += kPlayerTagChars;
        // An unknown tag is passed over without using up a slot, so the players after it move down
        // by one.
        if (const int type = MappingTypeOfTag(tag); type >= 0) entry->playerTypeIdxs[entry->playerCount++] = static_cast<uint32_t>(type);
    }
    return text;
}

void zPlayerResourcesParseScenePlayerMapping(xIniFile* ini) {
    // Without a default line in the ini this stays at zero players, and a scene that is not listed
    // gets none.
    gScenePlayerMappingDefault = {kPlayerMappingDefault, {}, 0};
    if (const char* list = xIniGetString(ini, "ScenePlayerMappingDefault", nullptr)) {
        zPlayerResourcesParseScenePlayerMappingEntry(list, &gScenePlayerMappingDefault);
        PlayerTraceMapping(gScenePlayerMappingDefault);
    }
    for (zPlayerResourcesSceneEntry& e : gScenePlayerMappings) e = {};
    gScenePlayerMappingsUsed = 0;
    // Nothing in the body changes idx, so the walk relies on xIniGetString moving it on; a
    // negative index or a null value ends it.
    for (int idx = 0;;) {
        const char* value = xIniGetString(ini, "ScenePlayerMapping", nullptr, idx);
        if (idx < 0 || !value) break;
        // Carries on instead of stopping, so that each line too many is reported.
        if (gScenePlayerMappingsUsed == kScenePlayerMappingCount) {
            OSReport("ScenePlayerMapping \"%s\": the table holds %d scenes; ignored\n", value, kScenePlayerMappingCount);
            continue;
        }
        while (MappingIsBlank(*value)) ++value;
        // The row is filled in place but counted only once its scene id has been read, so a
        // rejected line's row is used again by the next one.
        zPlayerResourcesSceneEntry& e = gScenePlayerMappings[gScenePlayerMappingsUsed];
        if (!MappingReadTag(value, &e.sceneID)) {
            OSReport("ScenePlayerMapping \"%s\": no scene id; ignored\n", value);
            e = {};
            continue;
        }
        // "AB01 PLYQ PLYK" gives scene AB01 with the old man in slot 0 and the dog in slot 1.
        zPlayerResourcesParseScenePlayerMappingEntry(value + kPlayerTagChars, &e);
        ++gScenePlayerMappingsUsed;
        PlayerTraceMapping(e);
    }
}

const zPlayerResourcesSceneEntry* zPlayerResourcesFindSceneEntry(uint32_t sceneId) {
    // Unused rows carry scene id 0, so a search for 0 would match one of them and miss the
    // default. When a scene is listed twice the first row wins, and the result is never null.
    if (sceneId != 0)
        for (const zPlayerResourcesSceneEntry& e : gScenePlayerMappings)
            if (e.sceneID == sceneId) return &e;
    return &gScenePlayerMappingDefault;
}

// A scene set through zPlayerResourcesSetNextScene comes first; 0 there means none is set, and the
// boot choice between menu and start scene applies.
uint32_t zPlayerResourcesCurrentSceneID() {
    if (gPlayerNextSceneID != 0) return gPlayerNextSceneID;
    return globals.showMenuOnBoot ? kPlayerMappingMenu : globals.sceneStartID;
}

uint32_t zPlayerResourcesTagOfType(uint32_t typeIdx) { return typeIdx < kPlayerTypeCount ? gPlayerTags[typeIdx] : 0; }

void zPlayerResourcesLoadHIP(uint32_t gameSceneID) {
    // With players still registered nothing is reloaded, so numPlayers must be back at 0 before a
    // new scene's characters can be loaded.
    if (globals.players.numPlayers > 0) return;
    std::fill(std::begin(playerHipLoading), std::end(playerHipLoading), 0u);
    std::fill(std::begin(playerHipLoaded), std::end(playerHipLoaded), 0u);
    globals.checkPoint.jsp_active = nullptr;
    globals.firstPlayerAnimSetType = 0;
    // The players made for an earlier scene went with its memory.
    std::fill(std::begin(gPlayersCreated), std::end(gPlayersCreated), nullptr);
    std::fill(std::begin(gAnimTables), std::end(gAnimTables), nullptr);
    sMemDepthJustHIPStartPlayer = xMemPushBase();
    const zPlayerResourcesSceneEntry* entry = zPlayerResourcesFindSceneEntry(gameSceneID);
    for (int slot = 0; slot < entry->playerCount; ++slot) {
        const uint32_t type = entry->playerTypeIdxs[slot];
        const uint32_t tag = gPlayerTags[type];
        globals.playerTag[slot] = tag;
        // Two slots with the same character share one load, though both have their tag set above.
        // If the first attempt failed the entry is still 0, and the later slot tries again.
        if (playerHipLoading[type] != 0) continue;
        // Assets are queued only after the preload has started, and the type is marked as loading
        // only when both steps succeed.
        if (xSTPreLoadScene(tag, nullptr, 1, gPlayerLayers[type]) == kSTPreloadStarted && xSTQueueSceneAssets(tag, 1))
            playerHipLoading[type] = tag;
    }
}

// Gives 0 for a tag that names no player type. The slot range is checked by assert alone, so in a
// build without asserts the caller must keep it.
uint64_t zPlayerResourcesGetCharacterAssetID(uint32_t playerTag, int slot) {
    const int type = MappingTypeOfTag(playerTag);
    if (type < 0) return 0;
    assert(slot >= 0 && slot < kScenePlayerSlots);
    const int32_t chosen = gPlayerCharacterAssetMap[type][slot];
    assert(chosen < kPLYMPlayerTypeCount);
    if (chosen >= 0) return xUIDMgrFindUID(ePLYMPlayerTypeHashes[chosen]);
    char name[kPlayerTagChars + 1];
    MappingTagText(playerTag, name);
    return xUIDMgrFindUID(xStrHash(name));
}

// Runs once for each set type and makes only that type's slots: for a scene with "PLYQ PLYK", set
// type 2 makes slot 0 and set type 4 makes slot 1. The result counts the tables written, not the
// players made, and tables is packed from index 0 whatever the slot numbers are.
int zPlayerResourcesCreatePlayers(int animSetType, xAnimTable** tables, World::EntityHandleBase* handle) {
    const zPlayerResourcesSceneEntry* entry = zPlayerResourcesFindSceneEntry(zPlayerResourcesCurrentSceneID());
    int count = 0;
    for (int slot = 0; slot < entry->playerCount; ++slot) {
        const uint32_t type = entry->playerTypeIdxs[slot];
        if (gPlayersCreated[slot] || gPlayerAnimSetTypeMap[type] != animSetType) continue;
        zPlayer* player = gPlayerCreateFuncs[type].create(animSetType, slot, handle);
        if (!player) {
            OSReport("player %d: no memory for its character; the slot stays empty\n", slot);
            continue;
        }
        // The identity fields are set before the table is built, since AddStates runs on this
        // player and PlayerTraceTable prints its index.
        player->playerAnimSetType = animSetType;
        player->playerIndex = slot;
        player->eName = static_cast<ePlayerName>(type);
        globals.playerTag[slot] = gPlayerTags[type];
        gPlayersCreated[slot] = player;
        player->viewportIndex = slot;
        zViewportAddPlayer(slot, slot);
        globals.players.playerArray[slot] = player;
        // This is the highest filled slot plus one, not a count. If slot 1 is made before slot 0,
        // it becomes 2 while playerArray[0] has not been set by this function, so readers have to
        // allow for gaps.
        globals.players.numPlayers = std::max(globals.players.numPlayers, slot + 1);
        if (Host::TraceOn(Host::Trace::Player)) {
            char tag[kPlayerTagChars + 1];
            MappingTagText(gPlayerTags[type], tag);
            Host::TracePrint(Host::Trace::Player, "player %d create %s %s", slot, tag, gPlayerCreateFuncs[type].name);
        }
        if (!gAnimTables[slot]) {
            gAnimTables[slot] = PlayerBuildAnimTable(player);
            // Null when the table could not be built; the player is kept, but its slot adds
            // nothing to tables.
            player->playerAnimTable = gAnimTables[slot];
            PlayerTraceTable(player);
        }
        // Tables past kAnimSetMaxTables are left out of the caller's array, yet stay with their
        // players.
        if (gAnimTables[slot] && count < kAnimSetMaxTables) tables[count++] = gAnimTables[slot];
        // 0 stands for not chosen yet, as zPlayerResourcesLoadHIP leaves it, so the first type
        // made for slot 0 holds until the next load.
        if (slot == 0 && globals.firstPlayerAnimSetType == 0) globals.firstPlayerAnimSetType = animSetType;
    }
    return count;
}

// Forgets the mappings and pointers but frees nothing and leaves globals.players alone. Until the
// ini is parsed again each lookup finds the empty default, so no players would be loaded or
// created.
void zPlayerResourcesClear() {
    gScenePlayerMappingDefault = {kPlayerMappingDefault, {}, 0};
    for (zPlayerResourcesSceneEntry& e : gScenePlayerMappings) e = {};
    gScenePlayerMappingsUsed = 0;
    gPlayerNextSceneID = 0;
    std::fill(std::begin(gPlayersCreated), std::end(gPlayersCreated), nullptr);
    std::fill(std::begin(gAnimTables), std::end(gAnimTables), nullptr);
}
