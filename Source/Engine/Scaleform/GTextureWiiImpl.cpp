/*
 * Fills a pipe texture in one of three ways: by converting an image, by laying out blank texels of
 * a given size for later Update calls, or by wrapping a texture object from the engine. The first
 * two own their texels through pTexData, and FreeTexels drops them before new contents are set.
 * TexSize is nonzero only for textures laid out by size, and Update relies on this to refuse the
 * others. Each successful change of contents is announced through NotifyChange.
 */
#include "Source/Engine/Scaleform/GTextureWiiImpl.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"
#include "Source/Engine/Scaleform/GTextureTiles.h"

#include <algorithm>
#include <cstring>

namespace Scaleform {

namespace {

// The pipe needs texel data on 32-byte boundaries, which are also the cache lines that
// DCFlushRange works on.
constexpr size_t kTexelAlignment = 32;

uint8_t* AllocTexels(size_t bytes) {
    GAllocator* allocator = GMemory::GetAllocator();
    return allocator ? static_cast<uint8_t*>(allocator->AllocAligned(bytes, kTexelAlignment)) : nullptr;
}

void FreeTexelBlock(uint8_t* block) {
    if (block && GMemory::GetAllocator()) GMemory::GetAllocator()->FreeAligned(block);
}

/// The smallest power of two at least `side`, doubling from 1 only while at most 512 (so never above 1024).
uint32_t GXSide(uint32_t side) {
    // A side of 100 gives 128, while 1500 stops at 1024, so larger pictures are shrunk.
    uint32_t gx = 1;
    while (gx < side && gx <= 512) gx *= 2;
    return gx;
}

uint32_t Half(uint32_t side) { return side > 1 ? side / 2 : 1; }

/// Levels of the full chain from w × h down to 1 × 1.
uint32_t ChainLength(uint32_t w, uint32_t h) {
    // 8 × 2 gives 4 levels: 8 × 2, 4 × 1, 2 × 1 and 1 × 1.
    uint32_t levels = 1;
    while (w > 1 || h > 1) {
        w = Half(w);
        h = Half(h);
        ++levels;
    }
    return levels;
}

size_t LevelBytes(GXTexFmt format, uint32_t w, uint32_t h) {
    switch (format) {
    case GX_TF_I8: return TileBytesI8(w, h);
    case GX_TF_CMPR: return TileBytesCMPR(w, h);
    default: return TileBytesRGBA8(w, h);
    }
}

size_t ChainBytes(GXTexFmt format, uint32_t w, uint32_t h, uint32_t levels) {
    size_t bytes = 0;
    // Each level is rounded to whole tiles by itself: I8 at 16 × 16 with two levels takes 256 + 64
    // = 320 bytes.
    for (uint32_t i = 0; i < levels; ++i, w = Half(w), h = Half(h)) bytes += LevelBytes(format, w, h);
    return bytes;
}

/// Whether the image's base level lies within its data.
bool BaseLevelFits(const GImageBase& image) {
    if (!image.pData || image.Width == 0 || image.Height == 0) return false;
    if (image.Format == GImageBase::Image_DXT1) return GImageBase::GetLevelSize(image.Format, image.Width, image.Height) <= image.DataSize;
    const size_t row = size_t(image.Width) * GImageBase::GetBytesPerPixel(image.Format);
    // The last row needs only its texels, not a full pitch. With 40-byte rows, a pitch of 64 and 3
    // rows, 64 * 2 + 40 = 168 bytes are enough.
    return image.Pitch >= row && size_t(image.Pitch) * (image.Height - 1) + row <= image.DataSize;
}

/// Halves a w × h picture of `bytes`-byte texels in place: 2×2 (or 2×1) averages.
void HalveInPlace(uint8_t* texels, uint32_t w, uint32_t h, int bytes) {
    // Working in place is possible because the write position never overtakes texels still to be
    // read. At least one side must be above 1: for 1 × 1 the last branch would read a second row
    // that does not exist.
    const uint32_t nw = Half(w), nh = Half(h);
    for (uint32_t y = 0; y < nh; ++y) {
        for (uint32_t x = 0; x < nw; ++x) {
            for (int k = 0; k < bytes; ++k) {
                const auto at = [&](uint32_t sx, uint32_t sy) { return uint32_t(texels[(size_t(sy) * w + sx) * bytes + k]); };
                uint32_t value;
                // The shift rounds down: 10, 20, 30 and 41 add up to 101 and give 25.
                if (w > 1 && h > 1) value = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2;
                else if (w > 1) value = (at(2 * x, y) + at(2 * x + 1, y)) >> 1;
                else value = (at(x, 2 * y) + at(x, 2 * y + 1)) >> 1;
                texels[(size_t(y) * nw + x) * bytes + k] = uint8_t(value);
            }
        }
    }
}

} // namespace

GTextureWiiImpl::GTextureWiiImpl(GRendererWiiImpl* renderer) : pRenderer(renderer) {}

GTextureWiiImpl::~GTextureWiiImpl() {
    FreeTexels();
    // pRenderer is null once ReleaseResources has run, and the node has been or is being unlinked
    // there.
    if (pRenderer) pRenderer->UnlinkTexture(this);
}

GRenderer* GTextureWiiImpl::GetRenderer() const { return pRenderer; }

void GTextureWiiImpl::NotifyChange(GRenderer* renderer, int changeType) {
    for (uint32_t i = 0; i < handlers.Count(); ++i) handlers.At(i)->OnChange(renderer, changeType);
}

void GTextureWiiImpl::FreeTexels() {
    // For a wrapped texture object pTexData is null, so the engine's texels are not touched.
    FreeTexelBlock(pTexData);
    pTexData = nullptr;
    texBytes = 0;
    Width = Height = 0;
    TexSize = 0;
}

void GTextureWiiImpl::ReleasedByRenderer() {
    FreeTexels();
    NotifyChange(pRenderer, ChangeHandler::Event_DataLost);
}

bool GTextureWiiImpl::InitTexture(GImageBase* image, int width, int height) {
    // The old contents go first, so any later failure leaves the texture empty. A null image asks
    // for just that and counts as success.
    FreeTexels();
    if (!image) {
        NotifyChange(pRenderer, ChangeHandler::Event_DataChange);
        return true;
    }
    GXTexFmt format;
    switch (image->Format) {
    case GImageBase::Image_ARGB_8888:
    case GImageBase::Image_RGB_888: format = GX_TF_RGBA8; break;
    case GImageBase::Image_A_8: format = GX_TF_I8; break;
    case GImageBase::Image_DXT1: format = GX_TF_CMPR; break;
    default: return false;
    }
    if (!BaseLevelFits(*image)) return false;
    const uint32_t gxWidth = GXSide(image->Width), gxHeight = GXSide(image->Height);
    // Block pictures are converted, never resized: their sides must already be the pipe's.
    if (format == GX_TF_CMPR && (gxWidth != image->Width || gxHeight != image->Height)) return false;
    // Room is made for the full chain even if the image brings fewer levels; the tiling step then
    // settles how many are used.
    uint32_t levels = image->MipMapCount > 1 ? ChainLength(gxWidth, gxHeight) : 1;
    texBytes = ChainBytes(format, gxWidth, gxHeight, levels);
    pTexData = AllocTexels(texBytes);
    if (!pTexData) {
        texBytes = 0;
        return false;
    }
    // Gives the padding in edge tiles, which the loaders skip, a defined value.
    std::memset(pTexData, 0, texBytes);
    IsAlpha = format == GX_TF_I8;
    IsTransparent = false;

    bool mipmap = false;
    bool filled;
    if (format == GX_TF_CMPR) {
        // Lowers levels to the number converted, which sets the LOD limit below; with one level
        // the limit is 0.
        filled = TileDxt(*image, gxWidth, gxHeight, &levels);
        mipmap = true;
    } else if (image->Format != GImageBase::Image_RGB_888 && image->Width == gxWidth && image->Height == gxHeight) {
        levels = TileOwnLevels(*image, levels);
        filled = true;
        mipmap = levels > 1;
    } else {
        // RGB pictures come here even at a fitting size, because the tile loader takes only 1 or 4
        // bytes per texel and the resize expands them to 4.
        filled = TileResized(*image, gxWidth, gxHeight, levels);
        mipmap = levels > 1;
    }
    if (!filled) {
        FreeTexels();
        return false;
    }
    // The reported size is the caller's or the image's, not the pipe's: a 100 × 60 picture sits in
    // 128 × 64 texels but reports 100 × 60.
    Width = width ? width : int(image->Width);
    Height = height ? height : int(image->Height);
    GXInitTexObj(&Tex, pTexData, uint16_t(gxWidth), uint16_t(gxHeight), format, GX_CLAMP, GX_CLAMP, mipmap);
    // The highest LOD is the last level's index, 7 for the 8 levels of 128 × 64. The negative bias
    // favours the sharper level.
    if (mipmap) GXInitTexObjLOD(&Tex, GX_LIN_MIP_LIN, GX_LINEAR, 0, float(levels - 1), -0.5f, false, false, GX_ANISO_1);
    // The texels were written through the CPU cache, and the pipe reads main memory.
    DCFlushRange(pTexData, uint32_t(texBytes));
    NotifyChange(pRenderer, ChangeHandler::Event_DataChange);
    return true;
}

bool GTextureWiiImpl::TileDxt(const GImageBase& image, uint32_t gxWidth, uint32_t gxHeight, uint32_t* levelsTaken) {
    // The same rule sized the buffer, so extra levels in the image cannot run past it.
    const uint32_t room = image.MipMapCount > 1 ? ChainLength(gxWidth, gxHeight) : 1;
    uint8_t* dst = pTexData;
    uint32_t taken = 0;
    for (uint32_t level = 0; level < std::min(image.MipMapCount, room); ++level) {
        uint32_t w = 0, h = 0;
        const uint8_t* data = image.GetMipMapLevelData(level, &w, &h);
        if (!data) break;
        dst = LoadTextureDxt(dst, data, w, h);
        ++taken;
    }
    *levelsTaken = taken;
    return taken > 0;
}

uint32_t GTextureWiiImpl::TileOwnLevels(const GImageBase& image, uint32_t levels) {
    const int bytes = image.Format == GImageBase::Image_A_8 ? 1 : 4;
    // Only the base level uses the image's own pitch; the smaller ones are read as tightly packed
    // rows.
    uint8_t* dst = LoadTextureTile(pTexData, image.pData, image.Width, image.Height, bytes, int(image.Pitch));
    uint32_t taken = 1;
    for (; taken < std::min(levels, image.MipMapCount); ++taken) {
        uint32_t w = 0, h = 0;
        const uint8_t* data = image.GetMipMapLevelData(taken, &w, &h);
        // A missing level ends the chain, and the lower count keeps the pipe from sampling the
        // blank rest.
        if (!data) break;
        dst = LoadTextureTile(dst, data, w, h, bytes, int(w) * bytes);
    }
    return taken;
}

bool GTextureWiiImpl::TileResized(const GImageBase& image, uint32_t gxWidth, uint32_t gxHeight, uint32_t levels) {
    const int bytes = image.Format == GImageBase::Image_A_8 ? 1 : 4;
    const GRenderer::ResizeImageType type = image.Format == GImageBase::Image_A_8 ? GRenderer::ResizeGray
                                            : image.Format == GImageBase::Image_RGB_888 ? GRenderer::ResizeRgbToRgba
                                                                                        : GRenderer::ResizeRgbaToRgba;
    const size_t tempBytes = size_t(gxWidth) * gxHeight * bytes;
    // Holds one untiled level at a time: the resized base first, then each smaller level halved
    // from the one before.
    auto* temp = static_cast<uint8_t*>(GMemory::Alloc(tempBytes));
    if (!temp) return false;
    GRenderer::ResizeImage(temp, int(gxWidth), int(gxHeight), int(gxWidth) * bytes, image.pData, int(image.Width), int(image.Height), int(image.Pitch), type);
    uint8_t* dst = LoadTextureTile(pTexData, temp, gxWidth, gxHeight, bytes, int(gxWidth) * bytes);
    uint32_t w = gxWidth, h = gxHeight;
    for (uint32_t level = 1; level < levels; ++level) {
        HalveInPlace(temp, w, h, bytes);
        w = Half(w);
        h = Half(h);
        dst = LoadTextureTile(dst, temp, w, h, bytes, int(w) * bytes);
    }
    GMemory::Free(temp);
    return true;
}

bool GTextureWiiImpl::InitTexture(int width, int height, GImageBase::ImageFormat format, int mipLevels, int targetWidth, int targetHeight) {
    if (width > kMaxSide || height > kMaxSide) return false;
    GXTexFmt gxFormat;
    switch (format) {
    case GImageBase::Image_ARGB_8888:
    case GImageBase::Image_RGB_888: gxFormat = GX_TF_RGBA8; break;
    case GImageBase::Image_A_8: gxFormat = GX_TF_I8; break;
    default: return false;
    }
    // mipLevels counts the levels below the base. 64 × 64 has a chain of 7, so 6 is the highest
    // value accepted. The checks up to here leave the old contents alone.
    if (width <= 0 || height <= 0 || mipLevels < 0 || uint32_t(mipLevels) >= ChainLength(uint32_t(width), uint32_t(height))) return false;
    FreeTexels();
    const size_t bytes = ChainBytes(gxFormat, uint32_t(width), uint32_t(height), uint32_t(mipLevels) + 1);
    pTexData = AllocTexels(bytes);
    if (!pTexData) return false;
    texBytes = bytes;
    // Updates never write the alpha of RGB pictures: it stays opaque.
    std::memset(pTexData, format == GImageBase::Image_RGB_888 ? 0xFF : 0, bytes);
    IsAlpha = gxFormat == GX_TF_I8;
    IsTransparent = false;
    Width = targetWidth ? targetWidth : width;
    Height = targetHeight ? targetHeight : height;
    // Opens the texture to Update, which works out level offsets from TexWidth and TexHeight
    // rather than from the reported size.
    TexSize = int(bytes);
    TexWidth = width;
    TexHeight = height;
    LastUse = kNoFence;
    GXInitTexObj(&Tex, pTexData, uint16_t(width), uint16_t(height), gxFormat, GX_CLAMP, GX_CLAMP, mipLevels != 0);
    GXInitTexObjLOD(&Tex, GX_LIN_MIP_LIN, GX_LINEAR, 0, float(mipLevels), -0.5f, false, false, GX_ANISO_1);
    NotifyChange(pRenderer, ChangeHandler::Event_DataChange);
    return true;
}

bool GTextureWiiImpl::Update(int level, int n, const UpdateRect* rects, const GImageBase* image) {
    // Only textures made by size have room laid out for updates.
    if (TexSize == 0 || !image || !rects || n <= 0 || level < 0 || level > kMaxLevels || !BaseLevelFits(*image)) return false;
    int texelBytes;
    switch (image->Format) {
    case GImageBase::Image_ARGB_8888:
    case GImageBase::Image_RGB_888: texelBytes = 4; break;
    case GImageBase::Image_A_8: texelBytes = 1; break;
    default: return false;
    }
    // One-byte images go only to I8 textures and colour images only to RGBA8.
    if ((texelBytes == 1) != IsAlpha) return false;
    const uint32_t sourceBytes = GImageBase::GetBytesPerPixel(image->Format);
    // Waits on the recorded fence before any texel changes, so that the pipe does not read them
    // halfway through.
    if (LastUse != kNoFence && pRenderer && pRenderer->pRenderSync) pRenderer->pRenderSync->WaitFence(LastUse);

    const GXTexFmt format = IsAlpha ? GX_TF_I8 : GX_TF_RGBA8;
    uint32_t w = uint32_t(TexWidth), h = uint32_t(TexHeight);
    size_t start = 0;
    // Level 2 of a 16 × 16 RGBA8 texture starts after 1024 + 256 = 1280 bytes.
    for (int i = 0; i < level; ++i, w = Half(w), h = Half(h)) start += LevelBytes(format, w, h);
    const size_t levelBytes = LevelBytes(format, w, h);
    // Every level takes at least one tile, so a level that was not laid out ends past TexSize and
    // is refused here.
    if (start + levelBytes > size_t(TexSize)) return false;
    uint8_t* base = pTexData + start;
    const uint32_t roundedWidth = IsAlpha ? (w + 7) & ~7u : (w + 3) & ~3u;

    for (int r = 0; r < n; ++r) {
        const UpdateRect& rect = rects[r];
        // Clipped to the image's texels and to the level.
        const int left = std::max(rect.src.Left, 0), top = std::max(rect.src.Top, 0);
        const int right = std::min(rect.src.Right, int(image->Width)), bottom = std::min(rect.src.Bottom, int(image->Height));
        for (int y = top; y < bottom; ++y) {
            // Measured from the unclipped src.Top, so clipping does not shift the rest: with Top
            // -2 and dest.y 10, image row 0 lands on row 12. The 64-bit sum cannot overflow.
            const int64_t ty = int64_t(rect.dest.y) + y - rect.src.Top;
            if (ty < 0 || ty >= int64_t(h)) continue;
            const uint8_t* row = image->pData + size_t(image->Pitch) * size_t(y);
            for (int x = left; x < right; ++x) {
                const int64_t tx = int64_t(rect.dest.x) + x - rect.src.Left;
                if (tx < 0 || tx >= int64_t(w)) continue;
                const uint32_t X = uint32_t(tx), Y = uint32_t(ty);
                const uint8_t* texel = row + size_t(x) * sourceBytes;
                if (IsAlpha) {
                    // Tile rows above, tiles to the left, row in the tile, then column. For w =
                    // 16, X = 9 and Y = 5 that is 64 + 32 + 8 + 1 = 105.
                    base[size_t(Y & ~3u) * roundedWidth + (X / 8) * 32 + (Y % 4) * 8 + (X % 8)] = texel[0];
                    continue;
                }
                // The same steps with 64-byte tiles and 2-byte pairs: w = 8, X = 5 and Y = 6 give
                // 128 + 64 + 16 + 2 = 210.
                uint8_t* ar = base + size_t(Y & ~3u) * roundedWidth * 4 + (X / 4) * 64 + (Y % 4) * 8 + (X % 4) * 2;
                if (image->Format == GImageBase::Image_ARGB_8888) ar[0] = texel[3];
                ar[1] = texel[0];
                ar[32] = texel[1];
                ar[33] = texel[2];
            }
        }
    }
    // Flushing puts the new texels in main memory; invalidating then makes the pipe fetch them
    // instead of using its cached copies.
    DCFlushRange(base, uint32_t(levelBytes));
    GXInvalidateTexAll();
    NotifyChange(pRenderer, ChangeHandler::Event_DataChange);
    return true;
}

bool GTextureWiiImpl::InitTextureFromTexObj(GXTexObj* texObj, int width, int height, bool isAlpha, GXTexObj* alphaTexObj) {
    if (!texObj) return false;
    FreeTexels();
    // The object itself is copied, so the caller's GXTexObj may go, but the texels it points to
    // must stay. With TexSize at 0, Update refuses this texture.
    Tex = *texObj;
    Width = width;
    Height = height;
    IsAlpha = isAlpha;
    IsTransparent = alphaTexObj != nullptr;
    // Without an alpha object AlphaTex keeps its former value, so IsTransparent has to be checked
    // before using it.
    if (alphaTexObj) AlphaTex = *alphaTexObj;
    NotifyChange(pRenderer, ChangeHandler::Event_DataChange);
    return true;
}

} // namespace Scaleform
