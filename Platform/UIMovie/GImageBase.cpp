#include "Platform/UIMovie/GImageBase.h"

uint32_t GImageBase::GetBytesPerPixel(ImageFormat format) {
    switch (format) {
    case Image_ARGB_8888: return 4;
    case Image_RGB_888: return 3;
    case Image_L_8:
    case Image_A_8:
    case Image_P_8: return 1;
    default: return 0;
    }
}

size_t GImageBase::GetMipMapLevelSize(ImageFormat format, uint32_t w, uint32_t h) {
    switch (format) {
    case Image_DXT1: return size_t((w + 3) / 4) * ((h + 3) / 4) * 8;
    case Image_DXT3:
    case Image_DXT5: return size_t((w + 3) / 4) * ((h + 3) / 4) * 16;
    default: return size_t(w) * h * GetBytesPerPixel(format);
    }
}

const uint8_t* GImageBase::GetMipMapLevelData(uint32_t level, uint32_t* width, uint32_t* height) const {
    if (!pData || level >= MipMapCount) return nullptr;
    uint32_t w = Width, h = Height;
    size_t offset = 0;
    for (uint32_t i = 0; i < level; ++i) {
        offset += i == 0 && GetBytesPerPixel(Format) ? size_t(Pitch) * h : GetMipMapLevelSize(Format, w, h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    const size_t size = level == 0 && GetBytesPerPixel(Format) ? size_t(Pitch) * h : GetMipMapLevelSize(Format, w, h);
    if (offset > DataSize || size > DataSize - offset) return nullptr;
    if (width) *width = w;
    if (height) *height = h;
    return pData + offset;
}
