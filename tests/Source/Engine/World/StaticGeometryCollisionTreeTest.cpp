/*
 * Checks that a static geometry's collision tree is tied to its vertex positions while the entity
 * exists, and that a tree too deep is dropped without losing the geometry. Geometry registers an
 * index blob, a material, a vertex stream and the record that names them, then activates the
 * record. The tests compare the live tree in the entity's builder with the triangle word kept in
 * the blob.
 */
#include "RenderChainSupport.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/World/StaticGeometryEntity.h"

namespace {

class StaticGeometryCollisionTreeTest : public RenderChainTest {
protected:
    // A static triangle list of three vertices from the stream blob `uid` + 3 (three floats each)
    // with a collision tree of `branches` branches, each the next one's parent on its left, and one
    // triangle over the three vertices.
    World::EntityHandleBase* Geometry(uint64_t uid, uint32_t branches) {
        Put(uid, "RawBlob", std::vector<unsigned char>(8, 0));
        Put(uid + 1, "Material", std::vector<unsigned char>(24, 0));
        RecordBytes stream;
        for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}) stream.F(f);
        Put(uid + 3, "RawBlob", stream.b);
        RecordBytes r;
        r.Zero(40).U64(uid + 1).Zero(4).U16(3).U8(3).U8(0).U8(0).U8(1).U16(0);
        // Offsets from the record's start: the 96-byte header is followed by the index level at
        // 96, the vertex stream at 120 and the collision tree at 136. Changing the size of a part
        // moves those behind it.
        r.U32(96).U32(96).U32(120).U32(96).U32(0).U32(136).U16(1).U16(0).U32(96).U32(0);
        r.U64(uid).U16(3).U16(1).U16(1).U16(3).F(5.0f).U32(0);
        r.U64(uid + 3).U8(12).Zero(7);
        r.U32(branches).U32(0).U32(1).U32(0);
        // The first word of a branch is the next branch's byte offset shifted up four bits, so
        // branch 0 stores 16 << 4 = 0x100. The last branch stores 1 instead and ends the chain.
        for (uint32_t i = 0; i < branches; ++i) r.U32(i + 1 < branches ? (i + 1) * 16 << 4 : 1).U32(1).F(1.0f).F(1.0f);
        // A corner is the index of its vertex's first float, shifted up 12 bits: vertex 2 starts
        // at float 6.
        r.U32(0).U32(3u << 12).U32(6u << 12).U32(0); // corners 0, 1, 2
        World::EntityHandleBase* h = Put(uid + 2, "StaticGeometry", r.b);
        h->Activate(Util::Referrer{});
        return h;
    }
    static World::StaticGeometryEntity& EntityOf(World::EntityHandleBase* h) { return *static_cast<World::StaticGeometryEntity*>(h->entity); }
    // The first triangle's stored first-vertex word in the record.
    static uint32_t StoredCornerWord(World::EntityHandleBase* h, uint32_t branches) {
        // Skips to the tree at 136, over its 16-byte header and 16 bytes per branch; with two
        // branches the word is at 184.
        return Shared::LoadBE<uint32_t>(static_cast<const unsigned char*>(h->BlobData()) + 136 + 16 + 16 * branches);
    }
};

TEST_F(StaticGeometryCollisionTreeTest, ATreeIsFixedToThePositionsWhileItsGeometryExists) {
    World::EntityHandleBase* h = Geometry(0x300, 2);
    ASSERT_NE(h->entity, nullptr) << Captured();
    Graphics::StaticBuilder& b = EntityOf(h).builder;
    ASSERT_EQ(b.colltree.triangleCount.Get(), 1u);
    EXPECT_EQ(b.colltree.branchCount.Get(), 2u);
    const uint32_t positions = Console::EngineAddressOf(Mgr().FindHandle(0x303)->BlobData());
    // Corner 0 has offset 0, so once fixed its word is exactly the address of the stream blob.
    EXPECT_EQ(b.colltree.triangleList.Get()->v0.Word(), positions);

    // Its models' geometries find the tree through their builder.
    alignas(16) unsigned char block[sizeof(Graphics::StaticGeometry) + 16];
    Memory::StackAllocator a(block, sizeof block);
    Graphics::Geometry* g = b.CreateGeometry(a);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, Graphics::T_StaticGeometry);
    EXPECT_EQ(g->builder, nullptr); // never built per frame
    EXPECT_EQ(static_cast<Graphics::StaticGeometry*>(g)->staticBuilder, &b);
    // The geometry was built inside the local block, so its destructor is called directly and
    // nothing is deleted.
    g->~Geometry();

    h->Release(Util::Referrer{});
    EXPECT_EQ(StoredCornerWord(h, 2), 0u) << "back to an offset, ready for the next entity";
}

TEST_F(StaticGeometryCollisionTreeTest, ATreeDeeperThanTheCastStackIsRefusedAndTheGeometryStillDrawn) {
    World::EntityHandleBase* h = Geometry(0x300, 33);
    ASSERT_NE(h->entity, nullptr) << Captured();
    // The refusal leaves the builder with an empty tree, while the entity itself is still made.
    EXPECT_EQ(EntityOf(h).builder.colltree.triangleCount.Get(), 0u);
    EXPECT_NE(Captured().find("entity 0x0000000000000302 StaticGeometry: collision tree refused: it is deeper than the cast stack"),
              std::string::npos)
        << Captured();
    EXPECT_EQ(StoredCornerWord(h, 33), 0u) << "left as stored";
    h->Release(Util::Referrer{});
}

} // namespace
