/*
 * Turns a YUV frame buffer into RGB, line by line, and writes it as a PNG. The dump goes through
 * VIConvertFrame and the scalar arithmetic here, while VIConvertFrameXrgb hands each row to the
 * converter chosen for the processor. Both step through the source by the same padded stride.
 */
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Console/VI/VIXrgbRows.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMaxWidth = 720, kMaxHeight = 576;
// One buffer shared by all dumps, so two must not run at once.
uint8_t gRgb[kMaxWidth * kMaxHeight * 3];

// A pair of pixels shares its U and V: their parts of red, green and blue, rounding included.
struct Chroma {
    int r, g, b;
};
// Bytes 1 and 3 of a pair are U and V. The 128 added to each sum makes the later shift by 8 round
// to nearest.
Chroma ChromaOf(const uint8_t* pair) {
    const int d = pair[1] - 128, e = pair[3] - 128;
    return {409 * e + 128, -100 * d - 208 * e + 128, 516 * d + 128};
}
int Luma(uint8_t y) { return 298 * (y - 16); }
// Y = 235 with neutral chroma gives (65262 + 128) >> 8 = 255; sums outside the byte range are
// clamped.
uint8_t Channel(int luma, int chroma) { return static_cast<uint8_t>(std::clamp((luma + chroma) >> 8, 0, 255)); }

// XFB lines are a whole number of 16-pixel blocks.
uint32_t XfbStride(uint32_t width) { return (width + 15) / 16 * 16 * 2; }

} // namespace

void VIConvertLine(const uint8_t* yuyv, uint32_t width, uint8_t* rgb) {
    for (uint32_t x = 0; x < width; ++x) {
        // Pixels 2 and 3 both read the pair at byte 4.
        const Chroma c = ChromaOf(yuyv + 4 * (x / 2));
        const int luma = Luma(yuyv[2 * x]);
        rgb[3 * x] = Channel(luma, c.r);
        rgb[3 * x + 1] = Channel(luma, c.g);
        rgb[3 * x + 2] = Channel(luma, c.b);
    }
}

void VIConvertFrame(const void* xfb, uint32_t width, uint32_t height, uint8_t* rgb) {
    if (!xfb) std::memset(rgb, 0, size_t{width} * height * 3);
    else
        for (uint32_t y = 0; y < height; ++y)
            VIConvertLine(static_cast<const uint8_t*>(xfb) + size_t{y} * XfbStride(width), width, rgb + size_t{y} * width * 3);
}

void VIConvertFrameXrgb(const void* xfb, uint32_t width, uint32_t height, uint8_t* xrgb, size_t pitch) {
    const VIInternal::XrgbRowConverter convert = VIInternal::BestXrgbRowConverter();
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(xrgb + y * pitch);
        // Clears row by row, since pitch may exceed the row's width * 4 bytes and the bytes
        // between are left alone.
        if (!xfb) std::memset(row, 0, size_t{width} * 4);
        else convert(static_cast<const uint8_t*>(xfb) + size_t{y} * XfbStride(width), width, row);
    }
}

void VIDumpFrame(const char* dir, uint32_t frame, const void* xfb, uint32_t width, uint32_t height) {
    // The limits keep the converted picture within gRgb.
    if (width > kMaxWidth) width = kMaxWidth;
    if (height > kMaxHeight) height = kMaxHeight;
    VIConvertFrame(xfb, width, height, gRgb);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame-%06u.png", dir, frame);
    if (!Host::WritePngRgb(path, width, height, gRgb)) OSReport("VI: cannot write the frame dump '%s'\n", path);
}
