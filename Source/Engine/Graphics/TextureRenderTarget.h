#pragma once
// Texture render targets: a view draws into the embedded frame buffer at the target's size in the
// top-left corner, and when it finishes the target copies that area, box-filtered to half its width
// and height, into its texture. In the four-texture form each quadrant of the area becomes a texture
// of its own (a 2 x 2 tiling of shadow maps drawn in one pass). A target may keep its texels in the
// glow's work memory instead of allocating its own.

#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Texture.h"

#include <cstdint>

namespace Graphics {

/// Bits of a texture render target's format word.
enum TextureTargetFormat : int {
    kTargetPixelKindMask = 0xFF, ///< 4 RGB5A3, 8 RGB565, 16 I8, 32 IA8, anything else RGBA8
    kTargetDepth = 0x10000,
    kTargetMsaa = 0x20000,
    kTargetFourTextures = 0x40000, ///< with numTextures 4
    kTargetSharedMemory = 0x80000, ///< texels in ScreenRenderTargetWii::HDRShadowSharedBuffer
};

/// The console texture format of a format word's pixel kind.
GXTexFmt TargetTextureFormat(int format);

class TextureRenderTargetCommon : public RenderTarget {
public:
    TextureRenderTargetCommon() { type = T_TextureRenderTarget; }
    /// Stores the parameters; the texture is made at RenderAttach.
    virtual void Create(int targetWidth, int targetHeight, int targetFormat, int textureCount);
    /// The target's texture shows t's texture object.
    virtual void Create(int targetWidth, int targetHeight, Texture& t);
    /// Stores the parameters and makes the texture at once.
    virtual void CreateImmediate(int targetWidth, int targetHeight, int targetFormat);
    virtual void Destroy() { DestroyTexture(); }
    /// Nothing to do on this console: the copies of the last Finish cleared the area.
    virtual void StartTextureRenderTarget(bool, bool) {}
    virtual void Clear(int) {}
    virtual void CreateTexture(int targetFormat) = 0;
    virtual void DestroyTexture() = 0;

    void RenderAttach() override;
    /// The textures stay until Destroy.
    void RenderDetach() override {}
    void Start() override { StartTextureRenderTarget(true, true); }

    Texture texture;
    bool msaa = false;
    bool depth = false;
    int format = 1;

protected:
    void StoreFormat(int targetFormat);
};

class TextureRenderTargetWii : public TextureRenderTargetCommon {
public:
    TextureRenderTargetWii() = default;
    TextureRenderTargetWii(const TextureRenderTargetWii&) = delete;
    TextureRenderTargetWii& operator=(const TextureRenderTargetWii&) = delete;

    void Create(int targetWidth, int targetHeight, int targetFormat, int textureCount) override;
    using TextureRenderTargetCommon::Create;
    /// Texture objects and texel memory (none of its own in the shared work memory); a failed
    /// allocation leaves the target without textures, after the heap's report.
    void CreateTexture(int targetFormat) override;
    void DestroyTexture() override;
    /// Copies the drawn area, or each of its quadrants, into the textures; the copies clear it.
    void Finish() override;

    /// True when the target has four textures.
    bool FourTextures() const { return (format & kTargetFourTextures) != 0 && numTextures == 4; }
    /// Texture i (0 to 3) of the four, or the one texture for 0; null past them or before it is made.
    const Texture* TextureAt(int i) const;

    Texture texture2, texture3, texture4;
    uint32_t numTextures = 0;
    uint32_t destWidth = 0, destHeight = 0; ///< of each texture
    uint8_t* texData = nullptr;
    uint8_t* texData2 = nullptr;
    uint8_t* texData3 = nullptr;
    uint8_t* texData4 = nullptr;
    uint32_t texDataSize = 0; ///< bytes of one texture
};

/// A depth texture target: nothing to draw into on this console.
class DepthTextureRenderTargetWii : public TextureRenderTargetCommon {
public:
    void RenderDetach() override { DestroyTexture(); }
    void CreateTexture(int) override {}
    void DestroyTexture() override {}
};

} // namespace Graphics
