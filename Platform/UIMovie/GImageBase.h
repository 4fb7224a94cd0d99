#pragma once
// The movie kit's image record: a picture's format, size and texels, with its mip levels stored one
// after another (the base level rows `Pitch` bytes apart, the smaller levels packed).

#include <cstdint>

class GImageBase {
public:
    enum ImageFormat : int {
        Image_None = 0,
        Image_ARGB_8888 = 1,  // 4 bytes: red, green, blue, alpha in memory order
        Image_RGB_888 = 2,    // 3 bytes: red, green, blue
        Image_L_8 = 3,
        Image_A_8 = 4,        // 1 byte of alpha
        Image_DXT1 = 5,       // 8-byte 4×4 blocks
        Image_DXT3 = 6,
        Image_DXT5 = 7,
        Image_P_8 = 8,
    };

    ImageFormat Format = Image_None;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Pitch = 0;
    uint8_t* pData = nullptr;
    /// Bytes at pData, all levels together.
    uint32_t DataSize = 0;
    uint32_t MipMapCount = 1;

    virtual ~GImageBase() = default;

    /// Bytes per texel of the uncompressed formats; 0 for block formats and none.
    static uint32_t GetBytesPerPixel(ImageFormat format);
    /// Row pitch of a packed level `width` texels wide.
    static uint32_t GetPitch(ImageFormat format, uint32_t width);
    /// Bytes of one packed level.
    static uint32_t GetLevelSize(ImageFormat format, uint32_t width, uint32_t height);

    /// Level `level`'s texels and size, or null when the image has no such level (or too few bytes).
    const uint8_t* GetMipMapLevelData(uint32_t level, uint32_t* width, uint32_t* height, uint32_t* pitch = nullptr) const;
};
