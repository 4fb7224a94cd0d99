/*
 * Checks how a runtime entity's effect holder finds its ribbon and spawn templates by object ID,
 * starts them when the entity spawns, and gives them back at cleanup. The fixture opens the spawn
 * point and ribbon pools, registers templates under fixed IDs, and links owner, entity and holder
 * to one another. A case that wants effects writes their IDs into the asset, calls SetupHolder,
 * and only then calls Spawned or _EmitEffect. The pools, the registered objects and the frame
 * number are global, so TearDown has to undo what SetUp did before the next case runs.
 */
#include "Engine/Game/zRuntimeEntityFX.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zRuntimeEntity.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/System/Globals.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace RuntimeEntityFXTests {

constexpr uint64_t kRibbonId = 0x0000000200000FA8;
constexpr uint64_t kActiveId = 0x0000000200000FA9;
constexpr uint64_t kSpawnId = 0x0000000200000FAA;
constexpr uint64_t kDeathId = 0x0000000200000FAB;
constexpr uint64_t kPingId = 0x0000000200000FAC;
constexpr uint64_t kTimeoutId = 0x0000000200000FAD;
// Nothing is registered under this ID, so a lookup of it must come back empty.
constexpr uint64_t kUnknownId = 0x0000000200000FAE;

/// A runtime entity made by hand: a current matrix the test moves, and a velocity when given one.
class TestRuntimeEntity : public zRuntimeEntity {
public:
    // A null velocity makes the holder place the active effect statically; a non-null one makes it
    // follow a position pointer. The tests switch between the two with hasVelocity.
    xVec3* GetDPos() override { return hasVelocity ? &velocity : nullptr; }
    void GetCurMatrix(xMat4x3* outMat) override { *outMat = mat; }
    // Only the pointer form can be missing: GetCurMatrix above still copies the matrix when
    // hasMatrix is false.
    xMat4x3* GetCurMatrixPtr() override { return hasMatrix ? &mat : nullptr; }

    xMat4x3 mat = Placed({1.0f, 2.0f, 3.0f});
    xVec3 velocity{0.0f, 0.0f, 4.0f};
    bool hasVelocity = false;
    bool hasMatrix = true;

    // Unrotated axes at the given position, so that a check on a world position sees only the
    // translation.
    static xMat4x3 Placed(const xVec3& pos) {
        xMat4x3 m{};
        m.right = {1.0f, 0.0f, 0.0f};
        m.up = {0.0f, 1.0f, 0.0f};
        m.at = {0.0f, 0.0f, 1.0f};
        m.pos = pos;
        return m;
    }
};

class zRuntimeEntityFXTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pools_.Open();
        ASSERT_TRUE(xFXRibbon::scene_enter());
        zFXRibbonPoolInit();
        Globals::updateFrameNumber = 0;
        std::memset(&asset_, 0, sizeof asset_);
        // The order here fixes the indices that Template takes: 0 active, 1 spawn, 2 death, 3
        // ping, 4 timeout.
        for (uint64_t id : {kActiveId, kSpawnId, kDeathId, kPingId, kTimeoutId}) {
            templates_.push_back(std::make_unique<FXSpawnTestTemplate>(id));
            templates_.back()->Register();
        }
        std::memset(&ribbonRecord_, 0, sizeof ribbonRecord_);
        ribbonConfig_ = {};
        xFXRibbon::load_default_config(ribbonConfig_);
        ribbon_ = MadeOfHandle<zRibbon>(kRibbonId, "Ribbon");
        ASSERT_NE(ribbon_, nullptr);
        // The ribbon points at the fixture's record instead of a copy, so a case can change
        // autoCalcNorm there between two spawns.
        ribbon_->asset = &ribbonRecord_;
        ribbon_->config = ribbonConfig_;
        // The holder reaches the owner through the entity, so the links have to stand in both
        // directions before Setup runs.
        entity_.owner = &ownerEnt_;
        entity_.FX = &fx_;
        fx_.owner = &entity_;
        ownerEnt_.baseFlags = kBaseIsEntity;
    }
    void TearDown() override {
        zFXRibbonPool_SceneExit();
        for (auto& t : templates_) t->Unregister();
        // Google Test runs TearDown even after a fatal failure in SetUp, so the ribbon may never
        // have been made.
        if (ribbon_) {
            // The handle is copied out first, so that removing it does not read through a ribbon
            // already given back.
            World::EntityHandleBase* handle = ribbon_->handle;
            GiveBackMadeOfHandle(ribbon_);
            World::GetEntityManager()->RemoveHandle(handle);
        }
        xFXRibbon::scene_exit();
        pools_.Close();
        Globals::updateFrameNumber = 0;
        EngineTest::TearDown();
    }
    FX::zFXSpawn* Template(int i) { return templates_[i]->get(); }
    // Resolves the IDs that are in asset_ at the time of the call, so a case sets them beforehand.
    void SetupHolder() {
        zRuntimeEntityCreateInfo info{&asset_, &ownerEnt_};
        fx_.Setup(&info);
    }

    FXSpawnTestPools pools_;
    std::vector<std::unique_ptr<FXSpawnTestTemplate>> templates_;
    Zozu::RuntimeEntityAsset asset_;
    Zozu::Ribbon ribbonRecord_;
    xFXRibbon::config_type ribbonConfig_;
    zRibbon* ribbon_ = nullptr;
    xEnt ownerEnt_;
    TestRuntimeEntity entity_;
    zRuntimeEntityFX fx_;
};

TEST_F(zRuntimeEntityFXTest, SetupResolvesTheRibbonAndTheFiveTemplatesOnlyFromObjectsOfTheirKind) {
    asset_.RibbonEffectID = kRibbonId;
    asset_.ActiveFXSpawnID = kActiveId;
    asset_.SpawnFXSpawnID = kSpawnId;
    asset_.DeathFXSpawnID = kDeathId;
    asset_.PingFXSpawnID = kPingId;
    asset_.TimeoutFXSpawnID = kTimeoutId;
    SetupHolder();
    EXPECT_EQ(fx_.ribbonEffect, ribbon_);
    EXPECT_EQ(fx_.activeFXAsset, Template(0));
    EXPECT_EQ(fx_.spawnFXAsset, Template(1));
    EXPECT_EQ(fx_.deathFXAsset, Template(2));
    EXPECT_EQ(fx_.pingFXAsset, Template(3));
    EXPECT_EQ(fx_.timeoutFXAsset, Template(4));
    EXPECT_FALSE(fx_.active) << "only Spawned makes the holder active";

    // A second holder on the same entity starts with empty pointers, so a null result below comes
    // from a refused lookup. Its IDs exist but name the wrong kind of object, or name nothing at
    // all.
    zRuntimeEntityFX other;
    other.owner = &entity_;
    asset_.RibbonEffectID = kSpawnId;  // a spawn point is no ribbon
    asset_.ActiveFXSpawnID = kRibbonId; // a ribbon is no spawn point
    asset_.SpawnFXSpawnID = kUnknownId;
    zRuntimeEntityCreateInfo info{&asset_, &ownerEnt_};
    other.Setup(&info);
    EXPECT_EQ(other.ribbonEffect, nullptr);
    EXPECT_EQ(other.activeFXAsset, nullptr);
    EXPECT_EQ(other.spawnFXAsset, nullptr);
    other.Spawned();
    EXPECT_EQ(other.activeFXScriptSpawnPoint, nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0) << "no active and no spawn effect is started";
    EXPECT_TRUE(other.active);
}

TEST_F(zRuntimeEntityFXTest, TheActiveEffectStaysAtTheSpawnMatrixWithOrWithoutTheOwnersVelocity) {
    asset_.ActiveFXSpawnID = kActiveId;
    SetupHolder();
    // The second round spawns again without a new Setup, so Cleanup has to keep the resolved
    // active template while it drops the spawn point.
    for (bool velocity : {false, true}) {
        SCOPED_TRACE(velocity ? "with velocity" : "without velocity");
        entity_.hasVelocity = velocity;
        entity_.mat = TestRuntimeEntity::Placed({1.0f, 2.0f, 3.0f});
        fx_.Spawned();
        FX::zFXSpawn* point = fx_.activeFXScriptSpawnPoint;
        ASSERT_NE(point, nullptr);
        EXPECT_FALSE(point->mFlags & FX::kSpawnAutoRelease) << "the active effect stays lent";
        EXPECT_EQ(point->mDriver, nullptr);
        if (velocity) {
            EXPECT_EQ(point->mDriverPos, &fx_.ownerInitialMat.pos) << "follows the holder's own copy";
            EXPECT_EQ(point->mDriverDPos, &entity_.velocity);
        } else {
            EXPECT_EQ(point->mDriverPos, nullptr) << "placed statically";
            EXPECT_EQ(point->mDriverDPos, nullptr);
        }
        // The entity moves after the spawn. Both rounds must still read 1, 2, 3: the first from
        // the point's own placement, the second from the holder's copy of the matrix taken at the
        // spawn.
        entity_.mat.pos = {9.0f, 9.0f, 9.0f};
        const xVec3 at = velocity ? *point->mDriverPos : FXSpawnTestWorld(*point).pos;
        EXPECT_EQ(at.x, 1.0f);
        EXPECT_EQ(at.y, 2.0f);
        EXPECT_EQ(at.z, 3.0f);
        fx_.Cleanup();
        // The point can still be read after Cleanup because it belongs to the pool; the holder has
        // only let go of its pointer.
        EXPECT_TRUE(point->mFlags & FX::kSpawnStopping) << "given back to play out";
        EXPECT_EQ(fx_.activeFXScriptSpawnPoint, nullptr);
        EXPECT_FALSE(fx_.active);
    }
}

TEST_F(zRuntimeEntityFXTest, AnOwnerWithoutAMatrixPointerGetsNoActiveEffect) {
    asset_.ActiveFXSpawnID = kActiveId;
    SetupHolder();
    // Turned off after Setup, so the template is resolved and only the missing matrix pointer
    // keeps the effect from starting.
    entity_.hasMatrix = false;
    fx_.Spawned();
    EXPECT_EQ(fx_.activeFXScriptSpawnPoint, nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zRuntimeEntityFXTest, TheSpawnEffectFollowsTheOwnerOrTheNPCsEntityAndReleasesItself) {
    asset_.SpawnFXSpawnID = kSpawnId;
    SetupHolder();
    fx_.Spawned();
    ASSERT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);

    zNPCBase npc;
    zNPCEntity npcEntity;
    // An NPC is not the driver itself: the effect attaches to the NPC entity it points to, as the
    // second row below expects.
    npc.npcEntity = &npcEntity;
    npc.baseFlags = kNPCBaseFlags;
    struct Case {
        xBase* owner;
        xEffectAttachIntf* driver;
    } const cases[] = {{&ownerEnt_, &ownerEnt_}, {&npc, &npcEntity}};
    for (const Case& c : cases) {
        // The driver is chosen from the entity's owner at each emission, not from the owner handed
        // to Setup, so swapping it here is enough.
        entity_.owner = c.owner;
        // No matrix is passed, so the effect attaches to the owner and has a driver but no driver
        // position.
        FX::zFXSpawn* point = fx_._EmitEffect("RuntimeEntity_SpawnVFX", Template(1), nullptr, false, true);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->mDriver, c.driver);
        EXPECT_EQ(point->mModel, c.driver->ogModel);
        EXPECT_TRUE(point->mFlags & FX::kSpawnAutoRelease);
        EXPECT_EQ(point->mDriverPos, nullptr);
    }
}

TEST_F(zRuntimeEntityFXTest, WithThePoolEmptyNothingPlaysAndNothingIsHeld) {
    asset_.ActiveFXSpawnID = kActiveId;
    asset_.SpawnFXSpawnID = kSpawnId;
    SetupHolder();
    // Takes points until the pool returns null. They are not given back here; closing the pools in
    // TearDown ends them.
    while (zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("fill")) {
    }
    EXPECT_EQ(fx_._EmitEffect("RuntimeEntity_DeathVFX", Template(2), &entity_.mat, false, true), nullptr);
    fx_.Spawned();
    EXPECT_EQ(fx_.activeFXScriptSpawnPoint, nullptr);
    // Running out of points costs the effects but not the spawn: the holder still becomes active.
    EXPECT_TRUE(fx_.active);
}

TEST_F(zRuntimeEntityFXTest, AnEffectAtALocationTheHolderDoesNotOwnIsCopiedNotFollowed) {
    SetupHolder();
    entity_.hasVelocity = true;
    // This matrix is a local, unlike the holder's own ownerInitialMat, whose address may be kept.
    // The entity has a velocity, yet the point must take a copy, which the zeroing below proves.
    xMat4x3 transient = TestRuntimeEntity::Placed({5.0f, 6.0f, 7.0f});
    FX::zFXSpawn* point = fx_._EmitEffect("RuntimeEntity_PingVFX", Template(3), &transient, true, true);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->mDriverPos, nullptr) << "a pointer into the caller's frame would dangle";
    transient.pos = {0.0f, 0.0f, 0.0f};
    const xVec3 at = FXSpawnTestWorld(*point).pos;
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 6.0f);
    EXPECT_EQ(at.z, 7.0f);
}

TEST_F(zRuntimeEntityFXTest, TheTrailStartsWithOneJointWhoseWidthDirectionFollowsTheAssetAndGoesBackAtCleanUp) {
    asset_.RibbonEffectID = kRibbonId;
    SetupHolder();
    entity_.mat = TestRuntimeEntity::Placed({1.0f, 2.0f, 3.0f});
    // The up row is turned from Y to Z, which is the direction the joint's dir.z is compared with
    // below.
    entity_.mat.up = {0.0f, 0.0f, 1.0f};
    for (uint8_t autoCalcNorm : {0, 1}) {
        SCOPED_TRACE(autoCalcNorm);
        ribbonRecord_.autoCalcNorm = autoCalcNorm;
        // Cleanup clears ribbonEffect, so the second round needs it put back by hand.
        fx_.ribbonEffect = ribbon_;
        fx_.Spawned();
        ASSERT_NE(fx_.ribbon, nullptr);
        EXPECT_EQ(fx_.ribbon->cfg, &ribbon_->config);
        ASSERT_EQ(fx_.ribbon->joint_count(), 1u);
        const xFXRibbon::joint_data& j = fx_.ribbon->joint(0);
        EXPECT_EQ(j.pos.z, 3.0f);
        if (autoCalcNorm) {
            EXPECT_EQ(j.birth, xFXRibbon::kUnstamped) << "its width direction is worked out later";
        } else {
            EXPECT_NE(j.birth, xFXRibbon::kUnstamped);
            EXPECT_EQ(j.dir.z, 1.0f) << "the up row";
        }
        // The number is read before Cleanup, which sets the ribbon pointer to null, and then shows
        // that the pool has the slot back.
        const int number = fx_.ribbon->number;
        fx_.Cleanup();
        EXPECT_EQ(fx_.ribbon, nullptr);
        EXPECT_EQ(fx_.ribbonEffect, nullptr);
        EXPECT_FALSE(zFXRibbonPoolInUse(number));
    }
}

TEST_F(zRuntimeEntityFXTest, WithTheRibbonPoolEmptyTheEntitySpawnsWithoutATrail) {
    asset_.RibbonEffectID = kRibbonId;
    SetupHolder();
    std::vector<xFXRibbon*> lent;
    while (xFXRibbon* r = zFXRibbonPoolNew()) lent.push_back(r);
    fx_.Spawned();
    EXPECT_EQ(fx_.ribbon, nullptr);
    EXPECT_TRUE(fx_.active);
    // Cleanup has to cope with a holder that never got a ribbon.
    fx_.Cleanup();
    // Draining yielded the full pool size, so Setup had only resolved the ribbon effect and taken
    // no ribbon.
    EXPECT_EQ(lent.size(), static_cast<size_t>(kFXRibbonPoolSize));
}

} // namespace RuntimeEntityFXTests
