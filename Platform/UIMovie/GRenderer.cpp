/*
 * Does the renderer arithmetic that needs no back end: applying and combining colour transforms,
 * and resampling images on the CPU. ResizeImage takes its byte counts from the type, maps each
 * destination texel to a fixed-point source position and blends the four texels around it. Nothing
 * is kept between calls.
 */
#include "Platform/UIMovie/GRenderer.h"

#include <algorithm>

namespace {

uint8_t TransformChannel(uint8_t value, const float* multAdd)
{
    // Clamping must come before the cast, because converting an out-of-range float to uint8_t is
    // undefined. The fraction is dropped: 127.5 becomes 127.
    const float result = float(value) * multAdd[0] + multAdd[1];
    return uint8_t(std::clamp(result, 0.0f, 255.0f));
}

struct ResizeChannels {
    int sourceBytes;
    int destinationBytes;
};

ResizeChannels ResizeChannelsOf(GRenderer::ResizeImageType type)
{
    switch (type) {
    case GRenderer::ResizeRgbToRgba: return {3, 4};
    case GRenderer::ResizeRgbaToRgba: return {4, 4};
    case GRenderer::ResizeRgbToRgb: return {3, 3};
    case GRenderer::ResizeGray: return {1, 1};
    }
    return {1, 1};
}

/// Source position of destination texel `index` in 16.16 fixed point, sampling texel centres.
int64_t ResizeSourcePosition(int index, int sourceSize, int destinationSize)
{
    // This is (index + 0.5) · source / destination - 0.5 in integers. Shrinking 4 texels to 2,
    // index 0 gives 4 · 65536 / 4 - 32768 = 32768, halfway between texels 0 and 1.
    const int64_t position = ((int64_t(index) * 2 + 1) * sourceSize * 65536) / (int64_t(destinationSize) * 2) - 32768;
    // When enlarging, the outermost centres fall outside the source and are pulled back onto the
    // edge texels.
    return std::clamp<int64_t>(position, 0, int64_t(sourceSize - 1) * 65536);
}

} // namespace

bool GRenderer::Cxform::IsIdentity() const
{
    for (const auto& channel : M_)
        if (channel[Mult] != 1.0f || channel[Add] != 0.0f)
            return false;
    return true;
}

GColor GRenderer::Cxform::Transform(GColor color) const
{
    return GColor(TransformChannel(color.GetRed(), M_[R]), TransformChannel(color.GetGreen(), M_[G]),
        TransformChannel(color.GetBlue(), M_[B]), TransformChannel(color.GetAlpha(), M_[A]));
}

GRenderer::Cxform& GRenderer::Cxform::Concatenate(const Cxform& inner)
{
    for (int channel = 0; channel < 4; ++channel) {
        // The offset goes first, while Mult is still this transform's own: ×2 + 10 after ×0.5 + 4
        // gives offset 10 + 2 · 4 = 18, then multiplier 1.
        M_[channel][Add] += M_[channel][Mult] * inner.M_[channel][Add];
        M_[channel][Mult] *= inner.M_[channel][Mult];
    }
    return *this;
}

void GRenderer::ResizeImage(uint8_t* dst, int dw, int dh, int dpitch, const uint8_t* src, int sw, int sh, int spitch,
    ResizeImageType type)
{
    if (dst == nullptr || src == nullptr || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const ResizeChannels channels = ResizeChannelsOf(type);
    for (int y = 0; y < dh; ++y) {
        const int64_t sy = ResizeSourcePosition(y, sh, dh);
        const int y0 = int(sy >> 16);
        // On the last row the lower neighbour is the row itself, so nothing past the image is
        // read.
        const int y1 = std::min(y0 + 1, sh - 1);
        const uint32_t fy = uint32_t(sy & 0xFFFF);
        uint8_t* out = dst + int64_t(dpitch) * y;
        for (int x = 0; x < dw; ++x) {
            const int64_t sx = ResizeSourcePosition(x, sw, dw);
            const int x0 = int(sx >> 16);
            const int x1 = std::min(x0 + 1, sw - 1);
            const uint32_t fx = uint32_t(sx & 0xFFFF);
            const uint8_t* p00 = src + int64_t(spitch) * y0 + x0 * channels.sourceBytes;
            const uint8_t* p01 = src + int64_t(spitch) * y0 + x1 * channels.sourceBytes;
            const uint8_t* p10 = src + int64_t(spitch) * y1 + x0 * channels.sourceBytes;
            const uint8_t* p11 = src + int64_t(spitch) * y1 + x1 * channels.sourceBytes;
            for (int c = 0; c < channels.sourceBytes; ++c) {
                const uint64_t top = uint64_t(p00[c]) * (65536 - fx) + uint64_t(p01[c]) * fx;
                const uint64_t bottom = uint64_t(p10[c]) * (65536 - fx) + uint64_t(p11[c]) * fx;
                // Weights sum to 65536 in each direction, so the blend is scaled by 2^32; adding
                // 2^31 rounds to nearest and 255 still cannot overflow.
                const uint64_t value = (top * (65536 - fy) + bottom * fy + (uint64_t(1) << 31)) >> 32;
                out[c] = uint8_t(value);
            }
            if (channels.destinationBytes > channels.sourceBytes)
                out[3] = 0xFF;
            out += channels.destinationBytes;
        }
    }
}
