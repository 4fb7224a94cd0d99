/*
 * Turns a caller's text arguments into a one-line batch for a font. RenderText counts the glyphs
 * that have a width, copies the string into this frame's memory beside a line record pointing at
 * the copy, then calls the font's Draw. The count becomes the batch's `charTotal`, from which a
 * texture font sizes its vertices, so it must not fall below what the line draws.
 */
#include "Source/Engine/UI/Text.h"

#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/Utf8.h"

#include <cstring>
#include <new>

namespace UI {

int CountDrawableGlyphs(const FontAssetBlobEntity& asset, const char* text, const char* end) {
    int count = 0;
    uint32_t cp = 0;
    while (DecodeUTF8(text, end, cp)) {
        const Glyph* g = asset.GlyphOf(cp);
        if (g && g->width > 0) ++count;
    }
    return count;
}

void RenderText(Graphics::Scene* scene, const RenderTextArgs& args, const char* text) {
    const FontAssetBlobEntity* asset = args.font && text ? args.font->GlyphAsset() : nullptr;
    if (!asset) return;
    const size_t n = std::strlen(text);
    const int count = CountDrawableGlyphs(*asset, text, text + n);
    if (count == 0) return;
    Memory::SingleBufferAllocator& frame = Memory::updateFrameAllocator;
    const int framePos = frame.pos;
    // The size is rounded up to a multiple of 16: 5 bytes of text take 16, 17 take 32. No
    // terminator is copied, as the line carries its own end pointer.
    auto* copy = static_cast<char*>(frame.Alloc((n + 15) & ~size_t(15)));
    void* lineMem = copy ? frame.Alloc(sizeof(Line)) : nullptr;
    if (!lineMem) {
        frame.Release(framePos);
        return;
    }
    std::memcpy(copy, text, n);
    const Line* line = new (lineMem) Line{copy, copy + n, args.boundRect.x, args.boundRect.y, args.xScale, args.yScale, args.xSpace, args.slant};
    Font::Batch batch{};
    batch.clipRect = args.clipRect;
    batch.color = args.color;
    batch.brightness = args.brightness;
    batch.z = args.z;
    batch.charTotal = count;
    batch.lines = line;
    batch.linesSize = 1;
    args.font->Draw(scene, batch);
}

} // namespace UI
