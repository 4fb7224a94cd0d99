#pragma once
// A movie texture in the pipe's tiled layouts, its texels in the movie kit's memory, listed by the
// renderer that made it.

#include "Source/Engine/Scaleform/GHandlerList.h"
#include "Source/Engine/Scaleform/GTextureWii.h"

#include <cstdint>

namespace Scaleform {

class GRendererWiiImpl;

class GTextureWiiImpl final : public GTextureWii {
public:
    static constexpr uint32_t kNoFence = 0xFFFFFFFF;
    static constexpr int kMaxSide = 1024;
    static constexpr int kMaxLevels = 11; ///< a 1024-texel side halves 10 times

    explicit GTextureWiiImpl(GRendererWiiImpl* renderer);
    ~GTextureWiiImpl() override;

    bool InitTexture(GImageBase* image, int width, int height) override;
    bool InitTextureFromFile(const char*, int, int) override { return false; }
    bool InitTexture(int width, int height, GImageBase::ImageFormat format, int mipLevels, int targetWidth, int targetHeight) override;
    bool Update(int level, int n, const UpdateRect* rects, const GImageBase* image) override;
    GRenderer* GetRenderer() const override;
    bool IsDataValid() const override { return Width != 0; }
    void* GetUserData() const override { return UserHandle; }
    void SetUserData(void* data) override { UserHandle = data; }
    void AddChangeHandler(ChangeHandler* handler) override { handlers.Add(handler); }
    void RemoveChangeHandler(ChangeHandler* handler) override { handlers.Remove(handler); }
    bool InitTextureFromTexObj(GXTexObj* texObj, int width, int height, bool isAlpha, GXTexObj* alphaTexObj) override;

    /// Tells every change handler.
    void NotifyChange(GRenderer* renderer, int changeType);
    /// The renderer lets the texture go: its texels are freed and its handlers told (change 2).
    void ReleasedByRenderer();
    /// Bytes of the texels this texture owns (all levels).
    size_t TexelBytes() const { return texBytes; }
    /// Frees the texels and zeroes the sizes.
    void FreeTexels();

    void* UserHandle = nullptr;
    GRendererWiiImpl* pRenderer;
    int Width = 0, Height = 0;
    uint8_t* pTexData = nullptr;
    int TexWidth = 0, TexHeight = 0;
    int TexSize = 0;
    GXTexObj Tex{};
    GXTexObj AlphaTex{};
    mutable uint32_t LastUse = kNoFence; ///< set by draws, which see the texture as const
    bool IsAlpha = false;
    bool IsTransparent = false;

private:
    /// Tiles an image whose sides already match the GX size, its own levels from its own data; the
    /// number of levels it held.
    uint32_t TileOwnLevels(const GImageBase& image, uint32_t levels);
    /// Resizes the image to the GX size and tiles it, with a generated chain of `levels`.
    bool TileResized(const GImageBase& image, uint32_t gxWidth, uint32_t gxHeight, uint32_t levels);
    bool TileDxt(const GImageBase& image, uint32_t gxWidth, uint32_t gxHeight, uint32_t* levelsTaken);

    GHandlerList<ChangeHandler> handlers;
    size_t texBytes = 0;
};

} // namespace Scaleform
