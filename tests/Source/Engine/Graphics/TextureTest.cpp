/*
 * Builds small texture files in memory and loads them through Texture, checking what is taken from
 * the file, what is refused and who owns the texture objects. TextureFile puts a 32-byte header
 * before a palette written by TPLWrite, and SetImageFromFileInMemory turns that into one object
 * per image. Objects made from a file belong to the texture and are released on detach or
 * replacement, while an object passed to Create stays the caller's.
 */
#include "Source/Engine/Graphics/Texture.h"

#include "Platform/Console/GX/GXTexture.h"
#include "Platform/Console/GX/TPL.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <cstring>
#include <vector>

namespace {

using Graphics::Texture;

struct ImageSize {
    uint16_t width, height;
};

// A texture file: the 32-byte header (type, alpha scale, anisotropy of images 0 and 1) and a
// palette of one I8 image per size.
std::vector<unsigned char> TextureFile(const std::vector<ImageSize>& sizes, int8_t aniso0 = 0, int8_t aniso1 = 0) {
    // The images share this one block of texels; 1024 bytes is more than the largest I8 image used
    // here takes.
    static const std::vector<uint8_t> texels(16 * 16 * 4, 0x80);
    std::vector<TPLImageSource> images;
    for (const ImageSize& s : sizes) images.push_back({texels.data(), s.width, s.height, GX_TF_I8, GX_REPEAT, GX_CLAMP, GX_LINEAR});
    const uint32_t count = static_cast<uint32_t>(images.size());
    // The palette starts right behind the 32 header bytes, so the offset here, in the TPLWrite
    // call and in the damaged-palette case must agree.
    std::vector<unsigned char> file(32 + TPLSize(images.data(), count), 0);
    // The fields are big-endian: 0x3F800000 is 1.0f, written byte by byte so that the host's byte
    // order does not matter.
    const unsigned char header[8] = {0, 0, 0, 4, 0x3F, 0x80, 0, 0}; // type 4, alpha scale 1.0
    std::memcpy(file.data(), header, sizeof header);
    file[8] = static_cast<unsigned char>(aniso0);
    file[9] = static_cast<unsigned char>(aniso1);
    TPLWrite(images.data(), count, file.data() + 32);
    return file;
}

int Size(const std::vector<unsigned char>& file) { return static_cast<int>(file.size()); }

TEST_F(EngineTest, ATextureFileGivesOneObjectPerImageWithItsAnisotropyBiasClampAndEdgeLod) {
    const std::vector<unsigned char> file = TextureFile({{8, 4}, {4, 16}}, 2, 1);
    Texture t;
    t.SetImageFromFileInMemory(file.data(), Size(file));
    EXPECT_EQ(t.numTextures, 2);
    EXPECT_TRUE(t.ownTex);
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.height, 4);
    // The header pointer leads into the caller's buffer, so the file must stay alive and unmoved
    // while the texture uses it.
    EXPECT_EQ(static_cast<const void*>(t.header), file.data()); // used in place
    EXPECT_EQ(t.header->textureType, 4);
    ASSERT_NE(t.tex, nullptr);
    // The file stores the anisotropy as a power of two: 2 gives 4 and 1 gives 2.
    const GXAnisotropy aniso[2] = {GX_ANISO_4, GX_ANISO_2};
    const uint16_t widths[2] = {8, 4};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GXTexObj& obj = t.tex[i];
        EXPECT_EQ(GXGetTexObjWidth(&obj), widths[i]);
        GXTexFilter minFilter, magFilter;
        float minLod, maxLod, lodBias;
        bool biasClamp, edgeLod;
        GXAnisotropy maxAniso;
        GXGetTexObjLODAll(&obj, &minFilter, &magFilter, &minLod, &maxLod, &lodBias, &biasClamp, &edgeLod, &maxAniso);
        EXPECT_EQ(minFilter, GX_LINEAR); // the palette's filters stay
        EXPECT_EQ(magFilter, GX_LINEAR);
        EXPECT_TRUE(biasClamp);
        EXPECT_TRUE(edgeLod);
        EXPECT_EQ(maxAniso, aniso[i]);
    }
    EXPECT_EQ(t.tex[0].wrapT, GX_CLAMP);

    const std::vector<unsigned char> one = TextureFile({{16, 8}});
    // Loading again over a loaded texture replaces the earlier objects, so the count falls from 2
    // to 1.
    t.SetImageFromFileInMemory(one.data(), Size(one));
    EXPECT_EQ(t.numTextures, 1);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    t.RenderDetach();
}

TEST_F(EngineTest, ATextureFileThatIsNotOneIsRefusedAndTheTextureHasNoImage) {
    std::vector<unsigned char> badPalette = TextureFile({{8, 8}});
    badPalette[32] = 'X'; // the palette's magic
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        // A negative size stands for the full length of the file; other values are passed on as
        // they are.
        int size;
    };
    const std::vector<unsigned char> good = TextureFile({{8, 8}});
    // The first two cases hand over a complete file with a smaller size, so the refusal has to
    // come from the size argument. The header has anisotropy for two images, and a third is
    // refused. A stored 3 would mean 8, which is above the limit of 4.
    const Case cases[] = {
        {"shorter than its header", good, 31},
        {"no palette behind the header", good, 32},
        {"a bad palette", badPalette, Size(badPalette)},
        {"three images", TextureFile({{8, 8}, {8, 8}, {4, 4}}), -1},
        {"anisotropy above 4", TextureFile({{8, 8}}, 3), -1},
        {"negative anisotropy", TextureFile({{8, 8}, {8, 8}}, 0, -1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCaptured();
        Texture t;
        t.SetImageFromFileInMemory(c.file.data(), c.size < 0 ? Size(c.file) : c.size);
        EXPECT_EQ(t.numTextures, 0);
        EXPECT_EQ(t.tex, nullptr);
        EXPECT_EQ(t.width, 0);
        EXPECT_EQ(t.height, 0);
        // After a refusal the header points at the texture's own dummy, so reading through it
        // stays valid without a file.
        EXPECT_EQ(t.header, &t.dummyHeader);
        EXPECT_NE(Captured().find("refused"), std::string::npos) << Captured();
    }
    Texture none;
    none.SetImageFromFileInMemory(nullptr, 0);
    EXPECT_EQ(none.numTextures, 0);
}

TEST_F(EngineTest, SettingATexturesImageAgainAndDetachingItGivesEveryObjectBack) {
    const std::vector<unsigned char> file = TextureFile({{8, 8}, {4, 4}});
    // The heap handles are read just below, so the physical heaps have to be set up first.
    Memory::InitializePhysicalMemory();
    const uint32_t free1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t free2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    Texture t;
    // Each round must release the two objects of the round before, or the free sizes compared at
    // the end would come out lower.
    for (int i = 0; i < 3; ++i) t.SetImageFromFileInMemory(file.data(), Size(file));
    EXPECT_EQ(t.numTextures, 2);
    t.RenderDetach();
    EXPECT_EQ(t.tex, nullptr);
    t.SetImageFromFileInMemory(file.data(), Size(file));
    t.Create(nullptr); // its objects are not kept by an empty texture either
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle), free1);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle), free2);
}

TEST_F(EngineTest, ATextureMadeOverAnObjectKeepsItAndOneMadeOverNoneHasNoSize) {
    static const uint8_t texels[32] = {};
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 16, 2, GX_TF_I8, GX_CLAMP, GX_CLAMP, false);
    Texture t;
    // A value other than zero is put in first, so the check below shows that Create resets it.
    t.alphaScale = 0.5f;
    t.Create(&obj);
    EXPECT_EQ(t.tex, &obj);
    EXPECT_FALSE(t.ownTex);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.alphaScale, 0.0f);
    t.RenderDetach();
    EXPECT_EQ(t.tex, &obj); // not its own: kept

    t.Create(nullptr);
    EXPECT_EQ(t.tex, nullptr);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 0);
    // Detaching a texture that has no object must be harmless.
    t.RenderDetach();
    EXPECT_EQ(t.tex, nullptr);
}

} // namespace
