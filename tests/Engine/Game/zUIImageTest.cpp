// The image widget: its quad from the record's corners with the widget's colour and scroll, its
// brightening, its texture override, its attachment to a 3-D point, its movie rectangle and path,
// and its own events.
#include "Engine/Game/zUIImage.h"

#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zUIController.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "tests/TraceLines.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zUIImageTest {

using UIImageTest::ImageRecord;
using UIImageTest::QuadRig;
using UIImageTest::TestImage;

// Each test gives a TestImage the rig's quad through rig.Give, calls the image's Do methods
// directly, and reads back what Drawn finds in the rig. The aspect ratio and the movie queue are
// shared by the whole process, so TearDown puts both back for the next test.
class zUIImageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zUI::aspect_ratio = 4.0f / 3.0f;
        ASSERT_TRUE(rig.Create());
    }
    void TearDown() override {
        // The movie tests count entries from zero, so a movie queued by one test must not survive
        // into the next.
        Graphics::ClearMovieQueue();
        rig.Destroy();
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
    }
    /// The quad the image draws this frame, or null.
    Graphics::Renderable3D* Drawn(const zUIImage& image) {
        // The slot is emptied first, so a renderable left by an earlier draw cannot pass for this
        // one. That is what lets a null result mean that this call drew nothing.
        rig.geomEnt.renderable = nullptr;
        image.DoRender();
        return rig.geomEnt.renderable;
    }
    QuadRig rig;
};

TEST_F(zUIImageTest, TheQuadTakesTheRecordsCornersTimesTheWidgetsColourAndItsScrollAndIsTraced) {
    // The record's position is the centre of the widget. X -100 with width 100 spans -150 to -50,
    // and y 40 with height 60 spans 10 to 70, which are the corners expected from the trace below.
    TestImage image(ImageRecord(-100.0f, 40.0f, 100.0f, 60.0f, zUI::kFlagVisible));
    rig.Give(image);
    image.SetColor(xColor{255, 128, 255, 255});
    image.currentImage = {0.25f, 0.5f};
    Graphics::Renderable3D* rend = nullptr;
    // The draw runs inside the capture, so one call yields both the renderable and its trace
    // lines. Exactly one line is expected, since one image draws one quad.
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Ui), "ui quad", [&] { rend = Drawn(image); });
    ASSERT_NE(rend, nullptr);
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rend);
    // Vertex 1 is the upper-left corner, (0, 1) in the record.
    EXPECT_EQ(v[1].tu.Get(), 0.25f);
    // The scroll is added to the corner's own coordinate: v is 1 + 0.5 = 1.5, as u is 0 + 0.25.
    EXPECT_EQ(v[1].tv.Get(), 1.5f);
    // The colour packs as red, green, blue, alpha from the top byte down. The green of 128 is the
    // 80 in the second byte, so a swapped channel order would show here.
    EXPECT_EQ(v[1].color.Get(), 0xFF80FFFFu);
    EXPECT_EQ(rend->viewportVisibleMask, 0x2u) << "widgets draw in the interface viewports";
    EXPECT_EQ(rend->scene, &rig.scene);
    ASSERT_EQ(lines.size(), 1u);
    uint64_t widget = 0;
    float corners[4] = {};
    ASSERT_TRUE(QuadRig::QuadCorners(lines[0], widget, corners));
    EXPECT_EQ(widget, 0x1AC2u);
    const float expected[4] = {-150.0f, 10.0f, -50.0f, 70.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-3f) << i;
}

TEST_F(zUIImageTest, WithoutPrototypeOrArticleNothingIsDrawn) {
    TestImage image;
    EXPECT_EQ(Drawn(image), nullptr);
    rig.Give(image);
    // The prototype stays in place and just the article is taken away, which shows that either one
    // missing is enough to stop the draw.
    image.cachedImmediateArticle = nullptr;
    EXPECT_EQ(Drawn(image), nullptr);
}

// DoUpdate builds the brightened render mode from the flag and the brightness, and the draw then
// hands it to the renderable. Brightness 0 counts as not brightened even with the flag set, so the
// mode stays null.
TEST_F(zUIImageTest, ABrightenedImageDrawsWithABlendFactorOfWhiteAndItsBrightnessAndBrightnessZeroIsNotBrightened) {
    struct Case {
        const char* what;
        bool brighten;
        uint8_t brightness;
        bool bright;
    } cases[] = {{"brightened", true, 0x40, true}, {"brightness 0", true, 0, false}, {"not brightened", false, 0x40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestImage image(ImageRecord(0.0f, 0.0f, 1.0f, 1.0f, zUI::kFlagVisible));
        rig.Give(image);
        image.brighten = c.brighten;
        image.SetBrightness(c.brightness);
        image.DoUpdate(1.0f / 60.0f);
        ASSERT_EQ(image.brightRenderMode != nullptr, c.bright);
        Graphics::Renderable3D* rend = Drawn(image);
        ASSERT_NE(rend, nullptr);
        // In the two plain cases both sides are null, so this also checks that an ordinary image
        // draws without a render mode of its own.
        EXPECT_EQ(rend->instRenderMode, image.brightRenderMode);
        if (!c.bright) continue;
        // A render state takes eight bytes, with its id at the start and its value four bytes in.
        // The blend factor is the second state, so its id is at offset 8 and its value at 12.
        const unsigned char* factor = image.brightRenderMode->renderStates + 8;
        EXPECT_EQ(Shared::LoadBE<uint16_t>(factor), Graphics::RS_BLENDFACTOR);
        // White fills the upper three bytes and the brightness the lowest, so 0x40 gives
        // 0xFFFFFF40.
        EXPECT_EQ(Shared::LoadBE<uint32_t>(factor + 4), 0xFFFFFF40u);
        // The same value in the rig's own states keeps its old content, so brightening has to work
        // on a copy. Writing in place would brighten whatever else draws with that material.
        EXPECT_EQ(Shared::LoadBE<uint32_t>(rig.modeStates + 12), QuadRig::kBlendFactorBefore) << "the material's own mode is untouched";
    }
    EXPECT_EQ(zUIBrightBlendFactor(0xC8), 0xFFFFFFC8u);
}

TEST_F(zUIImageTest, ARenderModeWithoutABlendFactorIsNotBrightened) {
    // The blend factor is the second state, so a count of 1 leaves it outside the list. The search
    // must respect the count and give up, although the bytes are still there.
    rig.mode.renderStateCount = 1;
    TestImage image(ImageRecord(0.0f, 0.0f, 1.0f, 1.0f, zUI::kFlagVisible));
    rig.Give(image);
    image.brighten = true;
    image.DoUpdate(1.0f / 60.0f);
    EXPECT_EQ(image.brightRenderMode, nullptr);
}

TEST_F(zUIImageTest, ATextureBeforeSetupIsIgnoredAndAfterItReplacesTheDiffuseMapOfEveryQuad) {
    World::TextureResourceEntity textureEnt;
    World::TextureResourceEntity::TextureContainer container{};
    container.texture.tileX = 1;
    container.texture.tileY = 2;
    textureEnt.texMem = &container;
    World::EntityHandleBase texture{};
    texture.typeID = World::kTextureTid;
    texture.entity = &textureEnt;
    TestImage image;
    // A texture set before the prototype is there is dropped, not kept for later, which is why the
    // same call is made again after rig.Give.
    image.SetTexture(&texture);
    EXPECT_FALSE(image.textureOverride.overrideTexture) << "no prototype yet";
    rig.Give(image);
    image.SetTexture(&texture);
    EXPECT_TRUE(image.textureOverride.overrideTexture);
    EXPECT_EQ(image.textureOverride.textureParamHandle, QuadRig::kDiffuseMap);
    // The tiling modes are packed into three-bit fields, tileX lowest and tileY from bit 3. With 1
    // and 2 that is 1 + 16 = 17, and the mask keeps the low nine bits for the comparison.
    EXPECT_EQ(image.textureOverride.overrideSamplerData.context.wad & 0x1FFu, 1u | 2u << 3);
    Graphics::Renderable3D* rend = Drawn(image);
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(QuadRig::DiffuseMap(rend), &container.texture);
    // This image shares the rig's prototype with the overridden one. Its null map shows that the
    // override belongs to the image and is not written into the shared prototype.
    TestImage plain;
    rig.Give(plain);
    Graphics::Renderable3D* kept = Drawn(plain);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(QuadRig::DiffuseMap(kept), nullptr) << "an image without an override keeps the prototype's";
}

TEST_F(zUIImageTest, AUVMotionFrameScrollsFromWhereTheMotionStarted) {
    TestImage image;
    image.currentImage = {0.5f, 0.0f};
    // The start of the scroll is taken here, so currentImage has to be set before this call. The
    // frame's offsets are added to that start: 0.5 + 0.25 = 0.75 for u and 0 - 1 = -1 for v.
    image.DoInitMotion();
    zUIMotionFrame frame{};
    // A zeroed frame would also carry scale 0, no colour and hidden, so those fields get neutral
    // values and the offsets are all that is left to act.
    frame.scaleX = frame.scaleY = 1.0f;
    frame.color = xColor{255, 255, 255, 255};
    frame.visible = true;
    frame.offsetU = 0.25f;
    frame.offsetV = -1.0f;
    image.DoApplyMotionFrame(&frame);
    EXPECT_EQ(image.currentImage.offsetU, 0.75f);
    EXPECT_EQ(image.currentImage.offsetV, -1.0f);
    image.DoResetMotion();
    // The reset clears the scroll to 0 and does not return it to the 0.5 the motion began with.
    EXPECT_EQ(image.currentImage.offsetU, 0.0f);
}

TEST_F(zUIImageTest, AnAttachedImageWhosePointDoesNotProjectGoesOffScreenAndDetachLeavesItThere) {
    zCam camera;
    // The camera stands at the origin with identity axes and looks along +z, so a point at z -10
    // lies behind it and has no place on the screen.
    camera.camGroup.mat = {};
    camera.camGroup.mat.right = {1.0f, 0.0f, 0.0f};
    camera.camGroup.mat.up = {0.0f, 1.0f, 0.0f};
    camera.camGroup.mat.at = {0.0f, 0.0f, 1.0f};
    // The viewport is global and the camera is a local, so the old pointer must go back before the
    // test returns or the viewport would point at a dead object.
    zCam* saved = zViewportNS::viewports[0].zcam;
    zViewportNS::viewports[0].zcam = &camera;
    TestImage target;
    World::xOGModel model;
    target.ogModel = &model;
    TestImage image(ImageRecord(30.0f, 40.0f));
    const xVec3 behind{0.0f, 0.0f, -10.0f};
    image.AttachTo3D(&target, 0, &behind);
    image.DoUpdate(1.0f / 60.0f);
    EXPECT_EQ(image.GetX(), 0.0f);
    EXPECT_EQ(image.GetY(), kUIImageOffScreenY);
    EXPECT_EQ(kUIImageOffScreenY, -1000.0f);
    image.DoHandleEvent(nullptr, kEventDetachUIImage, nullptr);
    EXPECT_EQ(image.attachedTo3D, nullptr);
    // While attached, each update would put x back to 0. Keeping the 5 shows that the update no
    // longer places the image.
    image.SetX(5.0f);
    image.DoUpdate(1.0f / 60.0f);
    EXPECT_EQ(image.GetX(), 5.0f) << "a detached image stays where it was";
    // Locals die in reverse order, so the model goes before the target that points to it. The
    // pointer is cleared while both still exist.
    target.ogModel = nullptr;
    zViewportNS::viewports[0].zcam = saved;
}

TEST_F(zUIImageTest, AnObjectFollowedByHandleIsLetGoWhenItsHandleNoLongerHoldsIt) {
    TestImage target;
    World::EntityHandleBase handle{};
    handle.entity = &target;
    target.handle = &handle;
    TestImage image;
    image.AttachTo3D(&target, 3, nullptr);
    EXPECT_EQ(image.attachedHandle, &handle);
    // Emptying the handle stands for the followed object going away. The next update must notice
    // it through the handle and let go, since the object pointer alone cannot tell.
    handle.entity = nullptr;
    image.DoUpdate(1.0f / 60.0f);
    EXPECT_EQ(image.attachedTo3D, nullptr);
    target.handle = nullptr;
}

TEST_F(zUIImageTest, AResetDetachesAndClearsTheId) {
    TestImage target;
    TestImage image;
    image.currentID = 7;
    // Bone 2 and id 7 are chosen as non-zero, so the zeros after the reset can only come from the
    // reset.
    image.AttachTo3D(&target, 2, nullptr);
    image.DoReset();
    EXPECT_EQ(image.attachedTo3D, nullptr);
    EXPECT_EQ(image.attachedToBone3D, 0);
    EXPECT_EQ(image.currentID, 0u);
}

TEST(zUIImageMovieTest, TheLeftEdgeAtPixelTenStartsAtThirtyTwoAndRightAndBottomRoundDownToEights) {
    // On 640 x 480 a UI unit is 2/3 of a pixel: x -415, width 100 spans pixels 10 to 76.67; y 0,
    // height 60 spans 220 to 260.
    const Graphics::D3DRECT r = zUIImageMovieRect(-415.0f, 0.0f, 100.0f, 60.0f, 640, 480);
    EXPECT_EQ(r.x, 32);
    EXPECT_EQ(r.y, 224);
    // The right edge at 76.67 falls to 72 and the left one at 10 rises to 32, leaving 40 pixels.
    // Vertically 220 rises to 224 and 260 falls to 256, leaving 32.
    EXPECT_EQ(r.w, 72 - 32);
    EXPECT_EQ(r.h, 256 - 224);
    // The centre is at 320 - 128 = 192 and half the width is 64 pixels, so the left edge is
    // exactly 128, which is 4 times 32.
    const Graphics::D3DRECT aligned = zUIImageMovieRect(-192.0f, 0.0f, 192.0f, 96.0f, 640, 480);
    EXPECT_EQ(aligned.x, 128) << "a multiple of 32 stays";
    // Pixels 40 to 46.67: the left edge rises to 64, past the right one at 40.
    const Graphics::D3DRECT narrow = zUIImageMovieRect(-415.0f, 0.0f, 10.0f, 60.0f, 640, 480);
    EXPECT_EQ(narrow.x, 64);
    EXPECT_EQ(narrow.w, 0) << "a right edge left of the raised left one is clamped";
    // Converting a NaN or a huge float to an integer is undefined in C++, so such positions need
    // handling before the conversion. The size may be empty but must not be negative.
    const Graphics::D3DRECT lost = zUIImageMovieRect(std::numeric_limits<float>::quiet_NaN(), 1e30f, 100.0f, 60.0f, 640, 480);
    EXPECT_EQ(lost.x, 0) << "a position that is not a number gives pixel 0";
    EXPECT_GE(lost.w, 0);
    EXPECT_GE(lost.h, 0);
}

TEST(zUIImageMovieTest, ThePathNamesTheTelevisionSystemTheLanguageAndTheFile) {
    const zVidMode kept = gVidMode;
    char path[64];
    gVidMode = VID_NTSC;
    ASSERT_TRUE(zUIImageMoviePath(path, sizeof path, "intro"));
    // The language code is asked for at run time, so the test holds whichever language is set.
    EXPECT_EQ(std::string(path), std::string("FMV\\NTSC\\") + xSTGetLocalizationCode() + "\\intro");
    gVidMode = VID_PAL;
    ASSERT_TRUE(zUIImageMoviePath(path, sizeof path, "intro"));
    EXPECT_EQ(std::string(path), std::string("FMV\\PAL\\") + xSTGetLocalizationCode() + "\\intro");
    gVidMode = static_cast<zVidMode>(2);
    EXPECT_FALSE(zUIImageMoviePath(path, sizeof path, "intro")) << "no other system plays";
    gVidMode = kept;
}

TEST_F(zUIImageTest, PlayMovieQueuesAnUnskippableMovieInTheInterfaceAndRefusesUnsafeNames) {
    TestImage image;
    // The path is built from the name, so an empty name, a parent folder, either kind of separator
    // and an overlong name are all turned away. The last one has 40 characters against a limit of
    // 31.
    for (const char* bad : {"", "..", "a\\b", "a/b", "0123456789012345678901234567890123456789"}) image.PlayMovie(bad);
    EXPECT_EQ(Graphics::MovieCount(), 0);
    image.PlayMovie("M1");
    ASSERT_EQ(Graphics::MovieCount(), 1);
    const Graphics::MovieData* m = Graphics::GetMovie();
    EXPECT_FALSE(m->fullscreen);
    EXPECT_FALSE(m->skippable);
    EXPECT_EQ(m->subtitlesID, 0u);
    EXPECT_EQ(m->cbFn, &iFMV_Play);
    EXPECT_EQ(m->rect.w, 0);
}

TEST_F(zUIImageTest, ALongestNamesPathReachesTheQueueWhole) {
    const zVidMode kept = gVidMode;
    gVidMode = VID_NTSC;
    TestImage image;
    // These 31 characters are exactly the limit. With the 9 of the NTSC prefix, the language code
    // and a separator, the queue's copy must hold more than 41 characters, and the full comparison
    // catches any cut.
    const std::string name = "abcdefghijklmnopqrstuvwxyz01234";
    ASSERT_EQ(name.size(), kUIImageMovieNameMax);
    image.PlayMovie(name.c_str());
    ASSERT_EQ(Graphics::MovieCount(), 1);
    EXPECT_EQ(std::string(Graphics::GetMovie()->movie), std::string("FMV\\NTSC\\") + xSTGetLocalizationCode() + "\\" + name);
    gVidMode = kept;
}

class zUIImageKindTest : public WorldTest {};

TEST_F(zUIImageKindTest, OnlyImageObjectsAreImages) {
    TestImage image;
    EXPECT_EQ(zUIImageFrom(&image), &image);
    // Made as an image, it is one whatever type its record claims; made as a controller, it is not.
    Zozu::UI_Image claimsController = ImageRecord();
    claimsController.ui.base.baseType = 197;
    TestImage claiming(claimsController);
    EXPECT_EQ(zUIImageFrom(&claiming), &claiming);
    zUIController* controller = MadeOfHandle<zUIController>(0xC07, "UI_Controller");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(zUIImageFrom(controller), nullptr);
    GiveBackMadeOfHandle(controller);
    EXPECT_EQ(zUIImageFrom(nullptr), nullptr);
    EXPECT_EQ(image.GetSortKey(), 0x7070u);
    EXPECT_FALSE(image.Blends());
}

} // namespace zUIImageTest
