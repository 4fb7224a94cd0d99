#pragma once
// A picture as the movie kit hands it to a renderer: texels in rows of `Pitch` bytes, then the mip
// levels it carries, one after the other.

#include <cstddef>
#include <cstdint>

class GImageBase {
public:
    enum ImageFormat : int {
        Image_None = 0,
        Image_ARGB_8888 = 1, ///< 4 bytes a texel: red, green, blue, alpha in memory order
        Image_RGB_888 = 2,   ///< 3 bytes a texel: red, green, blue
        Image_L_8 = 8,
        Image_A_8 = 9,
        Image_DXT1 = 10, ///< 8-byte blocks of 4×4 texels
        Image_DXT3 = 11,
        Image_DXT5 = 12,
        Image_P_8 = 13,
    };

    ImageFormat Format = Image_None;
    uint32_t Width = 0, Height = 0;
    uint32_t Pitch = 0;
    uint8_t* pData = nullptr;
    /// Bytes at pData, all levels included.
    size_t DataSize = 0;
    uint32_t MipMapCount = 1;

    /// Bytes of one level of w × h texels in this format (DXT rows are rows of blocks).
    static size_t GetMipMapLevelSize(ImageFormat format, uint32_t w, uint32_t h);
    /// Level `level`'s texels and size, or null when the image holds no such level within DataSize.
    const uint8_t* GetMipMapLevelData(uint32_t level, uint32_t* width, uint32_t* height) const;
    /// Bytes a texel (0 for block formats).
    static uint32_t GetBytesPerPixel(ImageFormat format);
};
