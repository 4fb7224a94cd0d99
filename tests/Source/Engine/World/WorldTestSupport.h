#pragma once
// The asset memory, the type registry, the entity manager and the world, started as the program
// starts them, with a test entity class and blobs made in the MAIN volume.

#include "Engine/Core/x/xString.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/EntityPool.h"
#include "Source/Engine/World/WorldModule.h"
#include "TestSupport.h"

#include <cstring>
#include <vector>

/// Counts what happens to it.
class TestEntity : public World::Entity {
public:
    void Deactivate() override { ++deactivations; }
    void UpdateRender() override { ++renders; }
    int deactivations = 0;
    int renders = 0;
};

class WorldTest : public EngineTest {
protected:
    static constexpr uint32_t kBasic3D = 40; ///< a type whose create callback the tests install
    static constexpr uint32_t kTexture = 16; ///< a type whose handles the tests leave inactive

    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule}));
        Util::g_rttidDataTable[kBasic3D].createCB = &Create;
        made.clear();
        wantRender = true;
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        for (TestEntity* e : made) delete e;
        EngineTest::TearDown();
    }

    static World::Entity* Create(World::EntityHandleBase* h, void*) {
        if (failCreate) return nullptr;
        auto* e = new TestEntity;
        e->handle = h;
        e->typeID = h->typeID;
        if (wantRender) h->updateFlags |= World::kUpdateRender;
        made.push_back(e);
        return e;
    }
    static World::EntityManager& Mgr() { return *World::GetEntityManager(); }
    static Domains::MemVolume& Main() { return *Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN); }

    /// A registered handle of a type hash, without a blob.
    static World::EntityHandleBase* Handle(uint64_t uid, uint32_t wmlType) {
        World::EntityHandleBase* h = Mgr().InsertHandle(uid);
        Domains::BlobAddArg arg{static_cast<int32_t>(wmlType), 0, nullptr, 0, 1, 0, nullptr};
        EXPECT_TRUE(h->InitForBlobloid(&arg));
        return h;
    }
    /// A blob's block in MAIN holding the bytes, described for registration.
    Domains::BlobAddArg Blob(uint32_t wmlType, const std::vector<unsigned char>& bytes, uint16_t lang = 0, uint8_t flags = 1) {
        Domains::MemHandle* h = bytes.empty() ? &Domains::MemHandle::null : Main().Acquire(static_cast<int>(bytes.size()), -1, &blobOwner);
        if (!bytes.empty()) std::memcpy(h->Data(), bytes.data(), bytes.size());
        return {static_cast<int32_t>(wmlType), static_cast<int32_t>(bytes.size()), h, 0, flags, lang, nullptr};
    }

    class BlobOwner : public Domains::MemCallbacks {
    public:
        void Relocating(Domains::MemHandle*) override {}
    } blobOwner;

    static inline std::vector<TestEntity*> made;
    static inline bool wantRender = true;
    static inline bool failCreate = false;
};
