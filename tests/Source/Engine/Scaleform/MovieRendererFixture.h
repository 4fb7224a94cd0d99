#pragma once
// The movie renderer over a small picture of the software pipe, its memory from the movie kit's
// allocator, bound to a progressive video mode.

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GAllocator.h"
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"
#include "Source/Engine/Scaleform/GTextureWiiImpl.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "TestSupport.h"

#include <array>
#include <string>
#include <vector>

class MovieRendererTest : public EngineTest {
protected:
    static constexpr int kSide = 96;

    void SetUp() override {
        EngineTest::SetUp();
        heap.Create();
        GMemory::SetAllocator(&heap);
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, kSide, kSide);
        GXSetDispCopyDst(kSide, kSide);
        GXCopyDisp(xfb.data(), true);
        mode.field_rendering = false;
        renderer = static_cast<Scaleform::GRendererWiiImpl*>(Scaleform::GRendererWii::CreateRenderer());
        ASSERT_NE(renderer, nullptr);
        renderer->SetDependentVideoMode(&mode, nullptr, 0, 0);
        viewport.BufferWidth = viewport.BufferHeight = kSide;
        viewport.Width = viewport.Height = kSide;
    }
    void TearDown() override {
        if (renderer) renderer->Release();
        GetGXCallLog().SetOn(false);
        GMemory::SetAllocator(nullptr);
        heap.Destroy();
        EngineTest::TearDown();
    }

    /// A display of the movie rectangle (0, 0)–(kSide, kSide) over the whole picture.
    void BeginDisplay(GColor background = GColor(0u)) { renderer->BeginDisplay(background, viewport, 0, kSide, 0, kSide); }

    static void StartLog() {
        GetGXCallLog().Clear();
        GetGXCallLog().SetOn(true);
    }
    static std::string Log() { return GetGXCallLog().Text(); }

    /// Big-endian vertices and indices as the kit writes them.
    static void PutS16(std::vector<uint8_t>& out, int v) {
        out.push_back(uint8_t(uint16_t(v) >> 8));
        out.push_back(uint8_t(v));
    }
    static void PutU32(std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    }
    /// Two triangles over the rectangle, position-only vertices at vertices[first..first+3].
    void SetRect(int x0, int y0, int x1, int y1) {
        vertices.clear();
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            PutS16(vertices, x);
            PutS16(vertices, y);
        }
        indices.clear();
        for (int i : {0, 1, 2, 0, 2, 3}) PutS16(indices, i);
        renderer->SetVertexData(vertices.data(), 4, GRenderer::Vertex_XY16i, nullptr);
        renderer->SetIndexData(indices.data(), 6, GRenderer::Index_16, nullptr);
    }
    void DrawRect(int x0, int y0, int x1, int y1) {
        SetRect(x0, y0, x1, y1);
        renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    }

    /// The pixel's (r, g, b) as the frame dump sees it.
    std::array<int, 3> Pixel(int x, int y) {
        const GXColor c = GXPeekColor(uint16_t(x), uint16_t(y));
        return {c.r, c.g, c.b};
    }

    Scaleform::HeapAllocator heap;
    GXRenderModeObj mode{};
    GViewport viewport;
    Scaleform::GRendererWiiImpl* renderer = nullptr;
    std::vector<uint8_t> vertices, indices;
    std::vector<uint8_t> xfb = std::vector<uint8_t>(kSide * kSide * 2);
};
