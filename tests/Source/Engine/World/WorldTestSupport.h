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
#include "tests/Source/Engine/Util/TypeCallbacksSupport.h"

#include <cstring>
#include <vector>

/// Big-endian record bytes.
class RecordBytes {
public:
    RecordBytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    RecordBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
    RecordBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
    RecordBytes& U64(uint64_t v) { return U32(static_cast<uint32_t>(v >> 32)).U32(static_cast<uint32_t>(v)); }
    RecordBytes& F(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    RecordBytes& Zero(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    /// Identity rows of a 3×4 transform.
    RecordBytes& Identity() {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) F(r == c ? 1.0f : 0.0f);
        }
        return *this;
    }
    std::vector<unsigned char> b;
};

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
        savedCreates.Save();
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule}));
        Util::g_rttidDataTable[kBasic3D].createCB = &Create;
        made.clear();
        wantRender = true;
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        for (TestEntity* e : made) delete e;
        savedCreates.Restore();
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
    /// Registers a blob of the bytes under a type name, expecting it to be taken.
    World::EntityHandleBase* Put(uint64_t uid, const char* type, const std::vector<unsigned char>& bytes) {
        World::EntityHandleBase* h = Mgr().InsertHandle(uid);
        Domains::BlobAddArg arg = Blob(xStrHash(type), bytes);
        EXPECT_TRUE(h->InitForBlobloid(&arg)) << type << ": " << Captured();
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

    /// The create callbacks as the program has them, put back after each test.
    SavedTypeCallbacks savedCreates;
    static inline std::vector<TestEntity*> made;
    static inline bool wantRender = true;
    static inline bool failCreate = false;
};
