#pragma once
// Draws texts that belong to no movie (subtitles, loading texts) in the fonts of a font movie,
// through the renderer of its render configuration.

#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GFxTextLayout.h"
#include "Platform/UIMovie/GRect.h"
#include "Platform/UIMovie/GViewport.h"

class GFxDrawText;
class GFxMovieDef;

/// A width and a height.
struct GSizeF {
    float Width = 0.0f;
    float Height = 0.0f;
};

class GFxDrawTextManager : public GRefCountBase {
public:
    enum HAlignment : int { Align_Left = 0, Align_Right = 1, Align_Center = 2, Align_Justify = 3 };
    enum VAlignment : int { VAlign_Top = 0, VAlign_Center = 1, VAlign_Bottom = 2 };

    static constexpr int kMaxFontName = 63;
    static constexpr int kMaxTextLength = 511;
    static constexpr int kMaxLines = 32;
    static constexpr int kMaxQuads = 512;

    struct TextParams {
        GColor TextColor{0xFFFFFFFF};
        char FontName[kMaxFontName + 1] = {};
        float FontSize = 12.0f;
        HAlignment HAlign = Align_Left;
        VAlignment VAlign = VAlign_Top;
        bool WordWrap = true;

        /// Copies the name, cut to 63 characters.
        void SetFontName(const char* name);
    };

    /// A manager over the fonts of a movie (taking a reference), or null when the kit has no memory.
    static GFxDrawTextManager* Create(GFxMovieDef* fontMovie);

    /// Only the render configuration is kept; other states are ignored.
    void SetState(GFxState::StateType type, GFxState* state);
    const TextParams& GetDefaultTextParams() const { return defaults_; }
    void SetDefaultTextParams(const TextParams& params) { defaults_ = params; }

    /// The width of the widest line and the height of the lines of the text wrapped to `width`
    /// (0: unwrapped), with the parameters or the defaults.
    GSizeF GetTextExtent(const char* text, float width = 0.0f, const TextParams* params = nullptr);
    /// A text in a rectangle of the viewport (one reference for the caller), or null without memory.
    GFxDrawText* CreateText(const char* text, const GRectF& rect, const TextParams* params = nullptr);

    /// Brackets the drawing of texts over the viewport (no background is drawn).
    void BeginDisplay(const GViewport& viewport);
    void EndDisplay();

    /// Draws one text; GFxDrawText::Display calls it.
    void DrawText(const char* text, const GRectF& rect, const TextParams& params);

private:
    explicit GFxDrawTextManager(GFxMovieDef* fontMovie);
    ~GFxDrawTextManager() override;
    /// The font movie's font of the name, directly or through the movie's font map; −1 when none.
    int ResolveFont(const char* name, float* scale) const;
    /// Decodes the text into codes_ and wraps it into lines_; returns the number of lines.
    int Lay(const char* text, float width, const TextParams& params, int font, float size);

    GFxMovieDef* fontMovie_;
    GFxRenderConfig* renderConfig_ = nullptr;
    TextParams defaults_;
    uint32_t codes_[kMaxTextLength + 1];
    int codeCount_ = 0;
    GFxTextLine lines_[kMaxLines];
    GRenderer::BitmapDesc quads_[kMaxQuads];
};
