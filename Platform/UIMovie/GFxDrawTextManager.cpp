/*
 * Measures and draws free-standing texts in the fonts of one font movie. GetTextExtent and
 * DrawText both resolve the font name, scale the size and call Lay, which overwrites the shared
 * codes_ and lines_, so one text must be finished before the next is laid. DrawText then turns the
 * lines into quads_ and sends them through the font cache or straight from the atlas. Measuring
 * needs no renderer, while drawing needs a render configuration that has one.
 */
#include "Platform/UIMovie/GFxDrawTextManager.h"

#include "Platform/UIMovie/GFxDrawText.h"
#include "Platform/UIMovie/GFxFontCacheManager.h"
#include "Platform/UIMovie/GFxFontLib.h"
#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GFxMovieDef.h"

#include <cstring>

void GFxDrawTextManager::TextParams::SetFontName(const char* name)
{
    std::strncpy(FontName, name != nullptr ? name : "", kMaxFontName);
    FontName[kMaxFontName] = '\0';
}

GFxDrawTextManager* GFxDrawTextManager::Create(GFxMovieDef* fontMovie)
{
    // The constructor and destructor use the movie unchecked, so a null one is turned away here.
    if (fontMovie == nullptr)
        return nullptr;
    return new GFxDrawTextManager(fontMovie);
}

GFxDrawTextManager::GFxDrawTextManager(GFxMovieDef* fontMovie) : fontMovie_(fontMovie)
{
    fontMovie_->AddRef();
}

GFxDrawTextManager::~GFxDrawTextManager()
{
    if (renderConfig_ != nullptr)
        renderConfig_->Release();
    fontMovie_->Release();
}

void GFxDrawTextManager::SetState(GFxState::StateType type, GFxState* state)
{
    if (type != GFxState::State_RenderConfig || (state != nullptr && state->GetStateType() != type))
        return;
    // The new state gains its reference before the old one loses its own, so setting the same
    // object again cannot destroy it in between.
    if (state != nullptr)
        state->AddRef();
    if (renderConfig_ != nullptr)
        renderConfig_->Release();
    renderConfig_ = static_cast<GFxRenderConfig*>(state);
}

int GFxDrawTextManager::ResolveFont(const char* name, float* scale) const
{
    *scale = 1.0f;
    // A font the movie holds under this very name wins over the map and keeps scale 1; the map is
    // asked only after that fails.
    const int direct = fontMovie_->FindFont(name);
    if (direct >= 0)
        return direct;
    const GFxFontMap* map = fontMovie_->GetStates().fontMap;
    const GFxFontMap::MapEntry* entry = map != nullptr ? map->GetFontMapping(name) : nullptr;
    if (entry == nullptr)
        return -1;
    *scale = entry->ScaleFactor;
    return fontMovie_->FindFont(entry->NewName);
}

int GFxDrawTextManager::Lay(const char* text, float width, const TextParams& params, int font, float size)
{
    // codeCount_ counts decoded characters, not bytes, and the lines index into codes_, so both
    // stay valid only until the next call.
    codeCount_ = GFxDecodeUtf8(text, codes_, kMaxTextLength);
    return GFxWrapText(fontMovie_->GetData(), uint32_t(font), codes_, codeCount_, size, params.WordWrap ? width : 0.0f,
        lines_, kMaxLines);
}

GSizeF GFxDrawTextManager::GetTextExtent(const char* text, float width, const TextParams* params)
{
    const TextParams& use = params != nullptr ? *params : defaults_;
    float scale = 1.0f;
    const int font = ResolveFont(use.FontName, &scale);
    GSizeF extent;
    if (font < 0 || text == nullptr)
        return extent;
    // A mapped font may need another size to match: FontSize 12 with a ScaleFactor of 1.5 is laid
    // out at 18.
    const float size = use.FontSize * scale;
    const int lines = Lay(text, width, use, font, size);
    for (int i = 0; i < lines; ++i) {
        const float lineWidth = GFxMeasureText(fontMovie_->GetData(), uint32_t(font), codes_ + lines_[i].start,
            lines_[i].count, size);
        extent.Width = lineWidth > extent.Width ? lineWidth : extent.Width;
    }
    // Line height equals the scaled font size, as in DrawText's vertical alignment: three lines at
    // 18 give 54.
    extent.Height = float(lines) * size;
    return extent;
}

GFxDrawText* GFxDrawTextManager::CreateText(const char* text, const GRectF& rect, const TextParams* params)
{
    return new GFxDrawText(this, text, rect, params != nullptr ? *params : defaults_);
}

void GFxDrawTextManager::BeginDisplay(const GViewport& viewport)
{
    GRenderer* renderer = renderConfig_ != nullptr ? renderConfig_->GetRenderer() : nullptr;
    // The frame spans 0 to the viewport's width and height, so text rectangles are given in
    // viewport units.
    if (renderer != nullptr)
        renderer->BeginDisplay(GColor(0), viewport, 0.0f, float(viewport.Width), 0.0f, float(viewport.Height));
}

void GFxDrawTextManager::EndDisplay()
{
    GRenderer* renderer = renderConfig_ != nullptr ? renderConfig_->GetRenderer() : nullptr;
    if (renderer != nullptr)
        renderer->EndDisplay();
}

void GFxDrawTextManager::DrawText(const char* text, const GRectF& rect, const TextParams& params)
{
    GRenderer* renderer = renderConfig_ != nullptr ? renderConfig_->GetRenderer() : nullptr;
    float scale = 1.0f;
    const int font = ResolveFont(params.FontName, &scale);
    // This must precede the lookup below, which uses the font as an array index.
    if (renderer == nullptr || font < 0)
        return;
    const UIMovie::MovieView& data = fontMovie_->GetData();
    GImageInfoBase* atlas = fontMovie_->GetImage(data.fonts[font].atlas);
    GTexture* texture = atlas != nullptr ? atlas->GetTexture(renderer) : nullptr;
    if (texture == nullptr)
        return;
    const float size = params.FontSize * scale;
    const int lines = Lay(text, rect.Width(), params, font, size);
    // With a rectangle at top 100, height 60 and two lines of size 20, centring starts at 110 and
    // bottom alignment at 120. Text taller than the rectangle starts above its top in both cases.
    float top = rect.Top;
    if (params.VAlign == VAlign_Center)
        top += (rect.Height() - float(lines) * size) * 0.5f;
    else if (params.VAlign == VAlign_Bottom)
        top += rect.Height() - float(lines) * size;
    GFxTextStyle style;
    style.fontSize = size;
    style.boxWidth = rect.Width();
    // The two alignment enums are matched by name, not cast; an unknown value falls back to left.
    style.align = params.HAlign == Align_Right ? UIMovie::kAlignRight
        : params.HAlign == Align_Center        ? UIMovie::kAlignCenter
        : params.HAlign == Align_Justify       ? UIMovie::kAlignJustify
                                               : UIMovie::kAlignLeft;
    style.color = params.TextColor;
    // Replaces any colour transform left on the renderer by earlier drawing.
    renderer->SetCxform(GRenderer::Cxform{});
    const int quads = GFxLayoutLines(data, uint32_t(font), codes_, codeCount_, lines_, lines, top, size, style, quads_,
        kMaxQuads);
    // Only the left edge goes into the matrix, because `top` already carries the vertical position
    // into the layout.
    GFxDrawGlyphs(fontMovie_->GetStates().fontCache, *renderer, fontMovie_->GetImageData(data.fonts[font].atlas),
        texture, quads_, quads, GMatrix2D::Translation(rect.Left, 0.0f));
}
