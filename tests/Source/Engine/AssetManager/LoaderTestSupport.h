#pragma once
// The loading road on a test disc: the media thread, the asset memory, the entity manager and the
// world, and the loader's modules, started as the program starts them. Packs and directories are
// written with vyrn-tool's writers; frames run the loader's module updates.

#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/Loader/BootStrapModule.h"
#include "Source/Engine/AssetManager/Loader/BootStrapper.h"
#include "Source/Engine/AssetManager/Loader/LSPoolModule.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Overseer/Coordinator.h"
#include "Source/Engine/AssetManager/Overseer/CoordinatorModule.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"
#include "tests/Source/Engine/Util/TypeCallbacksSupport.h"
#include "tools/PackWriter.h"

#include <functional>
#include <string>
#include <vector>

/// An entity that records its making and its end.
class LoadedEntity : public World::Entity {
public:
    void Deactivate() override { ++deactivations; }
    int deactivations = 0;
};

class LoaderTest : public DiscTest {
protected:
    // Registry types the tests use: two that the tests give create callbacks, one abstract type.
    static constexpr uint32_t kRawBlob = 4;   ///< create order 1
    static constexpr uint32_t kTexture = 16;  ///< create order 7
    static constexpr uint32_t kGeometry = 9;  ///< abstract: creates nothing
    static constexpr uint32_t kRawAsset = 17; ///< create order 9; no create callback in the tests
    /// The create callbacks as the program has them, put back after each test.
    SavedTypeCallbacks savedCreates;
    static constexpr int32_t kSkipBootRun = Loader::BootStrapModule::kSkipBootRun;

    void SetUp() override {
        DiscTest::SetUp();
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        // The boot strap reads the boot files only when a test has written them (Boot).
        Loader::bootStrapModule->contextFlags |= kSkipBootRun;
        ASSERT_TRUE(System::ModuleManager::StartModules(
            {Overseer::coordinatorModule, Loader::lsPoolModule, World::entityMgrModule, World::worldModule, IO::mediaDeviceLFSModule}));
        Loader::bootStrapModule->contextFlags &= ~kSkipBootRun;
        savedCreates.Save();
        Util::g_rttidDataTable[kRawBlob].createCB = &Create;
        Util::g_rttidDataTable[kTexture].createCB = &Create;
        Util::g_rttidDataTable[kRawAsset].createCB = nullptr;
        created.clear();
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        for (LoadedEntity* e : created) delete e;
        savedCreates.Restore();
        DiscTest::TearDown();
    }

    static World::Entity* Create(World::EntityHandleBase* h, void*) {
        auto* e = new LoadedEntity;
        e->handle = h;
        e->typeID = h->typeID;
        created.push_back(e);
        if (createCost > 0) Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(createCost));
        return e;
    }

    /// The type hash of a registry index.
    static uint32_t Type(uint32_t tid) { return Util::g_rttidDataTable[tid].wmlType; }
    /// A blob of `bytes` bytes (each its index), flag 0x01 unless given.
    static PackTool::Blob PackBlob(uint64_t uid, uint32_t tid, size_t bytes = 16, int16_t flags = 1) {
        PackTool::Blob b;
        b.uid = uid;
        b.wmlTypeID = Type(tid);
        b.flags = flags;
        for (size_t i = 0; i < bytes; ++i) b.data.push_back(static_cast<unsigned char>(i));
        return b;
    }
    /// A parcel of one group of blobs.
    static PackTool::Parcel PackParcel(uint32_t kind, uint16_t lang, std::vector<PackTool::Blob> blobs, int32_t key = 0) {
        PackTool::Parcel p;
        p.kind = kind;
        p.lang = lang;
        p.userKey = key;
        p.groups.push_back({std::move(blobs), -1});
        return p;
    }
    static PackTool::Domain PackDomain(const std::string& name, std::vector<PackTool::Parcel> parcels) {
        PackTool::Domain d;
        d.name = name;
        d.parcels = std::move(parcels);
        return d;
    }

    /// Writes a pack file of the disc.
    void WritePack(const std::string& path, const PackTool::Pack& pack, PackTool::PackLayout* layout = nullptr) {
        const std::vector<unsigned char> bytes = PackTool::WritePack(pack, layout);
        Write(path, std::string(bytes.begin(), bytes.end()));
    }
    /// Writes "domainUID.dir" and registers it as the boot strap would.
    void WriteDirectory(const std::vector<PackTool::DirectoryEntry>& entries) {
        const std::vector<unsigned char> bytes = PackTool::WriteDomainDirectory(entries);
        Write("domainUID.dir", std::string(bytes.begin(), bytes.end()));
    }
    /// Runs the boot strap's reading of the boot files.
    static void Boot() { Loader::bootStrapModule->bootStrapper->Run(); }

    /// One frame of the loader's modules.
    static void Frame() {
        Domains::dynaMemModule->Update(0);
        Loader::mstQueryModule->Update(0);
        Loader::lsPoolModule->Update(0);
        Domains::domainModule->Update(0);
        Overseer::coordinatorModule->Update(0);
        Host::GetHarness().WaitForWorkers();
    }
    /// Runs frames until the condition holds; false when it still fails after kFrameLimit frames.
    static bool RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static constexpr int kFrameLimit = 100000;
    /// Runs frames until the domain of the name has reached the status (or, for OBSOLETE, is gone).
    static bool RunUntilStatus(const char* name, Domains::Domain::enStatus status) {
        return RunUntil([&] {
            Domains::Domain* d = Mgr()->FindDomain(name);
            return status == Domains::Domain::OBSOLETE ? d == nullptr : d && d->domStatus == status;
        });
    }

    static Domains::DomainMgr* Mgr() { return Domains::GetDomainMgr(); }
    static World::EntityManager& Handles() { return *World::GetEntityManager(); }
    static Domains::MemVolume& Volume(Domains::enVolIdx i) { return *Domains::DynaMemMgr::GetVolume(i); }
    /// Whether a volume holds no block after the merge: as it started.
    static bool AtStart(Domains::enVolIdx i) {
        Domains::dynaMemModule->Update(0);
        const Domains::MemVolume& v = Volume(i);
        return v.mat.allocList.Empty() && v.mat.numUnused == v.mat.numEntries - 1;
    }
    /// Makes a domain and starts its load.
    static Domains::Domain* Load(const char* name, uint16_t lang) {
        Domains::Domain* d = Mgr()->CreateDomain(name);
        if (d) d->domainPriv->StartLoad(lang);
        return d;
    }

    static inline std::vector<LoadedEntity*> created;
    static inline double createCost = 0;
};
