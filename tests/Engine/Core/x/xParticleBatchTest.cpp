// The particle block batch: block arithmetic, requests, emission, the pre-render pass with its
// refresh and merge, the quad budget over viewports, and the quad lists it commits.
#include "Engine/Core/x/xParticleBatch.h"

#include "Engine/Core/x/ParticleGeometry.h"
#include "Engine/Core/x/ParticleSorter.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Platform/Console/GX/GXGeometry.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace xParticleBatchNS;

// A test particle: its id, and a life that the update callback ends when it is negative.
struct PbParticle {
    // Two ints take 8 bytes, so a record still fits the smallest stride registered here, which is
    // 8. In wider strides the rest of the slot is unused.
    int id;
    int life;
};

// What the callbacks saw.
struct PbLog {
    std::vector<int> drawCounts; // the count of every setupgeo call
    std::vector<int> sortKeys;   // per particle of a sorted list: its distance key
};

// Packs the living records to the front and writes each survivor's id as its render data.
int PbUpdate(int* outCount, unsigned char* scratch, int capacity, int first, unsigned char* blockMem, int blockUsed, void* context, xVec3* lo,
             xVec3* hi, float dt) {
    (void)context, (void)dt;
    const int stride = systems[0].stride; // every test system has the stride of the first
    int kept = 0;
    for (int i = 0; i < blockUsed; ++i) {
        PbParticle p;
        std::memcpy(&p, blockMem + i * stride, sizeof p);
        if (p.life < 0) continue;
        // Source and target are the same slot until the first dead record, which memmove permits.
        // As kept never passes i, no record is overwritten before it has been read.
        std::memmove(blockMem + kept * stride, blockMem + i * stride, static_cast<size_t>(stride));
        // Slots in the scratch buffer are numbered across the blocks, with this block starting at
        // first. A survivor beyond the capacity gets no render data but is still kept and counted,
        // so a particle that is not drawn does not die.
        if (first + kept < capacity) std::memcpy(scratch + (first + kept) * static_cast<int>(sizeof(int)), &p.id, sizeof(int));
        const float x = static_cast<float>(p.id);
        if (x < lo->x) *lo = {x, 0.0f, 0.0f};
        if (x > hi->x) *hi = {x, 1.0f, 1.0f};
        ++kept;
    }
    *outCount += kept;
    // The total in outCount grows from block to block, while the return value is the number of
    // records left in this block alone.
    return kept;
}

// Writes one quad per particle; a sorted list gets the particle's id as its distance key.
void PbSetupGeo(unsigned char* scratch, int count, ParticleGeometry& geom, void* context, const Math::Matrix43*) {
    auto* log = static_cast<PbLog*>(context);
    log->drawCounts.push_back(count);
    for (int i = 0; i < count; ++i) {
        int id = 0;
        std::memcpy(&id, scratch + i * static_cast<int>(sizeof(int)), sizeof id);
        // The x of all four corners is the particle's id and the y is the corner number, so a test
        // can tell from a vertex which particle and corner it came from.
        for (int k = 0; k < 4; ++k) geom.AddVertex(static_cast<float>(id), static_cast<float>(k), 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f);
        // Index groups exist only for a sorted list. Each one names the first vertex of its quad,
        // 4 * i, so sorting the groups reorders the quads without moving vertices.
        if (geom.sorter && geom.sorter->indexGroups) {
            geom.sorter->indexGroups[i].index = static_cast<uint16_t>(4 * i);
            geom.sorter->indexGroups[i].distI = id;
        }
    }
}

// Sets up enough of the engine for xParticleBatchPreRender to build real quad lists: memory,
// render buffers, a scene, and one prototype whose geometry the tests can inspect. The batch, the
// viewports and the primary scene are globals, so the teardown has to put each of them back.
class xParticleBatchTest : public EngineTest {
protected:
    // The prototype is handed over alone, and the place of the handle directly behind it is all
    // that ties the two together here. Keep the members adjacent and in this order.
    struct PrototypeWithGeometry {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The level is remembered so that the teardown can pop back to it and release what was
        // allocated during the test.
        level_ = xMemPushBase();
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        // The chain runs from shader to effect to material to geometry entity to handle to
        // prototype. The drawing code gets only the prototype and has to find the rest from there.
        shader.indexedAttribCount = 1;
        effect.shaders = &shader;
        materialEnt.material.effect = &effect;
        geomEnt.vertexDeclHash = Zozu::ImmediateVertex::kVertexDeclHash;
        geomEnt.builderData.materialEnt = &materialEnt;
        handle.entity = &geomEnt;
        model.proto.geomCount = 1;
        model.geometry = &handle;
        ASSERT_TRUE(scene.Create(sceneMem, sizeof sceneMem, 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene;
        // The viewports outlive a test, so they are switched off first; a test then draws only for
        // those it activates itself.
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i].isActive = false;
        globals.update_dt = 1.0f / 60.0f;
        // The batch is entered last and left first in the teardown, so the memory and the scene
        // are there for its whole life.
        xParticleBatchSceneEnter();
    }
    void TearDown() override {
        xParticleBatchSceneExit();
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i].isActive = false;
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        xMemPopBase(level_);
        EngineTest::TearDown();
    }

    // Registers a system with the test callbacks and returns its index. The default tempstride is
    // one int because PbUpdate writes one int, the id, for each survivor.
    int Add(int stride, bool sorted = false, int tempstride = static_cast<int>(sizeof(int))) {
        xParticleBatchSystem s;
        s.stride = stride;
        s.tempstride = tempstride;
        s.sorted = sorted;
        s.entity = &model.proto;
        s.update = PbUpdate;
        s.setupgeo = PbSetupGeo;
        s.context = &log;
        return xParticleBatchAddSystem(s);
    }

    // Emits n particles with ids from `firstId`, as many calls as it takes; returns how many fit.
    static int EmitIds(int system, int n, int firstId = 0) {
        // One emit call fills at most one block, so a larger request takes several calls. A result
        // of 0 means that no block is left and ends the loop, which would otherwise never finish.
        int done = 0;
        while (done < n) {
            unsigned char* out = nullptr;
            const int got = xParticleBatchEmit(system, n - done, &out);
            if (got == 0) break;
            for (int i = 0; i < got; ++i) {
                const PbParticle p{firstId + done + i, 1};
                std::memcpy(out + i * systems[system].stride, &p, sizeof p);
            }
            done += got;
        }
        return done;
    }
    // Ends the life of the first `n` records of a block.
    static void Kill(block_info* b, int n) {
        // This only marks the records. The block's fill stays as it was until the update callback
        // packs the block in the next pre-render pass.
        for (int i = 0; i < n; ++i) {
            PbParticle p;
            std::memcpy(&p, b->mem + i * systems[0].stride, sizeof p);
            p.life = -1;
            std::memcpy(b->mem + i * systems[0].stride, &p, sizeof p);
        }
    }
    static std::vector<int> BlockFills(int system) {
        std::vector<int> fills;
        // The newest block stands at the head of the list, so the fills run from the newest block
        // to the oldest.
        for (block_info* b = systems[system].block_list; b; b = b->next) fills.push_back(b->used);
        return fills;
    }
    static std::vector<int> Ids(const block_info* b) {
        std::vector<int> ids;
        for (int i = 0; i < b->used; ++i) {
            PbParticle p;
            std::memcpy(&p, b->mem + i * systems[0].stride, sizeof p);
            ids.push_back(p.id);
        }
        return ids;
    }

    int level_ = 0;
    PbLog log;
    Graphics::Shader shader;
    Graphics::Effect effect;
    World::MaterialEntity materialEnt;
    World::ImmediateGeometryEntity geomEnt;
    World::EntityHandleBase handle{};
    PrototypeWithGeometry model;
    // Members are destroyed in reverse order, so this memory, declared before the scene, is still
    // there when the scene goes.
    alignas(16) unsigned char sceneMem[16384];
    Graphics::Scene scene;
};

TEST_F(xParticleBatchTest, AStrideOf56PutsSixteenInABlockAndTheBatchHoldsOneThousandAndTwentyFour) {
    EXPECT_EQ(free_block_count, 64);
    const int sys = Add(56);
    EXPECT_EQ(sys, 0);
    // A block has room for 896 bytes of records, and 896 / 56 = 16. With 64 blocks that makes 1024
    // particles, so the request for 2000 stops there.
    EXPECT_EQ(systems[sys].units_per_block, 16);
    EXPECT_EQ(EmitIds(sys, 2000), 1024);
    EXPECT_EQ(free_block_count, 0);
    EXPECT_EQ(systems[sys].blocks_used, 64);
    unsigned char* out = nullptr;
    EXPECT_EQ(xParticleBatchEmit(sys, 1, &out), 0) << "no free block: nothing is emitted";
}

TEST_F(xParticleBatchTest, EmittingMoreThanTheBestBlockHoldsReservesItsRoomAndClearsIt) {
    const int sys = Add(56);
    EXPECT_EQ(EmitIds(sys, 10), 10);
    // After 10 of 16 particles this block still has room, so the next emit continues in it.
    block_info* best = systems[sys].best_block;
    ASSERT_NE(best, nullptr);
    unsigned char* out = nullptr;
    // Only the 6 free slots of the best block are handed out, although a request of 20 could fill
    // a new block. Callers have to ask again for the rest. The block is then full and must no
    // longer be offered.
    EXPECT_EQ(xParticleBatchEmit(sys, 20, &out), 6);
    EXPECT_EQ(out, best->mem + 10 * 56);
    EXPECT_EQ(systems[sys].best_block, nullptr);
    EXPECT_EQ(systems[sys].units_used, 16);
    EXPECT_EQ(xParticleBatchEmit(sys, 0, &out), 0);
}

TEST_F(xParticleBatchTest, RequestsFollowTheFillOfTheSystemAndTheShareOfFreeBlocks) {
    // Stride 44: 20 particles a block.
    struct Case {
        const char* what;
        int used;      // the system's live particles
        int otherUsed; // blocks another system holds
        float wanted;
        // A limit of 2 blocks is 40 particles. 28 + 10 fills 0.95 of it, and the 0.05 left over is
        // divided by 0.75 to scale the request. At or above the limit the answer is the room left,
        // 40 - 45 = -5, which can be negative. A value of 0 sets no limit.
        int maxBlocks;
        // Without a limit the free blocks decide: 10 of 64 is 0.15625, and divided by 0.2 that
        // grants 78.125 of 100. 13 of 64 is above 0.2, so nothing is cut. With no block free the
        // request passes whole, as it does for less than one particle or when 5 + 10 stays within
        // 15, three quarters of a block.
        float expected;
    } cases[] = {
        {"fills 1.9 of 2 blocks", 28, 0, 10.0f, 2, 10.0f * 0.05f / 0.75f},
        {"fills 2.5 of 2 blocks", 40, 0, 10.0f, 2, 0.0f},
        {"fills 2.75 of 2 blocks", 45, 0, 10.0f, 2, -5.0f},
        {"10 blocks free", 0, 54, 100.0f, 0, 78.125f},
        {"13 blocks free", 0, 51, 100.0f, 0, 100.0f},
        {"no block free", 0, 64, 100.0f, 0, 100.0f},
        {"below one particle", 0, 54, 0.5f, 0, 0.5f},
        {"within three quarters of a block", 5, 54, 10.0f, 0, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving and entering again drops the systems and blocks of the case before, so each case
        // starts with all 64 blocks free.
        xParticleBatchSceneExit();
        xParticleBatchSceneEnter();
        // At a stride of 896 a block holds a single particle, so emitting n particles takes
        // exactly n blocks.
        const int other = Add(896);
        const int sys = Add(44);
        ASSERT_EQ(systems[sys].units_per_block, 20);
        ASSERT_EQ(EmitIds(other, c.otherUsed), c.otherUsed);
        ASSERT_EQ(EmitIds(sys, c.used), c.used);
        EXPECT_FLOAT_EQ(xParticleBatchRequest(sys, c.wanted, c.maxBlocks), c.expected);
    }
}

TEST_F(xParticleBatchTest, TwoHalfEmptyBlocksMergeAtTheRefreshAndThreeThatDoNotFitStay) {
    const int sys = Add(56);
    ASSERT_EQ(EmitIds(sys, 32), 32);
    ASSERT_EQ(BlockFills(sys), (std::vector<int>{16, 16}));
    block_info* second = systems[sys].block_list;       // ids 16..31
    block_info* first = systems[sys].block_list->next; // ids 0..15
    // Eight survivors in each block fill one block of 16 exactly, the largest pair that can still
    // merge.
    Kill(first, 8);
    Kill(second, 8);
    xParticleBatchPreRender();
    EXPECT_EQ(BlockFills(sys), (std::vector<int>{16}));
    EXPECT_EQ(free_block_count, 63);
    EXPECT_EQ(systems[sys].units_used, 16);
    // Of two equal blocks the second in the list is the emptiest: its records follow the first's.
    EXPECT_EQ(Ids(systems[sys].block_list), (std::vector<int>{24, 25, 26, 27, 28, 29, 30, 31, 8, 9, 10, 11, 12, 13, 14, 15}));

    xParticleBatchReset();
    ASSERT_EQ(EmitIds(sys, 48), 48);
    // Nine survivors in each block are one too many for any pair, since 9 + 9 = 18 exceeds 16.
    for (block_info* b = systems[sys].block_list; b; b = b->next) Kill(b, 7);
    xParticleBatchPreRender();
    EXPECT_EQ(BlockFills(sys), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(free_block_count, 61);
}

TEST_F(xParticleBatchTest, ARefreshReturnsEmptiedBlocksAndMergesOnlyOnce) {
    const int sys = Add(56);
    ASSERT_EQ(EmitIds(sys, 80), 80); // five full blocks
    int k = 0;
    // The first block loses all its particles, the other four keep 4 each.
    for (block_info* b = systems[sys].block_list; b; b = b->next, ++k) Kill(b, k == 0 ? 16 : 12);
    xParticleBatchPreRender();
    // The emptied block went back; of the four blocks of 4, only the first two merged.
    EXPECT_EQ(BlockFills(sys), (std::vector<int>{8, 4, 4}));
    // Five blocks less the emptied one and the merged one leave three in use. 8 + 4 would fit as
    // well, but one refresh merges a single pair.
    EXPECT_EQ(free_block_count, 61);
}

TEST_F(xParticleBatchTest, ASystemWithoutUpdateOrEntityLosesItsParticlesAtThePass) {
    // The first round has an entity but no update callback, the second an update callback but no
    // entity; either gap must cost the system its particles.
    for (bool withUpdate : {false, true}) {
        SCOPED_TRACE(withUpdate);
        xParticleBatchSceneExit();
        xParticleBatchSceneEnter();
        xParticleBatchSystem s;
        s.stride = 56;
        s.update = withUpdate ? PbUpdate : nullptr;
        s.setupgeo = PbSetupGeo;
        s.context = &log;
        s.entity = withUpdate ? nullptr : &model.proto; // with no default prototype loaded, none
        const int sys = xParticleBatchAddSystem(s);
        ASSERT_EQ(EmitIds(sys, 20), 20);
        xParticleBatchPreRender();
        EXPECT_EQ(systems[sys].units_used, 0);
        // The 20 particles had taken two blocks. The pass empties them, yet they stay on the
        // system's list.
        EXPECT_EQ(BlockFills(sys), (std::vector<int>{0, 0}));
    }
}

TEST_F(xParticleBatchTest, TheQuadBudgetIsSharedByViewportsInTheOrderSystemsRegistered) {
    zViewportNS::viewports[0].isActive = true;
    zViewportNS::viewports[2].isActive = true;
    const int a = Add(8); // 112 a block
    const int b = Add(8);
    ASSERT_EQ(EmitIds(a, 1000), 1000);
    ASSERT_EQ(EmitIds(b, 800, 5000), 800);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    xParticleBatchPreRender();
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The first system draws its 1000 quads in both viewports and uses 2000 of the 3000. The 1000
    // left are split evenly, so the second system gets 500 for each viewport instead of its 800.
    EXPECT_EQ(log.drawCounts, (std::vector<int>{1000, 1000, 500, 500}));
    // At 112 particles a block, 1000 particles need 9 blocks and 800 need 8.
    EXPECT_EQ(out, "fx batch blocks=17 quads=3000\n");
    EXPECT_EQ(systems[b].units_used, 800) << "undrawn particles live on";
}

TEST_F(xParticleBatchTest, APassWithoutSystemsStillTracesItsLine) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    xParticleBatchPreRender();
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx batch blocks=0 quads=0\n");
}

TEST_F(xParticleBatchTest, ASortedListIsIndexedNearestKeyFirstAndAddedToTheSceneWithTheViewportsMask) {
    zViewportNS::viewports[1].isActive = true;
    zViewportNS::viewports[1].viewport3D.SetVisibleMask(0x0013);
    const int sys = Add(56, true);
    // The emitted ids only reserve three slots; the records are overwritten below with the
    // unsorted ids.
    ASSERT_EQ(EmitIds(sys, 3, 30), 3);
    // Three particles whose keys (their ids) are out of order.
    block_info* block = systems[sys].block_list;
    const PbParticle order[3] = {{30, 1}, {10, 1}, {20, 1}};
    for (int i = 0; i < 3; ++i) std::memcpy(block->mem + i * 56, &order[i], sizeof order[i]);
    xParticleBatchPreRender();
    Graphics::Renderable3D* rend = geomEnt.renderable;
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(rend->scene, &scene);
    EXPECT_EQ(rend->viewportVisibleMask, 0x0012) << "bit 0 cleared";
    const auto* g = static_cast<const World::ImmediateGeometry*>(rend->geom);
    ASSERT_EQ(g->vertexCount, 12);
    ASSERT_EQ(g->indexLods[0].indexCount, 12);
    std::vector<int> indices;
    // The index data is big-endian, so it is read through LoadBE to compare equal on a host of
    // either byte order.
    for (int i = 0; i < 12; ++i) indices.push_back(Shared::LoadBE<uint16_t>(reinterpret_cast<const unsigned char*>(g->indexData + i)));
    // The keys 30, 10 and 20 belong to the quads at vertices 0, 4 and 8. Key 10 comes first, so
    // the indices start at 4, go on to 8 and end with 0.
    EXPECT_EQ(indices, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3}));
    const auto* v = reinterpret_cast<const Zozu::ImmediateVertex*>(g->vertexData);
    // The vertices keep the order in which they were written: vertex 4 opens the second quad, id
    // 10, and vertex 7 is its corner 3.
    EXPECT_EQ(v[4].x.Get(), 10.0f) << "the pipe wrote the vertices into the geometry";
    EXPECT_EQ(v[7].y.Get(), 3.0f);
}

TEST_F(xParticleBatchTest, ABadRegistrationIsRefusedWithAMessageAndThe257thSystemToo) {
    xParticleBatchSystem s;
    s.entity = &model.proto;
    // A stride must lie between 1 and 896, the size of a block; a larger record would not fit even
    // once.
    for (int stride : {0, 897, -4}) {
        s.stride = stride;
        EXPECT_EQ(xParticleBatchAddSystem(s), -1) << stride;
    }
    EXPECT_NE(Captured().find("xParticleBatch: refused a system of stride 897"), std::string::npos) << Captured();
    s.stride = 896;
    for (int i = 0; i < kParticleBatchMaxSystems; ++i) ASSERT_EQ(xParticleBatchAddSystem(s), i);
    // The earlier refusals are cleared from the captured text, so the message found next has to
    // come from the registration after this line.
    ClearCaptured();
    EXPECT_EQ(xParticleBatchAddSystem(s), -1);
    EXPECT_NE(Captured().find("256 systems are registered already"), std::string::npos) << Captured();
    EXPECT_EQ(buckets_size, kParticleBatchMaxSystems);
}

TEST_F(xParticleBatchTest, AReplacedSystemKeepsItsParticlesUnlessItsStrideChangesAndAResetDropsThemAll) {
    const int sys = Add(56);
    ASSERT_EQ(EmitIds(sys, 20), 20);
    // A copy of the live system is changed and handed back. Sorting does not affect how records
    // lie in a block, so the particles can stay.
    xParticleBatchSystem s = systems[sys];
    s.sorted = true;
    xParticleBatchReplaceSystem(sys, s);
    EXPECT_TRUE(systems[sys].sorted);
    EXPECT_EQ(systems[sys].units_used, 20);
    EXPECT_EQ(buckets_size, 1);
    // At another stride the old records would be read at the wrong offsets, so they are dropped
    // and their blocks freed. 896 / 28 = 32 then fit in a block.
    s.stride = 28;
    xParticleBatchReplaceSystem(sys, s);
    EXPECT_EQ(systems[sys].units_used, 0);
    EXPECT_EQ(systems[sys].units_per_block, 32);
    EXPECT_EQ(free_block_count, 64);
    ASSERT_EQ(EmitIds(sys, 40), 40);
    xParticleBatchReset();
    EXPECT_EQ(free_block_count, 64);
    EXPECT_EQ(systems_size, 1) << "registrations stay";
    EXPECT_EQ(systems[sys].units_used, 0);
    EXPECT_EQ(EmitIds(sys, 5), 5);
}

TEST_F(xParticleBatchTest, ASystemWhoseScratchFindsNoRoomIsNotDrawnThatFrameWhileOthersAre) {
    zViewportNS::viewports[0].isActive = true;
    // The four particles emitted for this system need four whole arenas of scratch memory, which
    // cannot be had.
    const int big = Add(56, false, EngineTest::kStackArenaBytes); // a stack arena per particle
    const int small = Add(56);
    ASSERT_EQ(EmitIds(big, 4), 4);
    ASSERT_EQ(EmitIds(small, 3), 3);
    xParticleBatchPreRender();
    EXPECT_EQ(log.drawCounts, (std::vector<int>{3}));
    EXPECT_NE(Captured().find("xParticleBatch: no scratch room for 4 particles"), std::string::npos) << Captured();
    // Missing the draw must not cost the particles their life: they remain for a later frame.
    EXPECT_EQ(systems[big].units_used, 4);
}

TEST_F(xParticleBatchTest, AGeometryLeftUncommittedStillEndsThePipeRedirectionAndTheRenderLock) {
    {
        // The inner scope ends without a commit, so the destructor alone has to undo what the
        // constructor took.
        ParticleGeometry geom(2, &model.proto);
        ASSERT_TRUE(geom.Valid());
        geom.AddVertex(1.0f, 2.0f, 3.0f, 0x11223344u, 0.5f, 0.25f);
        EXPECT_EQ(geom.voffset, 1);
    }
    // Null means that no redirected buffer was still in place when the pipe was restored here.
    EXPECT_EQ(GXRestoreWriteGatherPipe(), nullptr) << "the pipe draws again";
    EXPECT_EQ(Graphics::RenderLoopReleaseAll(), 0) << "the lock is free";
    // Without a prototype there is nothing to write into: vertices are ignored, the count stays 0
    // and the pipe is not redirected.
    ParticleGeometry none(2, nullptr);
    EXPECT_FALSE(none.Valid());
    none.AddVertex(0.0f, 0.0f, 0.0f, 0u, 0.0f, 0.0f);
    EXPECT_EQ(none.voffset, 0);
    EXPECT_EQ(GXRestoreWriteGatherPipe(), nullptr);
}

} // namespace
