#pragma once
// Effect spawn points for the tests of their callers: the scene's pools opened under a memory level
// of their own, and template spawn points made from records held here (widgets without generators,
// which play their sounds alone), findable by id as placed spawn points are in a level.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

/// The widget pools and the script pool of one test's scene, and an entity manager to find
/// templates by when the test runs none.
class FXSpawnTestPools {
public:
    /// Opens the pools under a fresh memory level, with the allocation list started afresh unless
    /// the test has started it already.
    void Open(bool freshAllocList = true) {
        if (!World::GetEntityManager()) {
            World::entityMgrModule->Startup(0);
            ownManager_ = true;
        }
        if (freshAllocList) xMemInitAllocList();
        level_ = xMemPushBase();
        FX::zFXSpawn::SceneInit();
        zFXScriptSpawnPtMgr::Setup();
    }
    /// Kills every borrowed effect, closes the pools and releases their memory.
    void Close() {
        if (level_ < 0) return;
        zFXScriptSpawnPtMgr::SceneExit();
        FX::zFXSpawn::SceneExit();
        xMemPopBase(level_);
        level_ = -1;
        if (ownManager_) World::entityMgrModule->Shutdown(0);
        ownManager_ = false;
    }
    bool IsOpen() const { return level_ >= 0; }

private:
    int level_ = -1;
    bool ownManager_ = false;
};

/// A spawn point record in the scene's memory with `widgets` widgets without generator or sound:
/// playing at once when set up (autoStart), chance 1, no play-time limit, one cycle that ends when
/// the widgets that stop have stopped; each widget starts at 0, never stops by itself, has chance 1
/// and no variance.
inline Zozu::FXSpawn* FXSpawnTestRecord(uint64_t id, uint32_t widgets) {
    const uint32_t bytes = static_cast<uint32_t>(sizeof(Zozu::FXSpawn) + widgets * sizeof(Zozu::FXWidget));
    auto* block = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_FXScript));
    auto* record = reinterpret_cast<Zozu::FXSpawn*>(block);
    record->base.id = id;
    record->base.baseType = FX::zFXSpawn::kTypeIndex;
    record->autoStart = 1;
    record->Timing.playTime = -1.0f;
    record->Timing.chance = 1.0f;
    record->ScriptEvents.count = widgets;
    record->ScriptEvents.data.Set(block + sizeof(Zozu::FXSpawn));
    for (uint32_t i = 0; i < widgets; ++i) reinterpret_cast<Zozu::FXWidget*>(block + sizeof(Zozu::FXSpawn))[i].Timing.VarianceChance = 1.0f;
    return record;
}

inline Zozu::FXWidget& FXSpawnTestWidget(Zozu::FXSpawn* record, uint32_t i) {
    return reinterpret_cast<Zozu::FXWidget*>(record->ScriptEvents.data.Get())[i];
}

/// A placed spawn point of the record, in the scene's memory, not yet set up.
inline FX::zFXSpawn* FXSpawnTestPlaced(const Zozu::FXSpawn* record) {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::zFXSpawn), 0, eMemMgrTag_EntityMisc);
    auto* spawn = new (memory) FX::zFXSpawn();
    spawn->typeID = FX::zFXSpawn::kTypeIndex;
    EXPECT_TRUE(spawn->ConstructPlaced(record));
    return spawn;
}

/// Where the spawn point's own frame stands in the world.
inline xMat4x3 FXSpawnTestWorld(const FX::zFXSpawn& spawn) {
    xMat4x3 local{}, world;
    local.right = {1.0f, 0.0f, 0.0f};
    local.up = {0.0f, 1.0f, 0.0f};
    local.at = {0.0f, 0.0f, 1.0f};
    spawn.MatrixUpdate(&world, local, false);
    return world;
}

/// A placed spawn point of no widgets that plays until it is stopped.
class FXSpawnTestTemplate {
public:
    explicit FXSpawnTestTemplate(uint64_t id = 0) {
        std::memset(&record_, 0, sizeof record_);
        record_.base.id = id;
        record_.base.baseType = FX::zFXSpawn::kTypeIndex;
        record_.Timing.playTime = -1.0f;
        record_.Timing.chance = 1.0f;
        spawn_.ConstructPlaced(&record_);
    }
    FXSpawnTestTemplate(const FXSpawnTestTemplate&) = delete;
    FXSpawnTestTemplate& operator=(const FXSpawnTestTemplate&) = delete;
    ~FXSpawnTestTemplate() { EXPECT_EQ(handle_, nullptr) << "a registered template must be unregistered before the entity manager stops"; }

    FX::zFXSpawn* get() { return &spawn_; }
    const Zozu::FXSpawn* Record() const { return &record_; }

    /// Files the template under its id in the running entity manager.
    void Register() {
        World::EntityManager* manager = World::GetEntityManager();
        ASSERT_NE(manager, nullptr) << "no entity manager to find templates by";
        handle_ = manager->InsertHandle(record_.base.id.Get());
        ASSERT_NE(handle_, nullptr);
        handle_->typeID = FX::zFXSpawn::kTypeIndex;
        handle_->entity = &spawn_;
        spawn_.typeID = FX::zFXSpawn::kTypeIndex;
        spawn_.handle = handle_;
    }
    /// Takes the template out of the entity manager again.
    void Unregister() {
        if (!handle_) return;
        handle_->entity = nullptr;
        if (World::EntityManager* manager = World::GetEntityManager()) manager->RemoveHandle(handle_);
        spawn_.handle = nullptr;
        handle_ = nullptr;
    }

private:
    Zozu::FXSpawn record_;
    FX::zFXSpawn spawn_;
    World::EntityHandleBase* handle_ = nullptr;
};
