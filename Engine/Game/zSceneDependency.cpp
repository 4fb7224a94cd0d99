// Scene dependencies from the game's INI file, and the load lists built from them.
#include "Engine/Game/zSceneDependency.h"

#include "Engine/Core/x/xIni.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"

#include <cctype>
#include <cstring>

// Turns the INI's dependency values into a table of scene and base scene pairs, then follows that
// table from one scene to fill a load list. All state is static, so the table must be parsed
// before a list is built; until then a list holds the scene alone. PrepareForUnload rebuilds only
// the next scene's list and leaves the current one intact, because zSceneExit walks that one from
// currentScene up to stopUnloadHere.
zSceneDependency::DependencyEntry zSceneDependency::sceneDependencies[kMaxEntries];
int zSceneDependency::sceneDependencyCount = 0;
zSceneDependency::SceneRecord zSceneDependency::thisSceneLoadList[kMaxLoadList];
zSceneDependency::SceneRecord zSceneDependency::nextSceneLoadList[kMaxLoadList];
int zSceneDependency::thisSceneLoadListCount = 0;
int zSceneDependency::nextSceneLoadListCount = 0;
int zSceneDependency::currentScene = -1;
int zSceneDependency::startLoadHere = -1;
int zSceneDependency::stopUnloadHere = -1;
bool zSceneDependency::isPartial = false;

namespace {

constexpr const char* kDependencySection = "Scene Dependencies";
constexpr const char* kDependencyKey = "SceneDependency";
constexpr int kSceneIdChars = 4;

// Four characters, upper-cased, packed big-endian.
uint32_t PackSceneId(const char* chars) {
    uint32_t id = 0;
    // Reads four characters without looking for a terminator, so the caller checks the length
    // first. "dg01" gives 0x44473031.
    for (int i = 0; i < kSceneIdChars; ++i) id = (id << 8) | static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(chars[i])));
    return id;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Cuts the next token out of `text` in place; null when none is left.
char* NextToken(char*& text) {
    while (*text && IsSeparator(*text)) ++text;
    if (!*text) return nullptr;
    char* token = text;
    while (*text && !IsSeparator(*text)) ++text;
    // Stepping past the cut lets the next call start on the rest. At the end of the text the
    // cursor stays on the terminator, so the next call returns null.
    if (*text) *text++ = '\0';
    return token;
}

// One "SceneDependency" value: the base scene's layer path, then the dependent scene's name. False,
// with a report, when the value does not make an entry.
bool ParseDependency(const char* value, zSceneDependency::DependencyEntry& entry) {
    char buffer[zSceneDependency::kValueBytes];
    const size_t length = std::strlen(value);
    if (length >= sizeof buffer) {
        OSReport("Scene Dependencies: a value of %zu characters is longer than %d, ignored\n", length, zSceneDependency::kValueBytes - 1);
        return false;
    }
    // NextToken writes terminators into its text, so it works on a copy and the reports below can
    // still print the whole value.
    std::memcpy(buffer, value, length + 1);
    char* cursor = buffer;
    char* layer = NextToken(cursor);
    char* scene = layer ? NextToken(cursor) : nullptr;
    if (!layer || !scene) {
        OSReport("Scene Dependencies: \"%s\" does not name a base scene and a scene, ignored\n", value);
        return false;
    }
    const size_t layerLength = std::strlen(layer);
    // PackSceneId reads four characters from each name, and the layer's id starts four before its
    // end; a shorter name would be read out of bounds.
    if (layerLength < kSceneIdChars || std::strlen(scene) < kSceneIdChars) {
        OSReport("Scene Dependencies: \"%s\" has a name shorter than %d characters, ignored\n", value, kSceneIdChars);
        return false;
    }
    if (layerLength >= sizeof entry.baseScene.sceneLayer) {
        OSReport("Scene Dependencies: the layer path in \"%s\" is longer than %d characters, ignored\n", value,
                 zSceneDependency::kLayerBytes - 1);
        return false;
    }
    for (char* c = layer; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    // The entry is written only after every check has passed, so a refused value leaves its slot
    // untouched.
    entry.sceneID = PackSceneId(scene);
    // The base scene's id is the tail of its path: "levels/dg01" gives "DG01". Lower-casing the
    // path does not matter here, as packing upper-cases again.
    entry.baseScene.sceneID = PackSceneId(layer + layerLength - kSceneIdChars);
    std::memcpy(entry.baseScene.sceneLayer, layer, layerLength + 1);
    return true;
}

bool AlreadyInLoadList(const zSceneDependency::SceneRecord* list, int count, uint32_t id) {
    for (int i = 0; i < count; ++i)
        if (list[i].sceneID == id) return true;
    return false;
}

} // namespace

void zSceneDependency::ParseSceneDependencies(xIniFile* ini) {
    sceneDependencyCount = 0;
    thisSceneLoadListCount = 0;
    nextSceneLoadListCount = 0;
    currentScene = startLoadHere = stopUnloadHere = -1;
    isPartial = false;
    std::memset(sceneDependencies, 0, sizeof sceneDependencies);
    std::memset(thisSceneLoadList, 0, sizeof thisSceneLoadList);
    std::memset(nextSceneLoadList, 0, sizeof nextSceneLoadList);

    const xIniSection* section = ini ? xIniGetSection(ini, kDependencySection) : nullptr;
    if (!section) return;
    for (int k = 0; k < section->count; ++k) {
        const xIniValue& pair = ini->Values[section->first + k];
        if (xStricmp(pair.tok, kDependencyKey) != 0) continue;
        if (sceneDependencyCount == kMaxEntries) {
            OSReport("Scene Dependencies: more than %d entries, \"%s\" and the rest ignored\n", kMaxEntries, pair.val);
            return;
        }
        // The count moves only on success, so the next value reuses a refused one's slot.
        if (ParseDependency(pair.val, sceneDependencies[sceneDependencyCount])) ++sceneDependencyCount;
    }
}

void zSceneDependency::_BuildSceneList(uint32_t sceneID, const char* layer, SceneRecord* list, int& count) {
    count = 0;
    if (sceneID == 0) return;
    list[0] = SceneRecord{};
    list[0].sceneID = sceneID;
    if (layer) {
        std::strncpy(list[0].sceneLayer, layer, sizeof list[0].sceneLayer - 1);
        list[0].sceneLayer[sizeof list[0].sceneLayer - 1] = '\0';
    }
    count = 1;
    // The count grows during the walk, so an added base scene has its own entries searched too.
    // With DG02 needing DG01 and DG01 needing DG00, DG02's list becomes DG02, DG01; the second
    // entry then finds it full and ends the walk.
    for (int i = 0; i < count; ++i) {
        for (int e = 0; e < sceneDependencyCount; ++e) {
            const DependencyEntry& entry = sceneDependencies[e];
            if (entry.sceneID != list[i].sceneID) continue;
            if (count == kMaxLoadList) return;
            // The check keeps a scene that names itself, or two that name each other, from being
            // listed twice.
            if (!AlreadyInLoadList(list, count, entry.baseScene.sceneID)) list[count++] = entry.baseScene;
        }
    }
}

void zSceneDependency::PrepareForUnload(uint32_t nextSceneID) {
    _BuildSceneList(nextSceneID, nullptr, nextSceneLoadList, nextSceneLoadListCount);
    stopUnloadHere = thisSceneLoadListCount;
    // Loading runs down from the last index: two listed scenes give 1, the base scene. A next id
    // of 0 gives an empty list and -1.
    startLoadHere = nextSceneLoadListCount - 1;
    isPartial = false;
    currentScene = 0;
}
