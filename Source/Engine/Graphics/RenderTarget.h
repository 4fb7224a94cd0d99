#pragma once
// Render targets: what a view draws into. The screen target's picture is copied into the external
// frame buffer being drawn when its view finishes, and put on the television at the start of the
// next frame's drawing (DelayedFlip), so the copy has a frame's time to complete. Between the 3-D
// picture and the UI the screen target adds the glow of the picture's glowing parts and the optional
// black-and-white blend.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class Viewport;

struct ColorF {
    float r, g, b, a;
};

class RenderTarget : public Node {
public:
    virtual void Refresh() {}
    /// Begins drawing into the target.
    virtual void Start() {}
    /// The pipe's viewport, scissor and projection to the viewport's; it becomes the display's active one.
    virtual void SetViewport(Viewport* viewport);
    /// Ends drawing into it.
    virtual void Finish() {}
    /// Post effects of the 3-D picture, before the UI is drawn over it (screen targets only).
    virtual void RenderPostEffects() {}

    int width = 0;
    int height = 0;
};

class ScreenRenderTargetCommon : public RenderTarget {
public:
    ScreenRenderTargetCommon() { type = T_ScreenRenderTarget; }
    virtual void Create(int screenWidth, int screenHeight);
    virtual void Destroy() {}
    /// The copy-clear colour becomes the background colour (alpha 0, farthest depth), so the picture
    /// after this frame's copy starts from it.
    virtual void StartScreenRenderTarget(bool);
    void Start() override { StartScreenRenderTarget(true); }

    ColorF backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// The television screen as a render target, with the glow's work memory.
class ScreenRenderTargetWii : public ScreenRenderTargetCommon {
public:
    static constexpr int kPyramidTextures = 5;

    ScreenRenderTargetWii() = default;
    ScreenRenderTargetWii(const ScreenRenderTargetWii&) = delete;
    ScreenRenderTargetWii& operator=(const ScreenRenderTargetWii&) = delete;

    /// Stores the size and builds the glow memory for the display's render mode (none without one).
    void Create(int screenWidth, int screenHeight) override;
    /// Releases the glow memory and its texture objects; the size becomes 0.
    void Destroy() override;
    /// Copies the picture into the buffer being drawn (clearing it) and leaves a flip pending.
    void Finish() override;
    /// Runs the glow once when 3-D viewports finished since the last time, and empties their list.
    void RenderPostEffects() override;
    /// Puts the picture finished last time on the screen when a flip is pending: waits for the copy,
    /// shows that buffer (turning the output on at the first picture), waits for the retrace and
    /// draws into the other buffer from then on. Returns whether it flipped.
    static bool DelayedFlip();

    /// The glow over the whole screen, then the black-and-white blend when it is on.
    void ApplyWiiHDR();

    /// Pyramid levels T0..T4: T0 saves the scratch quarter, T1 the half-size frame and later the
    /// glow, T2..T4 the ever smaller levels.
    GXTexObj* HDRtexture[kPyramidTextures] = {};
    uint8_t* HDRtexData[kPyramidTextures] = {};
    uint32_t HDRtexDataSize[kPyramidTextures] = {};
    /// The parts of levels 1 and 2 that the next level's drawing overwrites (over D1 and D2).
    GXTexObj* HDRtexture_BlurWork[2] = {};
    /// The monochrome copy of the screen, over the start of the work memory.
    GXTexObj* BlackAndWhiteTextures[1] = {};
    uint8_t* BlackAndWhiteTextureData[1] = {};

    /// The glow's work memory, lent to texture render targets that ask for it.
    static uint8_t* HDRShadowSharedBuffer;
    static uint32_t HDRShadowSharedBufferSize;
    static bool delayedFlipPending;
};

/// The blend alpha of the black-and-white picture for a factor (0 colour, 1 grey): the low 8 bits of
/// trunc(255.1 x factor), the factor first clamped to 0..1.
uint8_t BlackAndWhiteAlpha(float blendFactor);

/// Non-zero switches the glow off (the list of finished 3-D viewports is still emptied).
extern int gperf_postprocess;

} // namespace Graphics
