/*
 * Lays out lines of UTF-8 text as textured quads, walking each line's code points from left to
 * right with a pen position x. Glyph metrics in font pixels are scaled by the line into screen
 * units. Quads off the screen are still written; only the returned count leaves them out.
 */
#include "Source/Engine/UI/Font.h"

#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/Utf8.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <algorithm>

namespace UI {

const FontAssetBlobEntity* Font::GlyphAsset() const { return assetHandle ? static_cast<const FontAssetBlobEntity*>(assetHandle->entity) : nullptr; }

int Font::BuildTextureFontVertices(Math::Vector4* out, const Batch* batch, const FontAssetBlobEntity& asset) {
    int written = 0;
    int visible = 0;
    for (int l = 0; l < batch->linesSize; ++l) {
        const Line& line = batch->lines[l];
        float x = line.x;
        // line.y is the top edge. With y 0.5, yScale 0.01 and font height 20 the bottom is 0.3,
        // and a glyph of base 4 and height 10 spans 0.34 to 0.44.
        const float yBottom = line.y - line.yScale * asset.fontHeight;
        const float shear = line.slant * line.xScale;
        const char* p = line.first;
        uint32_t cp = 0;
        while (DecodeUTF8(p, line.last, cp)) {
            const Glyph* g = asset.GlyphOf(cp);
            if (!g) continue;
            x += line.xScale * static_cast<float>(g->offset);
            // A blank such as a space moves the pen but uses up no quad of charTotal.
            if (g->width <= 0) {
                x += line.xScale * static_cast<float>(g->advance);
                continue;
            }
            // The count the scratch was sized by bounds what is written.
            if (written >= batch->charTotal) return visible;
            const GlyphUV& uv = asset.glyphUV[g - asset.glyph];
            const float w = line.xScale * static_cast<float>(g->width);
            const float y0 = yBottom + line.yScale * static_cast<float>(g->base);
            const float y1 = y0 + line.yScale * static_cast<float>(g->height);
            Math::Vector4* v = out + 4 * written;
            // The order is upper left, lower left, lower right, upper right. Only the upper
            // corners take the shear.
            v[0] = {x + shear, y1, uv.u0, uv.v1};
            v[1] = {x, y0, uv.u0, uv.v0};
            v[2] = {x + w, y0, uv.u1, uv.v0};
            v[3] = {x + shear + w, y1, uv.u1, uv.v1};
            ++written;
            const float left = std::max(-1.0f, std::min(x + shear, x));
            const float right = std::min(1.0f, std::max(x + shear + w, x + w));
            const float bottom = std::max(-1.0f, y0);
            const float top = std::min(1.0f, y1);
            if (right > left && top > bottom) ++visible;
            x += w + line.xScale * static_cast<float>(g->advance);
        }
    }
    return visible;
}

} // namespace UI
