/*
 * Checks how shaders, textures, render modes and vertex declarations are built from their blobs.
 * Each test describes its blobs as text, Register puts them in the entity manager, and Activate
 * runs the engine's create callback for one uid. Activating a shader also activates the textures
 * it names, and those their image blobs, so the tests follow reference counts down the chain and
 * back to zero on release. Refused records show as a null entity and a captured message.
 */
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/TextureImage.h"
#include "Source/Engine/World/GenericShaderEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/RenderModeEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/VertexDeclEntity.h"

namespace {

using World::GenericShaderEntity;
using World::TextureResourceEntity;

// An image blob and two textures over it: 0x200 tiled 1, 2, 0 and 0x201 tiled 3, 3, 3. The image
// is a texture file: its 32-byte header, then a palette of one 4x4 RGB5A3 image whose texels lie at
// the palette's byte 0x40.
const char* const kTextures = R"(
blob 0x100 RawBlob
  bytes 000000003f8000000000000000000000
  bytes 00000000000000000000000000000000
  bytes 5654504c000000010000000c00000010
  bytes 00040004000000050000004001010101
  bytes 00000000010000000000000000000000
  bytes 00000000000000000000000000000000
  bytes ffffffffa288a288ffffffffa288a288
  bytes a288a288ffffffffa288a288ffffffff
blob 0x200 Texture
  u64 0x100
  s8 1 2 0
  pad 1
  f32 0.5
blob 0x201 Texture
  havk 0
  u64 0x100
  s8 3 3 3
  pad 1
  f32 1.0
)";

// A shader of three samplers whose second texture id is 0, all with the context word 0x1FF but
// the third's 0x3.
const char* const kShader = R"(
blob 0x300 GenericShader
  u64 0 0 0
  ptr ops
  u32 4
  ptr ops
  u32 0
  ptr ops
  u32 0
  ptr ops
  u32 0
  ptr formats
  u8 3 0
  u16 48
  s32 0
  u32 0
  u8 3 0
  u16 1
  ptr s0
  u8 3 0
  u16 1
  ptr s1
  u8 3 0
  u16 1
  ptr s2
  label s0
  u64 0x200
  u32 0x1FF
  f32 0.0
  label s1
  u64 0
  u32 0x1FF
  f32 0.0
  label s2
  u64 0x201
  u32 0x3
  f32 0.0
  label formats
  ptr name
  u8 3 1 1 1
  u16 16 0
  ptr name
  u8 3 1 1 1
  u16 16 16
  ptr name
  u8 3 1 1 1
  u16 16 32
  label name
  str "diffuse"
  label ops
  bytes 01020304
)";

// Copies the sampler out of the shader's parameter block at the offset stored for parameter i, so
// the raw bytes are never read through a Sampler pointer. The index is not checked and must be
// below paramCount.
Graphics::Sampler SamplerAt(const GenericShaderEntity& e, int i) {
    Graphics::Sampler s;
    std::memcpy(&s, static_cast<const unsigned char*>(e.shader.params) + e.shader.paramOffsets[i], sizeof s);
    return s;
}

TEST_F(RenderResourceTest, SamplersTakeTheirTexturesInOrderAndTheirTiling) {
    ASSERT_TRUE(Register(std::string(kTextures) + kShader));
    ASSERT_NE(Activate(0x300), nullptr);
    const auto& shader = *As<GenericShaderEntity>(0x300);
    // The sampler whose texture id is 0 still counts as a parameter but adds no texture, hence two
    // textures for three parameters.
    EXPECT_EQ(shader.paramCargo.textureCount, 2);
    EXPECT_EQ(shader.shader.paramCount, 3);
    const Graphics::Texture* first = As<TextureResourceEntity>(0x200)->GetTexture();
    const Graphics::Texture* second = As<TextureResourceEntity>(0x201)->GetTexture();
    struct Case {
        int param;
        const Graphics::Texture* texture;
        uint32_t context;
    } cases[] = {
        {0, first, 0x011},  // 0x1FF tiled 1, 2, 0: 1 | 2 << 3 | 0 << 6
        {1, nullptr, 0x1FF}, // no texture: the word as stored
        {2, second, 0x0DB},  // 3 | 3 << 3 | 3 << 6
    };
    // The first sampler starts with all nine tile bits set and the last with only 0x3, so the
    // cases show that a texture's tiling both clears and sets bits of the stored word.
    for (const Case& c : cases) {
        const Graphics::Sampler s = SamplerAt(shader, c.param);
        EXPECT_EQ(s.texture, c.texture) << c.param;
        EXPECT_EQ(s.context.wad & Graphics::Sampler::kTileMask, c.context) << c.param;
    }
    EXPECT_EQ(first->tileX, 1);
    EXPECT_FLOAT_EQ(first->alphaScale, 0.5f);
    // Only the shader was activated by hand; these counts come from the references it and its
    // textures took.
    EXPECT_EQ(H(0x200)->rc.count, 1);
    EXPECT_EQ(H(0x201)->rc.count, 1);
    EXPECT_EQ(H(0x100)->rc.count, 2); // each texture holds its image
    EXPECT_TRUE(shader.shader.renderAttached);

    // Letting go of the shader must undo the whole chain: its textures lose their only holder, and
    // the image then loses both of its own.
    H(0x300)->Release(Util::Referrer{});
    for (uint64_t uid : {0x100, 0x200, 0x201, 0x300}) {
        EXPECT_EQ(H(uid)->rc.count, 0) << uid;
        EXPECT_EQ(H(uid)->entity, nullptr) << uid;
    }
}

// A shader's state tables are copied behind its entity byte for byte: one of an odd length must
// not leave the parameter offsets behind them off their 2-byte alignment.
TEST_F(RenderResourceTest, AStateTableOfAnOddLengthLeavesTheParameterOffsetsAligned) {
    std::string shader = kShader;
    // Shortens the first state table from 4 bytes to 3. The text searched for is 8 characters long
    // and occurs once in the description, so nothing else changes.
    shader.replace(shader.find("  u32 4\n"), 8, "  u32 3\n");
    ASSERT_TRUE(Register(std::string(kTextures) + shader));
    ASSERT_NE(Activate(0x300), nullptr);
    const auto& e = *As<GenericShaderEntity>(0x300);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e.shader.paramOffsets) % alignof(uint16_t), 0u);
    // Alignment alone would not show that the offsets are right, so the first and last samplers
    // are also read through them.
    EXPECT_EQ(SamplerAt(e, 0).texture, As<TextureResourceEntity>(0x200)->GetTexture());
    EXPECT_EQ(SamplerAt(e, 2).texture, As<TextureResourceEntity>(0x201)->GetTexture());
}

TEST_F(RenderResourceTest, ATextureShowsItsImageBlobAndIsItsOwnerWhileItLives) {
    ASSERT_TRUE(Register(kTextures));
    ASSERT_NE(Activate(0x200), nullptr);
    auto* raw = As<World::RawBlobEntity>(0x100);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->deferDestroy);
    // Owners form a linked list whose nodes are the textures' own imageOwner members, so a node
    // must leave the list before its texture goes.
    EXPECT_EQ(raw->owners.head, &As<TextureResourceEntity>(0x200)->imageOwner);
    uint32_t size = 0;
    void* image = Graphics::TextureImageData(H(0x200)->entity, &size);
    EXPECT_EQ(size, 32u); // 16 texels of 2 bytes
    // The texels lie behind the 32-byte file header, at the palette's offset 0x40, so the pointer
    // leads into the blob itself and not to a copy.
    EXPECT_EQ(image, static_cast<const unsigned char*>(raw->asset) + 32 + 0x40);
    EXPECT_EQ(As<TextureResourceEntity>(0x200)->GetTexture()->width, 4);
    EXPECT_EQ(Graphics::TextureImageData(H(0x100)->entity, &size), nullptr); // a raw blob is no texture
    EXPECT_EQ(size, 0u);
    ASSERT_NE(Activate(0x201), nullptr); // behind a 'HAVK' prefix
    // A new owner goes in at the head, which leaves the first texture second. Releasing that one
    // then tests removal from behind the head, and the image lives on because the second texture
    // still holds it.
    EXPECT_EQ(raw->owners.head->next, &As<TextureResourceEntity>(0x200)->imageOwner);
    H(0x200)->Release(Util::Referrer{});
    EXPECT_EQ(raw->owners.head, &As<TextureResourceEntity>(0x201)->imageOwner);
    EXPECT_EQ(raw->owners.head->next, nullptr);
    EXPECT_EQ(H(0x100)->rc.count, 1);
}

TEST_F(RenderResourceTest, ATextureOverAnImageThatIsNoTextureFileIsMadeWithoutAnImage) {
    ASSERT_TRUE(Register(R"(
blob 0x100 RawBlob
  bytes 0011223344
blob 0x200 Texture
  u64 0x100
  s8 0 0 0
  pad 1
  f32 1.0
)"));
    ASSERT_NE(Activate(0x200), nullptr);
    const Graphics::Texture* texture = As<TextureResourceEntity>(0x200)->GetTexture();
    EXPECT_EQ(texture->numTextures, 0);
    EXPECT_EQ(texture->tex, nullptr);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    uint32_t size = 1;
    EXPECT_EQ(Graphics::TextureImageData(H(0x200)->entity, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(Captured().find("entity 0x0000000000000200 Texture goes without its image 0x0000000000000100"), std::string::npos) << Captured();
}

TEST_F(RenderResourceTest, RenderModesAndVertexDeclarationsCopyWhatTheirCountsSay) {
    ASSERT_TRUE(Register(R"(
blob 0x1 RenderMode
  s8 -2 3
  u8 0 0
blob 0x2 RenderMode
  s8 1 -1
  u8 2 0
  bytes 0102030405060708 1112131415161718
blob 0x3 VertexDecl
  u8 2 3
  bytes 000000000000 000000000000
  u8 12 8 4
  u8 99
)"));
    ASSERT_NE(Activate(0x1), nullptr);
    const auto& empty = *As<World::RenderModeEntity>(0x1);
    EXPECT_EQ(empty.memSize, static_cast<int>(sizeof(World::RenderModeEntity))); // no states: just the entity
    EXPECT_EQ(empty.renderMode.spaceLayer, -2);
    EXPECT_EQ(empty.renderMode.sortOrder, 3);
    ASSERT_NE(Activate(0x2), nullptr);
    const auto& two = *As<World::RenderModeEntity>(0x2);
    EXPECT_EQ(two.renderMode.renderStateCount, 2);
    // Each state takes 8 bytes, so index 15 is the last byte of the second one.
    EXPECT_EQ(two.renderMode.renderStates[15], 0x18);
    ASSERT_NE(Activate(0x3), nullptr);
    const auto& decl = *As<World::VertexDeclEntity>(0x3);
    EXPECT_EQ(decl.streamCount, 3);
    EXPECT_EQ(decl.vertexDecl.streams[0].stride, 12);
    EXPECT_EQ(decl.vertexDecl.streams[2].stride, 4);
    // The record holds 2 channels of 6 bytes and then one stride byte for each of its 3 streams;
    // the 99 behind them would land here if the copy ran one too far.
    EXPECT_EQ(decl.vertexDecl.streams[3].stride, 0); // the byte after the streams is not taken
}

TEST_F(RenderResourceTest, RecordsThatRunPastTheirBlobsOrNameMissingAssetsAreRefused) {
    // Registration accepts these records; they are refused only on activation. The nine streams of
    // 0x12 have all their bytes, so only the limit of 8 can refuse them. 0x15 stops after its
    // image id, and although that image is not registered either, the length is what gets
    // reported.
    ASSERT_TRUE(Register(R"(
blob 0x10 RenderMode
  s8 0 0
  u8 3 0
  bytes 0102030405060708
blob 0x11 VertexDecl
  u8 1 2
  bytes 000000000000
  u8 12
blob 0x12 VertexDecl
  u8 0 9
  bytes 010101010101010101
blob 0x13 Texture
  u64 0x999
  s8 0 0 0
  pad 1
  f32 1.0
blob 0x14 Texture
  u64 0x10
  s8 0 0 0
  pad 1
  f32 1.0
blob 0x15 Texture
  u64 0x100
)"));
    struct Case {
        uint64_t uid;
        const char* message;
    } cases[] = {
        {0x10, "its render states run past the blob's end"},
        {0x11, "its channels and streams run past the blob's end"},
        {0x12, "it declares 9 streams, more than 8"},
        {0x13, "its image blob 0x0000000000000999 is not loaded"},
        {0x14, "its image blob 0x0000000000000010 is a RenderMode, not a RawBlob"},
        {0x15, "the blob is too short for its record"},
    };
    for (const Case& c : cases) {
        // Drops the earlier cases' messages so that a match can only come from this one.
        ClearCaptured();
        EXPECT_EQ(Activate(c.uid), nullptr) << c.message;
        // A refused activation must not leave a reference behind on the handle.
        EXPECT_EQ(H(c.uid)->rc.count, 0) << c.message;
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
    }
    EXPECT_EQ(H(0x10)->rc.count, 0); // the render mode a texture named wrongly is not held
}

} // namespace
