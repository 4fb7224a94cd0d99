/*
 * Checks the entities that scroll or animate texture coordinates, the limited table of
 * front-buffer customizers, and the helpers for wrapping, instance parameters and LOD distances.
 * The fixture tests write a big-endian record, register it with Put and activate its handle, then
 * read the entity made, or null where the record is refused. For the texture entities
 * RefreshInstanceData prepares the instance data, its rows pointer is set, and Apply then advances
 * the time and writes the matrix there.
 */
#include "Source/Engine/World/GeometryEntity.h"
#include "Source/Engine/World/ModelInstanceArticle.h"
#include "Source/Engine/World/RenderCustomizerEntity.h"
#include "WorldTestSupport.h"

namespace {

using World::WrapUnit;

class RenderCustomizerTest : public WorldTest {
protected:
    // Two matrix rows of four floats that Apply writes through the instance data; the translation
    // is read at 2 and 6. A new fixture is made for each test, but cases looped inside one test
    // share the array.
    float rows[8] = {};
};

TEST_F(RenderCustomizerTest, UVScrollWrapsTranslationIntoTheUnitRange) {
    RecordBytes rec;
    for (float f : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 1.75f, 0.5f, 0.0f}) rec.F(f);
    World::EntityHandleBase* h = Put(1, "UVMovementSettings", rec.b);
    h->Activate(Util::Referrer{});
    auto* e = static_cast<World::UVMovementSettingsEntity*>(h->entity);
    ASSERT_NE(e, nullptr);
    World::UVMovementInstanceData d;
    e->RefreshInstanceData(d);
    d.rows = rows;
    const float expected[][2] = {{0.75f, 0.75f}, {0.25f, 0.75f}};
    for (const auto& want : expected) {
        // Four steps of 0.25 make one whole unit of time. The translation starts at 0.25 and 1.75
        // and gains 0.5 and 0 per unit: u reaches 0.75, then 1.25 wrapped to 0.25, while v stays
        // at 1.75 wrapped to 0.75.
        for (int f = 0; f < 4; ++f) e->Apply(&d, 0.25f);
        EXPECT_FLOAT_EQ(rows[2], want[0]);
        EXPECT_FLOAT_EQ(rows[6], want[1]);
        EXPECT_FLOAT_EQ(rows[0], 1.0f); // no rotation: M = T x S
    }
    h->Release(Util::Referrer{});
}

TEST_F(RenderCustomizerTest, AtlasCellsGiveTheirOffsetsAndTheIndexWrapsAtTheShorterOfTableAndGrid) {
    struct Case {
        uint32_t rows, columns, cell;
        float u, v;
    } cases[] = {{4, 4, 6, 0.25f, 0.75f}, {4, 4, 1, 0.0f, 0.0f}};
    uint64_t uid = 10;
    for (const Case& c : cases) {
        RecordBytes rec;
        rec.U32(c.rows).U32(c.columns).F(1.0f);
        rec.U32(2);  // frames
        rec.U32(20); // at +20
        for (uint32_t cell : {1u, c.cell}) rec.U32(cell).U32(30);
        World::EntityHandleBase* h = Put(uid++, "TextureAnimationSettings", rec.b);
        h->Activate(Util::Referrer{});
        auto* e = static_cast<World::TextureAnimationSettingsEntity*>(h->entity);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->FrameCycle(), 2u); // two rows in a 16-cell grid
        World::TextureAnimationInstanceData d;
        e->RefreshInstanceData(d);
        d.rows = rows;
        // A quarter second is 15 of the 30 sixtieths that a frame row lasts, so the index stays at
        // 0 until the second step.
        e->Apply(&d, 0.25f);
        EXPECT_EQ(d.currentTextureFrameTableIndex, 0u);
        e->Apply(&d, 0.25f); // 30 sixtieths shown: frame row 1
        EXPECT_EQ(d.currentTextureFrameTableIndex, 1u);
        EXPECT_FLOAT_EQ(rows[2], c.u);
        EXPECT_FLOAT_EQ(rows[6], c.v);
        e->Apply(&d, 0.5f);
        EXPECT_EQ(d.currentTextureFrameTableIndex, 0u); // wrapped at the table's two rows
        h->Release(Util::Referrer{});
    }
}

TEST_F(RenderCustomizerTest, ZeroRowsOrColumnsAndTablesPastTheBlobAreRefused) {
    struct Case {
        uint32_t rows, columns, count;
    } cases[] = {{0, 4, 1}, {4, 0, 1}, {4, 4, 0}, {4, 4, 3}};
    uint64_t uid = 20;
    for (const Case& c : cases) {
        RecordBytes rec;
        rec.U32(c.rows).U32(c.columns).F(1.0f).U32(c.count).U32(20).U32(1).U32(30);
        World::EntityHandleBase* h = Put(uid++, "TextureAnimationSettings", rec.b);
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
    }
}

TEST_F(RenderCustomizerTest, ANinthFrontBufferCustomizerIsRefusedAndRemovalSwapsTheLastIn) {
    std::vector<World::EntityHandleBase*> hs;
    for (uint64_t i = 0; i < 9; ++i) {
        hs.push_back(Put(100 + i, "DTRFrontBufferSettings", std::vector<unsigned char>(16, 0)));
        hs.back()->Activate(Util::Referrer{});
    }
    EXPECT_EQ(World::nDTR_FRONTBUFFER, 8);
    EXPECT_EQ(hs[8]->entity, nullptr);
    World::Entity* last = hs[7]->entity;
    // The last entity moves from slot 7 to slot 0 and its old slot is cleared. The later releases
    // therefore include an entity that no longer sits where it was added.
    hs[0]->Release(Util::Referrer{});
    EXPECT_EQ(World::nDTR_FRONTBUFFER, 7);
    EXPECT_EQ(World::DTR_FRONTBUFFER[0], last);
    EXPECT_EQ(World::DTR_FRONTBUFFER[7], nullptr);
    for (int i = 1; i < 8; ++i) hs[i]->Release(Util::Referrer{});
    EXPECT_EQ(World::nDTR_FRONTBUFFER, 0);
}

TEST(WrapUnitTest, KeepsComponentsInTheUnitRange) {
    // The upper end is excluded, so 1.0 becomes 0.0, and a negative input comes in from above.
    const float cases[][2] = {{0.75f, 0.75f}, {1.75f, 0.75f}, {1.25f, 0.25f}, {1.0f, 0.0f}, {-0.25f, 0.75f}, {0.5f, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(WrapUnit(c[0]), c[1]) << c[0];
}

TEST(InstanceParamTest, KeyLowByteGivesValueWordsAndEntrySize) {
    // Key low byte 3: 4 words of value, the entry 16 + ((3 >> 1) & 0x7F) * 8 = 24 bytes; then a key
    // of low byte 0: 1 word in a 16-byte entry.
    Memory::InitializePhysicalMemory();
    auto* bytes = static_cast<unsigned char*>(Memory::AllocGlobalHeap(40, Memory::GlobalHeapMain, 16, eMemMgrTag_Model, false));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0, 40);
    // Keys are big-endian, so byte 7 is the first key's low byte. Setting byte 6 of the second
    // entry makes its key 0x100, which is nonzero while its low byte stays 0.
    bytes[7] = 3;
    bytes[24 + 6] = 1;
    World::ModelInstanceAsset a{};
    a.instanceParamCount = 2;
    a.instanceParams.Set(bytes);
    std::vector<std::pair<ptrdiff_t, uint32_t>> seen;
    EXPECT_TRUE(World::ModelInstanceArticle::ForEachInstanceParam(a, World::BlobSpan(bytes, 40), [&](uint64_t, const unsigned char* value, uint32_t words) {
        seen.push_back({value - 8 - bytes, words});
    }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<ptrdiff_t, uint32_t>{0, 4}));
    EXPECT_EQ(seen[1], (std::pair<ptrdiff_t, uint32_t>{24, 1}));
    // The same entries in a record that ends inside the second are refused.
    EXPECT_FALSE(World::ModelInstanceArticle::ForEachInstanceParam(a, World::BlobSpan(bytes, 36), [](uint64_t, const unsigned char*, uint32_t) {}));
    Memory::FreeGlobalHeap(bytes, Memory::GlobalHeapMain);
}

TEST(LodDistanceTest, OneLodOrAZeroSecondDistanceGivesTenToTheNineteenth) {
    struct Case {
        uint16_t lods;
        float second, want;
    } cases[] = {{1, 0.0f, 1.0e19f}, {2, 0.0f, 1.0e19f}, {2, 50.0f, 50.0f}};
    for (const Case& c : cases) {
        // Two LOD entries of 24 bytes, each with its big-endian distance at +16. The float's bits
        // are copied into an integer so that StoreBE can order the bytes.
        alignas(8) unsigned char lodBytes[48] = {};
        uint32_t first;
        float f = 12.0f;
        std::memcpy(&first, &f, 4);
        Shared::StoreBE<uint32_t>(lodBytes + 16, first);
        uint32_t second;
        std::memcpy(&second, &c.second, 4);
        Shared::StoreBE<uint32_t>(lodBytes + 24 + 16, second);
        std::vector<unsigned char> rec(sizeof(World::GeometryAsset), 0);
        auto& a = *reinterpret_cast<World::GeometryAsset*>(rec.data());
        a.lodCount = c.lods;
        Memory::InitializePhysicalMemory();
        void* mem = Memory::AllocGlobalHeap(48, Memory::GlobalHeapMain, 16, eMemMgrTag_Model, false);
        ASSERT_NE(mem, nullptr);
        std::memcpy(mem, lodBytes, 48);
        a.lods.Set(static_cast<unsigned char*>(mem));
        float d[2];
        World::GeometryEntity::LodDistances(a, d);
        EXPECT_FLOAT_EQ(d[0], 12.0f);
        EXPECT_FLOAT_EQ(d[1], c.want);
        Memory::FreeGlobalHeap(mem, Memory::GlobalHeapMain);
    }
}

} // namespace
