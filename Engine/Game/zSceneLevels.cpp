// Which scenes are story, chase, biplane, boss and multiplayer levels, by their scene ids.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kStoryLevels[] = {zSceneIdOf("CSS1"), zSceneIdOf("CSS2"), zSceneIdOf("CV01"), zSceneIdOf("CV02"), zSceneIdOf("CVA3"),
                                     zSceneIdOf("CYA1"), zSceneIdOf("DG01"), zSceneIdOf("JU01"), zSceneIdOf("JU02"), zSceneIdOf("JU04"),
                                     zSceneIdOf("JU05"), zSceneIdOf("JUA3"), zSceneIdOf("MLS1"), zSceneIdOf("PF01"), zSceneIdOf("PF02"),
                                     zSceneIdOf("RG01"), zSceneIdOf("RG02"), zSceneIdOf("RGA3"), zSceneIdOf("RGA4"), zSceneIdOf("SKA0"),
                                     zSceneIdOf("SKA1")};
// Each id here is also in kStoryLevels, so a scene that passes this test passes
// zSceneIsVyrnGameLevel too.
constexpr uint32_t kOsricLikesQuib[] = {zSceneIdOf("DG01"), zSceneIdOf("JU04"), zSceneIdOf("PF01")};
constexpr uint32_t kChaseScenes[] = {zSceneIdOf("CYA1"), zSceneIdOf("WOBU"), zSceneIdOf("PIRN"), zSceneIdOf("ZZRC")};
// AARO is not in kStoryLevels, so a scene can count as a biplane story scene without being a story
// level.
constexpr uint32_t kBiplaneStoryScenes[] = {zSceneIdOf("SKA0"), zSceneIdOf("SKA1"), zSceneIdOf("AARO")};
// The biplane story scenes and the multiplayer levels together; an id added to either of those
// tables has to be added here by hand.
constexpr uint32_t kAnyBiplaneScenes[] = {zSceneIdOf("AARO"), zSceneIdOf("SKA0"), zSceneIdOf("SKA1"), zSceneIdOf("SKM1"),
                                          zSceneIdOf("SKM2"), zSceneIdOf("SKM3"), zSceneIdOf("SKM4")};
constexpr uint32_t kBossLevels[] = {zSceneIdOf("JUA3"), zSceneIdOf("CVA3")};
constexpr uint32_t kMultiplayerLevels[] = {zSceneIdOf("SKM1"), zSceneIdOf("SKM2"), zSceneIdOf("SKM3"), zSceneIdOf("SKM4")};

// The array's length is deduced from the table, so a table can grow without a count to keep in
// step.
template <size_t N>
bool Listed(const uint32_t (&ids)[N], uint32_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The current scene's id; 0 without a scene, which no table lists.
uint32_t CurrentID() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }

} // namespace

// zSceneInit writes the current scene's id only after the last pack has loaded, so the queries
// built on CurrentID do not answer for a new scene before then.
bool zSceneInMainMenu() { return CurrentID() == zSceneIdOf("MNUS"); }
bool zSceneIsVyrnGameLevel() { return Listed(kStoryLevels, CurrentID()); }
bool zSceneInOsricLikesQuib() { return Listed(kOsricLikesQuib, CurrentID()); }
bool zSceneIsChaseScene(uint32_t id) { return Listed(kChaseScenes, id); }
// Compares only the first two characters, so it is wider than kAnyBiplaneScenes: an id such as
// SKB7 passes here but not in zSceneInAnyBiplaneScene.
bool zSceneIsBiplaneScene(uint32_t id) { return (id >> 16) == (zSceneIdOf("SK\0\0") >> 16) || id == zSceneIdOf("AARO"); }
bool zSceneIsBiplaneStoryScene(uint32_t id) { return Listed(kBiplaneStoryScenes, id); }
// The first test drops the last character, so DG01 and DG02 both match.
bool zSceneKeepsExtraPlayers(uint32_t id) {
    return (id >> 8) == (zSceneIdOf("DG0\0") >> 8) || zSceneIsChaseScene(id) || zSceneIsBiplaneScene(id);
}
bool zSceneInAnyBiplaneScene() { return Listed(kAnyBiplaneScenes, CurrentID()); }
bool zSceneIsDirigible() { return CurrentID() == zSceneIdOf("DG01"); }
bool zSceneIsBossLevel() { return Listed(kBossLevels, CurrentID()); }
bool zSceneIsMultiplayerLevel() { return globals.sceneCur && zSceneIsMultiplayerLevel(globals.sceneCur->sceneID); }
bool zSceneIsMultiplayerLevel(uint32_t id) { return Listed(kMultiplayerLevels, id); }
// Only the low two bits decide: 1 and 5 are team matches, while 3 is not.
bool zSceneIsTeamMatch() { return (globals.subGameType & 3) == 1; }
