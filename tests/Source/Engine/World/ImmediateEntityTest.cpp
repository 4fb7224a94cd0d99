/*
 * Builds immediate geometry, model and instance records byte by byte, registers them through Put
 * and checks what creating them holds or refuses. References form a chain: an instance holds its
 * model and its own textures, a model its geometries, a geometry its material and texture. Count
 * reads the references on an id, so it must rise on creation and be 0 again after a release or a
 * refusal. Geometries and models are created by Activate on their handle; an instance comes from
 * BufferCreate, on a record inside a parent blob whose offsets Relocated must first turn into
 * pointers.
 */
#include "RenderChainSupport.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

namespace {

using ImmediateEntityTest = RenderChainTest;

// An immediate geometry of `material` whose one renderable parameter samples `texture`.
std::vector<unsigned char> ImmediateGeometry(uint64_t material, uint64_t texture) {
    // The header fills bytes 0 to 31, the one parameter bytes 32 to 39 and its value bytes 40 to
    // 55, so the 32s and the 40 are offsets into this same 56-byte blob. Adding a field in front
    // means moving them all. A `texture` of 0 means the parameter names none, and the geometry
    // still loads.
    RecordBytes r;
    r.U64(material).U8(0).U8(1).U16(0).U32(0xABCD1234).U32(0).U32(32).U32(32).U32(32);
    r.U8(3).U8(0).U16(1).U32(40);
    r.U64(texture).U32(0).F(0.0f);
    return r.b;
}

// The ids start at byte 8, after the count and its padding. `count` is written as given and not
// taken from `ids`, so a test can claim more ids than the blob stores.
std::vector<unsigned char> ImmediateModel(uint16_t count, std::initializer_list<uint64_t> ids) {
    RecordBytes r;
    r.U16(count).Zero(6);
    for (uint64_t id : ids) r.U64(id);
    return r.b;
}

TEST_F(ImmediateEntityTest, AnImmediateGeometryHoldsItsMaterialAndTexturesUntilReleased) {
    Put(0x10, "Texture", std::vector<unsigned char>(64, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    World::EntityHandleBase* h = Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0x10));
    // Nothing is counted before this: Put only registers the blob, and activating the geometry is
    // what takes its material and texture along.
    h->Activate(Util::Referrer{});
    ASSERT_NE(h->entity, nullptr);
    auto* e = static_cast<World::ImmediateGeometryEntity*>(h->entity);
    EXPECT_EQ(e->vertexDeclHash, 0xABCD1234u);
    EXPECT_NE(e->builderInfo.rendParamData, nullptr);
    EXPECT_EQ(e->builderData.rendParamCargo.textureCount, 1);
    EXPECT_NE(e->builderData.shaderContextList, nullptr); // of no shaders: the effect has none
    EXPECT_EQ(Count(0x10), 1);
    EXPECT_EQ(Count(0x11), 1);
    // The test took one reference on the geometry and none on the others, so this single release
    // has to carry through to both dependencies.
    h->Release(Util::Referrer{});
    EXPECT_EQ(Count(0x10), 0);
    EXPECT_EQ(Count(0x11), 0);
}

// Two ways to fail are tried for each dependency: an id that was never registered, and an id
// registered under another type. The type check matters because an entity is cast by its expected
// type without further proof.
TEST_F(ImmediateEntityTest, AnImmediateGeometryWithoutItsMaterialOrTextureIsRefused) {
    Put(0x10, "Texture", std::vector<unsigned char>(64, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    struct Case {
        uint64_t uid, material, texture;
        const char* message;
    } cases[] = {
        {0x20, 0x1FF, 0, "ImmediateGeometry refused: its material 0x00000000000001FF is not loaded"},
        {0x21, 0x11, 0x2FF, "its texture 0x00000000000002FF is not loaded"},
        {0x22, 0x10, 0, "ImmediateGeometry refused: its material 0x0000000000000010 is a Texture, not a Material"},
        {0x23, 0x11, 0x11, "its texture 0x0000000000000011 is a Material, not a Texture"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, or a message left by an earlier case could satisfy the
        // search below.
        ClearCaptured();
        World::EntityHandleBase* h = Put(c.uid, "ImmediateGeometry", ImmediateGeometry(c.material, c.texture));
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        // In the texture cases the material itself is valid, so a reference taken on it before the
        // texture failed would show up here as 1.
        EXPECT_EQ(Count(0x10), 0);
        EXPECT_EQ(Count(0x11), 0);
    }
}

TEST_F(ImmediateEntityTest, AnImmediateGeometryWhoseStreamMapRunsPastItsBlobIsRefused) {
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    std::vector<unsigned char> bytes = ImmediateGeometry(0x11, 0);
    // Byte 10 is the high byte of the big-endian 16-bit field at offset 10, so writing 1 there
    // turns 0 into 256. The map would end at 32 + 256 = 288, well past byte 56.
    bytes[10] = 0x01; // 256 + 0 stream map bytes from offset 32 of a 56-byte blob
    World::EntityHandleBase* h = Put(0x24, "ImmediateGeometry", bytes);
    h->Activate(Util::Referrer{});
    EXPECT_EQ(h->entity, nullptr);
    EXPECT_NE(Captured().find("stream map (256 of 1 bytes) runs past"), std::string::npos) << Captured();
    EXPECT_EQ(Count(0x11), 0);
}

TEST_F(ImmediateEntityTest, AnImmediateModelHoldsEachGeometryAndRefusesMissingOnesOrIdsPastItsBlob) {
    Put(0x10, "Texture", std::vector<unsigned char>(64, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0));
    Put(0x13, "ImmediateGeometry", ImmediateGeometry(0x11, 0x10));
    // The ids are listed against their order of registration, so the two handle checks below prove
    // that the entity keeps the record's order.
    World::EntityHandleBase* model = Put(0x30, "ImmediateModel", ImmediateModel(2, {0x13, 0x12}));
    model->Activate(Util::Referrer{});
    ASSERT_NE(model->entity, nullptr);
    auto* e = static_cast<World::ImmediatePrototypeEntity*>(model->entity);
    ASSERT_EQ(e->geomCount, 2);
    EXPECT_EQ(e->GeometryHandles()[0], Mgr().FindHandle(0x13));
    EXPECT_EQ(e->GeometryHandles()[1], Mgr().FindHandle(0x12));
    // One reference from each of the two geometries; the model itself takes none on the material.
    EXPECT_EQ(Count(0x11), 2);
    model->Release(Util::Referrer{});
    for (uint64_t id : {0x10, 0x11, 0x12, 0x13}) EXPECT_EQ(Count(id), 0) << std::hex << id;

    // The first two records fail on their second id, after a valid first one that must be given
    // back. The third claims 3 ids, which need 8 + 3 * 8 = 32 bytes, but its blob has 24.
    struct Case {
        uint64_t uid;
        std::vector<unsigned char> record;
        const char* message;
    } cases[] = {
        {0x31, ImmediateModel(2, {0x12, 0x3FF}), "immediate geometry 0x00000000000003FF is not loaded"},
        {0x32, ImmediateModel(2, {0x12, 0x10}), "immediate geometry 0x0000000000000010 is a Texture, not a ImmediateGeometry"},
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

// An instance of `model` with `renderables` renderables, the first sampling `texture`; its tables
// are stored as offsets, as the record that embeds it holds them until the fix-up.
std::vector<unsigned char> ImmediateInstance(uint64_t model, uint16_t renderables, uint64_t texture) {
    // The header takes 16 bytes and is followed by two 8-byte settings, at 16 and 24, then the
    // parameter at 32 and its value at 40. Both settings are written whatever `renderables` says.
    // The first has one parameter and the second none, though both carry the offset 32.
    RecordBytes r;
    r.U64(model).U16(renderables).U16(0).U32(16);
    r.U8(1).Zero(3).U32(32).U8(0).Zero(3).U32(32);
    r.U8(3).U8(0).U16(1).U32(40);
    r.U64(texture).U32(0).F(0.0f);
    return r.b;
}

// The asset of a blob holding ImmediateInstance bytes, its offsets made addresses.
const World::ImmediateInstanceAsset& Relocated(World::EntityHandleBase* h) {
    // The blob is changed in place and the result refers into it, so it is valid only as long as
    // the blob's bytes are. Calling this again is harmless, as each pointer is computed from the
    // blob's start and not from the stored offset.
    auto* bytes = static_cast<unsigned char*>(h->BlobData());
    auto& a = *reinterpret_cast<World::ImmediateInstanceAsset*>(bytes);
    a.rendSettings.Set(reinterpret_cast<RenderableSettings*>(bytes + 16));
    // Two settings exist even in a record of one renderable, so this loop stays inside the blob in
    // every test here.
    for (int i = 0; i < 2; ++i) a.rendSettings.Get()[i].rendParams.Set(reinterpret_cast<World::MaterialParam*>(bytes + 32));
    reinterpret_cast<World::MaterialParam*>(bytes + 32)->p.Set(bytes + 40);
    return a;
}

TEST_F(ImmediateEntityTest, AnImmediateInstanceKeepsEachRenderablesParametersAndTexturesUntilDestroyed) {
    Put(0x10, "Texture", std::vector<unsigned char>(64, 0));
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0));
    Put(0x13, "ImmediateGeometry", ImmediateGeometry(0x11, 0));
    Put(0x30, "ImmediateModel", ImmediateModel(2, {0x12, 0x13}));
    World::EntityHandleBase* parent = Put(0x40, "RawBlob", ImmediateInstance(0x30, 2, 0x10));
    World::ImmediateInstanceArticle* art = World::ImmediateInstanceArticle::BufferCreate(parent, Relocated(parent));
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(art->rendCount, 2);
    EXPECT_EQ(art->paramCargos[0].textureCount, 1);
    EXPECT_EQ(art->paramCargos[1].textureCount, 0);
    // Renderable 1 sets no parameter of its own but still gets a 16-byte block, which is what the
    // copy below relies on.
    EXPECT_EQ(art->paramSizes[1], 16);
    EXPECT_EQ(Count(0x10), 1);
    EXPECT_EQ(Count(0x30), 1);
    // A pattern unlike the zeroed target shows that ApplyToRenderable copies the block of the
    // index it is given; checking bytes 0 and 15 covers both ends of the 16.
    std::memset(art->paramDatas[1], 0x5A, 16);
    alignas(16) unsigned char rendBlock[16] = {};
    Graphics::Renderable3D rend;
    rend.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(rendBlock);
    art->ApplyToRenderable(&rend, 1);
    EXPECT_EQ(rendBlock[0], 0x5A);
    EXPECT_EQ(rendBlock[15], 0x5A);
    // The article was made without a handle, so it is ended here and not by Release. That drops
    // the model, and with it the geometries and their material.
    World::ImmediateInstanceArticle::BufferDestroy(art);
    for (uint64_t id : {0x10, 0x11, 0x12, 0x13, 0x30}) EXPECT_EQ(Count(id), 0) << std::hex << id;
}

// The model has a single geometry, so asking for 2 renderables must fail: the second would have no
// geometry to draw. An instance may not name more renderables than its model has geometries.
TEST_F(ImmediateEntityTest, AnImmediateInstanceWithoutItsModelTexturesOrGeometriesIsRefused) {
    Put(0x11, "Material", std::vector<unsigned char>(24, 0));
    Put(0x12, "ImmediateGeometry", ImmediateGeometry(0x11, 0));
    Put(0x30, "ImmediateModel", ImmediateModel(1, {0x12}));
    struct Case {
        uint64_t uid, model;
        uint16_t renderables;
        uint64_t texture;
        const char* message;
    } cases[] = {
        {0x40, 0x30, 2, 0, "immediate model 0x0000000000000030 has 1 geometries, fewer than its 2 renderables"},
        {0x41, 0x3FF, 1, 0, "immediate model 0x00000000000003FF is not loaded"},
        {0x42, 0x30, 1, 0x2FF, "texture 0x00000000000002FF is not loaded"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        World::EntityHandleBase* parent = Put(c.uid, "RawBlob", ImmediateInstance(c.model, c.renderables, c.texture));
        EXPECT_EQ(World::ImmediateInstanceArticle::BufferCreate(parent, Relocated(parent)), nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        // The parent blob is never activated, so a count above 0 here could only come from the
        // refused instance.
        for (uint64_t id : {0x11, 0x12, 0x30}) EXPECT_EQ(Count(id), 0) << std::hex << id;
    }
    // No model: an article without one, which destroying only frees.
    World::EntityHandleBase* parent = Put(0x43, "RawBlob", ImmediateInstance(0, 2, 0));
    World::ImmediateInstanceArticle* art = World::ImmediateInstanceArticle::BufferCreate(parent, Relocated(parent));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->protoEnt, nullptr);
    World::ImmediateInstanceArticle::BufferDestroy(art);
}

} // namespace
