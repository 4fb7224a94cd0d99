#pragma once
// Scene dependencies: the game's INI file names, in the section "Scene Dependencies", base scenes
// whose assets a scene needs as well. Parsed once at start-up; for each scene entered, the ordered
// list of scene packs to load is built from them (the scene first, then at most one base scene),
// loaded from the back so that the base scene's packs come first, and unloaded from the front.

#include <cstdint>

struct xIniFile;

class zSceneDependency {
public:
    /// Bytes of a scene's layer path, terminator included.
    static constexpr int kLayerBytes = 128;
    /// Dependency entries kept; further lines are refused with a report.
    static constexpr int kMaxEntries = 64;
    /// Scenes in a load list: the scene and at most one base scene.
    static constexpr int kMaxLoadList = 2;
    /// Characters of a value that can be parsed, terminator included; longer values are refused.
    static constexpr int kValueBytes = 1024;

    /// One scene to load: its id (four characters packed big-endian) and its layer path (may be empty).
    struct SceneRecord {
        uint32_t sceneID;
        char sceneLayer[kLayerBytes];
    };
    /// The scene `sceneID` also needs `baseScene`.
    struct DependencyEntry {
        uint32_t sceneID;
        SceneRecord baseScene;
    };

    /// Forgets every entry and list, then reads each "SceneDependency" key of the section (null: none).
    static void ParseSceneDependencies(xIniFile* ini);
    /// The load list of a scene: the scene itself (0: an empty list), then its first base scene not
    /// listed yet, walking the entries of every listed scene, until the list is full.
    static void _BuildSceneList(uint32_t sceneID, const char* layer, SceneRecord* list, int& count);
    /// Builds the next scene's list and sets the cursors so that the whole current list unloads and
    /// the whole next list loads.
    static void PrepareForUnload(uint32_t nextSceneID);

    static DependencyEntry sceneDependencies[kMaxEntries];
    static int sceneDependencyCount;
    static SceneRecord thisSceneLoadList[kMaxLoadList];
    static SceneRecord nextSceneLoadList[kMaxLoadList];
    static int thisSceneLoadListCount;
    static int nextSceneLoadListCount;
    static int currentScene;   ///< cursor into thisSceneLoadList while loading (down) or unloading (up)
    static int startLoadHere;  ///< first list entry to load
    static int stopUnloadHere; ///< one past the last entry to unload
    static bool isPartial;     ///< a switch keeps some scenes loaded
};
