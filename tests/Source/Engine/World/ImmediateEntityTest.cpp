#include "RenderChainSupport.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

namespace {

using ImmediateEntityTest = RenderChainTest;

// An immediate geometry of `material` whose one renderable parameter samples `texture`.
std::vector<unsigned char> ImmediateGeometry(uint64_t material, uint64_t texture) {
    RecordBytes r;
    r.U64(material).U8(0).U8(1).U16(0).U32(0xABCD1234).U32(0).U32(32).U32(32).U32(32);
    r.U8(3).U8(0).U16(1).U32(40);
    r.U64(texture).U32(0).F(0.0f);
    return r.b;
}

std::vector<unsigned char> ImmediateModel(uint16_t count, std::initializer_list<uint64_t> ids) {
    RecordBytes r;
    r.U16(count).Zero(6);
    for (uint64_t id : ids) r.U64(id);
    return r.b;
}

TEST_F(ImmediateEntityTest, AnImmediateGeometryHoldsItsMaterialAndTexturesUntilReleased) {
    Put(0x10, "RawBlob", std::vector<unsigned char>(8, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    World::EntityHandleBase* h = Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0x10));
    h->Activate(Util::Referrer{});
    ASSERT_NE(h->entity, nullptr);
    auto* e = static_cast<World::ImmediateGeometryEntity*>(h->entity);
    EXPECT_EQ(e->vertexDeclHash, 0xABCD1234u);
    EXPECT_NE(e->builderInfo.rendParamData, nullptr);
    EXPECT_EQ(e->builderData.rendParamCargo.textureCount, 1);
    EXPECT_EQ(Count(0x10), 1);
    EXPECT_EQ(Count(0x11), 1);
    h->Release(Util::Referrer{});
    EXPECT_EQ(Count(0x10), 0);
    EXPECT_EQ(Count(0x11), 0);
}

TEST_F(ImmediateEntityTest, AnImmediateGeometryWithoutItsMaterialOrTextureIsRefused) {
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    struct Case {
        uint64_t uid, material, texture;
        const char* message;
    } cases[] = {
        {0x20, 0x1FF, 0, "ImmediateGeometry: material 0x00000000000001FF is not loaded"},
        {0x21, 0x11, 0x2FF, "texture 0x00000000000002FF is not loaded"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        World::EntityHandleBase* h = Put(c.uid, "ImmediateGeometry", ImmediateGeometry(c.material, c.texture));
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        EXPECT_EQ(Count(0x11), 0);
    }
}

TEST_F(ImmediateEntityTest, AnImmediateModelHoldsEachGeometryAndRefusesMissingOnesOrIdsPastItsBlob) {
    Put(0x10, "RawBlob", std::vector<unsigned char>(8, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0));
    Put(0x13, "ImmediateGeometry", ImmediateGeometry(0x11, 0x10));
    World::EntityHandleBase* model = Put(0x30, "ImmediateModel", ImmediateModel(2, {0x13, 0x12}));
    model->Activate(Util::Referrer{});
    ASSERT_NE(model->entity, nullptr);
    auto* e = static_cast<World::ImmediatePrototypeEntity*>(model->entity);
    ASSERT_EQ(e->geomCount, 2);
    EXPECT_EQ(e->GeometryHandles()[0], Mgr().FindHandle(0x13));
    EXPECT_EQ(e->GeometryHandles()[1], Mgr().FindHandle(0x12));
    EXPECT_EQ(Count(0x11), 2);
    model->Release(Util::Referrer{});
    for (uint64_t id : {0x10, 0x11, 0x12, 0x13}) EXPECT_EQ(Count(id), 0) << std::hex << id;

    struct Case {
        uint64_t uid;
        std::vector<unsigned char> record;
        const char* message;
    } cases[] = {
        {0x31, ImmediateModel(2, {0x12, 0x3FF}), "immediate geometry 0x00000000000003FF is not loaded"},
        {0x32, ImmediateModel(2, {0x12, 0x10}), "immediate geometry 0x0000000000000010 is not loaded"}, // a raw blob
        {0x33, ImmediateModel(3, {0x12, 0x13}), "immediate geometry ids"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        World::EntityHandleBase* h = Put(c.uid, "ImmediateModel", c.record);
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        for (uint64_t id : {0x10, 0x11, 0x12, 0x13}) EXPECT_EQ(Count(id), 0) << std::hex << id;
    }
}

} // namespace
