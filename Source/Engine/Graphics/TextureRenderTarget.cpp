/*
 * Makes the textures of a render target and fills them from the frame buffer. The parameters are
 * stored first, the textures are made at RenderAttach or CreateImmediate, and each Finish copies
 * the drawn area into them. The format word and numTextures steer all of it: pixel format, one
 * texture or four, and texels in own or shared memory. Null texel pointers mark textures that were
 * not made, and the copy step skips them.
 */
#include "Source/Engine/Graphics/TextureRenderTarget.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

namespace {

GXTexObj* NewTargetTexObj() {
    return static_cast<GXTexObj*>(Memory::AllocGlobalHeap(sizeof(GXTexObj), Memory::GlobalHeapMain, 32, eMemMgrTag_AssetManager, false));
}

// The texture shows `texels` as a w x h texture of the format: clamped, no mipmaps, linear, LOD 0..0.
void InitTargetTexture(Texture& t, uint8_t* texels, uint32_t w, uint32_t h, GXTexFmt format) {
    // Either allocation may have failed, and a texture object must not be set up over null texels.
    if (!t.tex || !texels) return;
    InitClampedTexObj(t.tex, texels, static_cast<uint16_t>(w), static_cast<uint16_t>(h), format);
}

// Copies (x, y, w, h) of the frame buffer, box-filtered to half size, into `texels` (clearing it).
void CopyQuadrant(uint8_t* texels, uint32_t bytes, int x, int y, int w, int h, uint32_t destWidth, uint32_t destHeight, GXTexFmt format) {
    if (!texels) return;
    // The graphics processor writes main memory behind the processor's cache. Lines still cached
    // for this range are dropped first, or they could later be written back over the copied
    // texels.
    DCInvalidateRange(texels, bytes);
    GXSetTexCopySrc(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    // The last argument turns on the 2:1 box filter, which is why the destination is half the
    // source in each direction.
    GXSetTexCopyDst(static_cast<uint16_t>(destWidth), static_cast<uint16_t>(destHeight), format, true);
    // True clears the copied area as it is read, which is what lets StartTextureRenderTarget do
    // nothing.
    GXCopyTex(texels, true);
    GXPixModeSync();
    DCFlushRange(texels, bytes);
}

void ReleaseTexObj(Texture& t) {
    Memory::FreeGlobalHeap(t.tex, Memory::GlobalHeapMain);
    t.tex = nullptr;
}

} // namespace

GXTexFmt TargetTextureFormat(int format) {
    switch (format & kTargetPixelKindMask) {
    case 4: return GX_TF_RGB5A3;
    case 8: return GX_TF_RGB565;
    case 16: return GX_TF_I8;
    case 32: return GX_TF_IA8;
    default: return GX_TF_RGBA8;
    }
}

void TextureRenderTargetCommon::StoreFormat(int targetFormat) {
    format = targetFormat;
    depth = (targetFormat & kTargetDepth) != 0;
    msaa = (targetFormat & kTargetMsaa) != 0;
}

// The texture count is ignored here; the TextureRenderTargetWii override keeps it.
void TextureRenderTargetCommon::Create(int targetWidth, int targetHeight, int targetFormat, int) {
    width = targetWidth;
    height = targetHeight;
    StoreFormat(targetFormat);
}

void TextureRenderTargetCommon::Create(int targetWidth, int targetHeight, Texture& t) {
    // Copies the pointer alone, so both textures refer to one texture object.
    texture.tex = t.tex;
    width = targetWidth;
    height = targetHeight;
}

void TextureRenderTargetCommon::CreateImmediate(int targetWidth, int targetHeight, int targetFormat) {
    width = targetWidth;
    height = targetHeight;
    StoreFormat(targetFormat);
    CreateTexture(targetFormat);
}

void TextureRenderTargetCommon::RenderAttach() {
    Node::RenderAttach();
    CreateTexture(format);
}

void TextureRenderTargetWii::Create(int targetWidth, int targetHeight, int targetFormat, int textureCount) {
    TextureRenderTargetCommon::Create(targetWidth, targetHeight, targetFormat, textureCount);
    // Must be set before CreateTexture runs, since it decides how the area is divided.
    numTextures = static_cast<uint32_t>(textureCount);
}

void TextureRenderTargetWii::CreateTexture(int targetFormat) {
    if (texData) DestroyTexture(); // made before: not left behind
    StoreFormat(targetFormat);
    const GXTexFmt texFormat = TargetTextureFormat(targetFormat);
    const bool four = numTextures == 4;
    // Half of the drawn area, or half of a quadrant: a 512 x 512 target with four textures has 256
    // x 256 quadrants and 128 x 128 textures.
    destWidth = static_cast<uint32_t>(four ? width / 4 : width / 2);
    destHeight = static_cast<uint32_t>(four ? height / 4 : height / 2);
    texDataSize = GXGetTexBufferSize(static_cast<uint16_t>(destWidth), static_cast<uint16_t>(destHeight), texFormat, false, 0);
    texture.width = width;
    texture.height = height;
    texture.numTextures = static_cast<int>(numTextures);

    const bool shared = (targetFormat & kTargetSharedMemory) != 0;
    // The shared block must hold all the textures together. Four I8 textures of 128 x 128 take
    // 16384 bytes each, so 65536 bytes are needed.
    if (shared && ScreenRenderTargetWii::HDRShadowSharedBufferSize < (FourTextures() ? 4u : 1u) * texDataSize) {
        // Without the glow's work memory, or with too little of it, the texels would land outside it.
        OSReport("TextureRenderTarget: %ux%u textures do not fit the shared work memory (%u bytes)\n", destWidth, destHeight,
                 ScreenRenderTargetWii::HDRShadowSharedBufferSize);
        // No texture object or texel pointer has been set at this point, so Finish finds null
        // texels and copies nothing.
        return;
    }
    Texture* const textures[4] = {&texture, &texture2, &texture3, &texture4};
    uint8_t** const data[4] = {&texData, &texData2, &texData3, &texData4};
    const int count = FourTextures() ? 4 : 1;
    for (int i = 0; i < count; ++i) {
        // In shared memory the texels lie back to back: at 16384 bytes a texture, index 2 starts
        // at byte 32768. The 32 passed for separate blocks matches the 32-byte alignment GX needs
        // for texels and copy destinations.
        textures[i]->tex = NewTargetTexObj();
        *data[i] = shared ? ScreenRenderTargetWii::HDRShadowSharedBuffer + static_cast<uint32_t>(i) * texDataSize
                          : static_cast<uint8_t*>(Memory::AllocGlobalHeap(texDataSize, Memory::GlobalHeapMain, 32, eMemMgrTag_Texture, false));
        InitTargetTexture(*textures[i], *data[i], destWidth, destHeight, texFormat);
    }
}

void TextureRenderTargetWii::DestroyTexture() {
    const bool shared = (format & kTargetSharedMemory) != 0;
    Texture* const textures[4] = {&texture, &texture2, &texture3, &texture4};
    uint8_t** const data[4] = {&texData, &texData2, &texData3, &texData4};
    const int count = FourTextures() ? 4 : 1;
    for (int i = 0; i < count; ++i) {
        ReleaseTexObj(*textures[i]);
        // Shared texels belong to ScreenRenderTargetWii and are only forgotten here, whereas the
        // texture objects come from the heap in both cases.
        if (!shared) Memory::FreeGlobalHeap(*data[i], Memory::GlobalHeapMain);
        *data[i] = nullptr;
    }
}

const Texture* TextureRenderTargetWii::TextureAt(int i) const {
    const Texture* const textures[4] = {&texture, &texture2, &texture3, &texture4};
    if (i < 0 || i >= (FourTextures() ? 4 : 1) || !textures[i]->tex) return nullptr;
    return textures[i];
}

void TextureRenderTargetWii::Finish() {
    const GXTexFmt texFormat = TargetTextureFormat(format);
    const bool four = numTextures == 4;
    // Size of the source area of one copy. For a 512 x 512 target with four textures f and g are
    // 256, and the sources start at (0, 0), (256, 0), (0, 256) and (256, 256), in the order of the
    // textures.
    const int f = four ? width / 2 : width, g = four ? height / 2 : height;
    CopyQuadrant(texData, texDataSize, 0, 0, f, g, destWidth, destHeight, texFormat);
    if (!four) return;
    CopyQuadrant(texData2, texDataSize, f, 0, f, g, destWidth, destHeight, texFormat);
    CopyQuadrant(texData3, texDataSize, 0, g, f, g, destWidth, destHeight, texFormat);
    CopyQuadrant(texData4, texDataSize, f, g, f, g, destWidth, destHeight, texFormat);
}

} // namespace Graphics
