/*
 * Builds immediate-mode geometry through ImmediateContext and follows it from construction to the
 * end of its frame. Construction picks a geometry from a prototype, takes one block for the
 * renderable and geometry, and reserves vertex and index memory; the caller then writes vertices
 * and indices, calls Commit and then AddToScene, and RenderFrameEnd detaches the result. The tests
 * check the exact memory layout, the rollback when a step fails, the display list bytes and the
 * thread-dependent lifetimes. They share the program's frame allocator, build buffer and scene
 * graph lists, which the fixture creates and destroys around each test.
 */
#include "Source/Engine/World/ImmediateContext.h"

#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace {

using Graphics::Effect;
using World::ImmediateContext;
using Zozu::ImmediateVertex;
using State = World::ImmediateContextBase::StateEnum;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// Rounds up to a multiple of a, which must be a power of two for the mask to work: 13 with 16
// gives (13 + 15) & ~15 = 16, and 16 stays 16.
uintptr_t RoundUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }

// An immediate prototype with the handles of its geometries behind it, as the builder lays it out.
struct PrototypeWithGeometries {
    World::ImmediatePrototypeEntity proto;
    World::EntityHandleBase* geometries[2];
};

class ImmediateContextTest : public EngineTest {
protected:
    // Renderable parameters: the alpha multiplier's two floats, then a texture slot.
    static constexpr int kTemplateBytes = 20;
    // Byte offsets into a parameter block: the floats take bytes 0 to 7 and a texture pointer
    // starts at 8. The bytes from 16 on are filler.
    static constexpr uint16_t kAlphaMul = 0;
    static constexpr uint16_t kTextureSlot = 8;

    // Wires one effect, shader, material and geometry together by hand instead of loading them.
    // The allocators, build buffer and scene lists come first because contexts draw on them. Tests
    // change this shared state freely, as the fixture is built anew for each one.
    void SetUp() override {
        EngineTest::SetUp();
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        // One indexed attribute means one 2-byte reference per index, so the default stride is 2;
        // tests raise it to see the spreading.
        shader.indexedAttribCount = 1;
        effect.params[Effect::PARAM_Renderable].dataSize = kTemplateBytes;
        effect.shaders = &shader;
        materialEnt.material.effect = &effect;
        materialEnt.material.paramData = Block(materialBlock);
        const float mul[2] = {2.0f, 4.0f};
        std::memcpy(rendTemplate + kAlphaMul, mul, sizeof mul);
        // Bytes 16 to 19 become 0xB0 to 0xB3, so a copy of the template that stops short of its
        // odd-sized tail is noticed.
        for (int i = 16; i < kTemplateBytes; ++i) rendTemplate[i] = static_cast<unsigned char>(0xA0 + i);
        geomEnt.vertexDeclHash = ImmediateVertex::kVertexDeclHash;
        geomEnt.builderData.materialEnt = &materialEnt;
        geomEnt.builderInfo.rendParamData = Block(rendTemplate);
        geomEnt.builderInfo.geomParamData = Block(geomBlock);
        // Both slots lead to the same entity, so a test can break slot 1 while slot 0 keeps
        // working.
        handles[0].entity = &geomEnt;
        handles[1].entity = &geomEnt;
        prototype.proto.geomCount = 2;
        prototype.geometries[0] = &handles[0];
        prototype.geometries[1] = &handles[1];
        ASSERT_EQ(prototype.proto.GeometryHandles(), prototype.geometries);
        ASSERT_TRUE(scene.Create(sceneMem, sizeof sceneMem, 1, kSceneRenderables, 0));
    }
    void TearDown() override {
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        // Detaches what a test committed but did not see through to a frame end. This has to
        // happen while the lists and the frame memory behind those nodes still exist.
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        EngineTest::TearDown();
    }

    static Effect::ParamData* Block(unsigned char* bytes) { return reinterpret_cast<Effect::ParamData*>(bytes); }
    // Stores the pointer itself, not the texture, so the texture must outlive the use of the
    // block. Copying by bytes avoids writing a pointer through a byte array of another type.
    static void PutTexture(unsigned char* block, uint16_t at, const Graphics::Texture* texture) {
        std::memcpy(block + at, &texture, sizeof texture);
    }

    template <typename T = ImmediateVertex>
    ImmediateContext<T> Make(int index = 0, int vertices = 4, int indices = 6, bool renderThread = false,
                             Graphics::PreallocImmediateGeomMem* mem = nullptr, Graphics::Renderable3DTransform** xform = nullptr,
                             const Graphics::Material* material = nullptr) {
        return ImmediateContext<T>(&prototype.proto, index, vertices, 2, indices, renderThread, mem, xform, material, Graphics::PRIM_Triangles);
    }

    /// A context of five T on a geometry of T's declaration takes five T of vertex memory.
    template <typename T>
    void ExpectOwnDeclarationAndSize() {
        SCOPED_TRACE(sizeof(T));
        geomEnt.vertexDeclHash = T::kVertexDeclHash;
        // Starts the buffer's count at zero so that the total below is exact. For a 24-byte
        // vertex, 5 * 24 + 4 = 124 rounds to 128, and the margin makes 160.
        build.vertexSize = 0;
        ImmediateContext<T> ctx = Make<T>(0, 5, 0);
        ASSERT_EQ(ctx.state, State::STATE_Constructed);
        EXPECT_EQ(ctx.geom->vertexSize, static_cast<int>(sizeof(T)));
        // A display list of the header word and the vertices, rounded to 32, then a 32-byte margin.
        EXPECT_EQ(build.vertexSize, static_cast<int>((5 * sizeof(T) + 4 + 31) / 32 * 32 + 32));
        EXPECT_EQ(static_cast<void*>(ctx.verts), ctx.geom->vertexData);
        EXPECT_EQ(ctx.indices, nullptr); // nothing indexed: no index list
    }

    // References to the global objects themselves, so they stay valid when the buffers behind them
    // are created, destroyed or reset, and writing to them steers the next context.
    Memory::SingleBufferAllocator& frame = Memory::updateFrameAllocator;
    Graphics::BuildBuffer::BufferStruct& build = Graphics::g_renderBuildBuffer.current;

    Graphics::Shader shader;
    Effect effect;
    World::MaterialEntity materialEnt;
    World::ImmediateGeometryEntity geomEnt;
    World::EntityHandleBase handles[2]{};
    PrototypeWithGeometries prototype;
    alignas(16) unsigned char materialBlock[32] = {};
    alignas(16) unsigned char geomBlock[32] = {};
    alignas(16) unsigned char rendTemplate[kTemplateBytes] = {};

    static constexpr int kSceneRenderables = 4;
    alignas(16) unsigned char sceneMem[16384];
    Graphics::Scene scene;
};

// Slots run from 0 to the count less one; an index on either side of that range gives null instead
// of reading past the handles.
TEST_F(ImmediateContextTest, APrototypeGivesTheGeometryOfEachSlotAndAGeometryItsMaterial) {
    EXPECT_EQ(prototype.proto.GetImmediateGeometry(0), &geomEnt);
    EXPECT_EQ(prototype.proto.GetImmediateGeometry(1), &geomEnt);
    EXPECT_EQ(prototype.proto.GetImmediateGeometry(2), nullptr);
    EXPECT_EQ(prototype.proto.GetImmediateGeometry(-1), nullptr);
    EXPECT_EQ(geomEnt.GetMaterial(), &materialEnt.material);
}

// The expected addresses are recomputed step by step from the start of the block, so a change in
// the order, alignment or padding of its parts shows up at the part that moved.
TEST_F(ImmediateContextTest, ABlockHoldsRenderableParametersTransformGeometryAndVertexBufferInOrder) {
    for (bool withTransform : {true, false}) {
        SCOPED_TRACE(withTransform);
        // Both passes begin from an empty arena, which keeps the offset of 16 in the expected
        // start address true.
        frame.Reset();
        frame.Alloc(16); // the block still starts on a 128-byte boundary
        Graphics::Renderable3DTransform* xform = nullptr;
        auto ctx = Make(0, 4, 6, false, nullptr, withTransform ? &xform : nullptr);
        ASSERT_EQ(ctx.state, State::STATE_Constructed);
        EXPECT_EQ(ctx.geomEnt, &geomEnt);
        Graphics::Renderable3D* rend = geomEnt.renderable;
        ASSERT_NE(rend, nullptr);
        const uintptr_t start = Address(rend);
        EXPECT_EQ(start, RoundUp(Address(frame.buffer) + 16, 128));
        EXPECT_EQ(rend->type, Graphics::T_Renderable3D);
        // Construction attaches nothing. The flags must already read false because the block is
        // raw arena memory and Commit has yet to set them.
        EXPECT_FALSE(rend->attached || rend->detachPending || rend->updateThread);

        const auto* params = reinterpret_cast<const unsigned char*>(rend->paramData);
        EXPECT_EQ(Address(params), RoundUp(start + sizeof(Graphics::Renderable3D), 16));
        EXPECT_EQ(std::memcmp(params, rendTemplate, kTemplateBytes), 0);
        // The 20 template bytes are padded with zeros to 32, the next multiple of 16, leaving 12
        // bytes to check.
        EXPECT_EQ(std::vector<unsigned char>(params + kTemplateBytes, params + 32), std::vector<unsigned char>(12, 0));

        uintptr_t geomAt = Address(params) + 32;
        // A transform is placed only when the caller passes somewhere to return it; its 128-byte
        // alignment can open a gap after the parameters. Without one the geometry follows the
        // parameters directly.
        if (withTransform) {
            ASSERT_NE(xform, nullptr);
            EXPECT_EQ(Address(xform), RoundUp(geomAt, 128));
            geomAt = Address(xform) + sizeof(Graphics::Renderable3DTransform);
        }
        World::ImmediateGeometry* geom = ctx.geom;
        EXPECT_EQ(Address(geom), geomAt);
        EXPECT_EQ(geom->type, Graphics::T_ImmediateGeometry);
        EXPECT_FALSE(geom->attached || geom->detachPending || geom->updateThread || geom->renderAttached);
        const uintptr_t vbAt = RoundUp(geomAt + sizeof(World::ImmediateGeometry), alignof(Graphics::VertexBuffer));
        EXPECT_EQ(Address(geom->vertexBuffer), vbAt);
        const uintptr_t end = vbAt + sizeof(Graphics::VertexBuffer);
        // The arena's position covers the skipped bytes before the block plus the block's own
        // size, rounded up to 128.
        EXPECT_EQ(static_cast<uintptr_t>(frame.pos), start - Address(frame.buffer) + RoundUp(end - start, 128));

        EXPECT_EQ(rend->geom, geom);
        EXPECT_EQ(geom->material, &materialEnt.material);
        EXPECT_EQ(geom->paramData, Block(geomBlock));
        EXPECT_EQ(geom->vertexSize, 24);
        EXPECT_EQ(geom->vertexCount, 4);
        EXPECT_EQ(geom->indexLods[0].indexCount, 6);
        EXPECT_EQ(geom->indexStride, 2);
        ASSERT_NE(ctx.verts, nullptr);
        // With indices present the vertices start right at the buffer's handle, since the display
        // list header sits in front of the index list instead.
        EXPECT_EQ(static_cast<void*>(ctx.verts), geom->vertexBuffer->handle);
        EXPECT_EQ(ctx.indices, geom->indexData);
        EXPECT_NE(ctx.indices, nullptr);
        ctx.verts[3].Assign(1.0f, 2.0f, 3.0f, 0xFF00FF00u, 0.5f, 0.25f); // the memory is the caller's to write
        EXPECT_EQ(ctx.verts[3].color, 0xFF00FF00u);
    }
}

TEST_F(ImmediateContextTest, AGeometryThatCannotBeChosenFailsWithNothingTaken) {
    struct Case {
        const char* name;
        // Each case is a function because some must break the fixture before they build.
        std::function<State()> build;
    };
    const Case cases[] = {
        {"index equal to the count", [this] { return Make(2).state; }},
        {"negative index", [this] { return Make(-1).state; }},
        {"inactive handle",
         [this] {
             // This damage and the next stay in place for the later cases, which is harmless
             // because those build on slot 0 or on no prototype at all.
             handles[1].entity = nullptr;
             return Make(1).state;
         }},
        {"no handle",
         [this] {
             prototype.geometries[1] = nullptr;
             return Make(1).state;
         }},
        {"decal vertices on an immediate-vertex geometry", [this] { return Make<Zozu::DecalVertex>().state; }},
        {"no prototype",
         [] { return ImmediateContext<ImmediateVertex>(nullptr, 0, 4, 2, 6, false, nullptr, nullptr, nullptr, Graphics::PRIM_Triangles).state; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.build(), State::STATE_ERROR);
        // These failures come before any reservation, so nothing moved in either buffer and the
        // entity was never given a renderable.
        EXPECT_EQ(frame.pos, 0);
        EXPECT_EQ(build.vertexSize, 0);
        EXPECT_EQ(geomEnt.renderable, nullptr);
    }
}

TEST_F(ImmediateContextTest, EveryVertexRecordWorksOnItsOwnDeclarationWithItsOwnSize) {
    ExpectOwnDeclarationAndSize<Zozu::ImmediateVertex>();
    ExpectOwnDeclarationAndSize<Zozu::DecalVertex>();
    ExpectOwnDeclarationAndSize<Zozu::VertexUV>();
    ExpectOwnDeclarationAndSize<Zozu::VertexPos>();
}

TEST_F(ImmediateContextTest, ExhaustedFrameMemoryRefusesTheBlockAndLeavesTheArenaAsItWas) {
    // The 128 bytes left cannot hold the block: it starts on a 128-byte boundary and the transform
    // needs the next one, which is already at or past the end.
    frame.pos = frame.bufferSize - 128;
    // A marker address that is never dereferenced. It shows that a failed construction leaves the
    // caller's transform pointer alone rather than clearing it.
    Graphics::Renderable3DTransform* const untouched = reinterpret_cast<Graphics::Renderable3DTransform*>(uintptr_t{0x40});
    Graphics::Renderable3DTransform* xform = untouched;
    auto ctx = Make(0, 4, 6, false, nullptr, &xform);
    EXPECT_EQ(ctx.state, State::STATE_ERROR);
    EXPECT_EQ(frame.pos, frame.bufferSize - 128);
    EXPECT_EQ(ctx.geom, nullptr);
    EXPECT_EQ(ctx.verts, nullptr);
    EXPECT_EQ(xform, untouched);
    EXPECT_EQ(geomEnt.renderable, nullptr);
}

TEST_F(ImmediateContextTest, CallerMemoryHoldsTheBlockAtAbsoluteBoundariesAndCountsWhatItUsed) {
    alignas(128) static unsigned char region[1024];
    Graphics::PreallocImmediateGeomMem mem{};
    // The base is off by 8 and 5 bytes are already used, so the block starts looking at region +
    // 13 and lands on region + 16. Rounding the offset instead of the address would give region +
    // 24, which is not a multiple of 16.
    mem.geomMem = region + 8;
    mem.geomMemSize = 1000;
    mem.geomMemUsed = 5;
    Graphics::Renderable3DTransform* xform = nullptr;
    auto ctx = Make(0, 4, 6, false, &mem, &xform);
    ASSERT_EQ(ctx.state, State::STATE_Constructed);
    const uintptr_t from = Address(region) + 13;
    EXPECT_EQ(Address(geomEnt.renderable), RoundUp(from, 16));
    EXPECT_EQ(Address(xform) % 128, 0u);
    const uintptr_t end = Address(ctx.geom->vertexBuffer) + sizeof(Graphics::VertexBuffer);
    // Padding counts as used: the total runs from the old mark to the end of the vertex buffer
    // object. Unlike in frame memory, the end is not rounded up to 128.
    EXPECT_EQ(static_cast<uintptr_t>(mem.geomMemUsed), 5 + (end - from));
    EXPECT_EQ(frame.pos, 0);
    EXPECT_NE(build.vertexSize, 0); // no vertex region given: the vertices come from the build buffer


    // The same block one byte short of room is refused without a trace; with exactly its room it fits.
    const int fits = mem.geomMemUsed;
    Graphics::Renderable3D* last = geomEnt.renderable;
    mem.geomMemUsed = 5;
    // The limit is inclusive: a block ending exactly at the region's size is accepted, and one
    // byte less is refused with the used count still 5 and the entity still pointing at the
    // earlier renderable.
    mem.geomMemSize = fits - 1;
    EXPECT_EQ(Make(0, 4, 6, false, &mem, &xform).state, State::STATE_ERROR);
    EXPECT_EQ(mem.geomMemUsed, 5);
    EXPECT_EQ(geomEnt.renderable, last);
    mem.geomMemSize = fits;
    EXPECT_EQ(Make(0, 4, 6, false, &mem, &xform).state, State::STATE_Constructed);
    EXPECT_EQ(mem.geomMemUsed, fits);
}

// The parts of a descriptor are independent: a missing geometry region falls back to the frame
// arena while the given vertex and index regions are still used.
TEST_F(ImmediateContextTest, ADescriptorWithoutGeometryMemoryTakesTheBlockFromTheFrameAndVerticesFromTheCaller) {
    alignas(32) static unsigned char vertices[256];
    alignas(32) static unsigned char indices[64];
    Graphics::PreallocImmediateGeomMem mem{};
    mem.vertexMem = vertices;
    mem.vertexMemSize = sizeof vertices;
    mem.indexMem = indices;
    mem.indexMemSize = sizeof indices;
    auto ctx = Make(0, 4, 6, false, &mem);
    ASSERT_EQ(ctx.state, State::STATE_Constructed);
    EXPECT_EQ(Address(geomEnt.renderable), RoundUp(Address(frame.buffer), 128));
    EXPECT_GT(frame.pos, 0);
    EXPECT_EQ(static_cast<void*>(ctx.verts), vertices);
    // Exactly the four vertices and no padding, as the display list header is in the index region.
    EXPECT_EQ(mem.vertexMemUsed, 4 * 24);
    EXPECT_EQ(static_cast<void*>(ctx.indices), indices + 4); // after the display list's header word
    // Despite its name this counts 2-byte units, not indices: 4 + 6 * 2 = 16 bytes pad to 32,
    // which is 16 units.
    EXPECT_EQ(mem.numIndicesUsed, 16); // the header and six 2-byte references, padded to 32 bytes
    EXPECT_EQ(build.vertexSize, 0);
    EXPECT_EQ(mem.geomMemUsed, 0);
}

// The geometry's own vertex or index reservation failing leaves the context failed, with the block
// and every reservation given back.
TEST_F(ImmediateContextTest, AContextWhoseReservationFailedIsInItsErrorStateWithNothingKept) {
    // Of its 64 bytes 8 are marked used, leaving 56, while three 24-byte vertices need 72.
    alignas(32) static unsigned char smallRegion[64];
    Graphics::PreallocImmediateGeomMem mem{};
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int vertices;
        int indices;
        bool callerMemory;
    };
    const Case cases[] = {
        {"build buffer full", [this] { build.vertexSize = Graphics::g_renderBuildBuffer.vertexMaxSize; }, 4, 6, false},
        {"room for the vertices but not the indices", [this] { build.indexCount = Graphics::g_renderBuildBuffer.indexMaxCount - 8; }, 4, 6, false},
        {"no build buffer", [] { Graphics::g_renderBuildBuffer.Destroy(); }, 4, 6, false},
        {"indices for a shader that indexes nothing", [this] { shader.indexedAttribCount = 0; }, 4, 6, false},
        {"negative vertex count", [] {}, -4, 6, false},
        {"caller's vertex region too small", [] {}, 3, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case destroys the build buffer, so it is created again here for the case that
        // follows.
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.vertexMems[0] || Graphics::g_renderBuildBuffer.Create());
        shader.indexedAttribCount = 1;
        c.setUp();
        mem = {};
        mem.vertexMem = smallRegion;
        mem.vertexMemSize = 64;
        mem.vertexMemUsed = 8;
        // A start other than zero tells a true rollback to the earlier position from a plain reset
        // of the arena.
        frame.pos = 16;
        // Taken after the case's own setup, so the comparison sees only what the context itself
        // changed.
        const int buildUsed = build.vertexSize;
        const int indicesUsed = build.indexCount;
        geomEnt.renderable = nullptr;
        Graphics::Renderable3DTransform* xform = nullptr;
        auto ctx = Make(0, c.vertices, c.indices, false, c.callerMemory ? &mem : nullptr, &xform);
        EXPECT_EQ(ctx.state, State::STATE_ERROR);
        EXPECT_EQ(ctx.verts, nullptr);
        EXPECT_EQ(ctx.indices, nullptr);
        EXPECT_EQ(frame.pos, 16);
        EXPECT_EQ(build.vertexSize, buildUsed);
        EXPECT_EQ(build.indexCount, indicesUsed);
        EXPECT_EQ(mem.vertexMemUsed, 8);
        EXPECT_EQ(geomEnt.renderable, nullptr);
        // The block had been taken before the reservation failed, yet the transform's address must
        // not reach the caller, since that memory has been given back.
        EXPECT_EQ(xform, nullptr);
        // Later calls on a failed context are harmless: Commit returns null, AddToScene with that
        // null adds nothing, and the error state stays.
        EXPECT_EQ(ctx.Commit(), nullptr);
        EXPECT_EQ(ctx.state, State::STATE_ERROR);
        ctx.AddToScene(&scene, nullptr);
        EXPECT_EQ(ctx.state, State::STATE_ERROR);
        EXPECT_EQ(scene.renderables.size, 0);
    }
}

// The caller writes one index per vertex, packed at the front of the list. Commit repeats each one
// per indexed attribute: with 3 attributes, 5 and 9 become 5 5 5 9 9 9. The space is reserved for
// the spread list at construction, so the expansion stays inside it.
TEST_F(ImmediateContextTest, CommitSpreadsEachWrittenIndexOverTheShadersIndexedAttributesBigEndian) {
    struct Case {
        uint8_t attribs;
        std::vector<uint16_t> written;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {3, {5, 9}, {5, 5, 5, 9, 9, 9}},
        {2, {1, 2, 3}, {1, 1, 2, 2, 3, 3}},
        {1, {7, 8}, {7, 8}},
        {4, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribs);
        shader.indexedAttribCount = c.attribs;
        const int n = static_cast<int>(c.written.size());
        auto ctx = Make(0, 4, n);
        ASSERT_EQ(ctx.state, State::STATE_Constructed);
        // Without indices there is no list to write or spread, so the stride is 0 whatever the
        // attribute count, and Commit still succeeds.
        if (n == 0) {
            EXPECT_EQ(ctx.geom->indexStride, 0);
            EXPECT_NE(ctx.Commit(), nullptr);
            continue;
        }
        EXPECT_EQ(ctx.geom->indexStride, 2 * c.attribs);
        // The size in bytes sits above the low 12 bits. For two indices over 3 attributes, 2 * 3 *
        // 2 + 4 = 16 rounds to 32.
        EXPECT_EQ(ctx.geom->indexBuffer.handle.headerAndSize >> 12, RoundUp(2u * c.attribs * c.written.size() + 4, 32));
        // Written in the machine's own byte order, as a caller would; the swap to big-endian is
        // Commit's part.
        std::memcpy(ctx.indices, c.written.data(), c.written.size() * 2);
        ASSERT_NE(ctx.Commit(), nullptr);
        std::vector<uint16_t> stored;
        for (size_t i = 0; i < c.expected.size(); ++i) stored.push_back(Shared::LoadBE<uint16_t>(reinterpret_cast<unsigned char*>(ctx.indices + i)));
        EXPECT_EQ(stored, c.expected) << "spread and stored big-endian, as the pipe reads display lists";
    }
}

// Commit attaches the geometry on either thread, but the renderable only on the render thread. On
// the update thread the renderable waits for AddToScene, so code between the two calls must not
// assume it is attached.
TEST_F(ImmediateContextTest, TheThreadDecidesWhenTheRenderableIsAttachedAndTheFrameEndDetachesBoth) {
    for (bool renderThread : {false, true}) {
        SCOPED_TRACE(renderThread);
        auto ctx = Make(0, 4, 6, renderThread);
        ASSERT_EQ(ctx.state, State::STATE_Constructed);
        Graphics::Renderable3D* rend = ctx.Commit();
        ASSERT_EQ(rend, geomEnt.renderable);
        World::ImmediateGeometry* geom = ctx.geom;
        EXPECT_EQ(ctx.state, State::STATE_Committed);
        EXPECT_TRUE(geom->attached && geom->renderAttached);
        EXPECT_EQ(geom->updateThread, !renderThread);
        EXPECT_EQ(rend->attached && rend->renderAttached, renderThread);
        // Still false for both threads: the update thread's mark is set together with the
        // attachment in AddToScene.
        EXPECT_FALSE(rend->updateThread);
        EXPECT_EQ(rend->viewAttrib.spaceFilter, 1);
        EXPECT_EQ(scene.renderables.size, 0);

        ctx.AddToScene(&scene, rend);
        EXPECT_EQ(ctx.state, State::STATE_Added);
        EXPECT_TRUE(rend->attached && rend->renderAttached);
        EXPECT_EQ(rend->updateThread, !renderThread);
        EXPECT_EQ(scene.renderables.size, 1);
        ASSERT_NE(rend->sceneRef, nullptr);
        EXPECT_EQ(rend->scene, &scene);
        // Bits 16 to 18 of the reference's flags carry the space filter, which Commit set to 1.
        EXPECT_EQ((rend->sceneRef->flags >> 16) & 7, 1u);

        Graphics::SceneGraph::RenderFrameEnd();
        EXPECT_EQ(scene.renderables.size, 0);
        // The update thread's geometry and renderable end with their detachment (counted below, in
        // AfterItsFrameTheGeometryAndRenderableEndAsTheirThreadAndMemoryAsk); the render thread's stay, detached.
        if (renderThread) {
            EXPECT_FALSE(geom->attached || geom->renderAttached || rend->attached || rend->renderAttached);
            EXPECT_EQ(rend->sceneRef, nullptr);
        }
        // Frees the block of this pass only after the frame end, when the scene graph no longer
        // refers to it.
        frame.Reset();
    }
}

TEST_F(ImmediateContextTest, CommitPutsTheSpaceFilterIntoAnExistingSceneReference) {
    auto ctx = Make();
    Graphics::Renderable3D* rend = geomEnt.renderable;
    // Added to the scene by hand before Commit, so the reference is made with filter 6. Changing
    // the renderable alone would leave that copy stale, so Commit has to update both.
    rend->viewAttrib.spaceFilter = 6;
    scene.AddRenderable(rend);
    ASSERT_EQ((rend->sceneRef->flags >> 16) & 7, 6u);
    EXPECT_EQ(ctx.Commit(), rend);
    EXPECT_EQ((rend->sceneRef->flags >> 16) & 7, 1u);
    scene.RemoveRenderable(rend);
}

TEST_F(ImmediateContextTest, ContextsBuiltOnOneGeometryEachCommitTheirOwnRenderable) {
    auto first = Make();
    auto second = Make();
    ASSERT_EQ(second.state, State::STATE_Constructed);
    // The entity keeps just one renderable pointer, and the second context has replaced it. Commit
    // must therefore work from the context's own block, or the first context would commit the
    // second's renderable.
    EXPECT_EQ(geomEnt.renderable->geom, second.geom); // the entity points at the newest
    Graphics::Renderable3D* a = first.Commit();
    Graphics::Renderable3D* b = second.Commit();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->geom, first.geom);
    EXPECT_EQ(b->geom, second.geom);
    first.AddToScene(&scene, a);
    second.AddToScene(&scene, b);
    EXPECT_EQ(scene.renderables.size, 2);
}

// The override's effect replaces the geometry's in every size decision: three indexed attributes
// give a stride of 3 * 2 = 6, and the parameter size of 0 removes the parameter area from the
// block.
TEST_F(ImmediateContextTest, AnOverrideMaterialBringsItsOwnEffect) {
    Graphics::Shader threeAttribs;
    threeAttribs.indexedAttribCount = 3;
    Effect other;
    other.shaders = &threeAttribs;
    other.params[Effect::PARAM_Renderable].dataSize = 0;
    Graphics::Material override;
    override.effect = &other;
    auto ctx = Make(0, 4, 6, false, nullptr, nullptr, &override);
    ASSERT_EQ(ctx.state, State::STATE_Constructed);
    EXPECT_EQ(ctx.geom->material, &override);
    EXPECT_EQ(ctx.geom->effect, &other);
    EXPECT_EQ(ctx.geom->indexStride, 6);
    // No renderable parameters: the geometry follows the renderable at the next 16-byte boundary.
    EXPECT_EQ(Address(ctx.geom), RoundUp(Address(geomEnt.renderable) + sizeof(Graphics::Renderable3D), 16));
}

TEST_F(ImmediateContextTest, AddingToTheSceneScalesTheAlphaMultiplierByTheMapsAlpha) {
    Graphics::Texture diffuseInMaterial, diffuseInGeometry, light;
    diffuseInMaterial.alphaScale = 0.5f;
    diffuseInGeometry.alphaScale = 0.75f;
    light.alphaScale = 0.25f;
    // The same slot offset is filled in three blocks with different textures, so the result
    // reveals which block was read; the effect's exposure value chooses it.
    PutTexture(materialBlock, kTextureSlot, &diffuseInMaterial);
    PutTexture(geomBlock, kTextureSlot, &diffuseInGeometry);
    PutTexture(rendTemplate, kTextureSlot, &light);
    constexpr uint16_t kNone = Effect::kNoHandle;
    // Bytes 16 to 23 of the material block stay zero and so read as a null texture, which counts
    // the same as having no map.
    constexpr uint16_t kEmptySlot = 16; // a slot of the material block that holds no texture
    struct Case {
        const char* name;
        uint16_t alphaMul, diffuse;
        uint8_t diffuseExposure;
        uint16_t light;
        uint32_t geomFlags;
        float first, second;
    };
    const Case cases[] = {
        {"no alpha multiplier", kNone, kTextureSlot, Effect::PARAM_Material, kTextureSlot, 0, 2.0f, 4.0f},
        {"diffuse from the material, light from the renderable", kAlphaMul, kTextureSlot, Effect::PARAM_Material, kTextureSlot, 0, 1.0f, 1.0f},
        {"diffuse from the geometry", kAlphaMul, kTextureSlot, Effect::PARAM_Geometry, kTextureSlot, 0, 1.5f, 1.0f},
        {"no light map", kAlphaMul, kTextureSlot, Effect::PARAM_Material, kNone, 0, 1.0f, 0.0f},
        {"no diffuse map", kAlphaMul, kNone, Effect::PARAM_Material, kTextureSlot, 0, 0.0f, 1.0f},
        {"no diffuse map on a geometry kept at full alpha", kAlphaMul, kNone, Effect::PARAM_Material, kTextureSlot, 0x04, 2.0f, 1.0f},
        {"a diffuse slot without a texture", kAlphaMul, kEmptySlot, Effect::PARAM_Material, kTextureSlot, 0, 0.0f, 1.0f},
        {"full alpha does not override a diffuse map", kAlphaMul, kTextureSlot, Effect::PARAM_Material, kTextureSlot, 0x04, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect.alphaMulHandle = c.alphaMul;
        effect.diffuseMapHandle = c.diffuse;
        effect.diffuseMapExposure = c.diffuseExposure;
        effect.lightMapHandle = c.light;
        effect.lightMapExposure = Effect::PARAM_Renderable;
        auto ctx = Make();
        // Set between construction and AddToScene, where the scaling takes place and the flag is
        // read.
        ctx.geom->flags = c.geomFlags;
        Graphics::Renderable3D* rend = ctx.Commit();
        ctx.AddToScene(&scene, rend);
        float mul[2];
        std::memcpy(mul, rend->paramData, sizeof mul);
        EXPECT_EQ(mul[0], c.first);
        EXPECT_EQ(mul[1], c.second);
        // The scaling works on the block's own copy of the parameters. Were it applied to the
        // shared template, every further context would be scaled again.
        std::memcpy(mul, rendTemplate, sizeof mul);
        EXPECT_EQ(mul[0], 2.0f); // the template stays as it was
        // Empties the scene between cases: there are eight of them and the scene is made for
        // kSceneRenderables, which is 4.
        Graphics::SceneGraph::RenderFrameEnd();
    }
}

// The display list plays back as it stands: its header word holds the draw command and the count of
// what follows (vertex references, or the vertices themselves when nothing is indexed).
TEST_F(ImmediateContextTest, TheDisplayListStartsWithItsDrawCommandAndCount) {
    struct Case {
        const char* name;
        int vertices;
        int indices;
        uint32_t count;
    };
    // Six indices count as 6 whatever the number of vertices; with no indices the five vertices
    // are counted instead.
    const Case cases[] = {{"indexed", 4, 6, 6}, {"direct", 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = Make(0, c.vertices, c.indices);
        ASSERT_EQ(ctx.state, State::STATE_Constructed);
        auto* list = static_cast<unsigned char*>(ctx.geom->indexBuffer.handle.displayList);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(list) % 32, 0u);
        EXPECT_EQ(Shared::LoadBE<uint32_t>(list), static_cast<uint32_t>(Graphics::PRIM_Triangles) << 16 | c.count);
        // The low 12 bits hold the offset of the data behind the header word, 4 bytes.
        EXPECT_EQ(ctx.geom->indexBuffer.handle.headerAndSize & 0xFFF, 4u);
        // The list's payload is the index list when there is one, otherwise the vertex data
        // itself, which then lies inside the display list and not at its start.
        unsigned char* after = c.indices > 0 ? reinterpret_cast<unsigned char*>(ctx.geom->indexData) : ctx.geom->vertexData;
        EXPECT_EQ(after, list + 4);
        EXPECT_EQ(ctx.geom->indexLods[0].indexBuffer.handle.displayList, list);
    }
}

// Counted ends of the geometry and the renderable of one frame.
int gImmediateGeometriesEnded = 0;
int gImmediateRenderablesEnded = 0;
// The base destructor is virtual, so this count also rises when the scene graph's side ends the
// object through a base pointer.
class CountedImmediateGeometry : public World::ImmediateGeometry {
public:
    ~CountedImmediateGeometry() override { ++gImmediateGeometriesEnded; }
};
class CountedImmediateRenderable : public Graphics::Renderable3D {
public:
    ~CountedImmediateRenderable() override { ++gImmediateRenderablesEnded; }
};

TEST_F(ImmediateContextTest, AGeometryKnowsWhetherTheCallerSuppliedItsMemory) {
    alignas(32) static unsigned char vertices[256];
    Graphics::PreallocImmediateGeomMem given{};
    given.vertexMem = vertices;
    given.vertexMemSize = sizeof vertices;
    // A descriptor with no regions set counts as no caller memory at all, while a vertex region
    // alone is enough to turn the flag on.
    Graphics::PreallocImmediateGeomMem zeros{};
    EXPECT_FALSE(Make(0, 4, 6, false, nullptr).geom->allocatedFromSpecializedBuffer);
    EXPECT_FALSE(Make(0, 4, 6, false, &zeros).geom->allocatedFromSpecializedBuffer);
    EXPECT_TRUE(Make(0, 4, 6, false, &given).geom->allocatedFromSpecializedBuffer);
}

// After the frame the scene graph detaches the geometry, then the renderable (in the order a context
// attaches them): a geometry of the update thread ends, and the renderable ends when its geometry
// belongs to the update thread or came from the caller's memory.
TEST_F(ImmediateContextTest, AfterItsFrameTheGeometryAndRenderableEndAsTheirThreadAndMemoryAsk) {
    struct Case {
        bool renderThread, preallocated;
        int geometryEnded, renderableEnded;
    };
    const Case cases[] = {{false, false, 1, 1}, {false, true, 1, 1}, {true, false, 0, 0}, {true, true, 0, 1}};
    // Builds the two nodes without a context, so that thread and memory source can be combined
    // freely and counting subclasses used. On the render thread with caller memory, for instance,
    // the renderable ends but the geometry stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.renderThread << c.preallocated);
        gImmediateGeometriesEnded = gImmediateRenderablesEnded = 0;
        // Storage on the stack: ending a node here means running its destructor, with no memory to
        // free.
        alignas(CountedImmediateGeometry) unsigned char geomMem[sizeof(CountedImmediateGeometry)];
        alignas(CountedImmediateRenderable) unsigned char rendMem[sizeof(CountedImmediateRenderable)];
        auto* g = new (geomMem) CountedImmediateGeometry;
        g->effect = &effect;
        g->material = &materialEnt.material;
        g->isRenderThread = c.renderThread;
        g->allocatedFromSpecializedBuffer = c.preallocated;
        auto* r = new (rendMem) CountedImmediateRenderable;
        r->Create(g, Block(rendTemplate), nullptr);
        // Sets by hand the marks that Commit and AddToScene would have left, so the nodes look
        // attached before they join the temporary list.
        g->attached = r->attached = true;
        g->updateThread = r->updateThread = !c.renderThread;
        Graphics::SceneGraph::AttachTemporaryNode(g, nullptr);
        // The callback goes with the renderable, not with the geometry, and is what decides
        // whether the renderable ends too.
        Graphics::SceneGraph::AttachTemporaryNode(r, &World::ImmediateGeometry::DetachCallback);
        scene.AddRenderable(r);
        Graphics::SceneGraph::RenderFrameEnd();
        EXPECT_EQ(scene.renderables.size, 0);
        EXPECT_EQ(gImmediateGeometriesEnded, c.geometryEnded);
        EXPECT_EQ(gImmediateRenderablesEnded, c.renderableEnded);
        // Ends whatever the frame end left alive, so each object is destroyed exactly once; the
        // renderable goes first because it points at the geometry.
        if (!c.renderableEnded) r->~CountedImmediateRenderable();
        if (!c.geometryEnded) g->~CountedImmediateGeometry();
    }
}

} // namespace
