// Drawing decals: the vertex layout a prototype's first geometry declares (the 48-byte decal vertex
// with normal and tangent, or the 24-byte immediate vertex), the texture transform applied, the
// driver's matrix as transform, and what is skipped.
#include "Engine/Core/x/xDecal.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/DecalTestModel.h"

#include <gtest/gtest.h>

// Links one shader, effect, material and geometry together by hand, so a mark can be followed from
// its prototype to geomEnt_.renderable, where the tests pick up what render_all drew.
class xDecalRenderTest : public EngineTest {
protected:
    // Only the address of proto is handed on as the mark's entity, so the geometry pointer can be
    // reached only by its place right behind it. Keep the two members adjacent and in this order.
    struct DecalRenderPrototype {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    // Each step rests on the ones before it, and TearDown undoes them in reverse. The heap level
    // comes before the frame allocators and graphics lists, so popping it last gives back what
    // they took.
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        level_ = xMemPushBase();
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        shader_.indexedAttribCount = 1;
        effect_.shaders = &shader_;
        materialEnt_.material.effect = &effect_;
        geomEnt_.builderData.materialEnt = &materialEnt_;
        handle_.entity = &geomEnt_;
        model_.proto.geomCount = 1;
        model_.geometry = &handle_;
        ASSERT_TRUE(scene_.Create(sceneMem_, sizeof sceneMem_, 1, 16, 0));
        // Has to be set before drawing: the renderable is expected to land in the primary scene,
        // which the first test checks through rend->scene.
        World::WorldPrivate::primaryScene = &scene_;
        xDecal::scene_enter();
        ASSERT_TRUE(mesh_.Make());
    }
    void TearDown() override {
        xDecal::scene_exit();
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene_.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        xMemPopBase(level_);
        EngineTest::TearDown();
    }

    // One mark on the test model, drawn with the prototype whose geometry declares `decl`.
    void Mark(uint32_t decl, xEnt* ent = nullptr) {
        // The declaration is all that differs between the geometry of the two tests, and it alone
        // decides whether 48-byte or 24-byte vertices are written.
        geomEnt_.vertexDeclHash = decl;
        xDecal::emit_context ec;
        ec.life = 10.0f;
        ec.max_dist = 5.0f;
        ec.size = {1.0f, 1.0f};
        ec.uv[1] = {1.0f, 1.0f};
        ec.animRows = ec.animCols = 1;
        ec.entity = &model_.proto;
        xMat4x3 above{};
        above.right = {1.0f, 0.0f, 0.0f};
        above.up = {0.0f, 0.0f, 1.0f};
        above.at = {0.0f, -1.0f, 0.0f};
        above.pos = {6.0f, 1.0f, 1.0f};
        // The box looks straight down from y = 1 at world (6, 0, 1). With the model at x = 5 that
        // is (1, 0, 1) in model space. The model's own matrix serves as the driver.
        xDecal::emit(ec, above, &mesh_.model, reinterpret_cast<const xMat4x3*>(mesh_.model.Mat), false, ent);
    }

    int level_ = 0;
    Graphics::Shader shader_;
    Graphics::Effect effect_;
    World::MaterialEntity materialEnt_;
    World::ImmediateGeometryEntity geomEnt_;
    World::EntityHandleBase handle_{};
    DecalRenderPrototype model_;
    alignas(16) unsigned char sceneMem_[16384];
    Graphics::Scene scene_;
    DecalTestModel mesh_;
};

TEST_F(xDecalRenderTest, ADecalDeclarationGetsFortyEightByteVerticesWithFlippedVAndTheLightBit) {
    Mark(Zozu::DecalVertex::kVertexDeclHash);
    ASSERT_EQ(xDecal::decals_used(), 1);
    xDecal::render_all();
    Graphics::Renderable3D* rend = geomEnt_.renderable;
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(rend->scene, &scene_);
    EXPECT_NE(rend->GetLightMask() & 0x8, 0);
    const auto* g = static_cast<const World::ImmediateGeometry*>(rend->geom);
    // A square piece: two triangles sharing an edge need four vertices and six indices.
    ASSERT_EQ(g->vertexCount, 4);
    ASSERT_EQ(g->indexLods[0].indexCount, 6);
    // The model stands at x = 5: the drawn transform carries it.
    ASSERT_NE(rend->xform, nullptr);
    // This matrix holds the translation in the w of each row, so x is in row 0, whereas the
    // model's own matrix keeps it in its fourth row.
    EXPECT_FLOAT_EQ(rend->xform->worldMat.v[0].data.w, 5.0f);
    const xDecal::decal_instance& d = *xDecal::decal_at(0);
    const unsigned char* bytes = static_cast<const unsigned char*>(g->vertexData);
    // The fields are big-endian and packed as position at 0, colour at 12, texture coordinates at
    // 16, normal at 24 and tangent at 36. Vertex 2 therefore starts at byte 96, and its tangent's
    // y is at 96 + 40 = 136.
    for (int i = 0; i < 4; ++i) {
        const unsigned char* v = bytes + 48 * i;
        EXPECT_FLOAT_EQ(Shared::LoadBE<float>(v), d.data->vert[i].x);
        EXPECT_EQ(Shared::LoadBE<uint32_t>(v + 12), 0xFFFFFFFFu);
        // A 1 × 1 atlas mirrors u (right row (−1, 0)) and the decal layout flips v.
        EXPECT_FLOAT_EQ(Shared::LoadBE<float>(v + 16), -d.data->uv[i].x);
        EXPECT_FLOAT_EQ(Shared::LoadBE<float>(v + 20), 1.0f - d.data->uv[i].y);
        EXPECT_FLOAT_EQ(Shared::LoadBE<float>(v + 40), 1.0f) << "tangent (0, 1, 0)";
    }
}

TEST_F(xDecalRenderTest, AnyOtherDeclarationGetsTwentyFourByteVerticesAndAHiddenDriverIsSkipped) {
    xEnt driver;
    driver.flags = kEntVisible;
    Mark(Zozu::ImmediateVertex::kVertexDeclHash, &driver);
    xDecal::render_all();
    Graphics::Renderable3D* rend = geomEnt_.renderable;
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(rend->GetLightMask() & 0x8, 0);
    const auto* g = static_cast<const World::ImmediateGeometry*>(rend->geom);
    ASSERT_EQ(g->vertexCount, 4);
    const auto* v = reinterpret_cast<const Zozu::ImmediateVertex*>(g->vertexData);
    const xDecal::decal_instance& d = *xDecal::decal_at(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].tu.Get(), -d.data->uv[i].x);
        // The immediate layout mirrors u as the decal layout does but leaves v unflipped.
        EXPECT_FLOAT_EQ(v[i].tv.Get(), d.data->uv[i].y);
    }
    // Clears what the first draw left; otherwise the last check would see the old renderable and
    // could not tell a skipped decal from a drawn one.
    geomEnt_.renderable = nullptr;
    // The mark stays in the store. Visibility is looked up at each draw, not fixed when the mark
    // is made.
    driver.flags = 0;
    xDecal::render_all();
    EXPECT_EQ(geomEnt_.renderable, nullptr) << "not drawn while its entity is hidden";
}
