// Blob shadows drawn into the software pipe: the diamond multiplies the frame by the shadow colour
// where the texture is white and leaves it where the texture is black.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "TestSupport.h"

#include <vector>

namespace Graphics {
namespace {

constexpr int kShadowSide = 64;
constexpr uint8_t kGrey = 200;

// The frame is grey; the camera looks straight down on the ground, world x to the right and world z
// up the picture, the visible square 2.5 wide.
class SimpleShadowDrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GXInit(nullptr, 0);
        RenderState::LoadDefaults();
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetCopyClear({kGrey, kGrey, kGrey, 255}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, kShadowSide, kShadowSide);
        GXSetDispCopyDst(kShadowSide, kShadowSide);
        GXCopyDisp(xfb.data(), true);
        GXSetViewport(0, 0, kShadowSide, kShadowSide, 0, 1);
        Mtx44 ortho;
        C_MTXOrtho(ortho, 1.25f, -1.25f, -1.25f, 1.25f, 0, 10);
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(false, GX_ALWAYS, false);
        // View x = world x, view y = world z, view z = world y - 5.
        viewport.invCameraMat = Math::_matZero;
        viewport.invCameraMat.v[0] = Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f);
        viewport.invCameraMat.v[1] = Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
        viewport.invCameraMat.v[2] = Math::Vector4(0.0f, 1.0f, 0.0f, -5.0f);
        Display::activeViewport = &viewport;

        texture.texMem = &box;
        handle.entity = &texture;
        shadows.ResetDrawQueue();
    }
    void TearDown() override {
        Display::activeViewport = nullptr;
        // The pipe as the program's start leaves it: no texture map may still name the case's texels.
        GXInternal::ResetPipe();
        EngineTest::TearDown();
    }
    // A 4 x 4 texture of one grey level.
    void Texture(uint8_t level) {
        std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = level;
        texels.resize(GXTex::LevelBytes(4, 4, GX_TF_RGBA8));
        GXTex::Encode(rgba.data(), 4, 4, GX_TF_RGBA8, texels.data());
        GXInitTexObj(&texObj, texels.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
        GXInitTexObjLOD(&texObj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
        box.texture.Create(&texObj);
        box.texture.numTextures = 1;
    }
    // A blob with the diamond of corners (+-1, 0, 0) and (0, 0, +-1) on the ground.
    ShadowSimpleCache& Blob(uint32_t colour) {
        blob = ShadowSimpleCache{};
        blob.shadowColor = colour;
        blob.textureHandle = &handle;
        blob.corner[0] = Math::Vector3(1.0f, 0.0f, 0.0f);
        blob.corner[1] = Math::Vector3(0.0f, 0.0f, 1.0f);
        blob.corner[2] = Math::Vector3(0.0f, 0.0f, -1.0f);
        blob.corner[3] = Math::Vector3(-1.0f, 0.0f, 0.0f);
        return blob;
    }
    // The pixel over world (x, z).
    static GXColor At(float x, float z) {
        const auto px = static_cast<uint16_t>((x + 1.25f) / 2.5f * kShadowSide);
        const auto py = static_cast<uint16_t>((1.25f - z) / 2.5f * kShadowSide);
        return GXPeekColor(px, py);
    }

    std::vector<uint8_t> xfb = std::vector<uint8_t>(kShadowSide * kShadowSide * 2);
    std::vector<uint8_t> texels;
    GXTexObj texObj{};
    World::TextureResourceEntity::TextureContainer box;
    World::TextureResourceEntity texture;
    World::EntityHandleBase handle{};
    Viewport viewport;
    ShadowSimpleCache blob;
    SimpleShadow shadows{};
};

TEST_F(SimpleShadowDrawTest, WhiteTexelsMultiplyTheFrameByTheShadowColourInsideTheDiamondOnly) {
    Texture(255);
    shadows.QueueDraw(&Blob(0x80402010)); // the alpha byte is not used
    shadows.Draw(nullptr, nullptr);
    const struct {
        float x, z;
        int r, g, b;
    } cases[] = {
        {0.0f, 0.0f, 100, 50, 25},          // 200 x 0x80 / 255 and so on
        {0.5f, -0.3f, 100, 50, 25},         // inside
        {0.9f, 0.9f, kGrey, kGrey, kGrey},  // in the diamond's box, outside the diamond
        {-1.2f, 1.2f, kGrey, kGrey, kGrey}, // far outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const GXColor p = At(c.x, c.z);
        EXPECT_NEAR(p.r, c.r, 1);
        EXPECT_NEAR(p.g, c.g, 1);
        EXPECT_NEAR(p.b, c.b, 1);
    }
}

TEST_F(SimpleShadowDrawTest, BlackTexelsLeaveTheFrameAsItIs) {
    Texture(0);
    shadows.QueueDraw(&Blob(0x000000FF));
    shadows.Draw(nullptr, nullptr);
    const GXColor p = At(0.0f, 0.0f);
    EXPECT_EQ(p.r, kGrey);
    EXPECT_EQ(p.g, kGrey);
    EXPECT_EQ(p.b, kGrey);
}

TEST_F(SimpleShadowDrawTest, NothingQueuedNoViewportOrNoTextureDrawsNothing) {
    GXCallLog& calls = Host::GetHarness().GXCalls();
    calls.Clear();
    calls.SetOn(true);
    shadows.Draw(nullptr, nullptr);
    EXPECT_STREQ(calls.Text(), "");
    calls.SetOn(false);

    // Without any viewport to see them by, blobs are not drawn.
    Display::activeViewport = nullptr;
    Texture(255);
    shadows.QueueDraw(&Blob(0x000000FF));
    shadows.Draw(nullptr, nullptr);
    EXPECT_EQ(At(0.0f, 0.0f).r, kGrey);
    shadows.ResetDrawQueue();

    // The viewport drawing stands in for a display without one.
    shadows.QueueDraw(&Blob(0x000000FF));
    shadows.Draw(&viewport, nullptr);
    EXPECT_EQ(At(0.0f, 0.0f).r, 0);
    Display::activeViewport = &viewport;
    GXCopyDisp(xfb.data(), true);
    shadows.ResetDrawQueue();

    ShadowSimpleCache& orphan = Blob(0x000000FF);
    orphan.textureHandle = nullptr;
    shadows.QueueDraw(&orphan);
    shadows.Draw(nullptr, nullptr);
    EXPECT_EQ(At(0.0f, 0.0f).r, kGrey);
}

} // namespace
} // namespace Graphics
