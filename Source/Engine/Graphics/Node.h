#pragma once
// A scene-graph node: its type's behaviour and the flags that say whether it is attached for rendering.

namespace Graphics {

class Node {
public:
    virtual ~Node() = default;
    /// Attaches the node to rendering; callers set `attached` and `updateThread` first.
    virtual void RenderAttach();
    /// Detaches it; callers clear the flags first.
    virtual void RenderDetach();

    bool attached = false;
    bool updateThread = false;
    bool renderAttached = false; ///< between RenderAttach and RenderDetach
};

} // namespace Graphics
