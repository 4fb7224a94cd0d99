#pragma once
// The renderer's scene graph, as far as the console rules read it.

namespace Graphics {

class SceneGraph {
public:
    /// The UI movies are drawn this frame.
    static bool renderScaleformComponents;
};

} // namespace Graphics
