/*
 * Checks how a shape gets its index and vertex memory from the frame's build buffer, and how
 * shapes and renderables are laid out in memory the caller supplies. The fixture starts the build
 * memory, creates a builder over an effect with 20 bytes of parameters, and makes shapes whose
 * callback records the pointers it is given. Build reserves a display list and vertices and calls
 * the callback with both; the cases compare the buffer's counters before and after. One case plays
 * a finished list back through the pipe.
 */
#include "Source/Engine/Graphics/ShapeBuilder.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstring>

namespace Graphics {
namespace {

// What the last build handed its callback.
struct BuildSeen {
    int calls = 0;
    uint16_t* indexMem = nullptr;
    void* vertexMem = nullptr;
};

// Writes nothing into the memory, so after a build the bytes are as Build left them. Calls add up
// until a case resets the record.
void RecordBuild(void* context, ShapeGeometry*, uint16_t* indexMem, void* vertexMem) {
    auto* seen = static_cast<BuildSeen*>(context);
    ++seen->calls;
    seen->indexMem = indexMem;
    seen->vertexMem = vertexMem;
}

// Writes the indices 0, 1, 2 of a triangle and its three positions.
void WriteTriangle(void*, ShapeGeometry*, uint16_t* indexMem, void* vertexMem) {
    // Stored as big-endian bytes, the console's order, in which the pipe reads lists and arrays.
    auto* indices = reinterpret_cast<unsigned char*>(indexMem);
    for (int i = 0; i < 3; ++i) Shared::StoreBE<uint16_t>(indices + 2 * i, static_cast<uint16_t>(i));
    const float positions[9] = {-1, -1, -5, 1, -1, -5, 0, 1, -5};
    for (int i = 0; i < 9; ++i) Shared::StoreBE<float>(static_cast<unsigned char*>(vertexMem) + 4 * i, positions[i]);
}

class ShapeBuilderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        buildMemoryModule->hackSuppressRenderSwap = false;
        buildMemoryModule->RenderStartup(0);
        // 20 is not a multiple of 16, so the rounding of the parameter block to 32 becomes
        // visible.
        effect.params[Effect::PARAM_Renderable].dataSize = 20;
        std::memset(defaults, 0x5A, sizeof defaults);
        builder.Create(&effect, nullptr, nullptr, nullptr, ViewAttrib{3}, reinterpret_cast<Effect::ParamData*>(defaults));
    }
    void TearDown() override {
        buildMemoryModule->RenderShutdown(0);
        EngineTest::TearDown();
    }
    // Places the shape in geomMem, so a case has to destroy one shape before it makes the next.
    ShapeGeometry* Shape(PrimitiveType prim, int indices, int vertices, int stride) {
        ShapeGeometry* g = builder.CreateGeometry(geomMem, sizeof geomMem);
        g->primType = prim;
        g->indexLods[0].indexCount = indices;
        g->vertexCount = vertices;
        g->vertStride = stride;
        g->buildCB = RecordBuild;
        g->buildContext = &seen;
        return g;
    }

    Effect effect;
    alignas(16) unsigned char defaults[32];
    ShapeBuilder builder;
    BuildSeen seen;
    // Refers to the live buffer state: cases read how much is in use and also set it to stage a
    // full buffer.
    BuildBuffer::BufferStruct& current = g_renderBuildBuffer.current;
    alignas(16) unsigned char geomMem[1024];
};

TEST_F(ShapeBuilderTest, AShapeTakesAHeaderedDisplayListRoundedTo32BytesAndItsVertices) {
    struct Case {
        int indices;
        int listBytes;
    };
    // A list is 4 header bytes plus 2 per index, rounded up to 32: 14 indices give exactly 32, 15
    // give 34 and so 64, and 0 still take 32 for the header.
    const Case cases[] = {{10, 32}, {15, 64}, {0, 32}, {14, 32}, {16, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices);
        ShapeGeometry* g = Shape(PRIM_Triangles, c.indices, 3, 12);
        const int indicesBefore = current.indexCount;
        const int verticesBefore = current.vertexSize;
        builder.Build(g, nullptr);
        auto* list = reinterpret_cast<unsigned char*>(current.indexMem + indicesBefore);
        // indexCount counts 16-bit slots, so a list of 32 bytes moves it by 16.
        EXPECT_EQ(current.indexCount - indicesBefore, c.listBytes / 2);
        EXPECT_EQ(g->indexLods[0].indexBuffer.handle.displayList, list);
        // One word holds the list's byte size from bit 12 up and the 4 header bytes below it: 32
        // bytes give 131072 + 4 = 131076.
        EXPECT_EQ(g->indexLods[0].indexBuffer.handle.headerAndSize, (static_cast<uint32_t>(c.listBytes) << 12) + 4);
        EXPECT_EQ(Shared::LoadBE<uint32_t>(list), static_cast<uint32_t>(PRIM_Triangles) << 16 | static_cast<uint32_t>(c.indices));
        EXPECT_EQ(reinterpret_cast<unsigned char*>(g->indexMem), list + 4);
        // Zero bytes are no-ops in the command stream, so padding draws nothing. A 64-byte list is
        // checked from byte 32, a 32-byte list from 4, just behind its header.
        for (int i = std::max(4, c.listBytes - 32); i < c.listBytes; ++i) EXPECT_EQ(list[i], 0) << "byte " << i;
        // 3 vertices of 12 bytes take 64 bytes and the 32-byte margin.
        EXPECT_EQ(g->vertBuffer.handle, current.vertexMem + verticesBefore);
        EXPECT_EQ(g->vertBuffer.offset, verticesBefore);
        EXPECT_EQ(g->vertMem, g->vertBuffer.handle);
        EXPECT_EQ(current.vertexSize - verticesBefore, 64 + 32);
        EXPECT_EQ(seen.indexMem, g->indexMem);
        EXPECT_EQ(seen.vertexMem, g->vertMem);
        g->~ShapeGeometry();
    }
    EXPECT_EQ(seen.calls, 5);
}

TEST_F(ShapeBuilderTest, ExhaustedBuildMemoryLeavesNullMemoryStillCallsTheCallbackAndSkipsTheDraw) {
    struct Case {
        const char* name;
        int indicesLeft; ///< index slots left free
        int verticesLeft; ///< vertex bytes left free
        bool indexFits;
        bool vertexFits;
    };
    // Ten indices need 4 + 20 = 24 bytes, rounded to 32 or 16 slots, so 15 free slots fail. The
    // vertices need 36 bytes rounded to 64 plus the margin of 32, so 95 free bytes fail. The two
    // requests are independent: one can fail while the other is met.
    const Case cases[] = {
        {"the display list does not fit", 15, 1024, false, true},
        {"the vertices do not fit", 16, 64 + 32 - 1, true, false},
        {"both fit exactly", 16, 64 + 32, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current.indexCount = g_renderBuildBuffer.indexMaxCount - c.indicesLeft;
        current.vertexSize = g_renderBuildBuffer.vertexMaxSize - c.verticesLeft;
        ClearCaptured();
        ShapeGeometry* g = Shape(PRIM_LineStrip, 10, 3, 12);
        seen = {};
        builder.Build(g, nullptr);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.indexMem != nullptr, c.indexFits);
        EXPECT_EQ(seen.vertexMem != nullptr, c.vertexFits);
        EXPECT_EQ(g->indexLods[0].indexBuffer.handle.displayList != nullptr, c.indexFits);
        if (!c.indexFits) {
            EXPECT_EQ(g->indexLods[0].indexBuffer.handle.headerAndSize, 0u) << "nothing to draw";
        }
        EXPECT_EQ(Captured().find("ShapeBuilder") != std::string::npos, !(c.indexFits && c.vertexFits));
        g->~ShapeGeometry();
    }
}

TEST_F(ShapeBuilderTest, ANewShapeIsAUnitLineStripBuiltEveryFrameItIsAttached) {
    int align = 0;
    EXPECT_EQ(builder.GetCreateGeometrySize(align), static_cast<int>(sizeof(ShapeGeometry)));
    ShapeGeometry* g = builder.CreateGeometry(geomMem, sizeof geomMem);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, T_ShapeGeometry);
    EXPECT_TRUE(g->IsDynamic());
    EXPECT_EQ(g->builder, &builder);
    EXPECT_EQ(g->effect, &effect);
    EXPECT_EQ(g->primType, PRIM_LineStrip);
    EXPECT_EQ(g->vertexCount, 0);
    EXPECT_EQ(g->vertexBuffers, &g->vertBuffer);
    EXPECT_EQ(g->vertexBufferCount, 1);
    EXPECT_EQ(g->indexLodCount, 1);
    EXPECT_EQ(g->indexLods[0].indexCount, 0);
    EXPECT_FLOAT_EQ(g->bbound.lower.GetScalarX(), -0.5f);
    EXPECT_FLOAT_EQ(g->bbound.upper.GetScalarZ(), 0.5f);
    // Half the diagonal of the unit cube, sqrt(3) / 2.
    EXPECT_FLOAT_EQ(g->boundSphere.data.w, 0.866025f);
    EXPECT_FALSE(g->degenerateBound);
    EXPECT_FLOAT_EQ(g->offDist, 0.0f);
    EXPECT_FLOAT_EQ(g->vertLodDist, 1e19f);
    EXPECT_EQ(g->sectorLight, 0xFFFFFFFFu);
    EXPECT_EQ(g->flags, 7u);
    // Pretends that the shape was built already, so that the attach has a flag to clear.
    g->hackBuilt = true;
    builder.AttachGeometry(g);
    EXPECT_TRUE(g->attached);
    EXPECT_TRUE(g->updateThread);
    EXPECT_FALSE(g->hackBuilt) << "attached for a new frame: built again";
    builder.DetachGeometry(g);
    EXPECT_FALSE(g->attached);
    ShapeBuilder::DestroyGeometry(g);
    EXPECT_EQ(builder.CreateGeometry(geomMem, 8), nullptr) << "no room";
}

TEST_F(ShapeBuilderTest, ARenderableTakesTheRoundedRecordPlusItsRoundedParametersAndCopiesTheDefaultsWithoutABlock) {
    int align = 0;
    // Rounds the record up to a multiple of 16, which keeps the parameter block behind it aligned;
    // its 20 bytes round to 32.
    const int rounded = (static_cast<int>(sizeof(Renderable3D)) + 15) & ~15;
    EXPECT_EQ(builder.GetCreateRenderableSize(align), rounded + 32);
    EXPECT_EQ(align, 16);
    ShapeGeometry* g = builder.CreateGeometry(geomMem, sizeof geomMem);
    alignas(16) unsigned char rendMem[1024];
    alignas(16) unsigned char own[32];
    std::memset(own, 0x21, sizeof own);
    const struct {
        const char* name;
        const Effect::ParamData* params;
        unsigned char expected;
    } cases[] = {{"no block: the builder's defaults", nullptr, 0x5A}, {"its own block", reinterpret_cast<Effect::ParamData*>(own), 0x21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renderable3D* r = builder.CreateRenderable(rendMem, sizeof rendMem, g, c.params);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->geom, g);
        EXPECT_EQ(r->GetViewAttrib().spaceFilter, 3);
        const auto* block = reinterpret_cast<const unsigned char*>(r->paramData);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(block[i], c.expected) << "byte " << i;
        EXPECT_FALSE(r->attached) << "made outside the render: attached by its owner";
        ShapeBuilder::DestroyRenderable(r);
    }
    // Exactly enough for the record, with nothing left for the 32 bytes behind it.
    EXPECT_EQ(builder.CreateRenderable(rendMem, rounded, g, nullptr), nullptr) << "no room for the parameters";
    ShapeBuilder::DestroyGeometry(g);
}

// The list holds indices but no vertex format, so the descriptor and format are set before it is
// played. Three indices make 4 + 6 = 10 bytes, rounded to a list of 32.
TEST_F(ShapeBuilderTest, TheDisplayListPlaysBackInThePipeAsItStands) {
    GXInit(nullptr, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    ShapeGeometry* g = Shape(PRIM_Triangles, 3, 3, 12);
    g->buildCB = WriteTriangle;
    builder.Build(g, nullptr);
    builder.HackCompleteBuild(g);
    ASSERT_NE(g->vertMem, nullptr);
    // The array base is known once Build has reserved the vertices; the step of 12 is three
    // floats, the stride given to Shape.
    GXSetArray(GX_VA_POS, g->vertexBuffers[0].handle, 12);
    const IndexBuffer::Handle& list = g->GetIndexBuffer(0).handle;
    ClearCaptured();
    EXPECT_TRUE(GXCallDisplayList(list.displayList, list.headerAndSize >> 12));
    EXPECT_EQ(Captured(), "");
    ShapeBuilder::DestroyGeometry(g);
}

} // namespace
} // namespace Graphics
