#include "Platform/Console/VI/VIFrameDump.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/PngFile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMaxWidth = 720, kMaxHeight = 576;
uint8_t gRgb[kMaxWidth * kMaxHeight * 3];

uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

} // namespace

void VIConvertLine(const uint8_t* yuyv, uint32_t width, uint8_t* rgb) {
    for (uint32_t x = 0; x < width; x += 2) {
        const int d = yuyv[2 * x + 1] - 128, e = yuyv[2 * x + 3] - 128;
        for (uint32_t k = 0; k < 2 && x + k < width; ++k) {
            const int c = yuyv[2 * (x + k)] - 16;
            uint8_t* p = rgb + 3 * (x + k);
            p[0] = Clamp((298 * c + 409 * e + 128) >> 8);
            p[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
            p[2] = Clamp((298 * c + 516 * d + 128) >> 8);
        }
    }
}

void VIConvertFrame(const void* xfb, uint32_t width, uint32_t height, uint8_t* rgb) {
    // XFB lines are a whole number of 16-pixel blocks.
    const uint32_t stride = (width + 15) / 16 * 16 * 2;
    if (!xfb) std::memset(rgb, 0, size_t{width} * height * 3);
    else
        for (uint32_t y = 0; y < height; ++y) VIConvertLine(static_cast<const uint8_t*>(xfb) + size_t{y} * stride, width, rgb + size_t{y} * width * 3);
}

void VIDumpFrame(const char* dir, uint32_t frame, const void* xfb, uint32_t width, uint32_t height) {
    if (width > kMaxWidth) width = kMaxWidth;
    if (height > kMaxHeight) height = kMaxHeight;
    VIConvertFrame(xfb, width, height, gRgb);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame-%06u.png", dir, frame);
    if (!Host::WritePngRgb(path, width, height, gRgb)) OSReport("VI: cannot write the frame dump '%s'\n", path);
}
