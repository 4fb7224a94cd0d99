#pragma once
// Effect spawn points for the tests of their callers: the scene's pools opened under a memory level
// of their own, and template spawn points made from records held here (widgets without generators,
// which play their sounds alone), findable by id as placed spawn points are in a level. Spawn points
// that are asked their kind are made by the entity maker, as a loaded level makes them.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"

#include <gtest/gtest.h>

#include <cstring>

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
    /// A placed spawn point of the record, not yet set up: made by the entity maker under the record's
    /// id, its handle of the spawn point type; it goes when the pools close.
    FX::zFXSpawn* Placed(const Zozu::FXSpawn* record) {
        if (placedCount_ == kMaxPlaced) {
            ADD_FAILURE() << "more than " << kMaxPlaced << " placed spawn points";
            return nullptr;
        }
        FX::zFXSpawn* spawn = MadeOfHandle<FX::zFXSpawn>(record->base.id.Get(), "FXSpawn");
        if (!spawn) return nullptr;
        EXPECT_TRUE(spawn->ConstructPlaced(record));
        placed_[placedCount_++] = spawn;
        return spawn;
    }
    /// Kills every borrowed effect, closes the pools, lets the placed spawn points go as their
    /// handles do at an unload, and releases the pools' memory.
    void Close() {
        if (level_ < 0) return;
        zFXScriptSpawnPtMgr::SceneExit();
        FX::zFXSpawn::SceneExit();
        for (int i = 0; i < placedCount_; ++i) {
            World::EntityHandleBase* handle = placed_[i]->handle;
            handle->entity = nullptr;
            World::GetEntityManager()->RemoveHandle(handle);
            placed_[i]->Deactivate();
        }
        placedCount_ = 0;
        xMemPopBase(level_);
        level_ = -1;
        if (ownManager_) World::entityMgrModule->Shutdown(0);
        ownManager_ = false;
    }
    bool IsOpen() const { return level_ >= 0; }

private:
    int level_ = -1;
    bool ownManager_ = false;
    static constexpr int kMaxPlaced = 8;
    FX::zFXSpawn* placed_[kMaxPlaced] = {};
    int placedCount_ = 0;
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

/// Where the spawn point's own frame stands in the world.
inline xMat4x3 FXSpawnTestWorld(const FX::zFXSpawn& spawn) {
    xMat4x3 local{}, world;
    local.right = {1.0f, 0.0f, 0.0f};
    local.up = {0.0f, 1.0f, 0.0f};
    local.at = {0.0f, 0.0f, 1.0f};
    spawn.MatrixUpdate(&world, local, false);
    return world;
}

/// A spawn point of no widgets that plays until it is stopped. Unregistered it is an object of no kind
/// that callers are handed directly; registered, it is a spawn point the entity maker made under the
/// record's id, findable by it, which goes when it is unregistered.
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

    FX::zFXSpawn* get() { return made_ ? made_ : &spawn_; }
    const Zozu::FXSpawn* Record() const { return &record_; }

    /// Makes the template a spawn point under its id in the running entity manager.
    void Register() {
        ASSERT_NE(World::GetEntityManager(), nullptr) << "no entity manager to find templates by";
        ASSERT_EQ(made_, nullptr) << "registered already";
        made_ = MadeOfHandle<FX::zFXSpawn>(record_.base.id.Get(), "FXSpawn");
        ASSERT_NE(made_, nullptr);
        handle_ = made_->handle;
        ASSERT_TRUE(made_->ConstructPlaced(&record_));
    }
    /// Takes the template out of the entity manager again, as an unload lets a spawn point go (the
    /// points borrowed from the pools keep copies of what they took from it).
    void Unregister() {
        if (!handle_) return;
        handle_->entity = nullptr;
        if (World::EntityManager* manager = World::GetEntityManager()) manager->RemoveHandle(handle_);
        made_->Deactivate();
        made_ = nullptr;
        handle_ = nullptr;
    }

private:
    Zozu::FXSpawn record_;
    FX::zFXSpawn spawn_;
    FX::zFXSpawn* made_ = nullptr;
    World::EntityHandleBase* handle_ = nullptr;
};
