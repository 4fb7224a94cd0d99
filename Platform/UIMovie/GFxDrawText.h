#pragma once
// One text of a draw-text manager: its characters, rectangle and parameters, drawn on demand.

#include "Platform/UIMovie/GFxDrawTextManager.h"

class GFxDrawText : public GRefCountBase {
public:
    /// A text of the manager (taking a reference to it); the text is cut to 511 bytes.
    GFxDrawText(GFxDrawTextManager* manager, const char* text, const GRectF& rect,
        const GFxDrawTextManager::TextParams& params);
    ~GFxDrawText() override;

    void SetText(const char* text);
    const char* GetText() const { return text_; }
    void SetRect(const GRectF& rect) { rect_ = rect; }
    const GRectF& GetRect() const { return rect_; }
    /// Draws the text inside the manager's display bracket.
    void Display();

private:
    GFxDrawTextManager* manager_;
    char text_[GFxDrawTextManager::kMaxTextLength + 1] = {};
    GRectF rect_;
    GFxDrawTextManager::TextParams params_;
};
