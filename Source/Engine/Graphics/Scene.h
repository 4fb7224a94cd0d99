#pragma once
// A graphics scene: the renderables and views drawn together, created in a block its owner provides.

#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class Renderable;
class Scene;
class View;

/// A renderable's place in a scene.
struct SceneRef {
    static constexpr int kSpaceFilterShift = 16;
    static constexpr uint32_t kSpaceFilterMask = 0x7u << kSpaceFilterShift;

    /// Puts a space filter into bits 16 to 18 of `flags`.
    void SetSpaceFilter(uint8_t filter) { flags = (flags & ~kSpaceFilterMask) | ((uint32_t{filter} << kSpaceFilterShift) & kSpaceFilterMask); }

    Renderable* renderable;
    Scene* scene;
    SceneRef* prev;
    SceneRef* next; ///< in the scene's list of renderables, or of free places
    uint32_t flags;
};

class Scene : public Node {
public:
    /// Views a scene holds.
    static constexpr int kMaxViews = 8;

    /// Bytes a scene of these dimensions needs.
    static int GetCreateSize(int views, int renderables, int lights);
    /// Builds the scene in the block; false when the block is too small.
    bool Create(void* memory, int size, int views, int renderables, int lights);
    void Destroy();
    /// Attaches everything the scene holds.
    void AttachAll();
    /// Adds a view that draws the scene (ignored when the scene is full).
    void AddView(View* view);
    /// Adds a renderable with its space filter. A renderable already in a scene stays where it is;
    /// one that finds no place left is not added, with a report.
    void AddRenderable(Renderable* rend);
    /// Takes a renderable of this scene out of it; others are ignored.
    void RemoveRenderable(Renderable* rend);

    bool created = false;
    bool allAttached = false;
    View* views[kMaxViews] = {};
    int viewCount = 0;
    SceneRef* renderables = nullptr; ///< the newest first
    int renderableCount = 0;

private:
    SceneRef* freeRefs_ = nullptr;
};

/// A scene with the block it was created in.
struct SceneData {
    Scene* scene = nullptr;
    void* sceneBuffer = nullptr;
    int sceneBufferSize = 0;
};

} // namespace Graphics
