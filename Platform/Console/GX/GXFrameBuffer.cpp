#include "Platform/Console/GX/GXFrameBuffer.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXYuvLine.h"

#include <algorithm>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace GXInternal {
namespace {
uint8_t gEfbColor[(kEfbWidth * kEfbHeight + kEfbSlack) * 4];
uint32_t gEfbDepth[kEfbWidth * kEfbHeight + kEfbSlack];
} // namespace

uint8_t* EfbColor() { return gEfbColor; }
uint32_t* EfbDepth() { return gEfbDepth; }

void ClearEfb(GXColor color, uint32_t z) {
    for (int i = 0; i < kEfbWidth * kEfbHeight; ++i) {
        std::memcpy(gEfbColor + 4 * i, &color, 4);
        gEfbDepth[i] = z & 0xFFFFFF;
    }
}

} // namespace GXInternal

using GXInternal::Pipe;

namespace {

// A copy rectangle within the EFB.
struct Rect {
    int left, top, width, height;
};

Rect Clipped(const int* r) {
    Rect c = {r[0], r[1], r[2], r[3]};
    if (c.left > GXInternal::kEfbWidth) c.left = GXInternal::kEfbWidth;
    if (c.top > GXInternal::kEfbHeight) c.top = GXInternal::kEfbHeight;
    if (c.left + c.width > GXInternal::kEfbWidth) c.width = GXInternal::kEfbWidth - c.left;
    if (c.top + c.height > GXInternal::kEfbHeight) c.height = GXInternal::kEfbHeight - c.top;
    return c;
}

void ClearRect(const Rect& r) {
    const GXInternal::State& s = Pipe();
    // One line of the clear colour, copied to every line.
    uint8_t line[4 * GXInternal::kEfbWidth];
    for (int x = 0; x < r.width; ++x) std::memcpy(line + 4 * x, &s.copyClearColor, 4);
    for (int y = r.top; y < r.top + r.height; ++y) {
        const size_t first = static_cast<size_t>(y) * GXInternal::kEfbWidth + static_cast<size_t>(r.left);
        std::memcpy(GXInternal::EfbColor() + 4 * first, line, 4 * static_cast<size_t>(r.width));
        uint32_t* depths = GXInternal::EfbDepth() + first;
        std::fill(depths, depths + r.width, s.copyClearZ);
    }
}

} // namespace

void GXSetCopyClear(GXColor color, uint32_t z) {
    GX_LOG_CALL("GXSetCopyClear %u %u %u %u 0x%06x", color.r, color.g, color.b, color.a, z);
    Pipe().copyClearColor = color;
    Pipe().copyClearZ = z & 0xFFFFFF;
}

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetDispCopySrc %u %u %u %u", left, top, width, height);
    int* r = Pipe().dispCopySrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetDispCopyDst %u %u", width, height);
    Pipe().dispCopyDst[0] = width;
    Pipe().dispCopyDst[1] = height;
}

uint32_t GXSetDispCopyYScale(float yScale) {
    GX_LOG_CALL("GXSetDispCopyYScale %g", static_cast<double>(yScale));
    Pipe().dispCopyYScale = yScale > 0.0f ? yScale : 1.0f;
    const float lines = std::floor(static_cast<float>(Pipe().dispCopySrc[3]) * Pipe().dispCopyYScale + 0.5f);
    return static_cast<uint32_t>(lines);
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
    return efbHeight == 0 ? 1.0f : static_cast<float>(xfbHeight) / static_cast<float>(efbHeight);
}

void GXSetCopyFilter(bool antiAlias, const uint8_t[12][2], bool verticalFilter, const uint8_t[7]) {
    GX_LOG_CALL("GXSetCopyFilter %d %d", antiAlias, verticalFilter);
}

void GXSetDispCopyGamma(float gamma) { GX_LOG_CALL("GXSetDispCopyGamma %g", static_cast<double>(gamma)); }

void GXCopyDisp(void* destination, bool clear) {
    GX_LOG_CALL("GXCopyDisp %d", clear);
    if (GetGXCallLog().RecordOnly()) return;
    const GXInternal::State& s = Pipe();
    const Rect src = Clipped(s.dispCopySrc);
    const int stride = s.dispCopyDst[0];
    const int lines = static_cast<int>(std::floor(static_cast<float>(src.height) * s.dispCopyYScale + 0.5f));
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int y = 0; y < lines; ++y) {
        int sy = src.top + static_cast<int>(static_cast<float>(y) / s.dispCopyYScale);
        if (sy >= src.top + src.height) sy = src.top + src.height - 1;
        const uint8_t* row = GXInternal::EfbColor() + 4 * (sy * GXInternal::kEfbWidth + src.left);
        uint8_t* line = out + static_cast<size_t>(y) * stride * 2;
        const int pixels = src.width < stride ? src.width : stride;
        GXInternal::ConvertLineToYuv(row, pixels > 0 ? pixels / 2 : 0, line);
    }
    if (clear) ClearRect(src);
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetTexCopySrc %u %u %u %u", left, top, width, height);
    int* r = Pipe().texCopySrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, GXTexFmt format, bool mipmap) {
    GX_LOG_CALL("GXSetTexCopyDst %u %u %d %d", width, height, format, mipmap);
    assert(GXTex::IsKnownFormat(format));
    Pipe().texCopyDst[0] = width;
    Pipe().texCopyDst[1] = height;
    Pipe().texCopyFmt = format;
    Pipe().texCopyMipmap = mipmap;
}

void GXCopyTex(void* destination, bool clear) {
    GX_LOG_CALL("GXCopyTex %d", clear);
    if (GetGXCallLog().RecordOnly()) return;
    const GXInternal::State& s = Pipe();
    const Rect src = Clipped(s.texCopySrc);
    const int w = s.texCopyDst[0], h = s.texCopyDst[1];
    if (w <= 0 || h <= 0 || src.width <= 0 || src.height <= 0) return;
    // The copy's own working memory, on the host's heap like the decoded textures.
    uint8_t* rgba = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
    if (!rgba) return;
    const int step = s.texCopyMipmap ? 2 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < step; ++j) {
                for (int i = 0; i < step; ++i) {
                    int sx = src.left + x * step + i, sy = src.top + y * step + j;
                    sx = sx < src.left + src.width ? sx : src.left + src.width - 1;
                    sy = sy < src.top + src.height ? sy : src.top + src.height - 1;
                    const uint8_t* p = GXInternal::EfbColor() + 4 * (sy * GXInternal::kEfbWidth + sx);
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            for (int k = 0; k < 4; ++k) rgba[4 * (y * w + x) + k] = static_cast<uint8_t>((sum[k] + step * step / 2) / (step * step));
        }
    }
    GXTex::Encode(rgba, static_cast<uint32_t>(w), static_cast<uint32_t>(h), s.texCopyFmt, static_cast<uint8_t*>(destination));
    std::free(rgba);
    if (clear) ClearRect(src);
}

GXColor GXPeekColor(uint16_t x, uint16_t y) {
    GXColor c = {0, 0, 0, 0};
    if (x < GXInternal::kEfbWidth && y < GXInternal::kEfbHeight) std::memcpy(&c, GXInternal::EfbColor() + 4 * (y * GXInternal::kEfbWidth + x), 4);
    return c;
}

uint32_t GXPeekZ(uint16_t x, uint16_t y) {
    return x < GXInternal::kEfbWidth && y < GXInternal::kEfbHeight ? GXInternal::EfbDepth()[y * GXInternal::kEfbWidth + x] : 0;
}
