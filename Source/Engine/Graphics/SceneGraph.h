#pragma once
// The renderer's scene graph: the rendering switch, the UI movie flag and the nodes attached for one
// frame only.

namespace Graphics {

class Node;

class SceneGraph {
public:
    /// Switches scene rendering on or off.
    static void ToggleRendering(bool on);
    /// Attaches a node for the current frame: after the frame it is detached and then `detach`, when
    /// not null, is called with it. A node already attached this way stays attached once.
    static void AttachTemporaryNode(Node* node, void (*detach)(Node*));
    /// Renders the frame, then detaches this frame's temporary nodes in the order they came.
    static void RenderFrame();

    /// The UI movies are drawn this frame.
    static bool renderScaleformComponents;
    /// Scenes are drawn.
    static bool renderingOn;
};

} // namespace Graphics
