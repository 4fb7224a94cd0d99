#pragma once
// Golden pictures of the software pipe: the EFB copied out and converted back as the frame dump sees
// it, compared with a committed PNG (each channel within 3 of it), or written instead when
// VYRN_WRITE_GOLDEN is set, for review.

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Host/PngFile.h"
#include "SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

/// The side × side EFB copied through `xfb` (side × side × 2 bytes) as RGB.
inline std::vector<uint8_t> CopiedPicture(std::vector<uint8_t>& xfb, int side) {
    GXCopyDisp(xfb.data(), false);
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y) VIConvertLine(xfb.data() + y * side * 2, side, rgb.data() + y * side * 3);
    return rgb;
}

/// Compares `rgb` (side × side) with SourceTreeDir()/`folder`/`name`.png.
inline void ExpectGoldenPicture(const std::vector<uint8_t>& rgb, int side, const char* folder, const char* name) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%s/%s.png", SourceTreeDir(), folder, name);
    if (std::getenv("VYRN_WRITE_GOLDEN")) {
        ASSERT_TRUE(Host::WritePngRgb(path, side, side, rgb.data()));
        return;
    }
    std::vector<uint8_t> golden;
    uint32_t w = 0, h = 0;
    const char* why = "";
    ASSERT_TRUE(Host::ReadPngRgba(path, 4096, golden, w, h, why)) << path << ": " << why;
    ASSERT_EQ(w, static_cast<uint32_t>(side));
    ASSERT_EQ(h, static_cast<uint32_t>(side));
    int worst = 0;
    for (int i = 0; i < side * side; ++i)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(rgb[3 * i + k] - golden[4 * i + k]));
    EXPECT_LE(worst, 3) << name;
}
