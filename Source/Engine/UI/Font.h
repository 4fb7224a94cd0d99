#pragma once
// A drawable font: an entity that holds its glyph asset and its texture and turns lines of UTF-8
// text into quads. Text is placed in a square space from -1 to 1 across the screen, y upwards.

#include "Source/Engine/Basic/Color.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Engine/World/Entity.h"

#include <cstdint>

namespace Graphics {
class Scene;
}
namespace World {
class EntityHandleBase;
}

namespace UI {

class FontAssetBlobEntity;

/// A rectangle: lower-left corner, width and height.
struct Rect {
    float x, y, w, h;
};

/// One line of text to draw.
struct Line {
    const char* first; ///< its UTF-8 bytes
    const char* last;  ///< one past them
    float x, y;        ///< its upper-left corner
    float xScale, yScale; ///< coordinate units per font pixel
    float xSpace;      ///< extra spacing; the texture font does not apply it
    float slant;       ///< italic shear, in font-pixel widths
};

class Font : public World::Entity {
public:
    /// What one draw receives.
    struct Batch {
        Rect clipRect; ///< carried; the texture font does not apply it
        Basic::ColorF color;
        uint8_t brightness; ///< 0: the geometry's own material
        uint8_t pad[3];
        float z;            ///< depth of the text plane
        int charTotal;      ///< glyphs of the batch that draw a quad
        const Line* lines;
        int linesSize;
    };

    /// Adds the batch's quads to the scene.
    virtual void Draw(Graphics::Scene* scene, const Batch& batch) = 0;
    /// The glyph asset; null when the font holds none.
    const FontAssetBlobEntity* GlyphAsset() const;

    /// Writes four vertices (x, y, u, v) for each glyph of the batch's lines that draws a quad, at
    /// most `charTotal` quads, and returns how many of them touch the screen. Code points outside
    /// the map, mapped to no glyph or to an index at or beyond the glyph count draw and move nothing.
    static int BuildTextureFontVertices(Math::Vector4* out, const Batch* batch, const FontAssetBlobEntity& asset);

    World::EntityHandleBase* assetHandle = nullptr;   ///< the glyph asset; holds one reference
    World::EntityHandleBase* textureHandle = nullptr; ///< the texture; holds one reference
    float padTop = 0.0f;
    float padBottom = 0.0f;
    float yAdvance = 0.0f;
};

} // namespace UI
