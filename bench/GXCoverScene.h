#pragma once
// Synthetic covers of the picture, as the software graphics pipe is measured on them
// (bench/GXBench.cpp) and tested on for the same bytes with any number of workers: three layers of
// lit, textured (64 x 64 RGBA8, bilinear, repeating), depth-tested quads, far to near, each just
// filling the 640 x 480 view, then the copy that shows the picture and clears it. Only the pipe is
// used.

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace GXScenes {

constexpr int kWidth = 640, kHeight = 480;
constexpr float kLayerDepth[3] = {5.0f, 4.0f, 3.0f};
constexpr float kFovY = 60.0f;

class CoverScene {
public:
    CoverScene() : xfb_(size_t{kWidth} * kHeight * 2), texels_(GXTex::LevelBytes(64, 64, GX_TF_RGBA8)) {
        std::vector<uint8_t> rgba(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = rgba.data() + 4 * (y * 64 + x);
                const bool on = ((x / 8) + (y / 8)) % 2 == 0;
                p[0] = static_cast<uint8_t>(on ? 250 : x * 4);
                p[1] = static_cast<uint8_t>(on ? 220 : y * 4);
                p[2] = 90;
                p[3] = 255;
            }
        GXTex::Encode(rgba.data(), 64, 64, GX_TF_RGBA8, texels_.data());
        GXInitTexObj(&texture_, texels_.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        GXInitTexObjLOD(&texture_, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
    }

    void SetUpPipe() {
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
        GXSetScissor(0, 0, kWidth, kHeight);
        GXSetDispCopySrc(0, 0, kWidth, kHeight);
        GXSetDispCopyYScale(1.0f);
        GXSetDispCopyDst(kWidth, kHeight);
        GXCopyDisp(xfb_.data(), true);
        Mtx44 persp;
        C_MTXPerspective(persp, kFovY, static_cast<float>(kWidth) / kHeight, 1, 100);
        GXSetProjection(persp, GX_PERSPECTIVE);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(true, GX_LEQUAL, true);
        GXLoadTexObj(&texture_, GX_TEXMAP0);
        GXLightObj light;
        GXInitLightColor(&light, {255, 255, 255, 255});
        GXInitLightPos(&light, -20, 20, 10);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, {50, 50, 50, 255});
        GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(0, GX_MODULATE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    // One frame: the three layers of columns x rows[layer] quads, then the copy that shows it and
    // clears the embedded buffer.
    void DrawFrame(int columns, const int (&rows)[3]) {
        for (int layer = 0; layer < 3; ++layer) DrawLayer(kLayerDepth[layer], columns, rows[layer]);
        GXCopyDisp(xfb_.data(), true);
    }

    uint8_t FirstByte() const { return xfb_[xfb_.size() / 2]; }
    /// The external frame buffer of the last frame.
    const std::vector<uint8_t>& Shown() const { return xfb_; }

private:
    // A grid of quads (two triangles each) that just fills the view at `depth`.
    static void DrawLayer(float depth, int columns, int rows) {
        const float halfH = depth * std::tan(kFovY * 3.14159265f / 360.0f), halfW = halfH * kWidth / kHeight;
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(columns * rows * 6));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float x0 = -halfW + 2 * halfW * c / columns, x1 = -halfW + 2 * halfW * (c + 1) / columns;
                const float y0 = -halfH + 2 * halfH * r / rows, y1 = -halfH + 2 * halfH * (r + 1) / rows;
                const float xs[6] = {x0, x1, x1, x0, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
                for (int k = 0; k < 6; ++k) {
                    GXPosition3f32(xs[k], ys[k], -depth);
                    GXNormal3f32(xs[k] / (4 * halfW), ys[k] / (4 * halfH), 0.9f);
                    GXTexCoord2f32(xs[k], ys[k]);
                }
            }
        }
        GXEnd();
    }

    std::vector<uint8_t> xfb_;
    std::vector<uint8_t> texels_;
    GXTexObj texture_;
};

} // namespace GXScenes
