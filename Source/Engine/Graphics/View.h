#pragma once
// Views: what draws spaces into viewports, in their render order.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class RenderTarget;
class Space;
class Scene;
class Viewport;

class View : public Node {
public:
    /// Spaces and viewports a view holds.
    static constexpr int kMaxSpaces = 4;
    static constexpr int kMaxViewports = 9;

    /// Adds a space to draw (ignored when the view is full).
    void AddSpace(Space* space);
    /// Adds a viewport, which takes the view as its parent (ignored with a report when the view is full).
    void AddViewport(Viewport* viewport);
    /// The first viewport of that kind, or null.
    Viewport* GetViewport(int viewportIndex) const;

    /// Begins drawing the scene into the target.
    virtual void Start(Scene& scene, RenderTarget* target);
    /// Sets the target's viewport for the next batch.
    virtual void SetViewport(Viewport* viewport);
    virtual void Finish();

    int hackRenderOrder = 0;
    Space* spaces[kMaxSpaces] = {};
    int spaceCount = 0;
    Viewport* viewports[kMaxViewports] = {};
    int viewportCount = 0;
    bool ready = false;
    RenderTarget* target = nullptr; ///< while started
};

/// The main view of the screen.
class ScreenView : public View {
public:
    ScreenView() { type = T_ScreenView; }
    /// The main screen view that goes is no longer the main one.
    ~ScreenView();
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;
    /// Empties the spaces and viewports; the view becomes the main screen view.
    void Create();
    void Start(Scene& scene, RenderTarget* target) override;
    void Finish() override;
    bool created = false;
};

/// The main screen view: the last one created; null before.
extern ScreenView* g_mainScreenView;

/// The screen's depth-of-field settings, which cinematic cameras drive.
struct DepthOfFieldSettings {
    bool enabled = false;
    float blurAmt = 0.0f;
    float nearPlaneStart = 0.0f, nearPlaneEnd = 0.0f;
    float farPlaneStart = 0.0f, farPlaneEnd = 0.0f;
};
extern DepthOfFieldSettings g_dofSettings;

} // namespace Graphics
