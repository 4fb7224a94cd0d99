#include "Platform/Console/VI/VIFrameDump.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMaxWidth = 720, kMaxHeight = 576;
uint8_t gRgb[kMaxWidth * kMaxHeight * 3];

// A pair of pixels shares its U and V: their parts of red, green and blue, rounding included.
struct Chroma {
    int r, g, b;
};
Chroma ChromaOf(const uint8_t* pair) {
    const int d = pair[1] - 128, e = pair[3] - 128;
    return {409 * e + 128, -100 * d - 208 * e + 128, 516 * d + 128};
}
int Luma(uint8_t y) { return 298 * (y - 16); }
uint8_t Channel(int luma, int chroma) { return static_cast<uint8_t>(std::clamp((luma + chroma) >> 8, 0, 255)); }
uint32_t Xrgb(int luma, Chroma c) { return uint32_t{Channel(luma, c.r)} << 16 | uint32_t{Channel(luma, c.g)} << 8 | Channel(luma, c.b); }

// The same for four pixels (two pairs, eight bytes) a step, written with the compilers' vector
// extensions: the window converts every pixel of every frame.
using I4 = int32_t __attribute__((vector_size(16)));
using B8 = uint8_t __attribute__((vector_size(8)));
using B4 = uint8_t __attribute__((vector_size(4)));
I4 Channels4(I4 v) {
    v = v < 0 ? 0 : v;
    return v > 255 ? 255 : v;
}
void Xrgb4(const uint8_t* yuyv, uint8_t* xrgb) {
    B8 v;
    std::memcpy(&v, yuyv, sizeof v);
    const I4 luma = 298 * (__builtin_convertvector(static_cast<B4>(__builtin_shufflevector(v, v, 0, 2, 4, 6)), I4) - 16);
    const I4 d = __builtin_convertvector(static_cast<B4>(__builtin_shufflevector(v, v, 1, 1, 5, 5)), I4) - 128;
    const I4 e = __builtin_convertvector(static_cast<B4>(__builtin_shufflevector(v, v, 3, 3, 7, 7)), I4) - 128;
    const I4 r = Channels4((luma + 409 * e + 128) >> 8), g = Channels4((luma - 100 * d - 208 * e + 128) >> 8);
    const I4 b = Channels4((luma + 516 * d + 128) >> 8);
    const I4 words = r << 16 | g << 8 | b;
    std::memcpy(xrgb, &words, sizeof words);
}

// XFB lines are a whole number of 16-pixel blocks.
uint32_t XfbStride(uint32_t width) { return (width + 15) / 16 * 16 * 2; }

} // namespace

void VIConvertLine(const uint8_t* yuyv, uint32_t width, uint8_t* rgb) {
    for (uint32_t x = 0; x < width; ++x) {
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
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(xrgb + y * pitch);
        if (!xfb) {
            std::memset(row, 0, size_t{width} * 4);
            continue;
        }
        const uint8_t* line = static_cast<const uint8_t*>(xfb) + size_t{y} * XfbStride(width);
        uint32_t x = 0;
        for (; x + 4 <= width; x += 4) Xrgb4(line + 2 * x, reinterpret_cast<uint8_t*>(row + x));
        for (; x < width; ++x) row[x] = Xrgb(Luma(line[2 * x]), ChromaOf(line + 4 * (x / 2)));
    }
}

void VIDumpFrame(const char* dir, uint32_t frame, const void* xfb, uint32_t width, uint32_t height) {
    if (width > kMaxWidth) width = kMaxWidth;
    if (height > kMaxHeight) height = kMaxHeight;
    VIConvertFrame(xfb, width, height, gRgb);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame-%06u.png", dir, frame);
    if (!Host::WritePngRgb(path, width, height, gRgb)) OSReport("VI: cannot write the frame dump '%s'\n", path);
}
