#pragma once
// Render targets: what a view draws into. The screen target's picture is copied into the external
// frame buffer being drawn when its view finishes, and put on the television at the start of the
// next frame's drawing (DelayedFlip), so the copy has a frame's time to complete.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class Viewport;

class RenderTarget : public Node {
public:
    /// Begins drawing into the target.
    virtual void Start() {}
    /// Ends drawing into it.
    virtual void Finish() {}
    virtual void Refresh() {}
    /// The pipe's viewport and scissor to the viewport's rectangle; it becomes the display's active one.
    virtual void SetViewport(Viewport* viewport);
    /// Post effects of the 3-D picture, before the UI is drawn over it.
    virtual void RenderPostEffects() {}

    int width = 0;
    int height = 0;
};

/// The television screen as a render target.
class ScreenRenderTargetWii : public RenderTarget {
public:
    ScreenRenderTargetWii() { type = T_ScreenRenderTarget; }
    void Create(int screenWidth, int screenHeight);
    void Destroy();

    /// The copy-clear colour becomes the background colour, so the picture after this frame's copy
    /// starts from it.
    void Start() override;
    /// Copies the picture into the buffer being drawn (clearing it) and leaves a flip pending.
    void Finish() override;
    /// Puts the picture finished last time on the screen when a flip is pending: waits for the copy,
    /// shows that buffer (turning the output on at the first picture), waits for the retrace and
    /// draws into the other buffer from then on. Returns whether it flipped.
    static bool DelayedFlip();

    struct Colour {
        float r, g, b, a;
    };
    Colour backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
    static bool delayedFlipPending;
};

} // namespace Graphics
