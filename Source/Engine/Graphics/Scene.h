#pragma once
// A graphics scene: the renderables and views drawn together, created in a block its owner provides.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class View;

class Scene : public Node {
public:
    /// Views a scene holds.
    static constexpr int kMaxViews = 8;

    /// Bytes a scene of these dimensions needs.
    static int GetCreateSize(int a, int b, int c);
    /// Builds the scene in the block; false when the block is too small.
    bool Create(void* memory, int size, int a, int b, int c);
    void Destroy();
    /// Attaches everything the scene holds.
    void AttachAll();
    /// Adds a view that draws the scene (ignored when the scene is full).
    void AddView(View* view);

    bool created = false;
    bool allAttached = false;
    View* views[kMaxViews] = {};
    int viewCount = 0;
};

/// A scene with the block it was created in.
struct SceneData {
    Scene* scene = nullptr;
    void* sceneBuffer = nullptr;
    int sceneBufferSize = 0;
};

} // namespace Graphics
