#pragma once
// Game objects made through the real loading road: a pack description becomes a pack on the test
// disc, its domain loads and activates, and every game object it made is filed in a current scene,
// so that events, links and lookups run as in a level.

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "tests/Source/Engine/AssetManager/LoaderTestSupport.h"
#include "tools/PackDescription.h"

#include <string>

class SceneObjectTest : public LoaderTest {
protected:
    static constexpr uint32_t kTestScene = 0x54455354; // 'TEST'

    void TearDown() override {
        if (globals.sceneCur) zSceneExit(0);
        LoaderTest::TearDown();
    }

    /// Loads and activates the pack of a description (its first domain), then files every game
    /// object it made in a new current scene, in the description's order. False on a description
    /// or loading failure (with the reason as a test failure).
    bool LoadScene(const std::string& description) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription(description, root_, "scene", pack, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        WritePack("packs/scene.PQ", pack);
        std::vector<PackTool::DirectoryEntry> directory;
        for (const auto& each : pack.domains) directory.push_back({each.name, "packs/scene.PQ"});
        WriteDirectory(directory);
        Boot();
        const std::string& domain = pack.domains.at(0).name;
        Domains::Domain* d = Load(domain.c_str(), 0);
        if (!d || !RunUntilStatus(domain.c_str(), Domains::Domain::LOADED)) {
            ADD_FAILURE() << "the pack did not load";
            return false;
        }
        d->domainPriv->QueueActivation();
        if (!RunUntilStatus(domain.c_str(), Domains::Domain::ACTIVE)) {
            ADD_FAILURE() << "the pack did not activate";
            return false;
        }
        zSceneInit(kTestScene, 0, "test");
        for (const PackTool::Parcel& parcel : pack.domains[0].parcels) {
            for (const auto& group : parcel.groups) {
                for (const PackTool::Blob& blob : group.blobs) {
                    if (xBase* object = zSceneFindObject(blob.uid)) zSceneAddObject(globals.sceneCur, object);
                }
            }
        }
        return true;
    }

    /// The game object of an id, seen as T (no type check); null when there is none.
    template <typename T = xBase>
    static T* Find(uint64_t id) {
        return static_cast<T*>(zSceneFindObject(id));
    }
};
