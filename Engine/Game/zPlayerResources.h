#pragma once
// Which playable characters a scene has, and making them exist: the game's INI file maps scene ids
// to at most four player tags (one per party slot); a scene's start preloads the scenes that hold its
// characters; reading a character's animation set makes the players of that character and builds
// each one's animation table from its actions.

#include <cstdint>

struct xIniFile;
struct xAnimTable;
class zPlayer;
namespace World {
class EntityHandleBase;
}

/// Player types, in the order of every per-type table.
constexpr int kPlayerTypeCount = 6;
/// Scenes the INI file can map.
constexpr int kScenePlayerMappingCount = 80;
/// Slots of one scene.
constexpr int kScenePlayerSlots = 4;

/// Which character asset each player type takes in each party slot: -1 for the one named after the
/// type's tag, which every entry holds (no character changes its asset); a value of 0 or more names
/// the asset of that entry of ePLYMPlayerTypeHashes.
extern int32_t gPlayerCharacterAssetMap[kPlayerTypeCount][kScenePlayerSlots];

/// A scene's characters: the type index of each party slot.
struct zPlayerResourcesSceneEntry {
    uint32_t sceneID = 0; ///< four characters packed big-endian; 0 matches no scene
    uint32_t playerTypeIdxs[kScenePlayerSlots] = {};
    int playerCount = 0;
};

/// The scene the players are to be loaded for next.
void zPlayerResourcesSetNextScene(uint32_t sceneId);
/// The scene last set with zPlayerResourcesSetNextScene (0 before any).
uint32_t zPlayerResourcesGetNextScene();
/// Reads the scene-to-player mapping ("ScenePlayerMappingDefault", "ScenePlayerMapping").
void zPlayerResourcesParseScenePlayerMapping(xIniFile* ini);
/// Reads a list of player tags into the entry; the position after the last characters read.
const char* zPlayerResourcesParseScenePlayerMappingEntry(const char* text, zPlayerResourcesSceneEntry* entry);
/// The mapping of a scene: its own entry, or the default one.
const zPlayerResourcesSceneEntry* zPlayerResourcesFindSceneEntry(uint32_t sceneId);
/// The scene whose mapping the next player creation uses: the next scene, else the menu scene when
/// the game boots into the menu, else the game's start scene.
uint32_t zPlayerResourcesCurrentSceneID();
/// The tag of a player type index, 0 for an index outside the table.
uint32_t zPlayerResourcesTagOfType(uint32_t typeIdx);
/// Preloads the character scenes of the scene's mapping; nothing while players exist.
void zPlayerResourcesLoadHIP(uint32_t gameSceneID);
/// The id of the character asset of a player tag in a party slot: the id that the loaded UID
/// references give the tag's four characters, or the slot's override name; 0 for a tag that names
/// no player type.
uint64_t zPlayerResourcesGetCharacterAssetID(uint32_t playerTag, int slot);
/// Makes the players of an animation set's player type and their animation tables, filling
/// `tables` (one entry per table) from the set's entity `handle`; how many tables it filled.
int zPlayerResourcesCreatePlayers(int animSetType, xAnimTable** tables, World::EntityHandleBase* handle);
/// Forgets the mapping and the players made (a new INI file, a test).
void zPlayerResourcesClear();
