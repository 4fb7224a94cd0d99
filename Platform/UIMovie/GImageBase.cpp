/*
 * Computes the sizes of image levels and finds a mip level's texels by walking over the levels
 * before it. Block formats are counted in rows of 4×4 blocks, the others in rows of texels.
 */
#include "Platform/UIMovie/GImageBase.h"

namespace {

bool IsBlockImageFormat(GImageBase::ImageFormat format)
{
    return format == GImageBase::Image_DXT1 || format == GImageBase::Image_DXT3 || format == GImageBase::Image_DXT5;
}

uint32_t ImageLevelRows(GImageBase::ImageFormat format, uint32_t height)
{
    // Partial blocks count whole: a height of 5 gives 2 rows.
    return IsBlockImageFormat(format) ? (height + 3) / 4 : height;
}

} // namespace

uint32_t GImageBase::GetBytesPerPixel(ImageFormat format)
{
    switch (format) {
    case Image_ARGB_8888: return 4;
    case Image_RGB_888: return 3;
    case Image_L_8:
    case Image_A_8:
    case Image_P_8: return 1;
    default: return 0;
    }
}

uint32_t GImageBase::GetPitch(ImageFormat format, uint32_t width)
{
    switch (format) {
    // A width of 10 takes 3 blocks, so 24 bytes a row.
    case Image_DXT1: return ((width + 3) / 4) * 8;
    case Image_DXT3:
    case Image_DXT5: return ((width + 3) / 4) * 16;
    default: return width * GetBytesPerPixel(format);
    }
}

uint32_t GImageBase::GetLevelSize(ImageFormat format, uint32_t width, uint32_t height)
{
    return GetPitch(format, width) * ImageLevelRows(format, height);
}

const uint8_t* GImageBase::GetMipMapLevelData(uint32_t level, uint32_t* width, uint32_t* height, uint32_t* pitch) const
{
    if (pData == nullptr || level >= MipMapCount || Width == 0 || Height == 0)
        return nullptr;
    uint32_t w = Width;
    uint32_t h = Height;
    uint64_t offset = 0;
    for (uint32_t i = 0; i < level; ++i) {
        // Only the base level uses the stored Pitch, which may differ from the packed one.
        offset += i == 0 ? uint64_t(Pitch) * ImageLevelRows(Format, h) : GetLevelSize(Format, w, h);
        // Sizes halve rounding down but stop at 1, so 5 goes to 2, then 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    const uint32_t levelPitch = level == 0 ? Pitch : GetPitch(Format, w);
    // The sum is in 64 bits, so it cannot wrap before being compared with DataSize.
    if (offset + uint64_t(levelPitch) * ImageLevelRows(Format, h) > DataSize)
        return nullptr;
    *width = w;
    *height = h;
    if (pitch != nullptr)
        *pitch = levelPitch;
    return pData + offset;
}
