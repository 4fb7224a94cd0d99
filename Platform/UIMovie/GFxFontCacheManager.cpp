/*
 * Copies glyphs from font atlases into shared A8 textures on first use and draws text quads from
 * there. DrawGlyphs asks Take for each glyph; Take returns a held one, or has Place reserve a slot
 * and uploads the texels through staging_. Nothing is evicted singly: once room runs out, new
 * glyphs are drawn from their atlas until the whole cache is emptied. InitTextures must succeed
 * for a renderer before anything is cached, and ForgetImages must run before an image's texels are
 * freed.
 */
#include "Platform/UIMovie/GFxFontCacheManager.h"

#include "Platform/UIMovie/GAllocator.h"
#include "Platform/UIMovie/GTexture.h"

#include <cmath>
#include <cstring>

namespace {

unsigned ClampCacheSide(unsigned value, unsigned most)
{
    // Zero becomes 1, so no texture or buffer side is empty; 4096 against a limit of 1024 becomes
    // 1024.
    return value < 1 ? 1 : value > most ? most : value;
}

} // namespace

GFxFontCacheManager::~GFxFontCacheManager()
{
    DropTextures();
}

void GFxFontCacheManager::SetTextureConfig(const TextureConfig& config)
{
    // MaxSlotHeight stays as given, since Take also tests each slot against the buffer and texture
    // sizes.
    config_ = config;
    config_.TextureWidth = ClampCacheSide(config.TextureWidth, kMaxTextureSide);
    config_.TextureHeight = ClampCacheSide(config.TextureHeight, kMaxTextureSide);
    config_.MaxNumTextures = ClampCacheSide(config.MaxNumTextures, kMaxTextures);
    config_.TexUpdWidth = ClampCacheSide(config.TexUpdWidth, kMaxTextureSide);
    config_.TexUpdHeight = ClampCacheSide(config.TexUpdHeight, kMaxTextureSide);
    config_.SlotPadding = config.SlotPadding > 16 ? 16 : config.SlotPadding;
    GRenderer* renderer = renderer_;
    // With no renderer this just empties the cache, and the new geometry waits for the next
    // InitTextures.
    InitTextures(renderer);
}

void GFxFontCacheManager::Empty()
{
    // The textures keep their old texels; with the rows forgotten, later slots simply overwrite
    // them. Glyph pointers handed out earlier no longer mean anything.
    glyphCount_ = 0;
    rowCount_ = 0;
}

void GFxFontCacheManager::DropTextures()
{
    for (GTexture*& texture : textures_) {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
    GMemory::Free(staging_.pData);
    staging_.pData = nullptr;
    // A null renderer_ also switches caching off in DrawGlyphs, so the missing buffer and textures
    // are not touched.
    renderer_ = nullptr;
    Empty();
}

bool GFxFontCacheManager::InitTextures(GRenderer* renderer)
{
    DropTextures();
    if (renderer == nullptr)
        return false;
    staging_.Format = GImageBase::Image_A_8;
    staging_.Width = config_.TexUpdWidth;
    staging_.Height = config_.TexUpdHeight;
    staging_.Pitch = config_.TexUpdWidth;
    staging_.DataSize = config_.TexUpdWidth * config_.TexUpdHeight;
    staging_.pData = static_cast<uint8_t*>(GMemory::Alloc(staging_.DataSize));
    if (staging_.pData == nullptr)
        return false;
    for (unsigned i = 0; i < config_.MaxNumTextures; ++i) {
        GTexture* texture = renderer->CreateTexture();
        // Getting fewer textures than configured is accepted. They fill the array from index 0
        // without gaps, so Place can stop at the first null.
        if (texture == nullptr)
            break;
        if (!texture->InitTexture(int(config_.TextureWidth), int(config_.TextureHeight), GImageBase::Image_A_8, 1,
                int(config_.TextureWidth), int(config_.TextureHeight))) {
            texture->Release();
            break;
        }
        textures_[i] = texture;
    }
    if (textures_[0] == nullptr) {
        DropTextures();
        return false;
    }
    // Set last, so a non-null renderer_ means that the staging buffer and at least texture 0
    // exist.
    renderer_ = renderer;
    return true;
}

const GFxFontCacheManager::Glyph* GFxFontCacheManager::Held(const uint8_t* texels, int x, int y, int width,
    int height) const
{
    for (int i = 0; i < glyphCount_; ++i) {
        const Glyph& glyph = glyphs_[i];
        // A glyph's identity is the address of its atlas texels plus its rectangle. A new image at
        // a reused address would match old entries, hence ForgetImages.
        if (glyph.texels == texels && glyph.x == x && glyph.y == y && glyph.width == width && glyph.height == height)
            return &glyph;
    }
    return nullptr;
}

bool GFxFontCacheManager::FindGlyph(const GImageBase& atlas, int x, int y, int width, int height, unsigned* texture,
    int* left, int* top) const
{
    const Glyph* glyph = Held(atlas.pData, x, y, width, height);
    if (glyph == nullptr)
        return false;
    *texture = glyph->texture;
    *left = glyph->left;
    *top = glyph->top;
    return true;
}

bool GFxFontCacheManager::Place(int slotWidth, int slotHeight, unsigned* texture, int* left, int* top)
{
    const int textureWidth = int(config_.TextureWidth);
    for (int i = 0; i < rowCount_; ++i) {
        Row& row = rows_[i];
        // A row takes only slots of exactly its own height. With padding 2, a 20 by 30 glyph needs
        // a 24 by 34 slot: the first sits at left 0, the next of that height at left 24, and a
        // slot 36 high opens a new row at top 34.
        if (row.height == slotHeight && row.used + slotWidth <= textureWidth) {
            *texture = row.texture;
            *left = row.used;
            *top = row.top;
            row.used = uint16_t(row.used + slotWidth);
            return true;
        }
    }
    if (rowCount_ == kMaxRows)
        return false;
    // A new row below the last one, or at the top of the next texture.
    unsigned rowTexture = 0;
    int rowTop = 0;
    if (rowCount_ > 0) {
        const Row& last = rows_[rowCount_ - 1];
        rowTexture = last.texture;
        rowTop = last.top + last.height;
        // If the last row ends at 1020 in a texture 1024 high, a slot 34 high would reach 1054, so
        // it starts at the top of the next texture.
        if (rowTop + slotHeight > int(config_.TextureHeight)) {
            ++rowTexture;
            rowTop = 0;
        }
    }
    // The height is tested again because moving to a new texture resets rowTop to 0, where even an
    // oversized slot would seem to fit. No row has been added yet, so a refusal changes nothing.
    if (rowTexture >= kMaxTextures || textures_[rowTexture] == nullptr || slotHeight > int(config_.TextureHeight))
        return false;
    rows_[rowCount_++] = {uint8_t(rowTexture), uint16_t(rowTop), uint16_t(slotHeight), uint16_t(slotWidth)};
    *texture = rowTexture;
    *left = 0;
    *top = rowTop;
    return true;
}

const GFxFontCacheManager::Glyph* GFxFontCacheManager::Take(const GImageBase& atlas, int x, int y, int width,
    int height)
{
    if (const Glyph* held = Held(atlas.pData, x, y, width, height))
        return held;
    unsigned texture = 0;
    int left = 0;
    int top = 0;
    const int padding = int(config_.SlotPadding);
    const int slotWidth = width + 2 * padding;
    const int slotHeight = height + 2 * padding;
    // Place comes last because it reserves space; the cheaper refusals must come first. The limits
    // on the update buffer's sides also guarantee that the padded slot fits in staging_.
    if (glyphCount_ == kMaxGlyphs || height > int(config_.MaxSlotHeight) || slotWidth > int(config_.TexUpdWidth)
        || slotHeight > int(config_.TexUpdHeight) || slotWidth > int(config_.TextureWidth)
        || !Place(slotWidth, slotHeight, &texture, &left, &top))
        return nullptr;
    // The slot's texels go through the update buffer: the glyph's own amid clear padding.
    std::memset(staging_.pData, 0, size_t(slotWidth) * size_t(slotHeight));
    // Rows are packed at the slot's width, not at staging_.Pitch, which is why slot.Pitch is
    // slotWidth. In a slot 24 wide with padding 2, the glyph's first texel lands at 2 * 24 + 2 =
    // 50.
    for (int row = 0; row < height; ++row)
        std::memcpy(staging_.pData + size_t(row + padding) * size_t(slotWidth) + size_t(padding),
            atlas.pData + size_t(y + row) * atlas.Pitch + size_t(x), size_t(width));
    GImageBase slot;
    slot.Format = GImageBase::Image_A_8;
    slot.Width = uint32_t(slotWidth);
    slot.Height = uint32_t(slotHeight);
    slot.Pitch = uint32_t(slotWidth);
    slot.pData = staging_.pData;
    slot.DataSize = uint32_t(slotWidth * slotHeight);
    const GTexture::UpdateRect rect{{left, top}, {0, 0, slotWidth, slotHeight}};
    const bool updated = textures_[texture]->Update(0, 1, &rect, &slot);
    // The slot only borrowed the buffer, so it lets go before it is destroyed and staging_ stays
    // the holder.
    slot.pData = nullptr;
    if (!updated)
        return nullptr;
    // Recorded only after a successful upload. The position is that of the glyph's own texels,
    // inside the padding, so texture coordinates follow from it directly.
    glyphs_[glyphCount_] = {atlas.pData, uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height), uint8_t(texture),
        uint16_t(left + padding), uint16_t(top + padding)};
    return &glyphs_[glyphCount_++];
}

void GFxFontCacheManager::DrawGlyphs(GRenderer& renderer, const GImageBase& atlas, const GTexture* atlasTexture,
    GRenderer::BitmapDesc* quads, int count, const GMatrix2D& matrix)
{
    // The textures belong to one renderer, so drawing with another bypasses the cache.
    const bool caching = dynamic_ && renderer_ == &renderer && atlas.Format == GImageBase::Image_A_8
        && atlas.pData != nullptr && atlas.Width != 0 && atlas.Height != 0;
    const float textureWidth = float(config_.TextureWidth);
    const float textureHeight = float(config_.TextureHeight);
    // Quads go out in runs of kBatch: one draw per cache texture, then one from the atlas.
    constexpr int kBatch = 64;
    constexpr unsigned kAtlasBatch = kMaxTextures;
    // Each batch has room for a full run, so all 64 quads may land in the same one. The extra last
    // batch is the atlas's.
    GRenderer::BitmapDesc batches[kMaxTextures + 1][kBatch];
    for (int start = 0; start < count; start += kBatch) {
        int sizes[kMaxTextures + 1] = {};
        const int end = count - start < kBatch ? count : start + kBatch;
        for (int i = start; i < end; ++i) {
            GRenderer::BitmapDesc quad = quads[i];
            // Turns texture coordinates back into whole texels, rounding away float error: on an
            // atlas 512 wide, 0.125 to 0.15625 becomes x 64 and width 16.
            const int x = int(std::lround(quad.TextureCoords.Left * float(atlas.Width)));
            const int y = int(std::lround(quad.TextureCoords.Top * float(atlas.Height)));
            const int width = int(std::lround(quad.TextureCoords.Right * float(atlas.Width))) - x;
            const int height = int(std::lround(quad.TextureCoords.Bottom * float(atlas.Height))) - y;
            // The last test makes sure the glyph's final row ends within the image data, since
            // Take copies from it directly.
            const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= int(atlas.Width)
                && y + height <= int(atlas.Height)
                && size_t(y + height - 1) * atlas.Pitch + size_t(x + width) <= atlas.DataSize;
            // Compares the quad's height before the matrix with the texel height: at scale 1, a
            // glyph 32 texels high drawn 40 high comes from the atlas.
            const bool magnified = inside && quad.Coords.Bottom - quad.Coords.Top > float(height) * maxRasterScale_;
            const Glyph* glyph = caching && inside && !magnified ? Take(atlas, x, y, width, height) : nullptr;
            unsigned batch = kAtlasBatch;
            if (glyph != nullptr) {
                quad.TextureCoords = {float(glyph->left) / textureWidth, float(glyph->top) / textureHeight,
                    float(glyph->left + width) / textureWidth, float(glyph->top + height) / textureHeight};
                batch = glyph->texture;
            }
            batches[batch][sizes[batch]++] = quad;
        }
        // Grouping by texture means quads within a run may be drawn in another order than they
        // were given. A batch without a texture is skipped.
        for (unsigned t = 0; t <= kAtlasBatch; ++t) {
            const GTexture* texture = t == kAtlasBatch ? atlasTexture : textures_[t];
            if (sizes[t] > 0 && texture != nullptr)
                renderer.DrawBitmaps(batches[t], sizes[t], 0, sizes[t], texture, matrix, nullptr);
        }
    }
}

void GFxFontCacheManager::ForgetImages(const GImageBase* images, unsigned count)
{
    for (int i = 0; i < glyphCount_; ++i)
        for (unsigned k = 0; k < count; ++k)
            if (images[k].pData != nullptr && glyphs_[i].texels == images[k].pData) {
                // Rows cannot give back a single slot, so one match empties everything, and no
                // glyph is left to check.
                Empty();
                return;
            }
}

void GFxDrawGlyphs(GFxFontCacheManager* cache, GRenderer& renderer, const GImageBase* atlas,
    const GTexture* atlasTexture, GRenderer::BitmapDesc* quads, int count, const GMatrix2D& matrix)
{
    if (count <= 0)
        return;
    // The cache needs the atlas's texels to copy from; without them the quads keep their atlas
    // coordinates and go out in one draw.
    if (cache != nullptr && atlas != nullptr)
        cache->DrawGlyphs(renderer, *atlas, atlasTexture, quads, count, matrix);
    else if (atlasTexture != nullptr)
        renderer.DrawBitmaps(quads, count, 0, count, atlasTexture, matrix, nullptr);
}
