// The planes and swizzle images are built here; the texture objects made over them, the colour
// conversion in the texture environment and the quad that shows a frame wait for the GX layer. Until
// then a draw only marks its frame set, and nothing is on screen to wait for.
#include "Engine/Core/Wii/BinkTextures.h"

#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

constexpr uint32_t kSwizzleRows = 4;
constexpr uint32_t kTexelBytes = 2;
// The widest swizzle texture: pitch 1024 / 8 columns.
constexpr uint32_t kMaxSwizzleWidth = kBinkMaxPitch / 8;

uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return v == 0 ? 0 : p;
}

// (pitch / 8) rounded up to a multiple of 4, then to the next power of two.
uint32_t SwizzleWidth(uint32_t pitch) { return NextPowerOfTwo(RoundUp(pitch / 8, 4)); }
uint32_t SwizzleBytes(uint32_t width) { return RoundUp(width * 8, 128); }

} // namespace

BinkTextureLayout calc_layout(const BINKFRAMEBUFFERS& b) {
    const BINKFRAMEPLANESET& s = b.Frames[0];
    BinkTextureLayout l{};
    l.yaPitch = s.YPlane.Allocate || s.APlane.Allocate ? b.YABufferWidth : 0;
    l.crcbPitch = s.cRPlane.Allocate ? b.cRcBBufferWidth : 0;
    l.yPlaneSize = s.YPlane.Allocate ? RoundUp(l.yaPitch * b.YABufferHeight, 128) : 0;
    l.aPlaneSize = s.APlane.Allocate ? RoundUp(l.yaPitch * b.YABufferHeight, 128) : 0;
    l.crcbPlaneSize = s.cRPlane.Allocate ? RoundUp(l.crcbPitch * b.cRcBBufferHeight, 128) : 0;
    l.frameSize = l.yPlaneSize + l.aPlaneSize + 2 * l.crcbPlaneSize;
    l.yaSwizzleWidth = SwizzleWidth(l.yaPitch);
    l.crcbSwizzleWidth = SwizzleWidth(l.crcbPitch);
    l.swizzleSize = SwizzleBytes(l.yaSwizzleWidth) + SwizzleBytes(l.crcbSwizzleWidth);
    return l;
}

void fill_offset_buffer(unsigned char* image, uint32_t width, uint32_t pitch) {
    std::memset(image, 0, static_cast<size_t>(width) * kSwizzleRows * kTexelBytes);
    const uint32_t columns = pitch / 8;
    uint32_t k = 0;
    for (uint32_t i = 0; i < kSwizzleRows; ++i) {
        for (uint32_t j = 0; j < columns && j < width; ++j, ++k) {
            const uint32_t b = k % 4;
            const uint32_t c = k / 4;
            unsigned char* texel = image + (static_cast<size_t>(i) * width + j) * kTexelBytes;
            texel[0] = static_cast<unsigned char>(c - j + 128);
            texel[1] = static_cast<unsigned char>(b - i + 128);
        }
    }
}

void swizzle_offsets(unsigned char* tiled, const unsigned char* linear, uint32_t width, uint32_t height) {
    const uint32_t tilesAcross = width / 4;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t tile = (y / 4) * tilesAcross + x / 4;
            const uint32_t within = (y % 4) * 4 + x % 4;
            std::memcpy(tiled + (static_cast<size_t>(tile) * 16 + within) * kTexelBytes,
                        linear + (static_cast<size_t>(y) * width + x) * kTexelBytes, kTexelBytes);
        }
    }
}

void make_swizzler(unsigned char* memory, uint32_t* width, uint32_t* height, uint32_t pitch) {
    const uint32_t w = SwizzleWidth(pitch);
    *width = w;
    *height = kSwizzleRows;
    if (w == 0 || w > kMaxSwizzleWidth) return;
    unsigned char linear[kMaxSwizzleWidth * kSwizzleRows * kTexelBytes];
    fill_offset_buffer(linear, w, pitch);
    swizzle_offsets(memory, linear, w, kSwizzleRows);
    DCFlushRange(memory, w * kSwizzleRows * kTexelBytes);
}

bool Create_Bink_textures(BinkTextureSet& set) {
    BINKFRAMEBUFFERS& b = set.bink_buffers;
    const BinkTextureLayout l = calc_layout(b);
    if (l.yaPitch > kBinkMaxPitch || b.TotalFrames < 1 || b.TotalFrames > BINKMAXFRAMEBUFFERS) return false;
    const uint64_t bytes = static_cast<uint64_t>(l.swizzleSize) + static_cast<uint64_t>(l.frameSize) * b.TotalFrames + 127;
    void* raw = bytes <= UINT32_MAX ? radmalloc(static_cast<uint32_t>(bytes)) : nullptr;
    if (!raw) {
        Free_Bink_textures(set);
        return false;
    }
    set.memory = raw;
    set.frameSize = l.frameSize;
    auto* base = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(raw) + 127) & ~static_cast<uintptr_t>(127));
    for (int f = 0; f < b.TotalFrames; ++f) {
        unsigned char* p = base + static_cast<size_t>(f) * l.frameSize;
        BINKFRAMEPLANESET& s = b.Frames[f];
        auto place = [&p](BINKPLANE& plane, uint32_t pitch, uint32_t size) {
            if (!plane.Allocate) return;
            plane.Buffer = p;
            plane.BufferPitch = pitch;
            p += size;
        };
        place(s.YPlane, l.yaPitch, l.yPlaneSize);
        place(s.APlane, l.yaPitch, l.aPlaneSize);
        place(s.cRPlane, l.crcbPitch, l.crcbPlaneSize);
        place(s.cBPlane, l.crcbPitch, l.crcbPlaneSize);
    }
    set.yaSwizzle = base + static_cast<size_t>(l.frameSize) * b.TotalFrames;
    set.crcbSwizzle = set.yaSwizzle + SwizzleBytes(l.yaSwizzleWidth);
    make_swizzler(set.yaSwizzle, &set.yaSwizzleWidth, &set.yaSwizzleHeight, l.yaPitch);
    make_swizzler(set.crcbSwizzle, &set.crcbSwizzleWidth, &set.crcbSwizzleHeight, l.crcbPitch);
    for (bool& pending : set.drawPending) pending = false;
    return true;
}

void Free_Bink_textures(BinkTextureSet& set) {
    radfree(set.memory);
    set.memory = nullptr;
}

void Draw_Bink_textures(BinkTextureSet& set, uint32_t, uint32_t, float, float, float, float, float) {
    const uint32_t current = set.bink_buffers.FrameNum;
    if (current < BINKMAXFRAMEBUFFERS) set.drawPending[current] = true;
}
