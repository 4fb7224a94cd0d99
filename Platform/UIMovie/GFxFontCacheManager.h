#pragma once
// Keeps the glyphs that texts draw in textures of the renderer's, packed in rows of padded slots,
// so that the texts of every movie and font draw from the same few pictures. A glyph that is taller
// than a slot, drawn larger than the cache's raster scale allows, or finds no room, is drawn from its
// font's own atlas, as every glyph is while the dynamic cache is off or has no renderer.

#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GRenderer.h"

#include <cstdint>

class GFxFontCacheManager : public GFxState {
public:
    /// The geometry of the cache's textures and of the buffer that glyphs are copied through.
    struct TextureConfig {
        unsigned TextureWidth = 1024;
        unsigned TextureHeight = 1024;
        unsigned MaxNumTextures = 1;
        unsigned MaxSlotHeight = 48;
        unsigned SlotPadding = 2;
        unsigned TexUpdWidth = 256;
        unsigned TexUpdHeight = 512;
    };

    static constexpr unsigned kMaxTextures = 4;
    static constexpr unsigned kMaxTextureSide = 1024;
    static constexpr int kMaxGlyphs = 1024;
    static constexpr int kMaxRows = 256;

    GFxFontCacheManager() : GFxState(State_FontCacheManager) {}
    ~GFxFontCacheManager() override;

    /// Takes the geometry (sides and counts clamped to the limits above) and empties the cache; the
    /// textures are made anew for the renderer it has.
    void SetTextureConfig(const TextureConfig& config);
    const TextureConfig& GetTextureConfig() const { return config_; }
    void EnableDynamicCache(bool enable = true) { dynamic_ = enable; }
    bool IsDynamicCacheEnabled() const { return dynamic_; }
    /// How far a cached glyph may be magnified; a glyph drawn larger comes from its atlas.
    void SetMaxRasterScale(float scale) { maxRasterScale_ = scale; }
    float GetMaxRasterScale() const { return maxRasterScale_; }
    /// Makes the cache's textures and update buffer for the renderer (null: drops them); false when
    /// the renderer or the kit's memory cannot give them.
    bool InitTextures(GRenderer* renderer);
    GRenderer* GetRenderer() const { return renderer_; }

    /// Draws glyph quads laid out over `atlas` (an A8 image whose texture is `atlasTexture`): those
    /// the cache holds or takes in from its textures, the others from the atlas.
    void DrawGlyphs(GRenderer& renderer, const GImageBase& atlas, const GTexture* atlasTexture,
        GRenderer::BitmapDesc* quads, int count, const GMatrix2D& matrix);
    /// Forgets the glyphs taken from any of the images (a movie that goes): if there were any, the
    /// cache starts empty again.
    void ForgetImages(const GImageBase* images, unsigned count);

    /// Glyphs held now.
    int GetGlyphCount() const { return glyphCount_; }
    /// The cache's place of a held glyph: its texture index and the left and top of its texels, or
    /// false when the glyph of the atlas rectangle is not held.
    bool FindGlyph(const GImageBase& atlas, int x, int y, int width, int height, unsigned* texture, int* left,
        int* top) const;

private:
    struct Glyph {
        const uint8_t* texels;
        uint16_t x, y, width, height;
        uint8_t texture;
        uint16_t left, top;
    };
    struct Row {
        uint8_t texture;
        uint16_t top, height, used;
    };

    const Glyph* Held(const uint8_t* texels, int x, int y, int width, int height) const;
    void Empty();
    void DropTextures();
    const Glyph* Take(const GImageBase& atlas, int x, int y, int width, int height);
    bool Place(int slotWidth, int slotHeight, unsigned* texture, int* left, int* top);

    TextureConfig config_;
    bool dynamic_ = false;
    float maxRasterScale_ = 1.0f;
    GRenderer* renderer_ = nullptr;
    GTexture* textures_[kMaxTextures] = {};
    GImageBase staging_;
    Glyph glyphs_[kMaxGlyphs];
    int glyphCount_ = 0;
    Row rows_[kMaxRows];
    int rowCount_ = 0;
};

/// Draws glyph quads of a font's atlas through the cache, or straight from the atlas's texture when
/// there is no cache or the atlas's texels are unknown.
void GFxDrawGlyphs(GFxFontCacheManager* cache, GRenderer& renderer, const GImageBase* atlas,
    const GTexture* atlasTexture, GRenderer::BitmapDesc* quads, int count, const GMatrix2D& matrix);
