/*
 * Drives ProjectShadowView::DrawReceivers against a recorded graphics call log and checks which
 * calls come out, in what order and with which colours. The fixture sets up a viewport, a view and
 * its buckets, and the helpers fill the view's caches with bounds, triangles and receivers. Draw
 * records one call and returns its text, which the cases search for call names and arguments.
 * Receivers carry a counting shader, so a redrawn renderable can be told from logged triangles.
 * Two cases check the colour and tile lookups without the view.
 */
#include "Source/Engine/Graphics/ShadowReceivers.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

#include <numbers>
#include <string>
#include <vector>

namespace {

using Graphics::ProjectShadowView;
using Graphics::Renderable3D;
using Graphics::ShadowCache;
using Math::Vector;
using Math::Vector4;

struct ReceiverTarget : Graphics::RenderTarget {
    ReceiverTarget(int w, int h) { width = w, height = h; }
};

// Counts what the receiver pass asks of a renderable's "shadow_receive" shader.
struct ReceiveCountingShader : Graphics::Shader {
    void Render(const Graphics::Effect*, uint8_t, Graphics::Renderable** r, int count, Graphics::Viewport*) const override {
        for (int i = 0; i < count; ++i) {
            ++renders;
            // Read during the render, because the pass clears projectShadowReceive again
            // afterwards. With several renderables the last one stays recorded.
            receivedFrom = static_cast<Renderable3D*>(r[i])->projectShadowReceive;
        }
    }
    mutable int renders = 0;
    mutable void* receivedFrom = nullptr;
};

// Restarts the search one character after each hit. The match is plain text, so a bare call name
// counts that call with any arguments, while a longer string also pins the leading arguments.
size_t ReceiverCallCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A caster viewport of 60 degrees on 640 x 480 looking along +Z from the origin, and the shadow view
// with one cache in use whose receiving volume lies 10 ahead.
class ShadowReceiversTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Graphics::gperf_shadows = 0;
        vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        vp.SetPerspProjection(std::numbers::pi_v<float> / 3.0f, 4.0f / 3.0f);
        vp.SetCameraMatrix(Math::_matIdentity);
        vp.Refresh(&screen);
        // The view works on the fixture's own bucket array, so a case can compare the pointer a
        // receiver gets with &buckets[0].
        view.Create(&scene, 256, buckets, 12);
        view.AddCasterViewport(&vp);
        shaderRef.shader = &shader;
        effect.shaderList = &shaderRef;
        effect.shaderListSize = 1;
        effect.standardTechShaders[Graphics::Effect::STD_TECH_ShadowReceive] = 0;
        geometry.effect = &effect;
        // The near face is 9 ahead and the focal length is 240 / tan 30 = 415.7 pixels, so the box
        // reaches about 46 pixels from the centre (320, 240). The scissor 272 192 96 96 expected
        // by the cases spans 272 to 368 and 192 to 288 and encloses it.
        UseCache(0, Vector(-1, -1, 9), Vector(1, 1, 11));
    }
    void TearDown() override {
        Graphics::gperf_shadows = 0;
        // The pipe as the program's start leaves it: no texture map may still name texels of a case.
        GXInternal::ResetPipe();
        EngineTest::TearDown();
    }
    // Ties cache i to bucket i and leaves the triangle and receiver counts alone, so the cache has
    // nothing to draw until a case adds something.
    ShadowCache& UseCache(int i, const Vector& lower, const Vector& upper) {
        ShadowCache& c = view.caches[i];
        c.inUse = 1;
        c.bucketIndex = static_cast<uint16_t>(i);
        c.clippedBound = {lower, upper};
        buckets[i].receiveColor = Vector4(-0.5f, -0.25f, 0.0f, 0.5f);
        buckets[i].fbMask = 1;
        buckets[i].receiveMatrix = Math::_matIdentity;
        return c;
    }
    void AddTriangle(ShadowCache& c) { c.poly[c.polyCount++] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}}; }
    // A receiver shown at `centre` (radius 1) in the scene.
    Renderable3D& AddReceiver(ShadowCache& c, const Vector& centre, float fade = 1.0f) {
        // The slot follows the cache's own count and the arrays hold four, so a case can give a
        // cache at most four receivers.
        const int i = c.entCount++;
        Renderable3D& r = receivers[i];
        r.geom = &geometry;
        refs[i] = {};
        refs[i].boundSphere = Vector4(centre.GetScalarX(), centre.GetScalarY(), centre.GetScalarZ(), 1.0f);
        r.sceneRef = &refs[i];
        r.lodData = Vector4(0.0f, fade, 1e38f, 1e38f);
        c.receiver[i] = &r;
        c.receiverLink[i].SetLink(&r);
        return r;
    }
    // Recording is on just around DrawReceivers, which keeps set-up calls out of the text. The
    // result is a copy, so a later Draw does not change it.
    std::string Draw() {
        GXCallLog& log = Host::GetHarness().GXCalls();
        log.Clear();
        log.SetOn(true);
        view.DrawReceivers(&vp);
        log.SetOn(false);
        return log.Text();
    }

    Graphics::Viewport vp;
    ReceiverTarget screen{640, 480};
    Graphics::Scene scene;
    ProjectShadowView::Bucket buckets[12] = {};
    ProjectShadowView view;
    ReceiveCountingShader shader;
    Graphics::Effect::ShaderRef shaderRef;
    Graphics::Effect effect;
    Graphics::Geometry geometry;
    Graphics::RenderableSceneRef refs[4] = {};
    Renderable3D receivers[4];
};

// Each channel is 255 * (1 + colour * alpha), cut to a whole number: -0.5 at alpha 0.5 gives
// 191.25, so 191, and -0.2 at 0.75 gives 216.75, so 216 and not 217. Alpha 0 leaves white whatever
// the colour.
TEST_F(ShadowReceiversTest, TheBucketColourIsWhiteBlendedTowardTheShadowByItsAlpha) {
    const struct Case {
        Vector4 receiveColor;
        uint8_t r, g, b;
    } cases[] = {{{-0.5f, -0.25f, 0.0f, 0.5f}, 191, 223, 255}, {{-1, -1, -1, 1}, 0, 0, 0}, {{-1, -1, -1, 0}, 255, 255, 255},
                 {{-0.2f, -0.6f, -1.0f, 0.75f}, 216, 140, 63}};
    for (const Case& c : cases) {
        const GXColor got = Graphics::ReceivedShadowColor(c.receiveColor);
        EXPECT_EQ(got.r, c.r);
        EXPECT_EQ(got.g, c.g);
        EXPECT_EQ(got.b, c.b);
        EXPECT_EQ(got.a, 255);
    }
}

// An x of 0 adds 1 and a y of 0 adds 2, while 0.5 adds nothing: (0, 0.5) is texture 1 and (0, 0)
// is 3. The other values tried, 0.25 and -0.5, give -1.
TEST_F(ShadowReceiversTest, EachTileOriginSelectsItsQuadrantTexture) {
    const struct Case {
        float x, y;
        int texture;
    } cases[] = {{0.5f, 0.5f, 0}, {0.0f, 0.5f, 1}, {0.5f, 0.0f, 2}, {0.0f, 0.0f, 3}, {0.25f, 0.5f, -1}, {-0.5f, 0.0f, -1}};
    for (const Case& c : cases) EXPECT_EQ(Graphics::ShadowTileTexture(Vector4(c.x, c.y, 0, 0)), c.texture) << c.x << " " << c.y;
}

// Draws the same cache once per tile and looks at the image left bound in the pipe. A quadrant
// takes 64 * 64 * 2 = 8192 bytes, so the four start at 0, 8192, 16384 and 24576.
TEST_F(ShadowReceiversTest, EachBucketSamplesTheQuadrantTextureOfItsTile) {
    // The four 64 x 64 quadrant textures of the 256 x 256 shadow target, in memory of the test's own.
    std::vector<uint8_t> shared(4 * 64 * 64 * 2);
    // The pointer and size are static and would outlive the vector, so both are saved here and put
    // back at the end.
    uint8_t* const savedShared = Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer;
    const uint32_t savedSize = Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize;
    Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer = shared.data();
    Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize = static_cast<uint32_t>(shared.size());
    ProjectShadowView::TileBuckets(buckets, 2, 256, 0);
    view.RenderAttach();
    const uint8_t* quadrant[4] = {view.myRenderTarget.texData, view.myRenderTarget.texData2, view.myRenderTarget.texData3,
                                  view.myRenderTarget.texData4};
    for (int tile = 0; tile < 4; ++tile) {
        ShadowCache& c = view.caches[0];
        c.bucketIndex = static_cast<uint16_t>(tile);
        buckets[tile].receiveColor = Vector4(-1, -1, -1, 1);
        buckets[tile].receiveMatrix = Math::_matIdentity;
        c.polyCount = 0;
        AddTriangle(c);
        Draw();
        EXPECT_EQ(GXInternal::Pipe().texMaps[GX_TEXMAP0].image, quadrant[tile]) << "tile " << tile;
        EXPECT_EQ(shared.data() + tile * 64 * 64 * 2, quadrant[tile]);
    }
    view.RenderDetach();
    view.Destroy();
    Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer = savedShared;
    Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize = savedSize;
}

// Positions in the log text stand for call order. Both calls are asserted to be present first,
// because a missing one gives npos, the largest size_t, and a missing receiver call would then
// pass the comparison.
TEST_F(ShadowReceiversTest, BlobShadowsAreDrawnFirst) {
    Graphics::ShadowSimpleCache blob = {};
    view.mySimpleShadows.QueueDraw(&blob);
    Graphics::Display::activeViewport = &vp;
    const std::string calls = Draw();
    Graphics::Display::activeViewport = nullptr;
    // The blob pass leaves the scissor off before the receiver state is set.
    const size_t blobs = calls.find("GXInvalidateTexAll"), receivers = calls.find("GXSetNumTevStages 2");
    ASSERT_NE(blobs, std::string::npos) << calls;
    ASSERT_NE(receivers, std::string::npos) << calls;
    EXPECT_LT(blobs, receivers);
}

TEST_F(ShadowReceiversTest, AVisibleCacheDrawsItsTrianglesAndRedrawsItsReceiversInTheBucketColour) {
    ShadowCache& c = view.caches[0];
    AddTriangle(c);
    AddTriangle(c);
    Renderable3D& r = AddReceiver(c, Vector(0, 0, 10));
    const std::string calls = Draw();
    EXPECT_NE(calls.find("GXSetDither 0"), std::string::npos) << calls;
    EXPECT_EQ(ReceiverCallCount(calls, "GXSetScissor 272 192 96 96"), 2u) << "once per pass";
    // Unlit for the triangles, ambient for the receiver: both the bucket's colour.
    EXPECT_NE(calls.find("GXSetChanMatColor 4 191 223 255 255"), std::string::npos) << calls;
    EXPECT_NE(calls.find("GXSetTevSwapMode 0 0 1"), std::string::npos) << "red channel: swap table 1";
    EXPECT_EQ(shader.renders, 1);
    EXPECT_EQ(shader.receivedFrom, &buckets[0]);
    EXPECT_EQ(r.projectShadowReceive, nullptr) << "only while it is drawn";
    EXPECT_NE(calls.rfind("GXSetDither 1"), std::string::npos);
}

// Cache 2 has the same bound as cache 0, so if an empty cache were not skipped, that scissor would
// be logged more than twice.
TEST_F(ShadowReceiversTest, WhatIsNotSeenOrNotThereIsNotDrawn) {
    ShadowCache& outside = UseCache(1, Vector(-1, -1, -11), Vector(1, 1, -9)); // behind the camera
    AddTriangle(outside);
    AddReceiver(outside, Vector(0, 0, -10));
    UseCache(2, Vector(-1, -1, 9), Vector(1, 1, 11)); // neither triangles nor receivers
    ShadowCache& c = view.caches[0];
    AddReceiver(c, Vector(0, 0, -10));              // culled in the viewport
    AddReceiver(c, Vector(0, 0, 10), 0.5f);         // not fully faded in
    vp.SetLodEnabled(true);
    const std::string calls = Draw();
    EXPECT_EQ(ReceiverCallCount(calls, "GXSetScissor 272 192 96 96"), 2u) << calls;
    EXPECT_EQ(ReceiverCallCount(calls, "GXSetScissor"), 3u) << "cache 0's in both passes, then scissor off: " << calls;
    EXPECT_EQ(calls.find("GXSetChanMatColor 4 191"), std::string::npos) << "no triangles, no receiver drawn";
    EXPECT_EQ(shader.renders, 0);
}

// Three ways to get no calls: a raised level, a viewport that was not added as a caster, and the
// right viewport with its rendering off.
TEST_F(ShadowReceiversTest, NothingIsDrawnAtRaisedShadowLevelsOrForOtherViewports) {
    ShadowCache& c = view.caches[0];
    AddTriangle(c);
    AddReceiver(c, Vector(0, 0, 10));
    Graphics::ShadowSimpleCache blob = {};
    view.mySimpleShadows.QueueDraw(&blob);
    Graphics::gperf_shadows = 1;
    EXPECT_EQ(Draw(), "") << "blob shadows included";
    Graphics::gperf_shadows = 0;
    Graphics::Viewport other;
    // Draw passes vp, so the log is run by hand here and covers both remaining calls.
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);
    view.DrawReceivers(&other);
    vp.SetRendering(false);
    view.DrawReceivers(&vp);
    log.SetOn(false);
    EXPECT_STREQ(log.Text(), "");
    EXPECT_EQ(shader.renders, 0);
}

} // namespace
