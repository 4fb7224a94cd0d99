/*
 * Checks how AddToHavokSimWorld turns an entity, its asset record and its model's collision mesh
 * into bodies in the simulation world, and how a further call resets or removes them. A test loads
 * a mesh, ties an entity to the shared model with Make, calls the setup and then reads the
 * entity's physicsObject and its bodies. The mesh is reached from the entity through the model and
 * its prototype, so it has to be in place before the setup call. Other tests go through xEntSetup
 * and the entity resets, which decide whether the physics is made at all.
 */
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/EntTestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/CollisionMeshTestSupport.h"

#include <string>
#include <vector>

namespace {

// model_ points to proto_, and proto_ to the mesh loaded last. Entities made with Make share this
// chain, so swapping the mesh in proto_ changes what the next setup call sees.
class xHavokEntitySetupTest : public CollisionMeshTestOn<EntTestOn<WorldTest>> {
protected:
    void SetUp() override {
        CollisionMeshTestOn::SetUp();
        kit_.Start();
        model_.mModelArt.protoEnt = &proto_;
    }
    // The model lets go of the prototype and the handle-made entities are given back before the
    // base class tears down what they were made in.
    void TearDown() override {
        model_.mModelArt.protoEnt = nullptr;
        for (xEnt* ent : made_) GiveBackMadeOfHandle(ent);
        made_.clear();
        CollisionMeshTestOn::TearDown();
    }
    // A new mesh, the model's, holding one sphere of radius 0.5 and, when asked, a system of `bodies`
    // bodies.
    void LoadMesh(int blobFilter, int bodies = 0) {
        PhysicsTool::PhysicsDescription d;
        // The filter is stored in the mesh itself, so a test that wants another one has to load
        // another mesh.
        d.layer = static_cast<uint32_t>(blobFilter);
        d.singleShape = 0;
        d.shapes.emplace_back();
        d.shapes[0].radius = 0.5f;
        // Without a system in the description the setup still makes one body from the shape, which
        // the tests with the default count rely on. With systems, body i rests at x = i, so a
        // scale in x shows in its position.
        if (bodies > 0) d.systems.emplace_back();
        for (int i = 0; i < bodies; ++i) {
            d.systems[0].bodies.emplace_back();
            d.systems[0].bodies.back().mass = 1.0f;
            d.systems[0].bodies.back().position = {static_cast<float>(i), 0, 0};
        }
        // The counter gives each load a handle of its own, 0x3E00, then 0x3E01, so several meshes
        // can be loaded in one test.
        mesh_ = MadeMesh(kMesh + meshes_++, CollisionMeshBytes(d));
        proto_.collmeshBlob = mesh_;
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(mesh_, nullptr);
        ASSERT_NE(mesh_->physicsDataContainer, nullptr) << Captured();
    }
    // The entity with the record's mass and the checkers, colliding, with this model.
    void Make(xEnt& ent, float mass, uint8_t chkby) {
        // The mass goes into the shared asset record before xEntInit is given it, while collType
        // and chkby are set afterwards, so the values from here are the ones that stand.
        Asset()->physicsData.mass = mass;
        ent.ogModel = &model_;
        xEntInit(&ent, Asset());
        ent.collType = 2;
        ent.chkby = chkby;
    }
    // An entity made of a new handle of the type `type`, or `plain` (an entity of none of the kinds
    // the setup tells apart) when no type is named.
    xEnt& Entity(const char* type, xEnt& plain) {
        if (!type) return plain;
        // The handle grows with the list, so each entity in a test gets a different one.
        made_.push_back(MadeOfHandle<xEnt>(kEnt + made_.size(), type));
        // Falls back to plain when no entity was made, so the returned reference is valid either
        // way.
        return made_.back() ? *made_.back() : plain;
    }

    // The two ranges lie 256 apart, so mesh and entity handles stay distinct for up to 256 mesh
    // loads in a test.
    static constexpr uint64_t kMesh = 0x3E00, kEnt = 0x3F00;
    std::vector<xEnt*> made_;
    uint64_t meshes_ = 0;
    World::ModelPrototypeEntity proto_;
    World::CollisionMeshBlobEntity* mesh_ = nullptr;
};

TEST_F(xHavokEntitySetupTest, TheEntityKindMassAndCheckersChooseLayerQualityAndMotion) {
    struct Case {
        const char* what;
        const char* type;
        float mass;
        uint8_t chkby;
        int blobFilter;
        int layer, quality, motion;
    };
    // Without mass a prop gets quality 1 and motion 7, and the mesh's filter becomes its layer;
    // with mass it gets layer 4, quality 4 and motion 1. No checkers means layer 31 for both. A
    // platform gets 3, 2 and 6 whatever its mass, checkers or filter.
    const Case cases[] = {
        {"fixed prop", nullptr, 0.0f, 0x18, 1, 1, 1, 7},
        {"fixed prop the camera ignores", nullptr, 0.0f, 0x18, 2, 2, 1, 7},
        {"fixed prop nothing checks", nullptr, 0.0f, 0x00, 2, 31, 1, 7},
        {"heavy prop", nullptr, 2.5f, 0x18, 2, 4, 4, 1},
        {"heavy prop nothing checks", nullptr, 2.5f, 0x00, 1, 31, 4, 1},
        {"massless platform nothing checks", "Platform", 0.0f, 0x00, 1, 3, 2, 6},
        {"heavy platform", "Platform", 2.5f, 0x18, 2, 3, 2, 6},
    };
    for (const Case& c : cases) {
        LoadMesh(c.blobFilter);
        xEnt plain;
        xEnt& ent = Entity(c.type, plain);
        Make(ent, c.mass, c.chkby);
        ent.id = 0xAB;
        // Capturing starts before the trace is switched on, and the trace is off again before the
        // text is read, so out holds what the setup call printed.
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
        AddToHavokSimWorld(&ent);
        Host::GetHarness().SetTraces(0);
        const std::string out = testing::internal::GetCapturedStdout();
        char line[160];
        // The id is padded to 16 hex digits, and %.9g prints 2.5 as 2.5 and 0 as 0. The comparison
        // covers the whole output, so a second line would fail as well.
        std::snprintf(line, sizeof line, "physics body 0x00000000000000AB layer %d motion %d quality %d mass %.9g\n", c.layer, c.motion, c.quality,
                      static_cast<double>(c.mass));
        EXPECT_EQ(out, line) << c.what;
        EXPECT_EQ(ent.storedCollisionLayer, c.layer) << c.what;
        const PhysicsKit::PhysicsBody* b = ent.physicsObject.GetRigidBody(0);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(KitBodies::LayerOf(*b), c.layer) << c.what;
        EXPECT_EQ(static_cast<int>(b->motionType()), c.motion) << c.what;
        EXPECT_EQ(static_cast<int>(b->quality()), c.quality) << c.what;
        EXPECT_EQ(b->world(), xHavok_GetWorld()) << c.what;
        // The body leads back to its entity by address, so the entity must not move while it has
        // bodies.
        EXPECT_EQ(b->userData(), reinterpret_cast<uintptr_t>(&ent)) << c.what;
        // Done before plain goes out of scope, since the body holds its address.
        xEntRemovePhysics(&ent);
    }
}

TEST_F(xHavokEntitySetupTest, AScaledEntityGetsBodiesOfItsScaleAndKeepsIt) {
    LoadMesh(1, 2);
    xEnt ent;
    Make(ent, 1.0f, 0x18);
    // A right axis of length 2 scales x by 2 and leaves y at 1, so the second body, at rest at x =
    // 1, lands at 2.
    xModelMat(&model_)->right = {2, 0, 0};
    AddToHavokSimWorld(&ent);
    ASSERT_EQ(ent.physicsObject.GetRigidBodyCount(), 2);
    EXPECT_EQ(ent.pRigidBodyPostScale.x, 2.0f);
    EXPECT_EQ(ent.pRigidBodyPostScale.y, 1.0f);
    EXPECT_NEAR(ent.physicsObject.GetRigidBody(1)->position().x, 2.0f, 1e-5f);
    // A reset puts every body of the copy back where it was made, scale included.
    ent.physicsObject.SetPosition({0, 7, 0});
    AddToHavokSimWorld(&ent);
    EXPECT_NEAR(ent.physicsObject.GetRigidBody(0)->position().y, 0.0f, 1e-5f);
    // Still 2: the reset neither loses the scale, which would give 1, nor applies it a second
    // time, which would give 4.
    EXPECT_NEAR(ent.physicsObject.GetRigidBody(1)->position().x, 2.0f, 1e-5f);
    xEntRemovePhysics(&ent);
}

TEST_F(xHavokEntitySetupTest, ASecondCallResetsTheBodiesToTheEntityAndItsInitialFilter) {
    LoadMesh(1);
    xEnt ent;
    Make(ent, 1.0f, 0x18);
    AddToHavokSimWorld(&ent);
    PhysicsKit::PhysicsBody* body = ent.physicsObject.GetRigidBody(0);
    ASSERT_NE(body, nullptr);
    // Position and filter are both spoiled here, and the model is moved too, so the next call has
    // to restore the filter and follow the model's new place rather than the first one.
    body->setPosition({5, 5, 5});
    ent.physicsObject.SetCollisionFilter(eNoCollisionLayer);
    xModelMat(&model_)->pos = {1, 2, 3};
    AddToHavokSimWorld(&ent);
    EXPECT_EQ(ent.physicsObject.GetRigidBody(0), body) << "the same bodies are reset, not made anew";
    EXPECT_NEAR(body->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->position().z, 3.0f, 1e-5f);
    EXPECT_EQ(KitBodies::LayerOf(*body), eDynamicSimpleObjLayer);
    // With its collision off, the next call takes the physics away.
    ent.collisionOn = 0;
    AddToHavokSimWorld(&ent);
    EXPECT_FALSE(ent.physicsObject.HasSystem());
    // The body has left the world as well, not just the entity.
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 0);
}

TEST_F(xHavokEntitySetupTest, AResetPutsASegmentedModelsPartsBackToTheirRestLayout) {
    struct Case {
        const char* what;
        bool segmented;
        float partY[2]; ///< after the reset
    };
    // Parts rest at 1 and 2 above their parents and are moved to 9; a model that is not segmented
    // here draws its parts from an array of its own, which a reset leaves alone.
    const Case cases[] = {{"segmented", true, {1.0f, 2.0f}}, {"not segmented", false, {9.0f, 9.0f}}};
    // Each pass builds a complete model of two parts, sets the physics up once, moves the parts
    // and calls the setup again.
    for (const Case& c : cases) {
        LoadMesh(1);
        Math::Matrix43 rest[2] = {Math::_matIdentity, Math::_matIdentity};
        rest[0].SetPos(0, 1, 0);
        rest[1].SetPos(0, 2, 0);
        // This copy is passed to CreateModel as the model's own part array, apart from the
        // prototype's rest layout.
        Math::Matrix43 own[2] = {rest[0], rest[1]};
        const uint16_t parents[2] = {0, 1};
        Graphics::ModelPrototype::Desc d;
        d.transforms = rest;
        d.transformParents = parents;
        d.transformCount = d.ownTransformCount = 2;
        d.segmented = c.segmented;
        proto_.modelProto.Create(d);
        struct alignas(64) Chunk {
            unsigned char bytes[64];
        };
        // Rounds up to whole 64-byte chunks, aligned as such: a createSize of 130 gives 2 + 1 = 3
        // chunks, or 192 bytes.
        std::vector<Chunk> block(static_cast<size_t>(proto_.modelProto.createSize) / sizeof(Chunk) + 1);
        Graphics::Model& gm = model_.mModelArt.model;
        ASSERT_TRUE(proto_.modelProto.CreateModel(&gm, block.data(), proto_.modelProto.createSize, Math::_matIdentity, false, own)) << c.what;
        xEnt ent;
        Make(ent, 1.0f, 0x18);
        // The first call makes the physics; only the second, after the parts have moved, is a
        // reset.
        AddToHavokSimWorld(&ent);
        Math::Matrix43 moved = Math::_matIdentity;
        moved.SetPos(0, 9, 0);
        gm.SetChildTransform(0, moved);
        gm.SetChildTransform(1, moved);
        // Commits the moves before the reset, so that the count of changed parts checked below
        // speaks for the reset and not for these two writes.
        gm.CommitWorldTransformDetached();
        AddToHavokSimWorld(&ent);
        for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(gm.childTransforms[i].GetPos().GetScalarY(), c.partY[i]) << c.what << ", part " << i;
        EXPECT_EQ(gm.dirtyNonRefChildTransformCount, c.segmented ? 2 : 0) << c.what << ": each part put back is marked changed";
        xEntRemovePhysics(&ent);
        // gm refers to the fixture's model, which outlives this pass, while the block and the
        // matrices it was built on do not, so it is emptied here.
        gm = Graphics::Model{};
    }
}

TEST_F(xHavokEntitySetupTest, AnEntityWithoutAFrameIsPlacedByItsModel) {
    LoadMesh(1);
    xEnt ent;
    Make(ent, 1.0f, 0x18);
    ent.collType = 2;
    xEntInitForType(&ent);
    ASSERT_EQ(ent.frame, nullptr);
    // The position is given only in the asset record. The reset has to carry it to the model and
    // from there to the body, as there is no frame to take it from.
    SetVec(Asset()->Pos, 4, 5, 6);
    xEntReset(&ent);
    ASSERT_NE(ent.physicsObject.GetRigidBody(0), nullptr);
    EXPECT_NEAR(ent.physicsObject.GetRigidBody(0)->position().y, 5.0f, 1e-5f);
    EXPECT_EQ(ent.physicsObject.requestedLayer, eDynamicSimpleObjLayer);
    xEntRemovePhysics(&ent);
}

TEST_F(xHavokEntitySetupTest, AHiddenEntityIsLeftOutOfThePhysicsWorldBySetupButNotByReset) {
    LoadMesh(1);
    // Cleared before Make hands the record to xEntInit, so the entity starts out hidden.
    Asset()->flags = 0;
    xEnt ent;
    Make(ent, 0.0f, 0x18);
    ent.collType = 1;
    xEntInitForType(&ent);
    xEntSetup(&ent);
    EXPECT_FALSE(ent.physicsObject.HasSystem());
    xEntDebugReset(&ent);
    EXPECT_FALSE(ent.physicsObject.HasSystem());
    // Comes last because it makes the system that the checks above need to be absent. The entity
    // is still hidden afterwards, as the shown flag confirms.
    xEntReset(&ent);
    ASSERT_TRUE(ent.physicsObject.HasSystem());
    EXPECT_EQ(ent.physicsObject.requestedLayer, eFixedLayer);
    EXPECT_FALSE(model_.shown);
    xEntRemovePhysics(&ent);
}

TEST_F(xHavokEntitySetupTest, NothingIsMadeWithoutCollisionModelOrMeshAndCharactersAreLeftToTheirProxies) {
    LoadMesh(1);
    struct Case {
        const char* what;
        const char* type;
        uint8_t collType;
        bool model;
        bool mesh;
    };
    // The first three cases each lack one thing the setup needs. The last two lack nothing and are
    // turned down for their type alone, with a mass and checkers that give other entities a body.
    const Case cases[] = {
        {"no collision type", nullptr, 0, true, true},
        {"no model", nullptr, 2, false, true},
        {"no collision mesh", nullptr, 2, true, false},
        {"an NPC's body", "NPC_Entity", 2, true, true},
        {"a player", "PlayerOG", 2, true, true},
    };
    for (const Case& c : cases) {
        xEnt plain;
        xEnt& ent = Entity(c.type, plain);
        Make(ent, 1.0f, 0x18);
        // Replaces the value 2 that Make has set, which only the first case changes.
        ent.collType = c.collType;
        if (!c.model) ent.ogModel = nullptr;
        proto_.collmeshBlob = c.mesh ? mesh_ : nullptr;
        AddToHavokSimWorld(&ent);
        EXPECT_FALSE(ent.physicsObject.HasSystem()) << c.what;
        ent.ogModel = nullptr;
    }
    // Leaves the prototype with its mesh, whichever case ran last.
    proto_.collmeshBlob = mesh_;
}

} // namespace
