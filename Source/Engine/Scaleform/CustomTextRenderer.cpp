/*
 * Lays out and draws screen texts through the kit's text manager. SetText fills slots of the next
 * set and marks it changed; RenderText then has AdoptNextSet measure each text, shrink it if
 * allowed, and store the fitted size and position in the shown set. Later draws reuse those stored
 * results, so measuring happens once per change while the kit's text objects are made anew on each
 * draw.
 */
#include "Source/Engine/Scaleform/CustomTextRenderer.h"

#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxDrawText.h"
#include "Platform/UIMovie/GFxRenderConfig.h"

#include <cstring>

namespace Scaleform {

namespace {

constexpr const char* kCustomTextDefaultFont = "$font_bodyText";

// strncpy writes no terminator when the source fills the count, so the last byte is set by hand. A
// null source becomes an empty text, which RenderText skips.
void CopyCustomText(char* to, const char* from) {
    std::strncpy(to, from ? from : "", CustomTextRenderInfo::kTextBytes - 1);
    to[CustomTextRenderInfo::kTextBytes - 1] = '\0';
}

} // namespace

CustomTextRenderer::CustomTextRenderer(GFxMovieDef* fontMovie, GFxRenderConfig* renderConfig, float screenWidth, float screenHeight)
    : viewPortWidth(screenWidth), viewPortHeight(screenHeight) {
    vp.BufferWidth = static_cast<int>(screenWidth);
    vp.BufferHeight = static_cast<int>(screenHeight);
    vp.Width = static_cast<int>(screenWidth);
    vp.Height = static_cast<int>(screenHeight);
    drawTextMgr = GFxDrawTextManager::Create(fontMovie);
    // Without a manager the object still works as a queue: sets are adopted with measured heights
    // of 0, and nothing is drawn.
    if (!drawTextMgr) return;
    drawTextMgr->SetState(GFxState::State_RenderConfig, renderConfig);
    GFxDrawTextManager::TextParams defaults = drawTextMgr->GetDefaultTextParams();
    defaults.TextColor = GColor(0xFFFFFFFF);
    defaults.SetFontName(kCustomTextDefaultFont);
    defaults.FontSize = 28.0f;
    defaults.HAlign = GFxDrawTextManager::Align_Center;
    drawTextMgr->SetDefaultTextParams(defaults);
}

CustomTextRenderer::~CustomTextRenderer() {
    if (drawTextMgr) drawTextMgr->Release();
}

void CustomTextRenderer::SetText(const char* text, float posX, float posY, float posX2, float posY2, CustomTextRendererFontParams& fontParams,
                                 CustomTextHAlignment hAlign, CustomTextVAlignment vAlign, float pixelOffsetX, float pixelOffsetY) {
    if (nextFrameTextCount >= kMaxTexts) return;
    // Slots are reused from set to set, so every field has to be written here or an older text's
    // value would remain.
    CustomTextRenderInfo& next = customTextRenderInfoNextFrame[nextFrameTextCount++];
    CopyCustomText(next.renderedText, text);
    next.posX = posX;
    next.posY = posY;
    next.posX2 = posX2;
    next.posY2 = posY2;
    next.hAlignment = hAlign;
    next.vAlignment = vAlign;
    next.pixelOffsetX = pixelOffsetX;
    next.pixelOffsetY = pixelOffsetY;
    next.fontParams = fontParams;
    SetTextChanged();
}

void CustomTextRenderer::PrepareTextParams(GFxDrawTextManager::TextParams& params, const CustomTextRendererFontParams& fontParams,
                                           CustomTextHAlignment hAlignment, CustomTextVAlignment vAlignment, const float* overrideFontSize) const {
    if (drawTextMgr) params = drawTextMgr->GetDefaultTextParams();
    params.SetFontName(fontParams.fontName ? fontParams.fontName : kCustomTextDefaultFont);
    // Packed as alpha, red, green, blue from the top byte down: alpha 255, red 255, green 128,
    // blue 0 gives 0xFFFF8000.
    params.TextColor = GColor((uint32_t{fontParams.fontColorAlpha} << 24) | (uint32_t{fontParams.fontColorRed} << 16) |
                              (uint32_t{fontParams.fontColorGreen} << 8) | fontParams.fontColorBlue);
    params.FontSize = overrideFontSize ? *overrideFontSize : fontParams.fontSize;
    switch (hAlignment) {
    case CustomText_HAlign_Left: params.HAlign = GFxDrawTextManager::Align_Left; break;
    case CustomText_HAlign_Right: params.HAlign = GFxDrawTextManager::Align_Right; break;
    case CustomText_HAlign_Justify: params.HAlign = GFxDrawTextManager::Align_Justify; break;
    default: params.HAlign = GFxDrawTextManager::Align_Center; break;
    }
    switch (vAlignment) {
    case CustomText_VAlign_Top: params.VAlign = GFxDrawTextManager::VAlign_Top; break;
    case CustomText_VAlign_Bottom: params.VAlign = GFxDrawTextManager::VAlign_Bottom; break;
    default: params.VAlign = GFxDrawTextManager::VAlign_Center; break;
    }
}

GRectF CustomTextRenderer::PixelRect(const CustomTextRenderInfo& info) const {
    // Fractions scale with the screen while the offset is added in plain pixels: on a 1280 wide
    // screen, posX 0.25 with offset 10 gives 330.
    return GRectF{viewPortWidth * info.posX + info.pixelOffsetX, viewPortHeight * info.posY + info.pixelOffsetY,
                  viewPortWidth * info.posX2 + info.pixelOffsetX, viewPortHeight * info.posY2 + info.pixelOffsetY};
}

void CustomTextRenderer::AdoptNextSet() {
    GFxDrawTextManager::TextParams params;
    for (uint32_t i = 0; i < nextFrameTextCount; ++i) {
        const CustomTextRenderInfo& next = customTextRenderInfoNextFrame[i];
        CustomTextRenderInfo& shown = customTextRenderInfo[i];
        const float w = (next.posX2 - next.posX) * viewPortWidth;
        const float h = (next.posY2 - next.posY) * viewPortHeight;
        float size = next.fontParams.fontSize;
        // The trial size goes in as an override because the queued font parameters stay unchanged
        // while fitting.
        PrepareTextParams(params, next.fontParams, next.hAlignment, next.vAlignment, &size);
        float height = drawTextMgr ? drawTextMgr->GetTextExtent(next.renderedText, w, &params).Height : 0.0f;
        // Shrinking stops once the size is below the minimum, so it may end up to 2 below it.
        if (height > h && next.fontParams.allowAutoScaleDown) {
            // Each round lowers the size before measuring, so from 28 with a minimum of 7 the
            // sizes tried are 26, 24 and so on to 8, then 6, where the loop ends even if the text
            // is still too tall.
            while (size >= next.fontParams.autoScaleDownMinSize) {
                size -= 2.0f;
                PrepareTextParams(params, next.fontParams, next.hAlignment, next.vAlignment, &size);
                height = drawTextMgr->GetTextExtent(next.renderedText, w, &params).Height;
                if (!(height > h)) break;
            }
        }
        CustomTextVAlignment vAlign = next.vAlignment;
        float offset = 0.0f;
        if (vAlign == CustomText_VAlign_Center) {
            // Centring is worked out here and turned into a top-aligned box moved down by half the
            // spare height. With a 100 pixel box, a 40 pixel text and a 720 pixel screen, the
            // offset is 30 / 720, a fraction like posY. A text taller than its box gives a
            // negative offset and overhangs equally above and below.
            offset = 0.5f * (h - height) / viewPortHeight;
            vAlign = CustomText_VAlign_Top;
        }
        std::memcpy(shown.renderedText, next.renderedText, sizeof shown.renderedText);
        shown.posX = next.posX;
        shown.posY = next.posY + offset;
        shown.posX2 = next.posX2;
        // Both edges move by the same offset, so the box keeps its height.
        shown.posY2 = next.posY2 + offset;
        shown.hAlignment = next.hAlignment;
        shown.vAlignment = vAlign;
        shown.pixelOffsetX = next.pixelOffsetX;
        shown.pixelOffsetY = next.pixelOffsetY;
        shown.fontParams = next.fontParams;
        // The fitted size replaces the requested one, which lets RenderText draw with no override.
        shown.fontParams.fontSize = size;
        const GRectF r = PixelRect(shown);
        Host::TracePrint(Host::Trace::Movie, "movie text %.9g %.9g %.9g %.9g size=%.9g %s", r.Left, r.Top, r.Right, r.Bottom, size, shown.renderedText);
    }
    textChanged = false;
    // The new set replaces the old one entirely. If SetTextChanged was called with nothing queued,
    // the count becomes 0 and the shown texts disappear.
    textCount = nextFrameTextCount;
    nextFrameTextCount = 0;
}

void CustomTextRenderer::RenderText() {
    // Adoption comes before the manager check so that the queue empties even when nothing can be
    // drawn; otherwise it would fill up and SetText would ignore further texts.
    if (textChanged) AdoptNextSet();
    if (!drawTextMgr) return;
    GFxDrawTextManager::TextParams params;
    for (uint32_t i = 0; i < textCount; ++i) {
        CustomTextRenderInfo& shown = customTextRenderInfo[i];
        if (shown.renderedText[0] == '\0') continue;
        PrepareTextParams(params, shown.fontParams, shown.hAlignment, shown.vAlignment, nullptr);
        // CreateText is given only the string and rectangle, so this text's look has to be in the
        // manager's defaults before the call.
        drawTextMgr->SetDefaultTextParams(params);
        GFxDrawText* text = drawTextMgr->CreateText(shown.renderedText, PixelRect(shown));
        if (!text) continue;
        drawTextMgr->BeginDisplay(vp);
        text->Display();
        drawTextMgr->EndDisplay();
        text->Release();
    }
}

} // namespace Scaleform
