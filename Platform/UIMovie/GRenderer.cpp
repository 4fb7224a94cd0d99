#include "Platform/UIMovie/GRenderer.h"

#include <algorithm>

bool GRenderer::Cxform::IsIdentity() const {
    for (const auto& channel : M_)
        if (channel[0] != 1.0f || channel[1] != 0.0f) return false;
    return true;
}

GColor GRenderer::Cxform::Transform(GColor color) const {
    const uint8_t in[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
    uint8_t out[4];
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::clamp(in[i] * M_[i][0] + M_[i][1], 0.0f, 255.0f));
    return GColor(out[0], out[1], out[2], out[3]);
}

void GRenderer::ResizeImage(uint8_t* dst, int dw, int dh, int dstPitch, const uint8_t* src, int sw, int sh, int srcPitch, ResizeImageType type) {
    const int inBytes = type == ResizeRgbaToRgba ? 4 : type == ResizeRgbToRgba ? 3 : 1;
    const int outBytes = type == ResizeGray ? 1 : 4;
    for (int y = 0; y < dh; ++y) {
        const int y0 = int(int64_t(y) * sh / dh);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * sh / dh));
        for (int x = 0; x < dw; ++x) {
            const int x0 = int(int64_t(x) * sw / dw);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * sw / dw));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < inBytes; ++k) sum[k] += src[size_t(sy) * srcPitch + size_t(sx) * inBytes + k];
            const uint32_t n = uint32_t(y1 - y0) * uint32_t(x1 - x0);
            uint8_t* out = dst + size_t(y) * dstPitch + size_t(x) * outBytes;
            for (int k = 0; k < inBytes; ++k) out[k] = static_cast<uint8_t>(sum[k] / n);
            if (type == ResizeRgbToRgba) out[3] = 0xFF;
        }
    }
}
