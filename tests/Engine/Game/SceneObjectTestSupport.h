#pragma once
// Game objects made through the real loading road: a pack description becomes a pack on the test
// disc, its domain loads and activates, and every game object it made is filed in a current scene,
// so that events, links and lookups run as in a level. Descriptions may be put together from records
// and their links.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zScene.h"
#include "tests/Source/Engine/AssetManager/LoaderTestSupport.h"
#include "tools/PackDescription.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// One link of a record. Events are names without blanks (written as `hash NAME`) or `0x` ids;
/// parameter records are description fields, empty for none.
struct TestLink {
    std::string source;
    std::string destination;
    uint64_t to = 0;
    std::string destinationParams;
    std::string sourceParams;
    uint64_t checkSender = 0;
    bool checkParams = false;
    bool disabled = false;
};

inline TestLink Link(std::string source, std::string destination, uint64_t to, std::string destinationParams = "", std::string sourceParams = "",
                     uint64_t checkSender = 0, bool checkParams = false, bool disabled = false) {
    return {std::move(source), std::move(destination), to, std::move(destinationParams), std::move(sourceParams), checkSender, checkParams, disabled};
}

/// A record: its id, type name, base flags, the fields before and after its link header, and what
/// follows the record (a group's items).
struct TestRecord {
    uint64_t id = 0;
    std::string type;
    int flags = 1;
    std::string before;
    std::string after;
    std::vector<TestLink> links;
    std::string tail;
};

class SceneObjectTest : public LoaderTest {
protected:
    static constexpr uint32_t kTestScene = 0x54455354; // 'TEST'

    void SetUp() override {
        LoaderTest::SetUp();
        // A level's records are made as the program makes them, not by the loader tests' stand-ins.
        savedCreates.Restore();
    }
    void TearDown() override {
        LeaveScene();
        // A scene's exit starts the next scene's loading screen, which holds the controllers until the
        // main loop stops it once that scene has loaded; no scene follows a case.
        gNGLoadingScreen.Stop();
        gNGLoadingScreen.Cleanup();
        LoaderTest::TearDown();
    }

    /// Leaves the current scene and unloads the packs LoadScene loaded, as a level ends.
    void LeaveScene() {
        if (globals.sceneCur) zSceneExit(0);
        // The pooled cameras the scene's placed cameras made go with the test's memory.
        zCamPoolBase::EmptyAllPools();
        // The packs unload as a level's do: their objects are deactivated and let go of what they
        // filed outside the scene (animation tables, lists of their kind).
        for (const std::string& name : sceneDomains_) {
            if (Domains::Domain* d = Mgr()->FindDomain(name.c_str())) {
                d->domainPriv->QueueUnload();
                RunUntilStatus(name.c_str(), Domains::Domain::OBSOLETE);
            }
        }
        sceneDomains_.clear();
    }

    /// Loads and activates the pack of a description (its first domain; the files it names relative
    /// to `baseDir`, by default the disc's folder), then files every game object it made in a new
    /// current scene, in the description's order. False on a description or loading failure (with
    /// the reason as a test failure).
    bool LoadScene(const std::string& description, const std::string& baseDir = {}) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription(description, baseDir.empty() ? root_ : baseDir, "scene", pack, error)) {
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
        if (d) sceneDomains_.push_back(domain);
        if (!d || !RunUntilStatus(domain.c_str(), Domains::Domain::LOADED)) {
            ADD_FAILURE() << "the pack did not load";
            return false;
        }
        d->domainPriv->QueueActivation();
        if (!RunUntilStatus(domain.c_str(), Domains::Domain::ACTIVE)) {
            ADD_FAILURE() << "the pack did not activate";
            return false;
        }
        zSceneOpen(kTestScene);
        for (const PackTool::Parcel& parcel : pack.domains[0].parcels) {
            for (const auto& group : parcel.groups) {
                for (const PackTool::Blob& blob : group.blobs) {
                    if (xBase* object = zSceneFindObject(blob.uid)) zSceneAddObject(globals.sceneCur, object);
                }
            }
        }
        return true;
    }

    /// One description field naming an event.
    static std::string Event(const std::string& name) { return name.rfind("0x", 0) == 0 ? "u32 " + name : "hash " + name; }

    /// The description of one record with its links and their parameter records.
    static std::string Describe(const TestRecord& r) {
        std::ostringstream d;
        const std::string tag = "r" + std::to_string(r.id);
        d << "blob " << r.id << " " << r.type << "\n  u64 " << r.id << "\n  type " << r.type << "\n  u16 " << r.links.size() << "\n  u16 "
          << r.flags << "\n";
        if (!r.before.empty()) d << "  " << r.before << "\n";
        if (r.links.empty()) d << "  u32 0 0\n";
        else d << "  u32 " << r.links.size() << "\n  ptr " << tag << "links\n";
        if (!r.after.empty()) d << "  " << r.after << "\n";
        if (!r.tail.empty()) d << "  " << r.tail << "\n";
        if (r.links.empty()) return d.str();
        d << "  label " << tag << "links\n";
        for (size_t i = 0; i < r.links.size(); ++i) {
            const TestLink& l = r.links[i];
            const std::string p = tag + "p" + std::to_string(i);
            d << "  " << Event(l.source) << "\n  " << (l.sourceParams.empty() ? "u32 0" : "ptr " + p + "s") << "\n  " << Event(l.destination)
              << "\n  " << (l.destinationParams.empty() ? "u32 0" : "ptr " + p + "d") << "\n  u64 " << l.to << "\n  u64 " << l.checkSender
              << "\n  u8 " << (l.checkParams ? 1 : 0) << " " << (l.disabled ? 1 : 0) << "\n  pad 6\n";
        }
        for (size_t i = 0; i < r.links.size(); ++i) {
            const TestLink& l = r.links[i];
            const std::string p = tag + "p" + std::to_string(i);
            if (!l.sourceParams.empty()) d << "  label " << p << "s\n  " << l.sourceParams << "\n";
            if (!l.destinationParams.empty()) d << "  label " << p << "d\n  " << l.destinationParams << "\n";
        }
        return d.str();
    }

    /// Loads the records into a new current scene.
    bool LoadRecords(const std::vector<TestRecord>& records) {
        std::string description = "domain logic\nparcel P\n";
        for (const TestRecord& r : records) description += Describe(r);
        return LoadScene(description);
    }

    /// The domains LoadScene made, unloaded when the case ends.
    std::vector<std::string> sceneDomains_;

    /// The game object of an id, seen as T (no type check); null when there is none.
    template <typename T = xBase>
    static T* Find(uint64_t id) {
        return static_cast<T*>(zSceneFindObject(id));
    }
};

/// A scene test whose case runs in a memory level of its own (what its objects take from the level's
/// memory), popped as a scene's is once the scene and its packs have gone.
class LevelSceneObjectTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        level_ = xMemPushBase();
    }
    void TearDown() override {
        SceneObjectTest::TearDown();
        xMemPopBase(level_);
    }

    int level_ = 0;
};
