#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Console/VI/VIXrgbRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The studio-range conversion of ITU-R BT.601 in its usual 8-bit integer form, one pixel at a time.
uint32_t Bt601Xrgb(int y, int u, int v) {
    const int c = y - 16, d = u - 128, e = v - 128;
    auto channel = [](int sum) { return static_cast<uint32_t>(std::clamp(sum >> 8, 0, 255)); };
    return channel(298 * c + 409 * e + 128) << 16 | channel(298 * c - 100 * d - 208 * e + 128) << 8 | channel(298 * c + 516 * d + 128);
}

struct PixelPair {
    uint8_t y0, u, y1, v;
};

// A frame's line: its pixel pairs (only the bytes its pixels need, so that a read past them is
// caught by the sanitizers' build), and the words the reference makes of them.
struct XrgbLine {
    std::vector<uint8_t> yuyv;
    std::vector<uint32_t> expected;
};

XrgbLine XrgbLineOf(uint32_t width, const std::function<PixelPair(uint32_t pair)>& pairAt) {
    XrgbLine line;
    for (uint32_t pair = 0; pair < (width + 1) / 2; ++pair) {
        const PixelPair p = pairAt(pair);
        line.yuyv.insert(line.yuyv.end(), {p.y0, p.u, p.y1, p.v});
        line.expected.push_back(Bt601Xrgb(p.y0, p.u, p.v));
        if (line.expected.size() < width) line.expected.push_back(Bt601Xrgb(p.y1, p.u, p.v));
    }
    return line;
}

struct XrgbFrameCase {
    std::string name;
    uint32_t width, height;
    std::function<PixelPair(uint32_t row, uint32_t pair)> pairAt;
};

// Values that drive each channel to its ends and across them: black, white and the clamps of
// either sign for every chroma.
constexpr uint8_t kXrgbEdges[] = {0, 1, 15, 16, 17, 127, 128, 129, 234, 235, 236, 254, 255};
constexpr uint32_t kXrgbEdgeCount = sizeof kXrgbEdges;

std::vector<XrgbFrameCase> XrgbFrames() {
    return {
        {"every luma with every edge chroma", 256, kXrgbEdgeCount * kXrgbEdgeCount,
         [](uint32_t row, uint32_t pair) { return PixelPair{uint8_t(2 * pair), kXrgbEdges[row % kXrgbEdgeCount], uint8_t(2 * pair + 1), kXrgbEdges[row / kXrgbEdgeCount]}; }},
        {"every chroma pair, lumas at and beyond the ends", 512, 256,
         [](uint32_t row, uint32_t pair) {
             return PixelPair{kXrgbEdges[(pair + row) % kXrgbEdgeCount], uint8_t(pair), kXrgbEdges[(pair * 7 + row * 3) % kXrgbEdgeCount], uint8_t(row)};
         }},
        {"black, white and full colours", 640, 4,
         [](uint32_t row, uint32_t pair) {
             constexpr PixelPair kColours[] = {{16, 128, 16, 128}, {235, 128, 235, 128}, {0, 0, 255, 255}, {255, 255, 0, 0},
                                         {255, 0, 255, 255}, {0, 255, 0, 0},    {81, 90, 81, 240}, {145, 54, 145, 34}};
             return kColours[(pair + row) % 8];
         }},
        {"one pixel", 1, 3, [](uint32_t row, uint32_t) { return PixelPair{uint8_t(255 * (row & 1)), 0, 77, 255}; }},
    };
}

// Widths around every step size, so that a line ends on a step, one short of it and one past it.
constexpr uint32_t kXrgbWidths[] = {2, 3, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 639, 641};

struct XrgbBuild {
    const char* name;
    VIInternal::XrgbRowConverter convert;
};

std::vector<XrgbBuild> BuildsThisHostRuns() {
    std::vector<XrgbBuild> builds = {{"SSE2", VIInternal::ConvertRowXrgbSse2}};
    if (__builtin_cpu_supports("avx2")) builds.push_back({"AVX2", VIInternal::ConvertRowXrgbAvx2});
    return builds;
}

// Converts the line into room that goes on past it, and checks every word against the reference and
// the room beyond untouched.
void ExpectXrgbLine(const XrgbBuild& build, const XrgbLine& line, uint32_t width, const std::string& where) {
    constexpr uint32_t kGuard = 0xA5A5A5A5u, kGuardWords = 32;
    std::vector<uint32_t> out(width + kGuardWords, kGuard);
    build.convert(line.yuyv.data(), width, out.data());
    for (uint32_t x = 0; x < width; ++x)
        if (out[x] != line.expected[x]) {
            ADD_FAILURE() << build.name << ", " << where << ", pixel " << x << ": " << std::hex << out[x] << " instead of " << line.expected[x];
            return;
        }
    for (uint32_t x = width; x < out.size(); ++x)
        if (out[x] != kGuard) {
            ADD_FAILURE() << build.name << ", " << where << ": word " << x << " past the line written";
            return;
        }
}

TEST(VIXrgbRowsTest, EveryBuildConvertsEdgeFramesAsTheReference) {
    for (const XrgbBuild& build : BuildsThisHostRuns())
        for (const XrgbFrameCase& frame : XrgbFrames())
            for (uint32_t row = 0; row < frame.height; ++row) {
                const XrgbLine line = XrgbLineOf(frame.width, [&](uint32_t pair) { return frame.pairAt(row, pair); });
                ExpectXrgbLine(build, line, frame.width, frame.name + ", row " + std::to_string(row));
            }
}

TEST(VIXrgbRowsTest, EveryBuildEndsLinesOfAnyWidthAtTheirLastPixel) {
    for (const XrgbBuild& build : BuildsThisHostRuns())
        for (const uint32_t width : kXrgbWidths) {
            // The last pair's chroma differs from the rest, so that a last pixel taking a wrong pair shows.
            const XrgbLine line = XrgbLineOf(width, [&](uint32_t pair) {
                return pair == (width - 1) / 2 ? PixelPair{255, 0, 0, 255} : PixelPair{uint8_t(pair * 37), uint8_t(pair * 11), uint8_t(pair * 53), uint8_t(255 - pair)};
            });
            ExpectXrgbLine(build, line, width, "width " + std::to_string(width));
        }
}

// The window's whole frame: XFB lines a whole number of 16-pixel blocks apart, texture rows its
// pitch apart, the bytes between them left alone; no XFB is a black picture.
TEST(VIXrgbRowsTest, TheWindowsFrameTakesLinesAtTheirStrideAndRowsAtThePitch) {
    constexpr uint32_t kWidth = 17, kHeight = 3, kXfbStride = 64, kPitch = 80;
    std::vector<uint8_t> xfb(kXfbStride * kHeight);
    for (size_t i = 0; i < xfb.size(); ++i) xfb[i] = static_cast<uint8_t>(i * 29 + 3);
    std::vector<uint8_t> texture(kPitch * kHeight, 0xEE);
    VIConvertFrameXrgb(xfb.data(), kWidth, kHeight, texture.data(), kPitch);
    for (uint32_t y = 0; y < kHeight; ++y) {
        const uint8_t* line = xfb.data() + y * kXfbStride;
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t* pair = line + 4 * (x / 2);
            uint32_t word;
            std::memcpy(&word, texture.data() + y * kPitch + 4 * x, 4);
            EXPECT_EQ(word, Bt601Xrgb(line[2 * x], pair[1], pair[3])) << "pixel " << x << " of row " << y;
        }
        for (uint32_t at = 4 * kWidth; at < kPitch; ++at) EXPECT_EQ(texture[y * kPitch + at], 0xEE) << "byte " << at << " of row " << y;
    }
    VIConvertFrameXrgb(nullptr, kWidth, kHeight, texture.data(), kPitch);
    for (uint32_t y = 0; y < kHeight; ++y)
        EXPECT_TRUE(std::all_of(texture.begin() + y * kPitch, texture.begin() + y * kPitch + 4 * kWidth, [](uint8_t b) { return b == 0; })) << "row " << y;
}

} // namespace
