#pragma once
// The players' resources, as the game modes and the INI reader use them.

#include <cstdint>

struct xIniFile;
struct xAnimTable;
namespace World {
class EntityHandleBase;
}

/// The scene the players are to be loaded for next.
void zPlayerResourcesSetNextScene(uint32_t sceneId);
/// The scene last set with zPlayerResourcesSetNextScene (0 before any).
uint32_t zPlayerResourcesGetNextScene();
/// Reads the scene-to-player mapping ("ScenePlayerMappingDefault", "ScenePlayerMapping").
void zPlayerResourcesParseScenePlayerMapping(xIniFile* ini);
/// The id of the character asset of a player tag in a party slot: the id that the loaded UID
/// references give the tag's four characters; 0 for a tag that names no player type.
uint64_t zPlayerResourcesGetCharacterAssetID(uint32_t playerTag, int slot);
/// Makes the players of an animation set's player type and their animation tables, filling
/// `tables` (one entry per table) from the set's entity `handle`; how many tables it filled.
int zPlayerResourcesCreatePlayers(int animSetType, xAnimTable** tables, World::EntityHandleBase* handle);
