#pragma once
// A display of 640 x 480 with the screen target built over it, and pictures painted into the embedded
// frame buffer with flat quads in frame-buffer pixels, for the screen and texture target tests.

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/GlobalBWSettings.h"
#include "Source/Engine/Graphics/PostProcess.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <algorithm>
#include <iterator>
#include <vector>

constexpr int kScreenW = 640, kScreenH = 480;

// A flat quad over [x, x + w) x [y, y + h) in the picture's format, replacing what was there.
inline void Paint(int x, int y, int w, int h, GXColor c) {
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, kScreenH, 0.0f, kScreenW, 0.0f, 1.0f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, kScreenW, kScreenH, 0, 1);
    GXSetScissor(0, 0, kScreenW, kScreenH);
    GXSetCullMode(GX_CULL_NONE);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    GXSetDstAlpha(false, 0);
    SetUpPassColourDraw(GX_POS_XY);
    const float xs[4] = {float(x), float(x + w), float(x + w), float(x)}, ys[4] = {float(y), float(y), float(y + h), float(y + h)};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition2f32(xs[i], ys[i]);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
}

// The picture's colours (r, g, b of every pixel).
inline std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb;
    rgb.reserve(kScreenW * kScreenH * 3);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const GXColor c = GXPeekColor(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}


class ScreenTargetTest : public EngineTest {
protected:

    void SetUp() override {
        EngineTest::SetUp();
        // The cases check the glow against a render state cache that holds nothing yet, as at power-on;
        // a game run before them leaves its render state module's defaults there.
        using Graphics::RenderState;
        std::fill(std::begin(RenderState::stateNodes), std::end(RenderState::stateNodes), RenderState::StateNode{});
        std::fill(std::begin(RenderState::stateDefaults), std::end(RenderState::stateDefaults), 0u);
        RenderState::stateDeltaSize = RenderState::stateStackSize = 0;
        Graphics::Display::Create();
        screen_.Create(kScreenW, kScreenH);
        Graphics::GlobalBWSettings::Enabled = false;
        Graphics::GlobalBWSettings::BlendFactor = 0.0f;
        Graphics::gperf_postprocess = 0;
        Graphics::g_PostProcess.viewportCount = 0;
    }
    void TearDown() override {
        screen_.Destroy();
        Graphics::Display::Destroy();
        // The next test's display starts before its first picture again.
        Graphics::WiiFirstFrame = true;
        Graphics::ScreenRenderTargetWii::delayedFlipPending = false;
        EngineTest::TearDown();
    }

    // Runs the screen's post effects after one 3-D viewport finished.
    void RunGlow() {
        Graphics::Viewport view3d;
        view3d.Finish();
        screen_.RenderPostEffects();
    }

    Graphics::ScreenRenderTargetWii screen_;
};
