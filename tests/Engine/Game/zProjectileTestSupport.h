/*
 * Brings up physics, bombs, effect pools and decals on top of the world fixture and prepares one
 * plain projectile record and one launch pose for a test to adjust. A test changes asset_ or
 * launch_ first and then calls Launch, which turns the record into a loaded blob and initializes
 * the projectile from it. Everything hangs on SetUp having run, since it is what fills both
 * members.
 */
#pragma once
// A physics world and an entity manager holding projectile records, for the projectile tests.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zDecal.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Schema/EntityRecords.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cstring>
#include <vector>

class ProjectileRecordTest : public WorldTest {
protected:
    static constexpr uint64_t kRecordId = 0x0000000200000D40ull;

    void SetUp() override {
        WorldTest::SetUp();
        kit_.Start();
        gBombManager.SceneInit();
        pools_.Open();
        zDecal::Reset();
        // Zeroed as raw memory, so a field not set below is 0 in the bytes that Record copies.
        std::memset(&asset_, 0, sizeof asset_);
        Zozu::PhysicsDataStruct& p = asset_.ProjectilePhysicsData.physicsData;
        p.mass = 2.0f;
        p.friction = 0.5f;
        asset_.lifetimeType = Zozu::ProjectileAsset::e_Lifetime_Infinite;
        asset_.explosionType = Zozu::ProjectileAsset::e_Explosion_NeverExplodes;
        launch_.mat.right = {1, 0, 0};
        launch_.mat.up = {0, 1, 0};
        launch_.mat.at = {0, 0, 1};
        launch_.mat.pos = {0, 100, 0};
    }
    void TearDown() override {
        kit_.Release();
        pools_.Close();
        WorldTest::TearDown();
    }

    /// The record as a loaded blob.
    World::EntityHandleBase* Record(uint64_t id = kRecordId) {
        // A copy taken at this moment: later changes to asset_ need another call to reach a
        // projectile.
        std::vector<unsigned char> bytes(sizeof asset_);
        std::memcpy(bytes.data(), &asset_, sizeof asset_);
        return Put(id, "ProjectileAsset", bytes);
    }
    /// Initializes the projectile from the record; the projectile gives its body back when it goes.
    bool Launch(zProjectile& p, xBase* owner = nullptr) {
        return p.Initialize(Record(), launch_, owner);
    }
    static xVec3 Velocity(const zProjectile& p) {
        const PhysicsKit::Vec3 v = p.Body()->linearVelocity();
        return {v.x, v.y, v.z};
    }

    KitBodies kit_;
    FXSpawnTestPools pools_;
    Zozu::ProjectileAsset asset_;
    zProjectileLaunchData launch_;
};
