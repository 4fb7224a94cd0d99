#pragma once
// The renderer's scene graph, as far as the console rules read it.

namespace Graphics {

class SceneGraph {
public:
    /// Switches scene rendering on or off.
    static void ToggleRendering(bool on);

    /// The UI movies are drawn this frame.
    static bool renderScaleformComponents;
    /// Scenes are drawn.
    static bool renderingOn;
};

} // namespace Graphics
