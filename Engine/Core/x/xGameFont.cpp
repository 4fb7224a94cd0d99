/*
 * Keeps one font current for the game's text and measures and draws strings with it. CNGTGetFont
 * goes to UseDefaultFont for id 0 and to UseFont for an id that is not current; drawing and
 * measuring both begin with it, so either can change the current font. DefaultFont and CurrentFont
 * stand for one reference each, but share a single one when they are the same handle, and the
 * switching code tests for that. Cache entries hold no reference.
 */
#include "Engine/Core/x/xGameFont.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/Text.h"
#include "Source/Engine/UI/Utf8.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cstring>

SimpleFontCache xGameFontCache::FontCache[xGameFontCache::kFontCacheSize];
uint32_t xGameFontCache::FontCacheTotal = 0;

namespace {

constexpr uint32_t kFontTid = Util::RTTID_IndexOfName("Font");

World::EntityHandleBase* DefaultFont = nullptr;
World::EntityHandleBase* CurrentFont = nullptr;
// 0 while the default font, or no font, is current.
uint64_t CurrentFontUID = 0;

// The handle of a font id; null when nothing, or something other than a font, has the id.
World::EntityHandleBase* FindFontHandle(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager && id ? manager->FindHandle(id) : nullptr;
    return h && h->typeID == kFontTid ? h : nullptr;
}

World::EntityHandleBase* FindCachedFont(uint64_t id) {
    // Only the first FontCacheTotal entries count; ResetCache leaves older ones behind in the
    // array.
    for (uint32_t i = 0; i < xGameFontCache::FontCacheTotal; ++i) {
        if (xGameFontCache::FontCache[i].fontUID == id) return xGameFontCache::FontCache[i].fontHandle;
    }
    return nullptr;
}

// Takes a reference on the font; false, holding nothing, when its entity cannot be made.
bool ActivateFont(World::EntityHandleBase* h) {
    // An entity alone proves nothing, as an earlier holder may have made it; the count must have
    // risen too.
    const int before = h->rc.count;
    h->Activate(Util::Referrer{});
    if (h->entity && h->rc.count > before) return true;
    return false;
}

void ReleaseFont(World::EntityHandleBase* h) { h->Release(Util::Referrer{}); }

void UseDefaultFont() {
    if (!DefaultFont) {
        const uint32_t hash = xStrHash("DebugFont");
        const uint64_t uid = hash ? xUIDMgrFindUID(hash) : 0;
        // When the current font already is the debug font, DefaultFont takes over its reference; a
        // second activation would add one that nothing gives back.
        if (CurrentFont && uid && CurrentFontUID == uid) {
            DefaultFont = CurrentFont;
        } else if (World::EntityHandleBase* h = FindFontHandle(uid); h && ActivateFont(h)) {
            DefaultFont = h;
        }
    }
    if (CurrentFont != DefaultFont) {
        if (CurrentFont) ReleaseFont(CurrentFont);
        CurrentFont = DefaultFont;
    }
    CurrentFontUID = 0;
}

void UseFont(uint64_t id) {
    if (CurrentFont && CurrentFont != DefaultFont) ReleaseFont(CurrentFont);
    CurrentFont = nullptr;
    World::EntityHandleBase* cached = FindCachedFont(id);
    World::EntityHandleBase* h = cached ? cached : FindFontHandle(id);
    // The default font's own id is turned away here because its reference is held already. It
    // falls through to the end, as do an unknown id and a failed activation.
    if (h && h != DefaultFont && ActivateFont(h)) {
        // A full cache leaves further fonts to be looked up each time.
        if (!cached && xGameFontCache::FontCacheTotal < xGameFontCache::kFontCacheSize)
            xGameFontCache::FontCache[xGameFontCache::FontCacheTotal++] = {id, h};
        CurrentFont = h;
        CurrentFontUID = id;
        return;
    }
    CurrentFont = DefaultFont;
    // With 0 kept here, the next request for the same id goes through UseFont again.
    CurrentFontUID = 0;
}

UI::Font* FontOf(const World::EntityHandleBase* h) { return h ? static_cast<UI::Font*>(h->entity) : nullptr; }

} // namespace

void xGameFontCache::ResetCache() { FontCacheTotal = 0; }

UI::Font* CNGTGetFont(unsigned long long id) {
    if (id == 0) {
        UseDefaultFont();
    } else if (id != CurrentFontUID) {
        UseFont(id);
    }
    return FontOf(CurrentFont);
}

void CNGTForgetFonts() {
    DefaultFont = nullptr;
    CurrentFont = nullptr;
    CurrentFontUID = 0;
    xGameFontCache::ResetCache();
}

void CNGTRenderString(const xfont& font, const char* text, unsigned long size, float x, float y, float z, const xColor& color,
                      unsigned char brightness) {
    // size + 1 >= 1,024, without the sum wrapping around.
    if (!text || size >= kGameFontRenderBytes - 1) return;
    char buffer[kGameFontRenderBytes];
    std::memcpy(buffer, text, size);
    // The largest size let through is 1,022, so the terminator lands at index 1,022 at most.
    buffer[size] = '\0';
    UI::Font* f = CNGTGetFont(font.id);
    const UI::FontAssetBlobEntity* asset = f ? f->GlyphAsset() : nullptr;
    if (!asset) return;
    UI::RenderTextArgs args{};
    args.wrap = UI::WRAP_NONE;
    args.font = f;
    // Screen fractions have y pointing down, the renderer's range of -1 to 1 has it pointing up:
    // (0.25, 0.25) becomes (-0.5, 0.5).
    args.boundRect = {2.0f * x - 1.0f, 1.0f - 2.0f * y, 0.0f, 0.0f};
    args.clipRect = {-1.0f, -1.0f, 2.0f, 2.0f};
    // Glyph sizes are in the asset's pixels. With a font height of 0.05 and a fontHeight of 32,
    // yScale is 0.003125, so 32 pixels span 0.1, which is 0.05 of the range of 2.
    args.xScale = 2.0f * font.width / asset->fontHeight;
    args.yScale = 2.0f * font.height / asset->fontHeight;
    args.color = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    args.brightness = brightness;
    args.z = z;
    UI::RenderText(World::WorldPrivate::primaryScene, args, buffer);
}

basic_rect CNGTGetBound(const xfont& font, const char* text, unsigned long size) {
    const UI::Font* f = CNGTGetFont(font.id);
    const UI::FontAssetBlobEntity* asset = f ? f->GlyphAsset() : nullptr;
    if (!asset || !text) return {0.0f, 0.0f, 0.0f, font.height};
    // A NUL within size ends the text, and a text without one is not read past size.
    const auto* nul = static_cast<const char*>(std::memchr(text, 0, size));
    const char* end = nul ? nul : text + size;
    float pixels = 0.0f;
    uint32_t cp = 0;
    for (const char* p = text; UI::DecodeUTF8(p, end, cp);) {
        // A character without a glyph adds no width. Two glyphs of 16 pixels at font width 0.04
        // and fontHeight 32 give 32 * 0.04 / 32 = 0.04.
        if (const UI::Glyph* g = asset->GlyphOf(cp)) pixels += static_cast<float>(g->offset + g->width + g->advance);
    }
    return {0.0f, 0.0f, pixels * font.width / asset->fontHeight, font.height};
}
