#pragma once
// Texts drawn in the movie fonts outside any movie (subtitles, loading texts). Double-buffered: game
// code collects a set for the next change, the next draw adopts it whole, fitting each text to its
// box, and keeps drawing it until the set changes again.

#include "Platform/UIMovie/GFxDrawTextManager.h"
#include "Platform/UIMovie/GViewport.h"

#include <cstdint>

class GFxMovieDef;
class GFxRenderConfig;

namespace Scaleform {

/// The look of one text. The name is kept as a pointer: it must outlive the text (callers pass literals).
struct CustomTextRendererFontParams {
    const char* fontName = nullptr; ///< null: "$font_bodyText"
    float fontSize = 28.0f;
    uint8_t fontColorRed = 255;
    uint8_t fontColorGreen = 255;
    uint8_t fontColorBlue = 255;
    uint8_t fontColorAlpha = 255;
    float autoScaleDownMinSize = 7.0f;
    bool allowAutoScaleDown = false;
};

enum CustomTextHAlignment : int {
    CustomText_HAlign_Left = 0,
    CustomText_HAlign_Right = 1,
    CustomText_HAlign_Center = 2,
    CustomText_HAlign_Justify = 3,
};

enum CustomTextVAlignment : int {
    CustomText_VAlign_Top = 0,
    CustomText_VAlign_Center = 1,
    CustomText_VAlign_Bottom = 2,
};

/// One text: its box as fractions of the screen, alignments, pixel offset and look.
struct CustomTextRenderInfo {
    static constexpr int kTextBytes = 512;

    char renderedText[kTextBytes] = {};
    float posX = 0.0f, posY = 0.0f;
    float posX2 = 0.0f, posY2 = 0.0f;
    CustomTextHAlignment hAlignment = CustomText_HAlign_Left;
    CustomTextVAlignment vAlignment = CustomText_VAlign_Top;
    float pixelOffsetX = 0.0f, pixelOffsetY = 0.0f;
    CustomTextRendererFontParams fontParams;
};

class CustomTextRenderer {
public:
    static constexpr uint32_t kMaxTexts = 16;

    /// Over the fonts of the font library movie, drawing through the render configuration on a
    /// screen of the given size in pixels.
    CustomTextRenderer(GFxMovieDef* fontMovie, GFxRenderConfig* renderConfig, float screenWidth, float screenHeight);
    ~CustomTextRenderer();
    CustomTextRenderer(const CustomTextRenderer&) = delete;
    CustomTextRenderer& operator=(const CustomTextRenderer&) = delete;

    /// Adds a text to the next set; a 17th is ignored. Texts are cut to 511 bytes.
    void SetText(const char* text, float posX, float posY, float posX2, float posY2, CustomTextRendererFontParams& fontParams,
                 CustomTextHAlignment hAlign, CustomTextVAlignment vAlign, float pixelOffsetX, float pixelOffsetY);
    void SetTextChanged() { textChanged = true; }
    /// Adopts the next set when it changed, then draws the shown texts in order.
    void RenderText();
    /// The kit's parameters of one text, at `*overrideFontSize` when that is not null.
    void PrepareTextParams(GFxDrawTextManager::TextParams& params, const CustomTextRendererFontParams& fontParams,
                           CustomTextHAlignment hAlignment, CustomTextVAlignment vAlignment, const float* overrideFontSize) const;
    /// A shown text's rectangle in pixels, its offset included.
    GRectF PixelRect(const CustomTextRenderInfo& info) const;

    CustomTextRenderInfo customTextRenderInfo[kMaxTexts];
    CustomTextRenderInfo customTextRenderInfoNextFrame[kMaxTexts];
    uint32_t textCount = 0;
    uint32_t nextFrameTextCount = 0;
    bool textChanged = false;
    GFxDrawTextManager* drawTextMgr = nullptr;
    GViewport vp;
    float viewPortWidth = 0.0f;
    float viewPortHeight = 0.0f;

private:
    void AdoptNextSet();
};

} // namespace Scaleform
