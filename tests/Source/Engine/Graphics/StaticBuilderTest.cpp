/*
 * Checks that a static builder hands an asset's ready-made display lists and vertex streams to a
 * geometry. A test sets the detail levels, passes the lists and streams through Set, then calls
 * InitGeometry and compares pointers, so the geometry must refer to the asset's own memory. The
 * buffers and stream records belong to the fixture and have to outlive the geometries that use
 * them.
 */
#include "Source/Engine/Graphics/Builder.h"

#include "TestSupport.h"

namespace Graphics {
namespace {

class StaticBuilderTest : public EngineTest {
protected:
    // The records for the streams go into streamRecords, which has room for two, so streamCount
    // must not exceed 2.
    void Set(const void* const* lists, const uint32_t* sizes, int listCount, const void* const* streams, int streamCount) {
        const uint32_t streamSizes[2] = {96, 48};
        builder.SetStaticBuffers(streams, streamSizes, streamCount, lists, sizes, listCount, streamRecords);
    }

    StaticBuilder builder;
    VertexBuffer streamRecords[2];
    // GX needs display lists aligned to 32 bytes.
    alignas(32) unsigned char listA[64] = {}, listB[32] = {}, listC[96] = {};
    alignas(32) unsigned char positions[96] = {}, normals[48] = {};
};

TEST_F(StaticBuilderTest, AModelsGeometryDrawsTheAssetsDisplayListsAndStreams) {
    const BuilderLod lods[3] = {{12, 4, 4, 8}, {6, 2, 2, 4}, {3, 1, 1, 3}};
    builder.vertexCount = 8;
    builder.lodCount = 3;
    builder.lods = lods;
    builder.common.primType = PRIM_Triangles;
    Builder::Common common = builder.common;
    builder.Create(common, 0x00010203);
    const void* lists[3] = {listA, listB, listC};
    const uint32_t sizes[3] = {64, 32, 96};
    const void* streams[2] = {positions, normals};
    Set(lists, sizes, 3, streams, 2);

    Geometry g;
    // Calling through a const Builder reference shows that a holder of the base type gets the
    // static lists as well.
    const Builder& asBuilder = builder;
    asBuilder.InitGeometry(g);
    EXPECT_EQ(g.primType, PRIM_Triangles);
    EXPECT_EQ(g.vertexCount, 8);
    EXPECT_EQ(g.sectorLight, 0x00010203u);
    // Three levels go in and the third, with listC, is dropped.
    ASSERT_EQ(g.indexLodCount, 2) << "a geometry keeps two levels of detail";
    const struct {
        void* list;
        uint32_t bytes;
        BuilderLod counts;
    } expected[2] = {{listA, 64, lods[0]}, {listB, 32, lods[1]}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.GetIndexBuffer(i).handle.displayList, expected[i].list);
        // The byte size sits above the low 12 bits: 64 << 12 is 0x40000.
        EXPECT_EQ(g.GetIndexBuffer(i).handle.headerAndSize, expected[i].bytes << 12);
        EXPECT_EQ(g.indexLods[i].indexCount, expected[i].counts.indexCount);
        EXPECT_EQ(g.indexLods[i].primCount, expected[i].counts.primCount);
        EXPECT_EQ(g.indexLods[i].triCount, expected[i].counts.triCount);
        EXPECT_EQ(g.indexLods[i].lodVertCount, expected[i].counts.vertCount);
    }
    ASSERT_EQ(g.vertexBufferCount, 2);
    EXPECT_EQ(g.vertexBuffers[0].handle, positions);
    EXPECT_EQ(g.vertexBuffers[1].handle, normals);
    EXPECT_EQ(g.vertexBuffers[0].offset, 0);
}

TEST_F(StaticBuilderTest, SettingTheBuffersAgainRepointsTheNextGeometries) {
    const BuilderLod lods[1] = {{3, 1, 1, 3}};
    builder.lodCount = 1;
    builder.lods = lods;
    const void* first[1] = {listA};
    const void* second[1] = {listC};
    const uint32_t firstSize[1] = {64};
    const uint32_t secondSize[1] = {96};
    const void* streams[1] = {positions};
    const void* otherStreams[1] = {normals};
    Set(first, firstSize, 1, streams, 1);
    // The second call reuses the same stream records, so nothing of listA or positions may remain
    // in a geometry set up afterwards.
    Set(second, secondSize, 1, otherStreams, 1);
    Geometry g;
    builder.InitGeometry(g);
    EXPECT_EQ(g.GetIndexBuffer(0).handle.displayList, listC);
    EXPECT_EQ(g.GetIndexBuffer(0).handle.headerAndSize, 96u << 12);
    EXPECT_EQ(g.vertexBuffers[0].handle, normals);
}

} // namespace
} // namespace Graphics
