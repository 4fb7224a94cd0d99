#pragma once
// A glyph asset: the metrics of a bitmap font's glyphs, the map from code points to glyphs and each
// glyph's rectangle in the font's texture. The entity points into the blob, which it uses in place.

#include "Source/Engine/World/BlobEntity.h"
#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace World {
class EntityHandleBase;
}

namespace UI {

/// One glyph's metrics in font pixels; it takes offset + width + advance horizontally.
struct Glyph {
    BE<int16_t> offset;  ///< space before the glyph
    BE<int16_t> width;   ///< drawn width; 0 or less draws nothing
    BE<int16_t> advance; ///< space after the glyph
    BE<int16_t> height;  ///< drawn height
    BE<int16_t> base;    ///< height of the lower edge above the bottom of the line box
    BE<int16_t> pad;
};
static_assert(sizeof(Glyph) == 12 && offsetof(Glyph, base) == 8);

/// A glyph's texture rectangle: (u0, v0) at its lower-left corner, (u1, v1) at its upper-right.
struct GlyphUV {
    BE<float> u0, v0, u1, v1;
};
static_assert(sizeof(GlyphUV) == 16);

/// Map value of a code point without a glyph.
constexpr uint16_t kNoGlyph = 0xFFFF;

/// The glyph asset's header; the map of `glyphMapCount` glyph indices follows it, and the glyphs
/// and then their texture rectangles lie at `glyphArrayOffset`.
struct FontAssetAssetHeader {
    BE<uint16_t> glyphMapCount;
    BE<uint16_t> glyphCount;
    BE<uint32_t> glyphArrayOffset;
    BE<uint16_t> fontHeight;
    BE<uint16_t> maxGlyphAscent;
    BE<uint16_t> pad[2];

    /// The create callback of the glyph asset type; refuses a header whose tables leave the blob.
    static World::Entity* Create(World::EntityHandleBase* handle, void* header);
    /// Null when `size` bytes from the header hold its map, glyphs and rectangles and its line has a
    /// height; otherwise what is wrong.
    static const char* Check(const void* header, uint64_t size);
};
static_assert(sizeof(FontAssetAssetHeader) == 16 && offsetof(FontAssetAssetHeader, fontHeight) == 8);

class FontAssetBlobEntity : public World::BlobEntity {
public:
    /// Destroys and frees the entity.
    void Deactivate() override;
    /// Resolves every field again from the new header; false, keeping the old ones, when the new
    /// blob does not hold its tables.
    bool ReplaceAsset(const World::Asset* oldAsset, const World::Asset* newAsset) override;
    bool ReplaceAssetCompleted() override { return true; }
    float GetGlyphHeight() const { return fontHeight; }
    /// The glyph of a code point: null when it lies outside the map, maps to no glyph or to an index
    /// at or beyond the glyph count.
    const Glyph* GlyphOf(uint32_t codePoint) const;
    /// The index of a code point's glyph, or -1 as GlyphOf finds none.
    int GlyphIndexOf(uint32_t codePoint) const;
    /// Takes the fields from a header already checked.
    void Resolve(const FontAssetAssetHeader* header);

    const Glyph* glyph = nullptr;
    const GlyphUV* glyphUV = nullptr;
    uint32_t glyphSize = 0;
    const BE<uint16_t>* glyphMap = nullptr;
    int glyphMapSize = 0;
    float fontHeight = 0.0f;
    float maxAscent = 0.0f;
};

} // namespace UI
